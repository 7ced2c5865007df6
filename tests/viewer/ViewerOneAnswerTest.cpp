// The same file and the same options through every tool and the viewer give one answer: the
// kind of a pattern table whose phi titles carry a unit, result lines named in any case, and a
// held key the file does not have.
#include "FileKindDetector.h"
#include "MainWindow.h"
#include "ToolRun.h"
#include "ViewerTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>

namespace nori::viewer::test
{
namespace
{
using nori::test::runTool;
using nori::test::ToolRun;

// The one "TOOL: error: ..." line of RUN without the tool's name; empty when there is not exactly
// one error line.
std::string errorLine(const ToolRun& run, const std::string& tool)
{
  const QString prefix = QString::fromStdString(tool + ": error: ");
  const QStringList lines =
    QString::fromStdString(run.err).split('\n', Qt::SkipEmptyParts).filter(prefix);
  return lines.size() == 1 && lines.front().startsWith(prefix)
           ? lines.front().mid(prefix.size()).toStdString()
           : std::string();
}

// A power pattern cos^2(theta) sampled every 15 degrees, its phi titles "Phi=0deg", ...
// Its directivity is 4 pi / (4 pi / 3) = 3, 4.771 dBi.
QString unitPatternFile(const QString& dir)
{
  QByteArray text = "Theta";
  for (int p = 0; p <= 345; p += 15)
  {
    text += ",Phi=" + QByteArray::number(p) + "deg";
  }
  text += "\n";
  for (int t = 0; t <= 180; t += 15)
  {
    const double c = std::cos(t * M_PI / 180);
    text += QByteArray::number(t);
    for (int p = 0; p <= 345; p += 15)
    {
      text += "," + QByteArray::number(c * c, 'g', 17);
    }
    text += "\n";
  }
  const QString path = dir + "/unit_phi.csv";
  return writeFile(path, text) ? path : QString();
}

QJsonObject json(const ToolRun& run)
{
  return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

TEST(OneAnswer, PhiTitlesWithAUnitAreAPatternEverywhere)
{
  const QString dir = scratchDir("one-answer");
  const QString file = unitPatternFile(dir);
  ASSERT_FALSE(file.isEmpty());

  const ToolRun info = runTool(NORI_INFO_EXECUTABLE, { "--json", file });
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(json(info)["kind"].toString().toStdString(), "pattern") << info.out;
  const QJsonArray phis = json(info)["phi"].toArray();
  ASSERT_EQ(phis.size(), 24) << info.out;
  EXPECT_EQ(phis[1].toDouble(), 15);
  EXPECT_EQ(phis[23].toDouble(), 345);

  const ToolRun metrics = runTool(NORI_METRICS_EXECUTABLE, { file, "--json" });
  ASSERT_EQ(metrics.exitCode, 0) << metrics.err;
  EXPECT_NEAR(json(metrics)["directivity_dbi"].toDouble(), 10 * std::log10(3.0), 0.05)
    << metrics.out;

  const QString rendered = dir + "/unit_phi_render.png";
  QFile::remove(rendered);
  const ToolRun render = runTool(NORI_RENDER_EXECUTABLE, { file, "-o", rendered, "-q" });
  EXPECT_EQ(render.exitCode, 0) << render.err;
  EXPECT_TRUE(QFile::exists(rendered));

  const QString shot = dir + "/unit_phi_viewer.png";
  QFile::remove(shot);
  const ToolRun viewer = runTool(NORI_VIEWER_EXECUTABLE, { "--screenshot", shot, file });
  EXPECT_EQ(viewer.exitCode, 0) << viewer.err;
  EXPECT_TRUE(QFile::exists(shot));
}

// File > Open lists the kinds the detection knows, one filter each, after all of them together;
// the files its first filter once hid (.s2p, .vtu, .ply, ...) are in it.
TEST(OneAnswer, OpenDialogFiltersAreTheKindList)
{
  const QStringList filters = MainWindow::openFilters().split(";;");
  const std::vector<std::string> kinds = FileKindDetector::DialogFilters();
  ASSERT_EQ(static_cast<size_t>(filters.size()), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i)
  {
    EXPECT_EQ(filters[static_cast<int>(i)].toStdString(), kinds[i]);
  }
  const QString all = filters.front();
  EXPECT_TRUE(all.startsWith("All supported files (")) << all.toStdString();
  for (const char* pattern : { "*.s[0-9]p", "*.vtu", "*.vtr", "*.ply", "*.obj", "*.csv" })
  {
    EXPECT_TRUE(all.contains(pattern)) << pattern;
  }
  EXPECT_EQ(filters.back(), "All files (*)");
}

struct SelectionCase
{
  const char* name;
  QStringList options;
  int status;
  std::string error; // with PATH for the sample's path; empty for a success
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
  *os << c.name;
}

class OneSelection : public ::testing::TestWithParam<SelectionCase>
{
};

// nori-render, nori-metrics and the viewer read --value and --hold of the sweep sample the same.
TEST_P(OneSelection, InRenderMetricsAndTheViewer)
{
  const SelectionCase& c = GetParam();
  const QString file = sample("sweep_sample.csv");
  std::string expected = c.error;
  const size_t at = expected.find("PATH");
  if (at != std::string::npos)
  {
    expected.replace(at, 4, file.toStdString());
  }
  const QString dir = scratchDir("one-selection");
  const QString rendered = dir + "/" + c.name + "_render.png";
  const QString shot = dir + "/" + c.name + "_viewer.png";
  QFile::remove(rendered);
  QFile::remove(shot);
  const ToolRun render =
    runTool(NORI_RENDER_EXECUTABLE, QStringList{ file, "-o", rendered, "-q" } + c.options);
  const ToolRun metrics = runTool(NORI_METRICS_EXECUTABLE, QStringList{ file } + c.options);
  const ToolRun viewer =
    runTool(NORI_VIEWER_EXECUTABLE, QStringList{ "--screenshot", shot, file } + c.options);
  EXPECT_EQ(render.exitCode, c.status) << render.err;
  EXPECT_EQ(metrics.exitCode, c.status) << metrics.err;
  EXPECT_EQ(viewer.exitCode, c.status) << viewer.err;
  EXPECT_EQ(errorLine(render, "nori-render"), expected) << render.err;
  EXPECT_EQ(errorLine(metrics, "nori-metrics"), expected) << metrics.err;
  EXPECT_EQ(errorLine(viewer, "nori-viewer"), expected) << viewer.err;
  EXPECT_EQ(QFile::exists(rendered), c.status == 0);
  EXPECT_EQ(QFile::exists(shot), c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneSelection,
  ::testing::Values(
    SelectionCase{ "names_in_any_case", { "--value", "gainlinear", "--hold", "freq=2.45" }, 0, "" },
    SelectionCase{ "held_key_not_in_the_file", { "--value", "GainLinear", "--hold", "Temp=1" }, 1,
      "no key column \"Temp\" to hold in PATH; key columns: Freq, Theta, Phi" },
    SelectionCase{ "held_value_not_in_the_file", { "--value", "GainLinear", "--hold", "FREQ=7" }, 1,
      "key column Freq has no value 7; its values: 2.4, 2.41, 2.42, 2.43, 2.44, 2.45, 2.46, 2.47, "
      "2.48, 2.49, 2.5" },
    SelectionCase{ "value_not_in_the_file", { "--value", "Loss", "--hold", "Freq=2.45" }, 1,
      "no value column \"Loss\" in PATH; value columns: Gain, Directivity, GainLinear" }),
  [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nori::viewer::test

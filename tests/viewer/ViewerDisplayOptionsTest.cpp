// nori-viewer takes nori-render's display options from the same table: the same file and options
// give the same picture choice in both, and the same refusal.
#include "PolarCuts.h"
#include "ViewerTestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <string>
#include <vector>

namespace nori::viewer::test
{
namespace
{
struct ToolRun
{
  int status = -1;
  QString err;
};

ToolRun runTool(const QString& program, const QStringList& args)
{
  QProcess process;
  process.start(program, args);
  ToolRun run;
  if (!process.waitForFinished(120000))
  {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The one "TOOL: error: ..." line of a run, without the tool's name; empty when there is not
// exactly one.
QString errorLine(const ToolRun& run, const QString& tool)
{
  const QString prefix = tool + ": error: ";
  const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts).filter(prefix);
  return lines.size() == 1 && lines.front().startsWith(prefix) ? lines.front().mid(prefix.size())
                                                               : QString();
}

struct RefusalCase
{
  const char* name;
  const char* sample;
  QStringList options;
  const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
  *os << c.name;
}

class SameRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// Both programs refuse display options that do not fit the file with one line, exit status 2
// and no image.
TEST_P(SameRefusal, InTheViewerAndNoriRender)
{
  const RefusalCase& c = GetParam();
  const QString out = scratchDir("same-refusal") + "/never.png";
  const ToolRun render =
    runTool(NORI_RENDER_EXECUTABLE, QStringList{ sample(c.sample), "-o", out } + c.options);
  const ToolRun viewer = runTool(
    NORI_VIEWER_EXECUTABLE, QStringList{ "--screenshot", out, sample(c.sample) } + c.options);
  EXPECT_EQ(render.status, 2) << render.err.toStdString();
  EXPECT_EQ(viewer.status, 2) << viewer.err.toStdString();
  EXPECT_EQ(errorLine(render, "nori-render"), c.error) << render.err.toStdString();
  EXPECT_EQ(errorLine(viewer, "nori-viewer"), c.error) << viewer.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, SameRefusal,
  ::testing::Values(RefusalCase{ "param_on_pattern", "pattern_patch.csv", { "--param", "S11" },
                      "--param applies to network files only" },
    RefusalCase{ "cut_view_on_pattern", "pattern_patch.csv", { "--view", "cut" },
      "--view cut does not apply to pattern files" },
    RefusalCase{ "metrics_on_result", "sweep_sample.csv", { "--metrics" },
      "--metrics and --range apply to pattern tables only" },
    RefusalCase{
      "log_on_stl", "sample_part.stl", { "--log" }, "--log does not apply to stl files" },
    RefusalCase{ "bad_phi", "pattern_patch.csv", { "--phi", "0,x" },
      "--phi wants numbers separated by commas, not \"0,x\"" }),
  [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Pixels of the right third of IMAGE (the polar pane) within 40 of COLOUR (0..1 components).
int cutPixels(const QImage& image, const double* colour)
{
  const QImage polar = image.copy(image.width() * 2 / 3, 0, image.width() / 3, image.height());
  return countPixels(polar,
    [colour](int r, int g, int b)
    {
      return std::abs(r - 255 * colour[0]) < 40 && std::abs(g - 255 * colour[1]) < 40 &&
             std::abs(b - 255 * colour[2]) < 40;
    });
}

// --phi chooses the cuts the viewer draws, as it does for nori-render: by default 0 and 90
// (two colours), with --phi 0,45,90 a third cut in the third colour.
TEST(ViewerDisplayOptions, PhiChoosesTheCuts)
{
  const QString dir = scratchDir("phi");
  const QString plain = dir + "/default.png";
  const QString three = dir + "/three.png";
  const ToolRun a = runTool(NORI_VIEWER_EXECUTABLE,
    { "--screenshot", plain, "--size", "1200x700", sample("pattern_patch.csv") });
  const ToolRun b =
    runTool(NORI_VIEWER_EXECUTABLE, { "--screenshot", three, "--size", "1200x700", "--view",
                                      "polar", "--phi", "0,45,90", sample("pattern_patch.csv") });
  ASSERT_EQ(a.status, 0) << a.err.toStdString();
  ASSERT_EQ(b.status, 0) << b.err.toStdString();
  const QImage before(plain);
  const QImage after(three);
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after.isNull());
  const double* first = app::PolarCuts::cutColour(0);
  const double* third = app::PolarCuts::cutColour(2);
  EXPECT_GT(cutPixels(before, first), 100);
  EXPECT_GT(cutPixels(after, first), 100);
  EXPECT_LT(cutPixels(before, third), 10);
  EXPECT_GT(cutPixels(after, third), 100);
}

// A phi the table has no column for is refused, not silently dropped.
TEST(ViewerDisplayOptions, RefusesAPhiTheTableLacks)
{
  const QString out = scratchDir("phi-missing") + "/never.png";
  const ToolRun run = runTool(
    NORI_VIEWER_EXECUTABLE, { "--screenshot", out, "--phi", "7", sample("pattern_patch.csv") });
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(errorLine(run, "nori-viewer").endsWith("has no column phi=7"))
    << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

// A view that does not honour an option refuses it rather than ignoring it.
TEST(ViewerDisplayOptions, RefusesAnOptionItsViewDoesNotTake)
{
  const QString out = scratchDir("not-taken") + "/never.png";
  const ToolRun run = runTool(
    NORI_VIEWER_EXECUTABLE, { "--screenshot", out, "--phi", "0", sample("sweep_sample.csv") });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(errorLine(run, "nori-viewer"), "the viewer's result file view does not take --phi")
    << run.err.toStdString();
}

} // namespace
} // namespace nori::viewer::test

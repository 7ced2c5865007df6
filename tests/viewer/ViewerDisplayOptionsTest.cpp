// nori-viewer takes nori-render's display options from the same table: the same file and options
// give the same picture choice in both, and the same refusal.
#include "NetworkView.h"
#include "PatternView.h"
#include "PolarCuts.h"
#include "ToolRun.h"
#include "ViewerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>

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
// The shared runner (which runs a tool again when a sanitizer build's leak checker fails on its
// own), with the error text as Qt text.
struct ToolRun
{
  int status = -1;
  QString err;
};

ToolRun runTool(const QString& program, const QStringList& args)
{
  const nori::test::ToolRun shared = nori::test::runTool(program, args);
  ToolRun run;
  run.status = shared.crashed ? -1 : shared.exitCode;
  run.err = QString::fromStdString(shared.err);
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

// A view that does not honour an option, or has no such chart, refuses it rather than ignoring
// it.
TEST(ViewerDisplayOptions, RefusesWhatItsViewDoesNotTake)
{
  const QString out = scratchDir("not-taken") + "/never.png";
  const struct
  {
    const char* sample;
    QStringList options;
    const char* error;
  } cases[] = {
    { "sweep_sample.csv", { "--phi", "0" }, "the viewer's result file view does not take --phi" },
    { "sample_part.stl", { "--view", "geometry" }, "--view geometry does not apply to stl files" },
    { "bandpass_filter.s2p", { "--view", "delay" },
      "the viewer's network view has no group delay chart (smith, db, phase or vswr)" },
  };
  for (const auto& c : cases)
  {
    const ToolRun run = runTool(
      NORI_VIEWER_EXECUTABLE, QStringList{ "--screenshot", out } + c.options << sample(c.sample));
    EXPECT_NE(run.status, 0) << c.error;
    EXPECT_EQ(errorLine(run, "nori-viewer"), c.error) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << c.error;
  }
}

// The names of the checked items of LIST.
std::vector<std::string> checkedItems(QListWidget* list)
{
  std::vector<std::string> names;
  for (int i = 0; list && i < list->count(); ++i)
  {
    if (list->item(i)->checkState() == Qt::Checked)
    {
      names.push_back(list->item(i)->text().toStdString());
    }
  }
  return names;
}

using ViewerWindowOptions = ViewerWindow;

// The pattern view's panel starts from the options: the phi cuts checked, the log view and its
// range.
TEST_F(ViewerWindowOptions, PatternPanelFollowsTheOptions)
{
  app::DisplayOptions options;
  options.phis = { 45, 90 };
  options.log = true;
  options.range = 25;
  this->Window->setDisplayOptions(options);
  auto* view = this->openAs<PatternView>(sample("pattern_patch.csv"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(checkedItems(view->phiList()), (std::vector<std::string>{ "45", "90" }));
  EXPECT_TRUE(view->logBox()->isChecked());
  EXPECT_DOUBLE_EQ(view->rangeBox()->value(), 25);
  EXPECT_EQ(view->cuts().drawnPhis(), (std::vector<double>{ 45, 90 }));
}

struct NetworkCase
{
  const char* name;
  std::vector<std::string> params;
  const char* view;
  std::vector<std::string> checked;
  int quantity;
};

void PrintTo(const NetworkCase& c, std::ostream* os)
{
  *os << c.name;
}

class ViewerNetworkOptions
  : public ViewerWindow
  , public ::testing::WithParamInterface<NetworkCase>
{
};

// The network view checks the parameters asked for and shows the chart --view names.
TEST_P(ViewerNetworkOptions, PanelFollowsTheOptions)
{
  const NetworkCase& c = GetParam();
  app::DisplayOptions options;
  options.params = c.params;
  options.view = c.view;
  this->Window->setDisplayOptions(options);
  auto* view = this->openAs<NetworkView>(sample("bandpass_filter.s2p"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(checkedItems(view->parameterList()), c.checked);
  EXPECT_EQ(view->quantityChooser()->currentIndex(), c.quantity);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerNetworkOptions,
  ::testing::Values(NetworkCase{ "defaults", {}, "", { "S11", "S21" }, NetworkView::Decibels },
    NetworkCase{ "smith_is_the_default", { "S22" }, "smith", { "S22" }, NetworkView::Decibels },
    NetworkCase{ "phase_of_two", { "S12", "S21" }, "phase", { "S12", "S21" }, NetworkView::Phase },
    NetworkCase{ "vswr", { "S11" }, "vswr", { "S11" }, NetworkView::Vswr }),
  [](const ::testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

// A parameter the file does not have is refused in both programs with the library's one message.
TEST(ViewerDisplayOptions, RefusesAParameterTheFileLacksAsNoriRenderDoes)
{
  const QString out = scratchDir("param-missing") + "/never.png";
  const QString file = sample("bandpass_filter.s2p");
  const ToolRun render =
    runTool(NORI_RENDER_EXECUTABLE, { file, "--view", "db", "--param", "S31", "-o", out });
  const ToolRun viewer =
    runTool(NORI_VIEWER_EXECUTABLE, { "--screenshot", out, "--param", "S31", file });
  EXPECT_EQ(render.status, 1);
  EXPECT_EQ(viewer.status, 1);
  const QString line = errorLine(render, "nori-render");
  EXPECT_FALSE(line.isEmpty()) << render.err.toStdString();
  EXPECT_TRUE(line.contains("S31")) << line.toStdString();
  EXPECT_EQ(errorLine(viewer, "nori-viewer"), line) << viewer.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

} // namespace
} // namespace nori::viewer::test

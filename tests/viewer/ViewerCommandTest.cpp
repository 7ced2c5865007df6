// nori-viewer run as scripts run it: --screenshot of every kind of sample, refusals with one
// error line and no image, the command-line errors, --help and --version.
#include "ToolRun.h"
#include "ViewerTestSupport.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <vector>

namespace nori::viewer::test
{
namespace
{
// `status` stays -1 unless the viewer ended normally, so a failed start, a timeout or a crash
// cannot pass for one of the exit codes 0, 1 and 2 the tests expect.
struct ViewerRun
{
  int status = -1;
  QString out;
  QString err;
};

ViewerRun runViewerOnce(const QStringList& args)
{
  QProcess process;
  process.start(NORI_VIEWER_EXECUTABLE, args);
  ViewerRun run;
  // False after two minutes, and also when the program could not be started; either way the run
  // goes back with status -1 and empty texts.
  if (!process.waitForFinished(120000))
  {
    process.kill();
    // Waits for the killed process to end, so that `process` is not destroyed while its child is
    // still running.
    process.waitForFinished();
    return run;
  }
  // exitCode() means something only after a normal exit, so a crash is mapped to -1.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// A run whose leak checker failed on its own (a sanitizer build) is run again, as runTool does.
ViewerRun runViewer(const QStringList& args)
{
  ViewerRun run = runViewerOnce(args);
  // `tried` starts at 1 because the run above counts: with kLeakCheckerTries at 4 there are at
  // most three repeats. The last run is returned even if its checker failed too.
  for (int tried = 1; tried < nori::test::kLeakCheckerTries &&
                      nori::test::leakCheckerFailed(run.err.toStdString());
       ++tried)
  {
    run = runViewerOnce(args);
  }
  return run;
}

// True for a pixel that is not near white, meaning at least one channel is below 200: (190, 255,
// 255) counts, (255, 255, 255) and (200, 200, 200) do not.
bool whiteOrNot(int r, int g, int b)
{
  return r < 200 || g < 200 || b < 200;
}

class ViewerScreenshot : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ViewerScreenshot, WritesTheViewAtTheWindowSize)
{
  const QString out = scratchDir("screenshot") + "/shot.png";
  const ViewerRun run = runViewer({ "--screenshot", out, "--size", "900x600", sample(GetParam()) });
  // Fatal, since without a clean exit the checks on the picture would only repeat the failure; the
  // viewer's own error text is shown instead.
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QImage image(out);
  // A null image means the file is missing or cannot be decoded.
  ASSERT_FALSE(image.isNull());
  // The view is the window less its menu and status bars.
  EXPECT_EQ(image.width(), 900);
  EXPECT_GT(image.height(), 500);
  // Below the window's 600 because the bars are cut off, and above 500 so that they take less than
  // 100 pixels together.
  EXPECT_LT(image.height(), 600);
  // A file of the right size could still be blank. An all-white picture counts 0 here.
  EXPECT_GT(countPixels(image, whiteOrNot), 3000);
  EXPECT_GT(countPixels(image, saturated), 300);
}

INSTANTIATE_TEST_SUITE_P(Samples, ViewerScreenshot,
  ::testing::Values("sweep_sample.csv", "pattern_patch.csv", "smith_resonant_load.csv",
    "field_sample.vtk", "sample_polydata.vtk", "sample_structured.vtk", "sample_unstructured.vtk",
    "sample_part.stl", "antenna_feed.s1p", "bandpass_filter.s2p"),
  [](const ::testing::TestParamInfo<const char*>& info)
  {
    std::string name = info.param;
    // Test names may hold letters, digits and underscores, so the name is cut at the dot:
    // "sweep_sample.csv" gives "sweep_sample". The stems must differ from one another, as gtest
    // rejects duplicate names.
    return name.substr(0, name.find('.'));
  });

// A command line and what it must give: exit status, a piece of standard error (or output).
struct CommandCase
{
  const char* name;
  QStringList args;
  // In the cases below, 1 goes with a file that is missing or refused and 2 with a wrong command
  // line.
  int status;
  const char* says;
};

TEST(ViewerCommand, RefusesWithOneErrorLineAndNoImage)
{
  const QString dir = scratchDir("command");
  // The STL text breaks off after its first facet line, with no vertices and no end.
  ASSERT_TRUE(writeFile(dir + "/bad.stl", "solid x\n facet normal 0 0 1\n"));
  // Shared by the cases and never created by the test itself, so its absence after a run shows
  // that the refusal wrote no image.
  const QString out = dir + "/never.png";
  const std::vector<CommandCase> cases = {
    { "missing file", { "--screenshot", out, dir + "/none.csv" }, 1, "no such file: " },
    { "refused STL", { "--screenshot", out, dir + "/bad.stl" }, 1, "Refused STL file " },
    { "no file", { "--screenshot", out }, 2, "--screenshot takes exactly one FILE" },
    { "two files", { "--screenshot", out, sample("sample_part.stl"), sample("sample_part.stl") }, 2,
      "--screenshot takes exactly one FILE" },
    { "bad size", { "--size", "12xfoo", sample("sample_part.stl") }, 2, "--size takes WxH" },
    { "unknown option", { "--frobnicate" }, 2, "unknown option --frobnicate" },
    { "missing value", { "--screenshot" }, 2, "--screenshot needs a value" },
    { "describe alone", { "--describe", dir + "/scene.json", sample("sample_part.stl") }, 2,
      "--describe needs --screenshot" },
  };
  for (const CommandCase& c : cases)
  {
    const ViewerRun run = runViewer(c.args);
    EXPECT_EQ(run.status, c.status) << c.name;
    // Qt may add its own warnings; the viewer says one thing.
    const QStringList lines =
      run.err.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^nori-viewer: "));
    // Fatal, because front() below needs a line to read; the status check above is not, so that a
    // wrong status still gets its message examined.
    ASSERT_EQ(lines.size(), 1) << c.name << ": " << run.err.toStdString();
    EXPECT_TRUE(lines.front().startsWith("nori-viewer: error: ")) << c.name;
    EXPECT_TRUE(lines.front().contains(c.says)) << c.name << ": " << lines.front().toStdString();
    EXPECT_FALSE(QFile::exists(out)) << c.name;
  }
}

// A file that cannot be opened or parsed gives an empty object. Lookups in it yield empty arrays,
// which the callers' size checks then report.
QJsonObject readJson(const QString& path)
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

// --describe beside --screenshot: the picture's content as data, screen boxes inside the picture.
TEST(ViewerCommand, DescribesTheScreenshot)
{
  const QString dir = scratchDir("describe");
  const QString part = dir + "/part.png";
  const ViewerRun partRun = runViewer({ "--screenshot", part, "--describe", dir + "/part.json",
    "--size", "900x600", sample("sample_part.stl") });
  ASSERT_EQ(partRun.status, 0) << partRun.err.toStdString();
  const QImage image(part);
  const QJsonArray views = readJson(dir + "/part.json")["views"].toArray();
  // Must hold before at(0) is read, as QJsonArray::at needs a valid index.
  ASSERT_EQ(views.size(), 1);
  const QJsonObject view = views.at(0).toObject();
  EXPECT_EQ(view["kind"].toString(), "part");
  // Entries 0 and 2 are checked along the picture's width, 1 and 3 along its height, in pixels of
  // the saved image.
  const QJsonArray box = view["screen_box"].toArray();
  ASSERT_EQ(box.size(), 4);
  // The part lies right of the side panel, inside the picture.
  EXPECT_GT(box.at(0).toDouble(), 0.0);
  EXPECT_GE(box.at(1).toDouble(), 0.0);
  EXPECT_LE(box.at(2).toDouble(), image.width());
  EXPECT_LE(box.at(3).toDouble(), image.height());

  // No --size here: this run is checked for its content, not for positions in the picture.
  const ViewerRun network = runViewer({ "--screenshot", dir + "/net.png", "--describe",
    dir + "/net.json", sample("bandpass_filter.s2p") });
  ASSERT_EQ(network.status, 0) << network.err.toStdString();
  const QJsonObject root = readJson(dir + "/net.json");
  ASSERT_EQ(root["smith"].toArray().size(), 1);
  // Arrays compare element by element, so the order, frame before impedance, is part of what is
  // checked.
  EXPECT_EQ(root["smith"].toArray().at(0).toObject()["grids"].toArray(),
    (QJsonArray{ "frame", "impedance" }));
  ASSERT_EQ(root["charts"].toArray().size(), 1);
  const QJsonArray series = root["charts"].toArray().at(0).toObject()["series"].toArray();
  // The two-port file gives two curves in one chart, and their order is fixed too: S11 first, then
  // S21.
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series.at(0).toObject()["name"].toString(), "|S11| dB");
  EXPECT_EQ(series.at(1).toObject()["name"].toString(), "|S21| dB");
}

// Both options must work without a FILE, exit with 0 and answer on standard output. For the
// version the start of the line and its newline are checked, so the number itself can change
// without touching the test.
TEST(ViewerCommand, HelpAndVersion)
{
  const ViewerRun help = runViewer({ "--help" });
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith("usage: nori-viewer [FILE...]"));
  EXPECT_TRUE(help.out.contains("--screenshot OUT.png"));
  const ViewerRun version = runViewer({ "--version" });
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith("nori-viewer ")) << version.out.toStdString();
  EXPECT_TRUE(version.out.endsWith("\n"));
}

} // namespace
} // namespace nori::viewer::test

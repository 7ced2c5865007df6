// nori-gallery run as scripts/gallery runs it: the page lists every kind of image, each file is
// there with its calls and caption, and the thumbnails are as wide as asked.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>

namespace
{
// The texts are the page's HTML as it stands between the tags, so entities and inner tags are
// still in them.
struct Entry
{
  QString title;
  QString calls;
  QString caption;
};

// Runs the gallery once for the whole suite and lets the tests read what it left. GoogleTest
// builds a new fixture object for each test, so the shared results have to be static.
class GalleryPage : public ::testing::Test
{
protected:
  // Runs before the first test. It asserts nothing itself but records the outcome, which is why
  // each test first checks Finished.
  static void SetUpTestSuite()
  {
    Dir = new nori::test::TempDir;
    QProcess gallery;
    gallery.start(QStringLiteral(NORI_GALLERY_EXECUTABLE),
      { "-o", Dir->filePath("gallery"), "--thumbnails", "400" });
    // Up to 10 seconds to start and five minutes to finish; if the start fails, the second wait is
    // skipped.
    Finished = gallery.waitForStarted(10000) && gallery.waitForFinished(300000);
    ExitCode = gallery.exitCode();
    Errors = gallery.readAllStandardError().toStdString();
    QFile index(Dir->filePath("gallery/index.html"));
    // Without an index file Page stays empty, and the tests then fail on its content.
    if (index.open(QIODevice::ReadOnly))
    {
      Page = QString::fromUtf8(index.readAll());
    }
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    Dir = nullptr;
  }

  // The entries of the page that show an image, by file name.
  static std::map<QString, Entry> images()
  {
    std::map<QString, Entry> found;
    // The captures are title, image source, calls and caption, in page order. They are lazy, so
    // each stops at the nearest closing markup that fits, and the dot matches line breaks, so a
    // text may span several lines.
    const QRegularExpression entry(
      "<div class=\"entry\"><h3>(.*?)</h3>\\s*<a href=\"[^\"]*\"><img "
      "src=\"([^\"]+)\"[^>]*></a>\\s*"
      "<p class=\"calls\">(.*?)</p>\\s*<p class=\"caption\">(.*?)</p></div>",
      QRegularExpression::DotMatchesEverythingOption);
    auto it = entry.globalMatch(Page);
    while (it.hasNext())
    {
      const QRegularExpressionMatch m = it.next();
      // Keyed by the image source, which must be a bare file name for the look-ups below. A second
      // entry with the same image would replace the first and leave the map smaller than the
      // page's image count.
      found[m.captured(2)] = { m.captured(1), m.captured(3), m.captured(4) };
    }
    return found;
  }

  static nori::test::TempDir* Dir;
  static bool Finished;
  static int ExitCode;
  static std::string Errors;
  static QString Page;
};

nori::test::TempDir* GalleryPage::Dir = nullptr;
bool GalleryPage::Finished = false;
// Stays -1 until the process has been run, so it cannot be mistaken for a successful exit.
int GalleryPage::ExitCode = -1;
std::string GalleryPage::Errors;
QString GalleryPage::Page;

TEST_F(GalleryPage, RunsCleanAndWritesThePage)
{
  ASSERT_TRUE(Finished);
  EXPECT_EQ(ExitCode, 0) << Errors;
  EXPECT_TRUE(Page.startsWith("<!DOCTYPE html>"));
  EXPECT_TRUE(Page.trimmed().endsWith("</html>"));
}

// Goes from the wanted pictures to the page, so further images on the page do not fail it.
TEST_F(GalleryPage, ShowsEveryKindOfImageWithItsCallsAndCaption)
{
  ASSERT_TRUE(Finished);
  // Each picture the page must have, and a class its calls must name.
  const std::map<QString, QString> wanted = { { "chart_xy_linear.png", "ChartXYPlot" },
    { "chart_xy_log.png", "SetLogTheData(true)" },
    { "pattern_gain_linear.png", "GainGraphGenerator3D" },
    { "pattern_gain_log.png", "setLogTheData(true)" },
    { "pattern_polar_cuts.png", "PolarCoordinateSystemActorGenerator" },
    { "pattern_polar_metrics.png", "PatternMetrics::setPatternTable" },
    { "pattern_gain_range.png", "LevelTransforms::ClampBelowPeak" },
    { "smith_resonant_load.png", "SmithChartDataProvider" },
    { "dataset_stl_actor.png", "STLActorGenerator" },
    { "field_geometry.png", "UpdateGeometryActor" },
    { "field_scalar_potential.png", "UpdateScalarFieldActor" },
    { "field_vectors_E.png", "UpdateVectorsFieldActor" },
    { "field_first_picture.png", "DefaultDisplay" },
    { "cutter_plane_potential.png", "WidgetCutter" },
    { "network_smith_readout.png", "SmithChartReadout" },
    { "network_smith_grids.png", "SmithChartGrid" },
    { "network_filter_db.png", "NetworkCurves::makeTable" } };
  const std::map<QString, Entry> found = images();
  for (const auto& [file, call] : wanted)
  {
    const auto it = found.find(file);
    // An assertion rather than an expectation, because the lines below dereference the iterator.
    ASSERT_NE(it, found.end()) << file.toStdString() << " is not on the page";
    EXPECT_FALSE(it->second.title.trimmed().isEmpty()) << file.toStdString();
    // The search is case-sensitive: SetLogTheData(true) and setLogTheData(true) are different
    // calls, each wanted for its own picture.
    EXPECT_TRUE(it->second.calls.contains(call))
      << file.toStdString() << ": " << it->second.calls.toStdString();
    EXPECT_GT(it->second.caption.trimmed().size(), 20) << file.toStdString();
  }
}

TEST_F(GalleryPage, EveryImageOnThePageIsThereWithAThumbnail)
{
  ASSERT_TRUE(Finished);
  const std::map<QString, Entry> found = images();
  ASSERT_FALSE(found.empty());
  // Guards the pattern in images(): with 17 image tags and 16 parsed entries, the missing one
  // would otherwise go unchecked.
  EXPECT_EQ(static_cast<int>(found.size()), Page.count("<img ")) << "an image entry did not parse";
  for (const auto& [file, entry] : found)
  {
    // The full picture and its thumbnail share a file name and differ only in directory, which is
    // how the checks below tell them apart.
    for (const QString& path :
      { Dir->filePath("gallery/" + file), Dir->filePath("gallery/thumbnails/" + file) })
    {
      vtkNew<vtkPNGReader> reader;
      ASSERT_TRUE(reader->CanReadFile(path.toUtf8().constData())) << path.toStdString();
      reader->SetFileName(path.toUtf8().constData());
      reader->Update();
      int dims[3];
      reader->GetOutput()->GetDimensions(dims);
      if (path.contains("/thumbnails/"))
      {
        // Must equal the width passed to --thumbnails in SetUpTestSuite; change both together.
        EXPECT_EQ(dims[0], 400) << path.toStdString();
        // The limit is 153600 bytes, exclusive.
        EXPECT_LT(QFileInfo(path).size(), 150 * 1024) << path.toStdString();
      }
      else
      {
        // The full picture has to be wider than its thumbnail, so a thumbnail is a real reduction.
        EXPECT_GT(dims[0], 400) << path.toStdString();
      }
      EXPECT_GT(dims[1], 100) << path.toStdString();
    }
  }
}

} // namespace

// The gallery host: draws what each family of classes makes from the bundled sample data and
// writes the images and text pages, with an index.html, into the output folder.
#include "Gallery.h"
#include "SharedDisplay.h"

#include <QApplication>

#include <vtkOpenGLRenderWindow.h>

#ifdef NORI_PIN_GL_DRIVER
#include "GLDriverPin.h"
#endif

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "LibraryOutput.h"
#include "OptionTable.h"
#include "ToolArgs.h"

namespace
{
const char* const usage =
  "usage: nori-gallery [-o OUTPUT_DIR] [--data DATA_DIR] [--thumbnails WIDTH] [--version]";
} // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Answered before Qt starts, so asking for the version alone needs no display or platform
  // plugin.
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << nori::app::versionLine("nori-gallery");
    return nori::app::ExitOk;
  }
  // Set before QApplication is built, which is when Qt picks its platform plugin. A value already
  // in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
#ifdef NORI_PIN_GL_DRIVER
  nori::test::keepGLDriverLoaded();
#endif
  QApplication application(argc, argv);
  // A render window takes this maximum when it is constructed, so it has to be set before the
  // first picture.
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  // Every picture's window on one X connection.
  nori::SharedDisplay::ShareWithNewRenderWindows();

  std::string outputDir = "gallery";
  std::string dataDir = NORI_DATA_DIR;
  // 0 stands for no thumbnails asked for; the option refuses widths below 16, so 0 cannot come
  // from the command line.
  int thumbnailWidth = 0;
  bool help = false;
  nori::app::OptionTable table;
  table.text(
    "--output", "-o", "OUTPUT_DIR", "the folder the pages go to (default gallery)", outputDir);
  table.text("--data", "", "DATA_DIR", "the sample data drawn (default the bundled data)", dataDir);
  table.add({ "--thumbnails", "", "WIDTH", "also every image WIDTH pixels wide, in thumbnails/",
    [&thumbnailWidth](const std::string& v, std::string& e)
    {
      // toInt runs first, so the range test sees a converted number; 15 is refused and 16
      // accepted.
      if (!nori::app::toInt(v, thumbnailWidth) || thumbnailWidth < 16)
      {
        e = "--thumbnails wants a width of at least 16 pixels";
        return false;
      }
      return true;
    } });
  bool verbose = false;
  table.flag("--verbose", "-v", "also the library's own lines, on standard error", verbose);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  std::vector<std::string> operands;
  std::string error;
  if (!table.parse(args, operands, error) || !operands.empty())
  {
    // operands.front() is evaluated when error is empty, that is, for a stray operand after a
    // parse that gave no message.
    std::cerr << "nori-gallery: error: "
              << (error.empty() ? "no operands: \"" + operands.front() + "\"" : error) << "\n"
              << usage << std::endl;
    return nori::app::ExitUsage;
  }
  if (help)
  {
    std::cout << usage << "\n\n" << table.describe();
    return nori::app::ExitOk;
  }

  // The library's own lines are not the gallery's: on standard error with --verbose only.
  const nori::app::LibraryOutput libraryLines(nori::app::LibraryOutput::standardError(verbose));
  nori::gallery::Gallery gallery(outputDir, dataDir);
  // Set before the runs, since they are what adds the images.
  gallery.setThumbnailWidth(thumbnailWidth);
  nori::gallery::runDelimitedGallery(gallery);
  nori::gallery::runTabularGallery(gallery);
  nori::gallery::runChartGallery(gallery);
  nori::gallery::runPatternGallery(gallery);
  nori::gallery::runSmithGallery(gallery);
  nori::gallery::runNetworkGallery(gallery);
  nori::gallery::runSolverGallery(gallery);
  nori::gallery::runDatasetGallery(gallery);
  nori::gallery::runFieldGallery(gallery);
  nori::gallery::runCutterGallery(gallery);
  nori::gallery::runRectilinearGallery(gallery);
  // Comes after the runs, so the index can take in what they added. A failure is recorded through
  // fail and so reaches the exit code below.
  if (!gallery.writeIndex())
  {
    gallery.fail("cannot write index.html");
  }
  // libraryLines is a named object that lasts until main returns, so it is still in force here;
  // the closing line therefore goes through programOut and not straight to std::cout.
  nori::app::LibraryOutput::programOut()
    << "gallery written to " << outputDir << "/index.html" << std::endl;
  return gallery.failed() ? nori::app::ExitError : nori::app::ExitOk;
}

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

#include "ToolArgs.h"

namespace
{
const char* const usage =
  "usage: nori-gallery [-o OUTPUT_DIR] [--data DATA_DIR] [--thumbnails WIDTH] [--version]";
} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
#ifdef NORI_PIN_GL_DRIVER
  nori::test::keepGLDriverLoaded();
#endif
  QApplication app(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  // Every picture's window on one X connection.
  nori::SharedDisplay::ShareWithNewRenderWindows();

  std::string outputDir = "gallery";
  std::string dataDir = NORI_DATA_DIR;
  int thumbnailWidth = 0;
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--output") && i + 1 < argc)
    {
      outputDir = argv[++i];
    }
    else if (arg == "--data" && i + 1 < argc)
    {
      dataDir = argv[++i];
    }
    else if (arg == "--thumbnails" && i + 1 < argc)
    {
      thumbnailWidth = std::atoi(argv[++i]);
      if (thumbnailWidth < 16)
      {
        std::cerr << "nori-gallery: --thumbnails wants a width of at least 16 pixels" << std::endl;
        return 2;
      }
    }
    else if (arg == "--version")
    {
      std::cout << nori::app::versionLine("nori-gallery");
      return 0;
    }
    else if (arg == "--help" || arg == "-h")
    {
      std::cout << usage << std::endl;
      return 0;
    }
    else
    {
      std::cerr << usage << std::endl;
      return 2;
    }
  }

  nori::gallery::Gallery gallery(outputDir, dataDir);
  gallery.setThumbnailWidth(thumbnailWidth);
#ifdef NORI_HAS_TABULAR
  nori::gallery::runDelimitedGallery(gallery);
  nori::gallery::runTabularGallery(gallery);
#endif
#ifdef NORI_HAS_CHART
  nori::gallery::runChartGallery(gallery);
#endif
#ifdef NORI_HAS_PATTERN
  nori::gallery::runPatternGallery(gallery);
#endif
#ifdef NORI_HAS_SMITH
  nori::gallery::runSmithGallery(gallery);
#endif
#if defined(NORI_HAS_NETWORK) && defined(NORI_HAS_SMITH) && defined(NORI_HAS_CHART)
  nori::gallery::runNetworkGallery(gallery);
#endif
#ifdef NORI_HAS_DATASET
  nori::gallery::runDatasetGallery(gallery);
#endif
#ifdef NORI_HAS_FIELD
  nori::gallery::runFieldGallery(gallery);
  nori::gallery::runCutterGallery(gallery);
#ifdef NORI_HAS_DATASET
  nori::gallery::runRectilinearGallery(gallery);
#endif
#endif
  if (!gallery.writeIndex())
  {
    gallery.fail("cannot write index.html");
  }
  std::cout << "gallery written to " << outputDir << "/index.html" << std::endl;
  return gallery.failed() ? 1 : 0;
}

// nori-viewer [FILE...]: the desktop host of the library, every file in its own tab.
// nori-viewer --screenshot OUT.png FILE: the view of FILE at the window's size, as PNG.
#include "FileView.h"
#include "LeakCheck.h"
#include "MainWindow.h"
#include "ModelFraming.h"
#include "OptionTable.h"
#include "SceneDescription.h"
#include "ToolArgs.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QSurfaceFormat>
#include <QThreadPool>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkOpenGLRenderWindow.h>

#ifdef NORI_PIN_GL_DRIVER
#include "GLDriverPin.h"
#endif

#include <iostream>
#include <string>
#include <vector>

namespace
{
// Runs the viewer either as an interactive window or, with --screenshot, as a one-shot renderer.
// main first settles what needs no display: the version, the help, option errors and, for a
// screenshot, whether the options suit the file's kind. Only then does it create the application
// and the window. screenshot opens the file through the window, waits for its opened or refused
// signal, checks that each pane drew something, and writes the PNG and the optional JSON. The exit
// status tells a command-line error from a later failure.
const char* usage = R"(usage: nori-viewer [FILE...] [options]
       nori-viewer --screenshot OUT.png [--describe OUT.json] [--size WxH] [options] FILE

Shows result files, pattern tables, Smith chart data, legacy VTK datasets and STL parts, each
file in its own tab, with the view its content asks for. The display options are nori-render's;
a view refuses those it does not take.

options:
)";

int usageError(const std::string& message)
{
  std::cerr << "nori-viewer: error: " << message << "\n"
            << "usage: nori-viewer [FILE...] | --screenshot OUT.png FILE (--help for more)\n";
  return nori::app::ExitUsage;
}

// True when every pixel of IMAGE has one colour.
bool blank(const QImage& image)
{
  // A null image counts as blank, so a failed grab is reported instead of passing as a picture.
  if (image.isNull())
  {
    return true;
  }
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      // The first differing pixel ends the scan; just a blank image is read to its end.
      if (image.pixel(x, y) != first)
      {
        return false;
      }
    }
  }
  return true;
}

int screenshot(nori::viewer::MainWindow& window, const QString& file, const QString& output,
  const std::string& describe)
{
  // Nobody may be there to close a dialog, so a refusal is taken from the fileRefused signal
  // instead.
  window.setRefusalDialogs(false);
  window.show();
  QEventLoop loop;
  nori::viewer::FileView* opened = nullptr;
  QString error;
  bool done = false;
  // The handlers capture locals by reference. With loop as the context object, both connections
  // end when this function returns.
  QObject::connect(&window, &nori::viewer::MainWindow::fileOpened, &loop,
    [&](nori::viewer::FileView* view)
    {
      opened = view;
      done = true;
      loop.quit();
    });
  QObject::connect(&window, &nori::viewer::MainWindow::fileRefused, &loop,
    [&](const QString&, const QString& why)
    {
      error = why;
      done = true;
      loop.quit();
    });
  // A file refused before it is read (missing, of no known kind) is refused at once.
  window.openFile(file);
  // When the signal already came during openFile, quit had no running loop to stop, and exec would
  // then wait for a signal that does not come again. Hence the flag.
  if (!done)
  {
    loop.exec();
  }
  if (!opened)
  {
    std::cerr << "nori-viewer: error: " << error.toStdString() << std::endl;
    return nori::app::ExitError;
  }
  // Lets pending show, resize and layout events take effect, so the panes have their final size
  // before they are rendered.
  QApplication::processEvents();
  opened->renderAll();
  // Every pane has to pass before anything is written, so one empty chart beside a good one still
  // fails the run without a PNG.
  for (const auto& pane : opened->panes())
  {
    // A model's view counts the model's own pixels, not its bar's.
    if (blank(pane->grab()) ||
        (opened->showsModel() && nori::ModelFraming::ModelPixels(pane->renderer).empty()))
    {
      std::cerr << "nori-viewer: error: the view of " << file.toStdString()
                << " rendered as background only" << std::endl;
      return nori::app::ExitError;
    }
  }
  if (!window.saveImage(output, error))
  {
    std::cerr << "nori-viewer: error: " << error.toStdString() << std::endl;
    return nori::app::ExitError;
  }
  // Written after the PNG: if the JSON fails, the status is an error but the picture is already on
  // disk.
  if (!describe.empty())
  {
    nori::SceneDescription description;
    opened->describe(description);
    if (!description.write(describe))
    {
      std::cerr << "nori-viewer: error: " << description.errorMessage() << std::endl;
      return nori::app::ExitError;
    }
  }
  return nori::app::ExitOk;
}
} // namespace

int main(int argc, char** argv)
{
  // Options first: --help and --version need no display.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Matched only as the sole argument, before the option table is built.
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << nori::app::versionLine("nori-viewer");
    return nori::app::ExitOk;
  }
  std::string output;
  std::string describe;
  int width = 1200;
  int height = 800;
  bool help = false;
  nori::app::DisplayOptions display;
  nori::app::OptionTable table;
  table.text("--screenshot", "", "OUT.png",
    "open FILE, render its view at the window's size, write it as PNG, exit", output);
  table.text("--describe", "", "OUT.json",
    "with --screenshot: also write what the picture shows as JSON", describe);
  table.add({ "--size", "", "WxH", "the window's size (default 1200x800)",
    [&](const std::string& value, std::string& error)
    {
      // "1200x800" splits into 1200 and 800 and is taken; "90x800" fails the lower bound and
      // "1200x800x2" has three parts. Both bounds are inclusive. The numbers go straight into
      // width and height, even from a refused value, but a refusal ends the program.
      const std::vector<std::string> parts = nori::app::split(value, 'x');
      if (parts.size() != 2 || !nori::app::toInt(parts[0], width) ||
          !nori::app::toInt(parts[1], height) || width < 100 || height < 100 || width > 8000 ||
          height > 8000)
      {
        error = "--size takes WxH, each from 100 to 8000 pixels, not " + value;
        return false;
      }
      return true;
    } });
  nori::app::addDisplayOptions(table, display);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  std::vector<std::string> operands;
  std::string error;
  // The display options are completed only after a successful parse; either step leaves its
  // message in error.
  if (!table.parse(args, operands, error) || !nori::app::completeDisplayOptions(display, error))
  {
    return usageError(error);
  }
  // Looked at after parsing, so a wrong option next to --help is reported as an error instead of
  // printing the help.
  if (help)
  {
    std::cout << usage << table.describe();
    return nori::app::ExitOk;
  }
  QStringList files;
  for (const std::string& operand : operands)
  {
    files.append(QString::fromStdString(operand));
  }
  // The calls to front() on operands and files further down rely on this check.
  if (!output.empty() && files.size() != 1)
  {
    return usageError("--screenshot takes exactly one FILE");
  }
  if (!describe.empty() && output.empty())
  {
    return usageError("--describe needs --screenshot");
  }
  if (!output.empty())
  {
    // As for nori-render, display options that do not fit the file's kind are a command-line
    // error; the window would refuse the file with the same message.
    std::string why;
    nori::FileKind kind = display.kind;
    // A kind already set in the options is used without looking at the file. If the file cannot be
    // checked, the kind stays Unknown, the options test is skipped and the refusal comes later,
    // from the window.
    if (kind == nori::FileKind::Unknown &&
        nori::FileKindDetector::CheckInputFile(operands.front(), why))
    {
      kind = nori::FileKindDetector::Detect(operands.front(), why);
    }
    if (kind != nori::FileKind::Unknown &&
        !nori::app::checkDisplayOptions(nori::app::displayedAs(kind, display.view), display, why))
    {
      return usageError(why);
    }
  }
  // Tested before QApplication is constructed, because Qt aborts the process when it cannot reach
  // a display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
  {
    std::cerr << "nori-viewer: error: no display; on a server run it under "
                 "xvfb-run -a -s \"-screen 0 1280x1024x24\""
              << std::endl;
    return nori::app::ExitError;
  }

#ifdef NORI_PIN_GL_DRIVER
  nori::test::keepGLDriverLoaded();
#endif
  // Has to precede the application and its widgets, so that the OpenGL contexts they create get
  // the format VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  QApplication::setOrganizationName("noriPostProcessing");
  QApplication::setApplicationName("nori-viewer");
  // Caps multisampling at none for the render windows created from here on, so it comes before the
  // main window.
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);

  int status = nori::app::ExitOk;
  {
    // The inner scope destroys the window, with its views, while the application still exists and
    // before the wait for the thread pool below.
    nori::viewer::MainWindow window;
    // Set before any file is opened, in both modes, so the first view already gets the options.
    window.setDisplayOptions(display);
    window.resize(width, height);
    if (!output.empty())
    {
      status = screenshot(window, files.front(), QString::fromStdString(output), describe);
    }
    else
    {
      window.show();
      window.openFiles(files);
      status = QApplication::exec();
    }
  }
  // No reader thread outlives the window.
  QThreadPool::globalInstance()->waitForDone();
  return status;
}

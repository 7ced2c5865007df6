#include "RenderCommand.h"

#include "DisplayCheck.h"
#include "RenderProgress.h"
#include "RenderScenes.h"
#include "ToolArgs.h"

#include "ProcessGroup.h"

#ifdef NORI_HAS_DATASET
#include "DistributedDatasetReader.h"
#endif

#include <vtkMultiProcessController.h>

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace nori::render
{
namespace
{
// With -q, the library's own lines (standard output and Qt's debug output) are held back and
// shown only when the render fails, where they tell why.
class HeldBackOutput
{
public:
  explicit HeldBackOutput(bool hold)
    : Hold(hold)
  {
    if (this->Hold)
    {
      this->Previous = std::cout.rdbuf(this->Text.rdbuf());
      held() = &this->Text;
      this->PreviousHandler = qInstallMessageHandler(&HeldBackOutput::message);
    }
  }
  ~HeldBackOutput() { this->release(false); }
  HeldBackOutput(const HeldBackOutput&) = delete;
  HeldBackOutput& operator=(const HeldBackOutput&) = delete;

  // Stops holding; SHOW writes what was held to standard error.
  void release(bool show)
  {
    if (!this->Hold)
    {
      return;
    }
    this->Hold = false;
    std::cout.rdbuf(this->Previous);
    qInstallMessageHandler(this->PreviousHandler);
    held() = nullptr;
    if (show)
    {
      std::cerr << this->Text.str();
    }
  }

private:
  static std::ostringstream*& held()
  {
    static std::ostringstream* text = nullptr;
    return text;
  }
  static void message(QtMsgType, const QMessageLogContext&, const QString& text)
  {
    if (held())
    {
      *held() << text.toStdString() << "\n";
    }
  }

  bool Hold;
  std::ostringstream Text;
  std::streambuf* Previous = nullptr;
  QtMessageHandler PreviousHandler = nullptr;
};

int fail(const std::string& error, int code)
{
  std::cerr << "nori-render: error: " << error << std::endl;
  return code;
}
} // namespace

app::OptionTable renderOptionTable(RenderOptions& options, bool& help)
{
  app::OptionTable table;
  table.text("--output", "-o", "OUT.png", "the image to write (required)", options.output);
  table.add({ "--size", "", "WxH", "image size in pixels (default 800x600)",
    [&options](const std::string& v, std::string& e)
    {
      const std::vector<std::string> parts = app::split(v, 'x');
      if (parts.size() != 2 || !app::toInt(parts[0], options.width) ||
          !app::toInt(parts[1], options.height) || options.width < 16 || options.height < 16 ||
          options.width > 8192 || options.height > 8192)
      {
        e = "--size wants WxH with 16 to 8192 pixels each, not \"" + v + "\"";
        return false;
      }
      return true;
    } });
  app::addDisplayOptions(table, options);
  table.text("--describe", "", "OUT.json",
    "also write what the picture shows as JSON: charts, views, Smith charts", options.describe);
  table.text("--save-cut", "", "OUT.pvtp",
    "with --view cut, also write the cut as partitioned XML poly data, one zlib-compressed "
    "piece per process",
    options.saveCut);
  table.flag("--quiet", "-q", "no progress lines", options.quiet);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  return table;
}

std::string renderUsage()
{
  RenderOptions options;
  bool help = false;
  return "usage: nori-render FILE [options] -o OUT.png\n"
         "Draws one graph of FILE offscreen and writes it as PNG. The kind of FILE is found from\n"
         "its content: a result file (header fields name || unit || KEY|VALUE), a pattern table\n"
         "(theta, then name=phi columns), a Smith chart data file, a VTK dataset file (legacy,\n"
         "XML, partitioned .pvt* or multiblock .vtm), a PLY or OBJ mesh, an STL file or a network\n"
         "parameter file (.s1p ... .sNp).\n"
         "\n"
         "options:\n" +
         renderOptionTable(options, help).describe() +
         "\n"
         "Needs an X display; headless: xvfb-run -a nori-render FILE -o OUT.png\n"
         "Exit status: 0 written, 1 the file cannot be shown or written, 2 bad command line.\n";
}

bool parseRenderArguments(
  const std::vector<std::string>& args, RenderOptions& options, bool& help, std::string& error)
{
  help = false;
  std::vector<std::string> files;
  if (!renderOptionTable(options, help).parse(args, files, error))
  {
    return false;
  }
  if (help)
  {
    return true;
  }
  if (files.size() > 1)
  {
    error = "one FILE only; \"" + files[1] + "\" is a second one";
    return false;
  }
  if (!app::completeDisplayOptions(options, error))
  {
    return false;
  }
  if (files.empty())
  {
    error = "no FILE given";
    return false;
  }
  options.input = files.front();
  if (options.output.empty())
  {
    error = "no output given (-o OUT.png)";
    return false;
  }
  if (!options.saveCut.empty() && options.view != "cut")
  {
    error = "--save-cut saves a cut: it needs --view cut";
    return false;
  }
  if (!options.saveCut.empty() &&
      QFileInfo(QString::fromStdString(options.saveCut)).suffix().toLower() != "pvtp")
  {
    error =
      "the cut is written as partitioned XML poly data: name it OUT.pvtp, not " + options.saveCut;
    return false;
  }
  if (QFileInfo(QString::fromStdString(options.output)).suffix().toLower() != "png")
  {
    error = "the output is written as PNG: name it OUT.png, not " + options.output;
    return false;
  }
  return true;
}

int runRender(const RenderOptions& given, vtkMultiProcessController* controller)
{
  RenderOptions options = given;
  const bool distributed = controller && controller->GetNumberOfProcesses() > 1;
  const bool first = !distributed || controller->GetLocalProcessId() == 0;
  std::string error;
  if (!app::checkInputFile(options.input, error))
  {
    return fail(error, app::ExitError);
  }
  // The outputs are checked before the work: a render that cannot be written is wasted.
  for (const std::string& path : { options.output, options.describe, options.saveCut })
  {
    if (path.empty())
    {
      continue;
    }
    const QFileInfo output(QString::fromStdString(path));
    if (output.isDir())
    {
      return fail(path + " is a directory; the output must be a file", app::ExitError);
    }
    if (!output.absoluteDir().exists())
    {
      return fail("cannot write " + path + ": folder " + output.absolutePath().toStdString() +
                    " does not exist",
        app::ExitError);
    }
  }
  if (options.kind == app::FileKind::Unknown)
  {
    options.kind = app::detectFileKind(options.input, error);
    if (options.kind == app::FileKind::Unknown)
    {
      return fail(error, app::ExitError);
    }
  }
  if (!app::checkDisplayOptions(options.kind, options, error))
  {
    return fail(error, app::ExitUsage);
  }
#ifdef NORI_HAS_DATASET
  const bool shared = distributed && options.kind == app::FileKind::VTKDataset &&
                      DistributedDatasetReader::IsPartitionedFile(options.input);
#else
  const bool shared = false;
#endif
  if (distributed && !shared && !first)
  {
    // A file that is not partitioned is drawn by process 0 alone, as without mpirun.
    return app::ExitOk;
  }
  // Every window of the scenes renders through it; closed when they are gone. Only process 0
  // draws, and the others learn whether it could.
  const std::unique_ptr<void, void (*)(void*)> display(
    first ? openDisplay(error) : nullptr, &closeDisplay);
  if (!ProcessGroup::Agree(shared ? controller : nullptr, !first || display, error) ||
      (first && !display))
  {
    return fail(error, app::ExitError);
  }
  if (!first)
  {
    options.quiet = true;
  }

  RenderProgress progress(options.quiet);
  if (!options.quiet)
  {
    std::cout << "nori-render: " << options.input << " is a " << app::fileKindName(options.kind)
              << " file" << std::endl;
  }
  bool ok = false;
  bool built = true;
  HeldBackOutput libraryOutput(options.quiet);
  switch (options.kind)
  {
    case app::FileKind::Result:
#if defined(NORI_HAS_TABULAR) && defined(NORI_HAS_CHART)
      ok = renderResultChart(options, progress, error);
#else
      built = false;
#endif
      break;
    case app::FileKind::Pattern:
#if defined(NORI_HAS_TABULAR) && defined(NORI_HAS_PATTERN)
      ok = options.view == "polar" ? renderPatternPolar(options, progress, error)
                                   : renderPatternSurface(options, progress, error);
#else
      built = false;
#endif
      break;
    case app::FileKind::Smith:
#ifdef NORI_HAS_SMITH
      ok = renderSmithChart(options, progress, error);
#else
      built = false;
#endif
      break;
    case app::FileKind::VTKDataset:
    case app::FileKind::Mesh:
#if defined(NORI_HAS_DATASET) && defined(NORI_HAS_FIELD)
      ok = renderDataset(options, progress, error, shared ? controller : nullptr);
#else
      built = false;
#endif
      break;
    case app::FileKind::STL:
#ifdef NORI_HAS_DATASET
      ok = renderStl(options, progress, error);
#else
      built = false;
#endif
      break;
    case app::FileKind::Network:
#if defined(NORI_HAS_NETWORK) && defined(NORI_HAS_SMITH) && defined(NORI_HAS_TABULAR) &&           \
  defined(NORI_HAS_CHART)
      ok = renderNetwork(options, progress, error);
#else
      built = false;
#endif
      break;
    case app::FileKind::Unknown:
      built = false;
      break;
  }
  libraryOutput.release(!ok);
  if (!built)
  {
    return fail(std::string("this nori-render was built without the classes for ") +
                  app::fileKindName(options.kind) + " files",
      app::ExitError);
  }
  if (!ok)
  {
    return fail(error, app::ExitError);
  }
  if (!options.quiet)
  {
    std::cout << "nori-render: wrote " << options.output << " (" << options.width << "x"
              << options.height << ")" << std::endl;
  }
  return app::ExitOk;
}

} // namespace nori::render

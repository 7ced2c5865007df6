#include "RenderCommand.h"

#include "DisplayCheck.h"
#include "RenderProgress.h"
#include "RenderScenes.h"
#include "ToolArgs.h"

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
using app::split;
using app::toDouble;
using app::toInt;
using app::toNumbers;
using app::toVector;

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

std::string renderUsage()
{
  return "usage: nori-render FILE [options] -o OUT.png\n"
         "Draws one graph of FILE offscreen and writes it as PNG. The kind of FILE is found from\n"
         "its content: a result file (header fields name || unit || KEY|VALUE), a pattern table\n"
         "(theta, then name=phi columns), a Smith chart data file, a VTK dataset file (legacy,\n"
         "XML, partitioned .pvt* or multiblock .vtm), a PLY or OBJ mesh, an STL file or a network\n"
         "parameter file (.s1p ... .sNp).\n"
         "\n"
         "options:\n"
         "  -o, --output OUT.png      the image to write (required)\n"
         "  --kind KIND               result, pattern, smith, vtk, mesh, stl or network: skips\n"
         "                            the detection\n"
         "  --size WxH                image size in pixels (default 800x600)\n"
         "  --log                     log view: 10 log10 of the values (charts, patterns, fields)\n"
         "  --metrics                 pattern: half-power points, HPBW and SLL on polar cuts; the\n"
         "                            peak direction on the surface\n"
         "  --range DB                pattern: log view over DB below the peak, weaker values\n"
         "                            clamped (implies --log)\n"
         "  --view VIEW               pattern: surface (default) or polar;\n"
         "                            vtk and mesh: field (default), geometry, vectors or cut;\n"
         "                            network: smith (default), db, phase, vswr or delay\n"
         "  --param S11[,S21...]      network: the parameters drawn (default S11, and S21 of a\n"
         "                            two-port on the XY views; Sii only on the Smith chart)\n"
         "  --scan KEY                result: the key column along X (default: the one with the\n"
         "                            most values)\n"
         "  --hold KEY=V1[,V2...]     result: values at which another key column is held (default\n"
         "                            its first value); repeatable\n"
         "  --value NAME[,NAME...]    result: the value columns drawn (default the first)\n"
         "  --normalize               result: the normalised view of the chart\n"
         "  --phi P1[,P2...]          polar: the phi cuts drawn (default 0 and 90)\n"
         "  --array NAME|INDEX        vtk: the data array shown (default the first)\n"
         "  --cells                   vtk: look the array up in the cell data\n"
         "  --component N|magnitude   vtk: component of a multi-component array (default\n"
         "                            magnitude)\n"
         "  --origin X,Y,Z            vtk: a point of the cut plane (default the centre); implies\n"
         "                            --view cut\n"
         "  --normal X,Y,Z            vtk: the cut plane's normal (default 0,0,1); implies --view\n"
         "                            cut\n"
         "  -q, --quiet               no progress lines\n"
         "  -h, --help                this text\n"
         "  --version                 the version\n"
         "\n"
         "Needs an X display; headless: xvfb-run -a nori-render FILE -o OUT.png\n"
         "Exit status: 0 written, 1 the file cannot be shown or written, 2 bad command line.\n";
}

bool parseRenderArguments(
  const std::vector<std::string>& args, RenderOptions& options, bool& help, std::string& error)
{
  help = false;
  bool viewImplied = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) -> bool
    {
      if (i + 1 >= args.size())
      {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "-h" || arg == "--help")
    {
      help = true;
      return true;
    }
    else if (arg == "-q" || arg == "--quiet")
    {
      options.quiet = true;
    }
    else if (arg == "--log")
    {
      options.log = true;
    }
    else if (arg == "--normalize")
    {
      options.normalize = true;
    }
    else if (arg == "--metrics")
    {
      options.metrics = true;
    }
    else if (arg == "--range")
    {
      if (!value(text))
      {
        return false;
      }
      if (!app::toDouble(text, options.range) || !(options.range > 0))
      {
        error = "--range takes a positive number of dB: \"" + text + "\"";
        return false;
      }
      options.log = true;
    }
    else if (arg == "--cells")
    {
      options.cells = true;
    }
    else if (arg == "-o" || arg == "--output")
    {
      if (!value(options.output))
      {
        return false;
      }
    }
    else if (arg == "--kind")
    {
      if (!value(text))
      {
        return false;
      }
      options.kind = app::fileKindFromName(text);
      if (options.kind == app::FileKind::Unknown)
      {
        error = "unknown kind \"" + text + "\" (result, pattern, smith, vtk, stl or network)";
        return false;
      }
    }
    else if (arg == "--view")
    {
      if (!value(options.view))
      {
        return false;
      }
      static const char* const views[] = { "surface", "polar", "field", "geometry", "vectors",
        "cut", "smith", "db", "phase", "vswr", "delay" };
      if (std::find(std::begin(views), std::end(views), options.view) == std::end(views))
      {
        error = "unknown view \"" + options.view +
                "\" (surface, polar, field, geometry, vectors, cut, smith, db, phase, vswr or "
                "delay)";
        return false;
      }
    }
    else if (arg == "--size")
    {
      if (!value(text))
      {
        return false;
      }
      const std::vector<std::string> parts = app::split(text, 'x');
      if (parts.size() != 2 || !app::toInt(parts[0], options.width) ||
          !app::toInt(parts[1], options.height) || options.width < 16 || options.height < 16 ||
          options.width > 8192 || options.height > 8192)
      {
        error = "--size wants WxH with 16 to 8192 pixels each, not \"" + text + "\"";
        return false;
      }
    }
    else if (arg == "--scan")
    {
      if (!value(options.scan))
      {
        return false;
      }
    }
    else if (arg == "--hold")
    {
      if (!value(text))
      {
        return false;
      }
      const size_t equals = text.find('=');
      std::vector<double> numbers;
      if (equals == std::string::npos || equals == 0 ||
          !app::toNumbers(text.substr(equals + 1), numbers))
      {
        error = "--hold wants KEY=V1[,V2...], not \"" + text + "\"";
        return false;
      }
      options.holds.emplace_back(text.substr(0, equals), numbers);
    }
    else if (arg == "--value")
    {
      if (!value(text))
      {
        return false;
      }
      options.values = app::split(text, ',');
    }
    else if (arg == "--param")
    {
      if (!value(text))
      {
        return false;
      }
      options.params = app::split(text, ',');
    }
    else if (arg == "--phi")
    {
      if (!value(text))
      {
        return false;
      }
      if (!app::toNumbers(text, options.phis))
      {
        error = "--phi wants numbers separated by commas, not \"" + text + "\"";
        return false;
      }
    }
    else if (arg == "--array")
    {
      if (!value(options.array))
      {
        return false;
      }
    }
    else if (arg == "--component")
    {
      if (!value(text))
      {
        return false;
      }
      if (text == "magnitude")
      {
        options.component = -1;
      }
      else if (!app::toInt(text, options.component) || options.component < -1)
      {
        error = "--component wants a component number (from 0) or magnitude, not \"" + text + "\"";
        return false;
      }
    }
    else if (arg == "--origin" || arg == "--normal")
    {
      if (!value(text))
      {
        return false;
      }
      const bool origin = arg == "--origin";
      if (!app::toVector(text, origin ? options.origin : options.normal))
      {
        error = arg + " wants X,Y,Z, not \"" + text + "\"";
        return false;
      }
      (origin ? options.hasOrigin : options.hasNormal) = true;
      viewImplied = true;
    }
    else if (!arg.empty() && arg[0] == '-' && arg != "-")
    {
      error = "unknown option " + arg;
      return false;
    }
    else if (options.input.empty())
    {
      options.input = arg;
    }
    else
    {
      error = "one FILE only; \"" + arg + "\" is a second one";
      return false;
    }
  }
  if (options.hasNormal && std::hypot(options.normal[0], options.normal[1], options.normal[2]) == 0)
  {
    error = "--normal must not be the zero vector";
    return false;
  }
  if (viewImplied && options.view.empty())
  {
    options.view = "cut";
  }
  if (options.input.empty())
  {
    error = "no FILE given";
    return false;
  }
  if (options.output.empty())
  {
    error = "no output given (-o OUT.png)";
    return false;
  }
  if (QFileInfo(QString::fromStdString(options.output)).suffix().toLower() != "png")
  {
    error = "the output is written as PNG: name it OUT.png, not " + options.output;
    return false;
  }
  return true;
}

int runRender(const RenderOptions& given)
{
  RenderOptions options = given;
  std::string error;
  if (!app::checkInputFile(options.input, error))
  {
    return fail(error, app::ExitError);
  }
  // The output is checked before the work: a render that cannot be written is wasted.
  const QFileInfo output(QString::fromStdString(options.output));
  if (output.isDir())
  {
    return fail(options.output + " is a directory; the output must be a file", app::ExitError);
  }
  if (!output.absoluteDir().exists())
  {
    return fail("cannot write " + options.output + ": folder " +
                  output.absolutePath().toStdString() + " does not exist",
      app::ExitError);
  }
  if (options.kind == app::FileKind::Unknown)
  {
    options.kind = app::detectFileKind(options.input, error);
    if (options.kind == app::FileKind::Unknown)
    {
      return fail(error, app::ExitError);
    }
  }
  const std::string& view = options.view;
  const bool patternView = view.empty() || view == "surface" || view == "polar";
  const bool datasetView =
    view.empty() || view == "field" || view == "geometry" || view == "vectors" || view == "cut";
  const bool networkView = view.empty() || view == "smith" || view == "db" || view == "phase" ||
                           view == "vswr" || view == "delay";
  const bool dataset =
    options.kind == app::FileKind::VTKDataset || options.kind == app::FileKind::Mesh;
  const bool viewedKind =
    options.kind == app::FileKind::Pattern || dataset || options.kind == app::FileKind::Network;
  if ((options.kind == app::FileKind::Pattern && !patternView) || (dataset && !datasetView) ||
      (options.kind == app::FileKind::Network && !networkView) || (!viewedKind && !view.empty()))
  {
    return fail("--view " + view + " does not apply to " +
                  std::string(app::fileKindName(options.kind)) + " files",
      app::ExitUsage);
  }
  if (!options.params.empty() && options.kind != app::FileKind::Network)
  {
    return fail("--param applies to network files only", app::ExitUsage);
  }
  if (options.log && (options.kind == app::FileKind::Smith || options.kind == app::FileKind::STL ||
                       options.kind == app::FileKind::Network))
  {
    return fail(
      "--log does not apply to " + std::string(app::fileKindName(options.kind)) + " files",
      app::ExitUsage);
  }
  if (options.normalize && options.kind != app::FileKind::Result)
  {
    return fail("--normalize applies to result files only", app::ExitUsage);
  }
  if ((options.metrics || options.range > 0) && options.kind != app::FileKind::Pattern)
  {
    return fail("--metrics and --range apply to pattern tables only", app::ExitUsage);
  }
  // Every window of the scenes renders through it; closed when they are gone.
  const std::unique_ptr<void, void (*)(void*)> display(openDisplay(error), &closeDisplay);
  if (!display)
  {
    return fail(error, app::ExitError);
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
      ok = view == "polar" ? renderPatternPolar(options, progress, error)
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
      ok = renderDataset(options, progress, error);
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

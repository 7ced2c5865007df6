/*
 * Turns a command line into one rendered picture. The option table fills a RenderOptions,
 * parseRenderArguments adds the rules that span several options, and runRender checks the paths,
 * settles the file kind, converts solver data to a temporary file where needed, opens the display
 * and calls the scene that fits. Errors travel as text in a string and become an exit status in
 * runRender. Under several processes only a partitioned dataset is drawn jointly; otherwise
 * process 0 works alone.
 */
#include "RenderCommand.h"

#include "DisplayCheck.h"
#include "DistributedDatasetReader.h"
#include "LibraryOutput.h"
#include "OpenEmsFieldDump.h"
#include "ProcessGroup.h"
#include "RenderProgress.h"
#include "RenderScenes.h"
#include "SolverPatterns.h"
#include "ToolArgs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <vtkMultiProcessController.h>
#include <vtkNew.h>
#include <vtkRectilinearGrid.h>
#include <vtkXMLRectilinearGridWriter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace nori::render
{
namespace
{
// Returns the status it is given, so that a caller can report and leave in one statement.
int fail(const std::string& error, int code)
{
  std::cerr << "nori-render: error: " << error << std::endl;
  return code;
}
} // namespace

// The table keeps references to OPTIONS and HELP and writes through them during parse, so both
// must outlive it.
app::OptionTable renderOptionTable(RenderOptions& options, bool& help)
{
  app::OptionTable table;
  table.text("--output", "-o", "OUT.png", "the image to write (required)", options.output);
  table.add({ "--size", "", "WxH", "image size in pixels (default 800x600)",
    [&options](const std::string& v, std::string& e)
    {
      // "640x480" splits into two parts and gives 640 by 480; "640" gives a single part and is
      // refused before the second is indexed.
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
  table.flag("--verbose", "-v", "also the library's own lines, on standard error", options.verbose);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  return table;
}

std::string renderUsage()
{
  // Throwaway targets: the table needs something to refer to, but here it is only asked for its
  // description.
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
  // Help succeeds before the required arguments are checked, so a true result does not mean that
  // OPTIONS is complete; the caller has to look at HELP first.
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
  // The suffix is what follows the last dot, compared in lower case, so cut.PVTP passes and
  // cut.pvtp.bak does not.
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
  // A working copy, because the kind, the input path and the quiet flag may change below. GIVEN
  // keeps the name the user typed for the progress line.
  RenderOptions options = given;
  const bool distributed = controller && controller->GetNumberOfProcesses() > 1;
  // Without a controller, or with one process, this is process 0 by definition, so the code below
  // needs no separate serial path.
  const bool first = !distributed || controller->GetLocalProcessId() == 0;
  std::string error;
  if (!FileKindDetector::CheckInputFile(options.input, error))
  {
    return fail(error, app::ExitError);
  }
  // The outputs are checked before the work: a render that cannot be written is wasted.
  for (const std::string& path : { options.output, options.describe, options.saveCut })
  {
    // --describe and --save-cut are optional; an empty path means that the output was not asked
    // for.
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
  // A kind that is already set is respected; the content is examined only when none was named.
  if (options.kind == nori::FileKind::Unknown)
  {
    options.kind = FileKindDetector::Detect(options.input, error);
    if (options.kind == nori::FileKind::Unknown)
    {
      return fail(error, app::ExitError);
    }
  }
  // What the file is and how it is drawn can differ: a solver output is drawn as one of the
  // displayable kinds, depending on the view. The option check and the scene switch use the
  // latter.
  const nori::FileKind shownAs = app::displayedAs(options.kind, options.view);
  if (!app::checkDisplayOptions(shownAs, options, error))
  {
    return fail(error, app::ExitUsage);
  }
  // True only when several processes can each work on a part of the dataset. Everywhere below, a
  // file that is not shared gets a null controller and is drawn serially.
  const bool shared = distributed && options.kind == nori::FileKind::VTKDataset &&
                      DistributedDatasetReader::IsPartitionedFile(options.input);
  if (distributed && !shared && !first)
  {
    // A file that is not partitioned is drawn by process 0 alone, as without mpirun.
    return app::ExitOk;
  }
  // A solver's far field is drawn as the pattern table of its first pattern, written under the
  // input's own name so that titles name the input.
  QTemporaryDir solverTable;
  if (shownAs == nori::FileKind::Pattern && options.kind != nori::FileKind::Pattern)
  {
    nori::SolverPatterns patterns;
    const std::string table =
      solverTable.filePath(QFileInfo(QString::fromStdString(options.input)).fileName())
        .toStdString();
    // read has no error parameter, so an empty error means that the reason is to be found in
    // patterns.
    if (!patterns.read(options.input) || !patterns.writePatternTable(0, table, error))
    {
      return fail(error.empty() ? patterns.errorMessage() : error, app::ExitError);
    }
    options.input = table;
  }
  // An openEMS frequency-domain dump at a phase is drawn as the dataset of its real field,
  // written under the input's own name.
  QTemporaryDir phaseField;
  if (options.hasPhase)
  {
    nori::OpenEmsFieldDump dump;
    dump.setFileName(options.input);
    if (!dump.update())
    {
      return fail(dump.errorMessage(), app::ExitError);
    }
    const std::string file =
      phaseField.filePath(QFileInfo(QString::fromStdString(options.input)).fileName())
        .toStdString();
    vtkNew<vtkXMLRectilinearGridWriter> writer;
    writer->SetFileName(file.c_str());
    writer->SetInputData(dump.atPhase(options.phase));
    // VTK writers return 1 on success, so anything else is a failure.
    if (writer->Write() != 1)
    {
      return fail("cannot write the field at phase of " + options.input, app::ExitError);
    }
    options.input = file;
  }
  // Every window of the scenes renders through it; closed when they are gone. Only process 0
  // draws, and the others learn whether it could.
  const std::unique_ptr<void, void (*)(void*)> display(
    first ? openDisplay(error) : nullptr, &closeDisplay);
  // Processes other than 0 report success because they have no display to open. The second test
  // makes a missing display fatal on process 0 whatever Agree returns.
  if (!ProcessGroup::Agree(shared ? controller : nullptr, !first || display, error) ||
      (first && !display))
  {
    return fail(error, app::ExitError);
  }
  // Only process 0 prints progress; otherwise each line would appear once per process.
  if (!first)
  {
    options.quiet = true;
  }

  // The library's own lines are not the tool's: shown on standard error with --verbose only.
  const app::LibraryOutput libraryLines(app::LibraryOutput::standardError(options.verbose));
  RenderProgress progress(options.quiet);
  if (!options.quiet)
  {
    // Names given.input, since options.input may by now be a temporary file.
    app::LibraryOutput::programOut()
      << "nori-render: " << given.input << " is a " << FileKindDetector::Name(options.kind)
      << " file" << std::endl;
  }
  bool ok = false;
  switch (shownAs)
  {
    case nori::FileKind::Result:
      ok = renderResultChart(options, progress, error);
      break;
    case nori::FileKind::Pattern:
      ok = options.view == "polar" ? renderPatternPolar(options, progress, error)
                                   : renderPatternSurface(options, progress, error);
      break;
    case nori::FileKind::Smith:
      ok = renderSmithChart(options, progress, error);
      break;
    case nori::FileKind::VTKDataset:
    case nori::FileKind::Mesh:
      // The one scene that can be shared: with a controller every process takes part in it,
      // otherwise process 0 draws alone.
      ok = renderDataset(options, progress, error, shared ? controller : nullptr);
      break;
    case nori::FileKind::STL:
      ok = renderStl(options, progress, error);
      break;
    case nori::FileKind::Network:
      ok = renderNetwork(options, progress, error);
      break;
    case nori::FileKind::NecOutput: // drawn as what displayedAs says
    case nori::FileKind::FarField:
    case nori::FileKind::PortSignal:
    case nori::FileKind::Unknown: // found or named above
      error = "the kind of " + options.input + " is unknown";
      break;
  }
  // The scenes leave their reason in error, so a single exit serves every kind.
  if (!ok)
  {
    return fail(error, app::ExitError);
  }
  if (!options.quiet)
  {
    app::LibraryOutput::programOut() << "nori-render: wrote " << options.output << " ("
                                     << options.width << "x" << options.height << ")" << std::endl;
  }
  return app::ExitOk;
}

} // namespace nori::render

/*
 * Turns the display options of a command line into a DisplayOptions and tests them against the
 * kind of file to be shown. The parsers registered by addDisplayOptions judge one value at a time;
 * rules that span options or depend on the file wait for the later functions.
 * completeDisplayOptions belongs before checkDisplayOptions, because it can set the view to cut,
 * which the check then holds against the kind. The check expects a kind already mapped by
 * displayedAs: an unmapped NecOutput or PortSignal is refused as soon as a view is named.
 */
#include "DisplayOptions.h"

#include "OptionTable.h"
#include "ToolArgs.h"

#include <algorithm>
#include <cmath>

namespace nori::app
{

// The parsers hold O by reference and write straight into it, so it must outlive every parse made
// with TABLE. A parser that refuses its value puts the message in its second argument and returns
// false; the field may already have been overwritten by then.
void addDisplayOptions(OptionTable& table, DisplayOptions& o)
{
  table.add({ "--kind", "", "KIND",
    "result, pattern, smith, vtk, mesh, stl, network, nec, farfield or port: skips the detection",
    [&o](const std::string& v, std::string& e)
    {
      o.kind = FileKindDetector::FromName(v);
      if (o.kind == FileKind::Unknown)
      {
        e = "unknown kind \"" + v + "\" (result, pattern, smith, vtk, stl or network)";
        return false;
      }
      return true;
    } });
  table.flag("--log", "", "log view: 10 log10 of the values (charts, patterns, fields)", o.log);
  table.flag("--metrics", "",
    "pattern: half-power points, HPBW and SLL on polar cuts; the peak direction on the surface",
    o.metrics);
  table.add({ "--range", "", "DB",
    "pattern: log view over DB below the peak, weaker values clamped (implies --log)",
    [&o](const std::string& v, std::string& e)
    {
      // The negated comparison also refuses NaN, for which any comparison is false; a plain
      // o.range <= 0 would let it through.
      if (!toDouble(v, o.range) || !(o.range > 0))
      {
        e = "--range takes a positive number of dB: \"" + v + "\"";
        return false;
      }
      o.log = true;
      return true;
    } });
  table.add({ "--view", "", "VIEW",
    "pattern: surface (default) or polar; vtk and mesh: field (default), geometry, vectors or "
    "cut; network: smith (default), db, phase, vswr or delay",
    [&o](const std::string& v, std::string& e)
    {
      static const char* const views[] = { "surface", "polar", "field", "geometry", "vectors",
        "cut", "smith", "db", "phase", "vswr", "delay" };
      // One list serves every kind of file, so "polar" passes here even for a mesh;
      // checkDisplayOptions matches the view to the kind.
      if (std::find(std::begin(views), std::end(views), v) == std::end(views))
      {
        e = "unknown view \"" + v +
            "\" (surface, polar, field, geometry, vectors, cut, smith, db, phase, vswr or delay)";
        return false;
      }
      o.view = v;
      return true;
    } });
  table.add({ "--param", "", "S11[,S21...]",
    "network: the parameters drawn (default S11, and S21 of a two-port on the XY views; Sii "
    "only on the Smith chart)",
    [&o](const std::string& v, std::string&)
    {
      o.params = split(v, ',');
      return true;
    } });
  table.text("--scan", "", "KEY",
    "result: the key column along X (default: the one with the most values)", o.scan);
  table.add({ "--hold", "", "KEY=V1[,V2...]",
    "result: values at which another key column is held (default its first value); repeatable",
    [&o](const std::string& v, std::string& e)
    {
      const size_t equals = v.find('=');
      std::vector<double> numbers;
      // The npos test must come first: npos + 1 wraps to 0, and the whole text would be read as
      // numbers. An equals sign at position 0 means an empty key, also refused.
      if (equals == std::string::npos || equals == 0 || !toNumbers(v.substr(equals + 1), numbers))
      {
        e = "--hold wants KEY=V1[,V2...], not \"" + v + "\"";
        return false;
      }
      // Each --hold adds an entry: "f=1,2" appends the key f with the values 1 and 2, and a
      // repeated key gets a second entry instead of being merged.
      o.holds.emplace_back(v.substr(0, equals), numbers);
      return true;
    } });
  table.add(
    { "--value", "", "NAME[,NAME...]", "result: the value columns drawn (default the first)",
      [&o](const std::string& v, std::string&)
      {
        o.values = split(v, ',');
        return true;
      } });
  table.flag("--normalize", "", "result: the normalised view of the chart", o.normalize);
  table.add({ "--phi", "", "P1[,P2...]", "polar: the phi cuts drawn (default 0 and 90)",
    [&o](const std::string& v, std::string& e)
    {
      if (!toNumbers(v, o.phis))
      {
        e = "--phi wants numbers separated by commas, not \"" + v + "\"";
        return false;
      }
      return true;
    } });
  table.text("--array", "", "NAME|INDEX", "vtk: the data array shown (default the first)", o.array);
  table.flag("--cells", "", "vtk: look the array up in the cell data", o.cells);
  table.add({ "--component", "", "N|magnitude",
    "vtk: component of a multi-component array (default magnitude)",
    [&o](const std::string& v, std::string& e)
    {
      if (v == "magnitude")
      {
        o.component = -1;
        return true;
      }
      // Since -1 stands for the magnitude, typing -1 is accepted as well; -2 and below are
      // refused.
      if (!toInt(v, o.component) || o.component < -1)
      {
        e = "--component wants a component number (from 0) or magnitude, not \"" + v + "\"";
        return false;
      }
      return true;
    } });
  // Builds the parser for either option. ORIGIN is captured by value because the parser runs after
  // this call has returned, when a reference to the parameter would dangle.
  const auto vector = [&o](bool origin)
  {
    return [&o, origin](const std::string& v, std::string& e)
    {
      if (!toVector(v, origin ? o.origin : o.normal))
      {
        e = std::string(origin ? "--origin" : "--normal") + " wants X,Y,Z, not \"" + v + "\"";
        return false;
      }
      (origin ? o.hasOrigin : o.hasNormal) = true;
      return true;
    };
  };
  table.add({ "--origin", "", "X,Y,Z",
    "vtk: a point of the cut plane (default the centre); implies --view cut", vector(true) });
  table.add({ "--normal", "", "X,Y,Z",
    "vtk: the cut plane's normal (default 0,0,1); implies --view cut", vector(false) });
  table.add({ "--phase", "", "DEG",
    "vtk: an openEMS frequency-domain dump (NAME_f=F_abs.vtr) as its real field at this phase",
    [&o](const std::string& v, std::string& e)
    {
      if (!toDouble(v, o.phase) || !std::isfinite(o.phase))
      {
        e = "--phase takes an angle in degrees: \"" + v + "\"";
        return false;
      }
      // A separate flag is needed because 0 degrees is a valid phase and cannot mean "not given".
      o.hasPhase = true;
      return true;
    } });
}

bool completeDisplayOptions(DisplayOptions& options, std::string& error)
{
  if (options.hasNormal && std::hypot(options.normal[0], options.normal[1], options.normal[2]) == 0)
  {
    error = "--normal must not be the zero vector";
    return false;
  }
  // Done after parsing so that an explicit --view wins wherever it stands: --normal 1,0,0 alone
  // gives cut, but with --view vectors the view stays vectors.
  if ((options.hasOrigin || options.hasNormal) && options.view.empty())
  {
    options.view = "cut";
  }
  return true;
}

// A NecOutput file can be drawn two ways and the view decides: "db" makes it a Network, while
// "polar" or an empty view makes it a Pattern. The network test must stay first, as the second one
// takes every remaining NecOutput.
FileKind displayedAs(FileKind kind, const std::string& view)
{
  const bool networkView =
    view == "smith" || view == "db" || view == "phase" || view == "vswr" || view == "delay";
  if (kind == FileKind::PortSignal || (kind == FileKind::NecOutput && networkView))
  {
    return FileKind::Network;
  }
  if (kind == FileKind::NecOutput || kind == FileKind::FarField)
  {
    return FileKind::Pattern;
  }
  return kind;
}

// Stops at the first mismatch, so ERROR names one problem even when several options do not fit.
bool checkDisplayOptions(FileKind kind, const DisplayOptions& options, std::string& error)
{
  const std::string& view = options.view;
  const bool patternView = view.empty() || view == "surface" || view == "polar";
  const bool datasetView =
    view.empty() || view == "field" || view == "geometry" || view == "vectors" || view == "cut";
  const bool networkView = view.empty() || view == "smith" || view == "db" || view == "phase" ||
                           view == "vswr" || view == "delay";
  const bool dataset = kind == FileKind::VTKDataset || kind == FileKind::Mesh;
  const bool viewedKind = kind == FileKind::Pattern || dataset || kind == FileKind::Network;
  const std::string kindName = FileKindDetector::Name(kind);
  // An empty view passes for every kind. Kinds outside viewedKind, such as Result or STL, accept
  // nothing else.
  if ((kind == FileKind::Pattern && !patternView) || (dataset && !datasetView) ||
      (kind == FileKind::Network && !networkView) || (!viewedKind && !view.empty()))
  {
    error = "--view " + view + " does not apply to " + kindName + " files";
    return false;
  }
  if (options.hasPhase && kind != FileKind::VTKDataset)
  {
    error = "--phase applies to openEMS frequency-domain dumps (vtk files) only";
    return false;
  }
  if (!options.params.empty() && kind != FileKind::Network)
  {
    error = "--param applies to network files only";
    return false;
  }
  // --range has switched log on too, so with an STL file it is already stopped here, before the
  // range test below.
  if (options.log &&
      (kind == FileKind::Smith || kind == FileKind::STL || kind == FileKind::Network))
  {
    error = "--log does not apply to " + kindName + " files";
    return false;
  }
  if (options.normalize && kind != FileKind::Result)
  {
    error = "--normalize applies to result files only";
    return false;
  }
  if ((options.metrics || options.range > 0) && kind != FileKind::Pattern)
  {
    error = "--metrics and --range apply to pattern tables only";
    return false;
  }
  return true;
}

// Lists names in the order of the table below, not of the command line. Run after
// completeDisplayOptions, it also reports a --view that was only implied by --origin or --normal.
std::vector<std::string> givenDisplayOptions(const DisplayOptions& o)
{
  const DisplayOptions defaults;
  // Kind, range and component have no flag of their own, so they are compared with a
  // default-constructed object; giving one its default value leaves it out. A new option needs its
  // own row here to be reported.
  const std::pair<const char*, bool> given[] = { { "--kind", o.kind != defaults.kind },
    { "--log", o.log }, { "--metrics", o.metrics }, { "--range", o.range != defaults.range },
    { "--view", !o.view.empty() }, { "--param", !o.params.empty() }, { "--scan", !o.scan.empty() },
    { "--hold", !o.holds.empty() }, { "--value", !o.values.empty() },
    { "--normalize", o.normalize }, { "--phi", !o.phis.empty() }, { "--array", !o.array.empty() },
    { "--cells", o.cells }, { "--component", o.component != defaults.component },
    { "--origin", o.hasOrigin }, { "--normal", o.hasNormal }, { "--phase", o.hasPhase } };
  std::vector<std::string> names;
  for (const auto& option : given)
  {
    if (option.second)
    {
      names.emplace_back(option.first);
    }
  }
  return names;
}

} // namespace nori::app

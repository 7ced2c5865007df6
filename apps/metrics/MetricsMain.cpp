// nori-metrics FILE [options]: the peak, directivity, cut metrics and polarisation of a far-field
// pattern (PatternMetrics), as a readable table or one JSON object.
#include "FileKindDetector.h"
#include "LibraryOutput.h"
#include "OptionTable.h"
#include "PatternMetrics.h"
#include "SolverPatterns.h"
#include "ToolArgs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using nori::PatternMetrics;
using namespace nori;

// What the command line asked for. The handlers of optionTable fill it, parseArguments checks
// which options may be combined, and run only reads it. Options that clash with the file's kind
// can be refused only in run, once that kind is known.
struct Options
{
  std::string input;
  std::string kind; // "pattern", "result", "nec", "farfield" or empty: found from the content
  std::optional<double> frequency; // the solver pattern at this frequency, hertz
  PatternMetrics::Quantity quantity = PatternMetrics::Power;
  // Tells an explicit "--quantity power" from the default, which has the same value. Without it,
  // the option could not be refused where it does not apply.
  bool quantityGiven = false;
  // Empty means that no column was named.
  std::string value;
  std::vector<std::pair<std::string, double>> holds;
  // Real and imaginary column names: E_theta, E_phi or E_x, E_y, E_z.
  std::map<std::string, std::pair<std::string, std::string>> fields;
  PatternMetrics::Component component = PatternMetrics::Total;
  PatternMetrics::Ludwig3Reference reference = PatternMetrics::ReferenceX;
  std::vector<std::pair<PatternMetrics::CutKind, double>> cuts;
  bool json = false;
  bool verbose = false;
  bool help = false;
};

// Looks TEXT up among the allowed words and stores the value that goes with it. On an unknown word
// OUT keeps its old value and ERROR names the option. The match is exact, so upper and lower case
// differ.
template<typename T>
bool choose(const std::string& text, const std::map<std::string, T>& choices, T& out,
  const std::string& option, std::string& error)
{
  const auto found = choices.find(text);
  if (found == choices.end())
  {
    error = option + ": unknown value \"" + text + "\"";
    return false;
  }
  out = found->second;
  return true;
}

bool fieldOption(const char* component, const std::string& text, Options& o, std::string& error)
{
  // The comma is the separator, so "Et_re,Et_im" gives two names, and a column whose own name
  // contains a comma cannot be chosen this way. A missing or empty half, as in "Et_re,", is
  // refused.
  const std::vector<std::string> parts = app::split(text, ',');
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
  {
    error = std::string("--") + component + " takes RE,IM: the names of two VALUE columns";
    return false;
  }
  // Stored under the option's name without its dashes, the key that parseArguments and run look
  // for. Giving the same option twice keeps the later pair.
  o.fields[component] = { parts[0], parts[1] };
  return true;
}

// The handlers hold a reference to O and write into it during parse, so O must outlive the
// returned table and every copy of its entries.
app::OptionTable optionTable(Options& o)
{
  const std::vector<app::Option> entries = {
    { "--kind", "", "pattern|result", "what FILE holds (default: found from its header)",
      [&o](const std::string& v, std::string& e)
      {
        // Only these two kinds can be forced. "nec" and "farfield" reach run solely through
        // detection from the content.
        const std::map<std::string, std::string> kinds = { { "pattern", "pattern" },
          { "result", "result" } };
        return choose(v, kinds, o.kind, "--kind", e);
      } },
    { "--frequency", "", "HZ",
      "the pattern at this frequency of a NEC-2 output or openEMS far field (default: the first)",
      [&o](const std::string& v, std::string& e)
      {
        double hertz = 0;
        // Written as !(hertz > 0) rather than hertz <= 0 so that NaN, for which every comparison
        // is false, is refused along with zero and negative numbers.
        if (!app::toDouble(v, hertz) || !(hertz > 0))
        {
          e = "--frequency takes a frequency in hertz: \"" + v + "\"";
          return false;
        }
        o.frequency = hertz;
        return true;
      } },
    { "--quantity", "", "power|field|db", "how the values read (default power)",
      [&o](const std::string& v, std::string& e)
      {
        o.quantityGiven = true;
        // The map type is spelled out because the template cannot deduce T from a bare braced
        // list.
        return choose(v,
          std::map<std::string, PatternMetrics::Quantity>{ { "power", PatternMetrics::Power },
            { "field", PatternMetrics::Field }, { "db", PatternMetrics::Db } },
          o.quantity, "--quantity", e);
      } },
    { "--value", "", "NAME", "the VALUE column of a result file (default: its only one)",
      [&o](const std::string& v, std::string&)
      {
        o.value = v;
        return true;
      } },
    { "--hold", "", "KEY=V", "hold a key of a result file at a value (repeatable)",
      [&o](const std::string& v, std::string& e)
      {
        // Splits at the first equals sign: "theta=90" holds theta at 90. An empty key, as in
        // "=90", is refused, and a key name cannot itself contain an equals sign.
        const size_t equals = v.find('=');
        double value = 0;
        if (equals == std::string::npos || equals == 0 ||
            !app::toDouble(v.substr(equals + 1), value))
        {
          e = "--hold takes KEY=V with V a number: \"" + v + "\"";
          return false;
        }
        o.holds.emplace_back(v.substr(0, equals), value);
        return true;
      } },
    { "--etheta", "", "RE,IM", "E_theta from two VALUE columns (with --ephi)",
      [&o](const std::string& v, std::string& e) { return fieldOption("etheta", v, o, e); } },
    { "--ephi", "", "RE,IM", "E_phi from two VALUE columns (with --etheta)",
      [&o](const std::string& v, std::string& e) { return fieldOption("ephi", v, o, e); } },
    { "--ex", "", "RE,IM", "E_x from two VALUE columns (with --ey and --ez)",
      [&o](const std::string& v, std::string& e) { return fieldOption("ex", v, o, e); } },
    { "--ey", "", "RE,IM", "E_y from two VALUE columns",
      [&o](const std::string& v, std::string& e) { return fieldOption("ey", v, o, e); } },
    { "--ez", "", "RE,IM", "E_z from two VALUE columns",
      [&o](const std::string& v, std::string& e) { return fieldOption("ez", v, o, e); } },
    { "--component", "", "total|theta|phi|right|left|co|cross",
      "the pattern the metrics are computed on (default total)",
      [&o](const std::string& v, std::string& e)
      {
        return choose(v,
          std::map<std::string, PatternMetrics::Component>{ { "total", PatternMetrics::Total },
            { "theta", PatternMetrics::Theta }, { "phi", PatternMetrics::Phi },
            { "right", PatternMetrics::Right }, { "left", PatternMetrics::Left },
            { "co", PatternMetrics::Co }, { "cross", PatternMetrics::Cross } },
          o.component, "--component", e);
      } },
    { "--ludwig3", "", "x|y", "reference polarisation of co and cross (default x)",
      [&o](const std::string& v, std::string& e)
      {
        return choose(v,
          std::map<std::string, PatternMetrics::Ludwig3Reference>{
            { "x", PatternMetrics::ReferenceX }, { "y", PatternMetrics::ReferenceY } },
          o.reference, "--ludwig3", e);
      } },
    { "--cut", "", "phi=P|theta=T", "a cut to measure, angles in degrees (repeatable)",
      [&o](const std::string& v, std::string& e)
      {
        const size_t equals = v.find('=');
        double at = 0;
        const std::string kind = equals == std::string::npos ? v : v.substr(0, equals);
        // The order of the tests matters: the number is read only once an equals sign is known to
        // exist. "phi=45" gives a phi cut at 45 degrees, while plain "phi" fails the first test.
        if (equals == std::string::npos || (kind != "phi" && kind != "theta") ||
            !app::toDouble(v.substr(equals + 1), at))
        {
          e = "--cut takes phi=P or theta=T: \"" + v + "\"";
          return false;
        }
        o.cuts.emplace_back(kind == "phi" ? PatternMetrics::PhiCut : PatternMetrics::ThetaCut, at);
        return true;
      } },
    { "--json", "", "", "one JSON object on standard output instead of the table",
      [&o](const std::string&, std::string&)
      {
        o.json = true;
        return true;
      } },
    { "--verbose", "-v", "", "also the library's own lines, on standard error",
      [&o](const std::string&, std::string&)
      {
        o.verbose = true;
        return true;
      } },
    { "--version", "", "", "the version", nullptr },
    { "--help", "-h", "", "this text",
      [&o](const std::string&, std::string&)
      {
        o.help = true;
        return true;
      } },
  };
  app::OptionTable table;
  for (const app::Option& entry : entries)
  {
    table.add(entry);
  }
  return table;
}

std::string usage()
{
  std::string text =
    "usage: nori-metrics FILE [options]\n"
    "Peak, directivity, cut metrics (HPBW, FNBW, SLL, F/B) and polarisation of a\n"
    "far-field pattern: a pattern table (theta, then name=phi columns), a result\n"
    "file whose keys theta and phi span the grid, a NEC-2 output (levels in dBi of\n"
    "power gain) or an openEMS far-field file.\n\noptions:\n";
  // A throwaway object: the table needs an Options to bind its handlers to, but describe only
  // lists the entries and nothing is parsed here.
  Options options;
  text += optionTable(options).describe(30);
  text += "\nAngles are in degrees, levels in dB; a metric the pattern does not have is \"-\" in\n"
          "the table and null in JSON. Exit status 1 when FILE cannot be used, 2 for a wrong\n"
          "command line.\n";
  return text;
}

// Parses first, then checks combinations that no single handler can see. False means a usage error
// with its reason in ERROR. Rules that depend on the detected kind of the file are left to run.
bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error)
{
  std::vector<std::string> files;
  if (!optionTable(options).parse(args, files, error))
  {
    return false;
  }
  if (files.size() > 1)
  {
    error = "one FILE only: \"" + files[1] + "\"";
    return false;
  }
  if (!files.empty())
  {
    options.input = files.front();
  }
  // Help skips the checks below, so it needs no FILE and no complete set of field options. An
  // unknown option or a second file has already been refused by then.
  if (options.help)
  {
    return true;
  }
  if (options.input.empty())
  {
    error = "no FILE given";
    return false;
  }
  const auto has = [&](const char* name) { return options.fields.count(name) > 0; };
  // One component is enough to select a family; this makes an incomplete set detectable. "--ex"
  // and "--ey" without "--ez" counts as cartesian and is refused further down.
  const bool spherical = has("etheta") || has("ephi");
  const bool cartesian = has("ex") || has("ey") || has("ez");
  if (spherical && cartesian)
  {
    error = "give either --etheta and --ephi or --ex, --ey and --ez";
    return false;
  }
  if ((spherical && !(has("etheta") && has("ephi"))) ||
      (cartesian && !(has("ex") && has("ey") && has("ez"))))
  {
    // At this point exactly one of the two families is in use, because mixing them was refused
    // above, so testing spherical is enough to pick the message.
    error = spherical ? "--etheta and --ephi go together" : "--ex, --ey and --ez go together";
    return false;
  }
  if (!options.fields.empty() && (!options.value.empty() || options.quantityGiven))
  {
    error = "--value and --quantity are for a scalar pattern, not for field columns";
    return false;
  }
  // Covers only a kind named with --kind. When the kind comes from the content, run makes the same
  // check after detection.
  if (options.kind == "pattern" &&
      (!options.fields.empty() || !options.value.empty() || !options.holds.empty()))
  {
    error = "--value, --hold and the field columns apply to result files";
    return false;
  }
  return true;
}

// The kind of FILE as every tool judges it, unless --kind named it; only result files and
// pattern tables have metrics.
bool detectKind(const std::string& path, std::string& kind, std::string& error)
{
  // The input check also runs when --kind was given; only the detection from the content is
  // skipped then.
  if (!FileKindDetector::CheckInputFile(path, error))
  {
    return false;
  }
  if (!kind.empty())
  {
    return true;
  }
  const FileKind found = FileKindDetector::Detect(path, error);
  if (found == FileKind::Unknown)
  {
    return false;
  }
  if (found != FileKind::Result && found != FileKind::Pattern &&
      !SolverPatterns::holdsPatterns(found))
  {
    error = path + " is a " + FileKindDetector::Name(found) +
            " file; metrics come from result files, pattern tables, NEC-2 output and openEMS "
            "far fields";
    return false;
  }
  // run compares this text with "nec", "farfield" and "pattern", and treats anything else as a
  // result file. A changed name or a newly accepted kind therefore needs a matching branch there.
  kind = FileKindDetector::Name(found);
  return true;
}

// QString::simplified trims the ends and turns each run of whitespace, line breaks included, into
// one space, so a message of several lines fits on one error line.
std::string oneLine(const QString& text)
{
  return text.simplified().toStdString();
}

// TEXT without the sign of a number that printed as zero: a -1e-12 degree angle is 0, not -0.0000.
std::string unsignedZero(const char* text)
{
  const std::string digits = text;
  // Searches after the sign for anything but zeros and points: "-0.0000" has none and becomes
  // "0.0000", while "-0.0300" has a 3 and keeps its sign. The size test leaves a lone "-" as it
  // is.
  if (digits.size() > 1 && digits[0] == '-' &&
      digits.find_first_not_of("0.", 1) == std::string::npos)
  {
    return digits.substr(1);
  }
  return digits;
}

// An absent value and a non-finite one both become null. Ten significant digits keep 2450000000 in
// full, while a larger number such as 24000000000 is written as 2.4e+10, which is valid JSON too.
std::string jsonNumber(std::optional<double> value)
{
  if (!value || !std::isfinite(*value))
  {
    return "null";
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", *value);
  return unsignedZero(text);
}

// The table's counterpart of jsonNumber: four decimals, and "-" for an absent or non-finite value.
// An angle of -0.00001 is first printed as "-0.0000" and then loses its sign.
std::string tableNumber(std::optional<double> value)
{
  if (!value || !std::isfinite(*value))
  {
    return "-";
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.4f", *value);
  return unsignedZero(text);
}

const char* senseName(PatternMetrics::Sense sense)
{
  return sense == PatternMetrics::RightHand  ? "right"
         : sense == PatternMetrics::LeftHand ? "left"
                                             : "linear";
}

// Puts a backslash before quotes and backslashes only. That is enough for the fixed words of
// senseName, its one use here; text with control characters would need more escaping.
std::string jsonString(const std::string& text)
{
  std::string out = "\"";
  for (char c : text)
  {
    if (c == '"' || c == '\\')
    {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

// Writes the object by hand in a fixed key order. Missing metrics appear as null rather than being
// left out, so the keys of the object and of each cut are the same for every pattern.
void printJson(const PatternMetrics& metrics, const std::vector<PatternMetrics::Cut>& cuts)
{
  const PatternMetrics::Peak peak = metrics.getPeak();
  std::cout << "{\"peak\": {\"db\": " << jsonNumber(peak.db)
            << ", \"theta\": " << jsonNumber(peak.theta) << ", \"phi\": " << jsonNumber(peak.phi)
            << "}, "
            << "\"directivity_dbi\": " << jsonNumber(metrics.getDirectivityDbi())
            << ", \"cuts\": [";
  for (size_t k = 0; k < cuts.size(); ++k)
  {
    const PatternMetrics::Cut& c = cuts[k];
    // The separator goes before every cut except the first, so no comma trails; without cuts the
    // result is an empty array.
    std::cout << (k ? ", " : "")
              << "{\"cut\": " << (c.kind == PatternMetrics::PhiCut ? "\"phi\"" : "\"theta\"")
              << ", \"at\": " << jsonNumber(c.at) << ", \"peak_angle\": " << jsonNumber(c.peakAngle)
              << ", \"peak_db\": " << jsonNumber(c.peakDb) << ", \"hpbw\": " << jsonNumber(c.hpbw)
              << ", \"fnbw\": " << jsonNumber(c.fnbw) << ", \"sll_db\": " << jsonNumber(c.sllDb)
              << ", \"fb_db\": " << jsonNumber(c.fbDb) << "}";
  }
  std::cout << "], \"polarization\": ";
  if (const std::optional<PatternMetrics::Polarization> p = metrics.getPolarization())
  {
    std::cout << "{\"axial_ratio_db\": " << jsonNumber(p->axialRatioDb)
              << ", \"sense\": " << jsonString(senseName(p->sense)) << "}";
  }
  else
  {
    std::cout << "null";
  }
  std::cout << "}\n";
}

// SOLVER is null for pattern tables and result files; the lines on the pattern's label and the
// stated directivity are then left out.
void printTable(const PatternMetrics& metrics, const std::vector<PatternMetrics::Cut>& cuts,
  const SolverPatterns::Pattern* solver)
{
  if (solver)
  {
    std::printf("pattern       %s, levels in %s\n", solver->label.c_str(), solver->levels.c_str());
  }
  const PatternMetrics::Peak peak = metrics.getPeak();
  std::printf("peak          %s dB at theta %s, phi %s\n", tableNumber(peak.db).c_str(),
    tableNumber(peak.theta).c_str(), tableNumber(peak.phi).c_str());
  if (const std::optional<double> d = metrics.getDirectivityDbi())
  {
    std::printf("directivity   %s dBi\n", tableNumber(d).c_str());
  }
  else
  {
    // Where JSON has only a null, the table also gives the reason why no directivity could be
    // computed.
    std::printf("directivity   - (%s)\n", oneLine(metrics.getDirectivityReason()).c_str());
  }
  if (solver && solver->statedDirectivityDbi)
  {
    // Printed next to the computed directivity so that the two can be compared; it is the solver's
    // own figure and is not used in any calculation here.
    std::printf("stated        %s dBi (%s)\n", tableNumber(solver->statedDirectivityDbi).c_str(),
      solver->statedBy.c_str());
  }
  if (const std::optional<PatternMetrics::Polarization> p = metrics.getPolarization())
  {
    std::printf("polarisation  axial ratio %s dB, %s\n",
      std::isinf(p->axialRatioDb) ? "infinite" : tableNumber(p->axialRatioDb).c_str(),
      senseName(p->sense));
  }
  if (cuts.empty())
  {
    return;
  }
  // The widths must stay the same as in the row format below, or the headings no longer stand over
  // their columns.
  std::printf("\n%-14s %11s %10s %10s %10s %10s %10s\n", "cut", "peak angle", "peak dB", "HPBW",
    "FNBW", "SLL dB", "F/B dB");
  for (const PatternMetrics::Cut& c : cuts)
  {
    const std::string name =
      std::string(c.kind == PatternMetrics::PhiCut ? "phi=" : "theta=") + jsonNumber(c.at);
    std::printf("%-14s %11s %10s %10s %10s %10s %10s\n", name.c_str(),
      tableNumber(c.peakAngle).c_str(), tableNumber(c.peakDb).c_str(), tableNumber(c.hpbw).c_str(),
      tableNumber(c.fnbw).c_str(), tableNumber(c.sllDb).c_str(), tableNumber(c.fbDb).c_str());
  }
}

// Returns the exit status so that a caller can report and leave in one statement, "return
// fail(...)".
int fail(const std::string& message)
{
  std::cerr << "nori-metrics: error: " << message << "\n";
  return app::ExitError;
}

// Finds the kind, loads the pattern through the reader for that kind, sets the component and
// updates, then computes all cuts and only then prints. A failure at any stage returns before
// anything reaches standard output, so there is never a partial result.
int run(const Options& options)
{
  // The library's own lines are not the tool's: on standard error with --verbose only, and held
  // until the results are printed.
  std::optional<app::LibraryOutput> libraryLines(
    std::in_place, app::LibraryOutput::standardError(options.verbose));
  std::string kind = options.kind;
  std::string error;
  if (!detectKind(options.input, kind, error))
  {
    return fail(error);
  }
  const QString path = QString::fromStdString(options.input);
  PatternMetrics metrics;
  SolverPatterns solver;
  std::optional<size_t> chosen;
  // Can be tested only after detectKind, since the command line alone does not tell what the file
  // holds.
  if (options.frequency && kind != "nec" && kind != "farfield")
  {
    return fail("--frequency chooses a pattern of a NEC-2 output or an openEMS far field");
  }
  if (kind == "nec" || kind == "farfield")
  {
    if (!options.fields.empty() || !options.value.empty() || !options.holds.empty() ||
        options.quantityGiven)
    {
      return fail(options.input + " is a solver's far field: --value, --hold, --quantity and the "
                                  "field columns apply to result files");
    }
    if (!solver.read(options.input))
    {
      return fail(solver.errorMessage());
    }
    // An index into the solver's patterns: the one found for the wanted frequency, or 0, the
    // first, when none was asked for. An empty result means that the frequency is not in the file.
    chosen = options.frequency ? solver.find(*options.frequency) : std::optional<size_t>(0);
    if (!chosen)
    {
      return fail(options.input + " holds no pattern at " + jsonNumber(options.frequency) + " Hz");
    }
    if (!solver.setMetrics(*chosen, metrics))
    {
      return fail(options.input + ": " + oneLine(QString::fromStdString(metrics.errorMessage())));
    }
  }
  else if (kind == "pattern")
  {
    // Repeats the test of parseArguments for a file whose kind was detected rather than named,
    // which that function could not know.
    if (!options.fields.empty() || !options.value.empty() || !options.holds.empty())
    {
      return fail(
        options.input +
        " is a pattern table: --value, --hold and the field columns apply to result files");
    }
    if (!metrics.readPatternFile(path, options.quantity))
    {
      return fail(oneLine(QString::fromStdString(metrics.errorMessage())));
    }
  }
  else
  {
    PatternMetrics::ResultSelection selection;
    selection.value = QString::fromStdString(options.value);
    selection.quantity = options.quantity;
    for (const auto& hold : options.holds)
    {
      selection.hold.append({ QString::fromStdString(hold.first), hold.second });
    }
    // The order in which the columns are passed on. Walking the map itself would go alphabetically
    // and put ephi before etheta, swapping the two components.
    const char* const order[] = { "etheta", "ephi", "ex", "ey", "ez" };
    for (const char* component : order)
    {
      const auto found = options.fields.find(component);
      if (found != options.fields.end())
      {
        // Each component adds its real and then its imaginary column: four names for etheta and
        // ephi, six for ex, ey and ez, and none for a scalar pattern.
        selection.fieldColumns << QString::fromStdString(found->second.first)
                               << QString::fromStdString(found->second.second);
      }
    }
    if (!metrics.readResultFile(path, selection))
    {
      return fail(oneLine(QString::fromStdString(metrics.errorMessage())));
    }
  }
  // Both settings are made before update, so that the metrics and the cuts computed afterwards
  // refer to the chosen component and reference.
  metrics.setComponent(options.component);
  metrics.setLudwig3Reference(options.reference);
  if (!metrics.update())
  {
    return fail(oneLine(QString::fromStdString(metrics.errorMessage())));
  }
  std::vector<PatternMetrics::Cut> cuts;
  for (const auto& wanted : options.cuts)
  {
    PatternMetrics::Cut cut;
    // One cut that cannot be computed ends the run, even if earlier ones succeeded. Cuts are kept
    // in the order of the command line, repeats included.
    if (!metrics.computeCut(wanted.first, wanted.second, cut))
    {
      return fail(oneLine(QString::fromStdString(metrics.errorMessage())));
    }
    cuts.push_back(cut);
  }
  // Ends the library output object before the first result is written. On the early returns above,
  // its destructor does this when the function is left.
  libraryLines.reset();
  if (options.json)
  {
    printJson(metrics, cuts);
  }
  else
  {
    // CHOSEN is set only for solver files, so it also tells whether there is a solver pattern to
    // show. The pointer refers into SOLVER, which lives until run returns.
    printTable(metrics, cuts, chosen ? &solver.patterns()[*chosen] : nullptr);
  }
  return app::ExitOk;
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  // Copied after QCoreApplication was constructed, because Qt may take arguments meant for itself
  // out of argv and lower argc.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << app::versionLine("nori-metrics");
    return app::ExitOk;
  }
  Options options;
  std::string error;
  // A wrong command line ends with ExitUsage, whereas a file that cannot be used ends with
  // ExitError through fail, so scripts can tell the two apart.
  if (!parseArguments(args, options, error))
  {
    std::cerr << "nori-metrics: error: " << error << "\n";
    return app::ExitUsage;
  }
  if (options.help)
  {
    std::cout << usage();
    return app::ExitOk;
  }
  return run(options);
}

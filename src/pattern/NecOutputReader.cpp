/*
 * Turns the printed text of a NEC-2 run into frequency blocks with their source tables, radiation
 * patterns and average gains. The public calls open a file or wrap a buffer and hand the stream to
 * a Parser made for that one read. Its run() looks for the banner, then passes each section
 * heading to a reader that pulls the lines of its own section through next(), so stream position
 * and current line are shared by them all. Results gather inside the Parser and reach the caller
 * only when the whole input has been accepted; the first failure stops the read with one message.
 */
#include "NecOutputReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace nori
{
namespace
{

constexpr double kPi = 3.14159265358979323846;
// Radians per degree, for the printed field phases; the grid angles stay in degrees.
constexpr double kDegree = kPi / 180.0;
// No NEC-2 line comes near this; a longer one is not its output.
constexpr size_t kMaxLine = 1024;
// NEC prints this for zero and for tiny fields alike.
constexpr double kFloorDb = -999.0;
constexpr const char* kBanner = "NUMERICAL ELECTROMAGNETICS CODE";
// Lines the banner may come after (blank lines and the box drawn round it).
constexpr long kBannerLines = 40;

// Column widths of a pattern row: theta, phi, two component gains, total, axial ratio, tilt,
// sense, |E_theta|, its phase, |E_phi|, its phase.
constexpr int kPatternWidths[] = { 8, 10, 10, 9, 9, 12, 10, 7, 12, 10, 12, 10 };
// The widths add up to 119, so a shorter row is refused.
constexpr int kPatternColumns = sizeof kPatternWidths / sizeof kPatternWidths[0];
// A source row: tag %5d, segment %6d, nine %12.4E fields.
constexpr int kSourceNumbers = 9;
constexpr size_t kSourceLength = 5 + 6 + 12 * kSourceNumbers;

// Strips spaces and tabs only. The result is a view into the caller's text, so one made from Line
// is stale after the next call of next(). A text of blanks alone gives an empty view, because the
// second loop stops at first.
std::string_view trim(std::string_view text)
{
  size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
  {
    ++first;
  }
  size_t last = text.size();
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
  {
    --last;
  }
  return text.substr(first, last - first);
}

bool contains(std::string_view text, std::string_view part)
{
  return text.find(part) != std::string_view::npos;
}

// The whole of TEXT, blanks around it aside, as a finite number.
bool parseNumber(std::string_view text, double& value)
{
  text = trim(text);
  if (text.empty())
  {
    return false;
  }
  // from_chars does not accept a leading plus sign, so it is taken off here.
  if (text.front() == '+')
  {
    text.remove_prefix(1);
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The pointer test refuses trailing text such as 1.5x. from_chars also accepts inf and nan,
  // which is why the value must be finite as well.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

// As parseNumber, for whole numbers, but a leading plus sign is refused. A value outside the range
// of int fails through result.ec.
bool parseInt(std::string_view text, int& value)
{
  text = trim(text);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// One pattern row as read, before the grid is known.
struct PatternRow
{
  // Indexed by printed column. Entry 7 stays 0, because that column is text and goes into sense.
  double values[kPatternColumns] = {};
  NecOutputReader::Sense sense = NecOutputReader::None;
};

// Serves a single read: it keeps references to the stream and the name, so both must outlive it,
// and run() moves the collected blocks out.
class Parser
{
public:
  Parser(std::istream& in, const std::string& name)
    : In(in)
    , Name(name)
  {
  }

  bool run(std::vector<NecOutputReader::Frequency>& out);
  const std::string& error() const { return this->Error; }

private:
  bool next();
  bool fail(const std::string& reason, long line = -1);
  bool readFrequency();
  bool readSources(NecOutputReader::Frequency& frequency);
  bool readPattern(NecOutputReader::Frequency& frequency);
  bool readAverageGain(NecOutputReader::Frequency& frequency);
  bool buildPattern(std::vector<PatternRow>& rows, NecOutputReader::Pattern& pattern);

  std::istream& In;
  const std::string& Name;
  std::string Line;
  long LineNumber = 0;
  bool AtEnd = false;
  std::string Error;
  std::vector<NecOutputReader::Frequency> Frequencies;
};

// Reads the next line into Line; false at the end or on a line too long (Error set).
bool Parser::next()
{
  // Once the end or a bad line has been met, each further call fails without touching the stream.
  if (this->AtEnd)
  {
    return false;
  }
  // Room for kMaxLine characters, a carriage return and the terminating null.
  char buffer[kMaxLine + 2];
  this->In.getline(buffer, sizeof buffer);
  const std::streamsize got = this->In.gcount();
  // Nothing read at the end of the stream means no further line, so a final newline adds no empty
  // one. A last line without a newline has a count above 0 and is still delivered.
  if (this->In.bad() || (got == 0 && this->In.eof()))
  {
    this->AtEnd = true;
    return false;
  }
  ++this->LineNumber;
  // Failure without end of file means that the buffer filled up before a newline came.
  if (this->In.fail() && !this->In.eof())
  {
    this->AtEnd = true;
    this->fail("line longer than " + std::to_string(kMaxLine) + " characters");
    return false;
  }
  // Copied by count rather than as a C string, so that NUL bytes within the line survive for the
  // search below.
  this->Line.assign(buffer, static_cast<size_t>(std::max<std::streamsize>(0, got)));
  // gcount counts the newline getline consumed.
  if (!this->In.eof() && !this->Line.empty())
  {
    // getline wrote its terminating null in the newline's place, so this must come before the NUL
    // search, which would otherwise refuse ordinary lines.
    this->Line.pop_back();
  }
  // trim() keeps carriage returns; left in place, one would stop a blank CR LF line from ending a
  // table.
  if (!this->Line.empty() && this->Line.back() == '\r')
  {
    this->Line.pop_back();
  }
  if (this->Line.find('\0') != std::string::npos)
  {
    this->AtEnd = true;
    this->fail("a NUL byte: not a NEC-2 output file");
    return false;
  }
  return true;
}

// Keeps only the first reason, so a reader that reports a missing line after next() has failed
// does not hide the real cause. A negative line stands for the current one, and 0 leaves the
// number out. It returns false so that callers can return its result directly.
bool Parser::fail(const std::string& reason, long line)
{
  if (this->Error.empty())
  {
    const long at = line < 0 ? this->LineNumber : line;
    this->Error = this->Name + (at > 0 ? ":" + std::to_string(at) : std::string()) + ": " + reason;
  }
  return false;
}

// Walks the lines from heading to heading and skips those it does not know. OUT is written only on
// success.
bool Parser::run(std::vector<NecOutputReader::Frequency>& out)
{
  bool banner = false;
  while (this->next())
  {
    const std::string_view text = trim(this->Line);
    if (!banner)
    {
      if (contains(text, kBanner))
      {
        banner = true;
      }
      else if (this->LineNumber >= kBannerLines)
      {
        return this->fail("no NEC-2 banner: not a NEC-2 output file");
      }
      continue;
    }
    if (contains(text, "--------- FREQUENCY --------"))
    {
      if (!this->readFrequency())
      {
        return false;
      }
      continue;
    }
    const bool sources = contains(text, "ANTENNA INPUT PARAMETERS");
    const bool pattern = contains(text, "RADIATION PATTERNS");
    const bool average = text.rfind("AVERAGE POWER GAIN:", 0) == 0;
    if (!sources && !pattern && !average)
    {
      continue;
    }
    if (this->Frequencies.empty())
    {
      return this->fail("results before the first FREQUENCY block");
    }
    // The reference holds for this section: only readFrequency() adds to the vector, and the
    // section readers do not call it.
    NecOutputReader::Frequency& frequency = this->Frequencies.back();
    // One section per line; each reader moves on through the lines of its own section.
    const bool read =
      sources ? this->readSources(frequency)
              : (pattern ? this->readPattern(frequency) : this->readAverageGain(frequency));
    if (!read)
    {
      return false;
    }
  }
  // next() returns false both at the end and on a bad line; Error tells the two apart.
  if (!this->Error.empty())
  {
    return false;
  }
  if (!banner)
  {
    return this->fail("no NEC-2 banner: not a NEC-2 output file", 0);
  }
  if (this->Frequencies.empty())
  {
    return this->fail("no FREQUENCY block: the run computed nothing", 0);
  }
  out = std::move(this->Frequencies);
  return true;
}

// Needs the value on the line directly after the heading. For example, "FREQUENCY= 3.0000E+02 MHZ"
// loses its first word and the sign, the text before the unit reads 300, and hertz becomes 3e8.
bool Parser::readFrequency()
{
  // Taken before next() moves on, because the block is recorded under its heading's line.
  const long heading = this->LineNumber;
  if (!this->next())
  {
    return this->fail("the FREQUENCY heading ends the file");
  }
  std::string_view text = trim(this->Line);
  if (text.rfind("FREQUENCY", 0) != 0)
  {
    return this->fail("no frequency line after the FREQUENCY heading");
  }
  text.remove_prefix(9);
  text = trim(text);
  if (text.empty() || (text.front() != ':' && text.front() != '='))
  {
    return this->fail("no frequency line after the FREQUENCY heading");
  }
  text.remove_prefix(1);
  const size_t unit =
    text.find("MHZ") != std::string_view::npos ? text.find("MHZ") : text.find("MHz");
  double mhz = 0;
  // In hertz too it must be a finite number: 3E302 MHz is a number, 3E308 Hz is not.
  if (unit == std::string_view::npos || !parseNumber(text.substr(0, unit), mhz) || !(mhz > 0) ||
      !std::isfinite(mhz * 1e6))
  {
    return this->fail("the frequency is not a positive number of MHz");
  }
  NecOutputReader::Frequency frequency;
  frequency.hertz = mhz * 1e6;
  frequency.line = heading;
  this->Frequencies.push_back(std::move(frequency));
  return true;
}

// Reads the table by character position, not by splitting at blanks, up to a blank line or the end
// of the input.
bool Parser::readSources(NecOutputReader::Frequency& frequency)
{
  if (!frequency.sources.empty())
  {
    return this->fail("a second ANTENNA INPUT PARAMETERS table in one FREQUENCY block");
  }
  for (const char* word : { "TAG", "No:" })
  {
    if (!this->next() || !contains(this->Line, word))
    {
      return this->fail("the input parameter table has no column headings");
    }
  }
  while (this->next())
  {
    if (trim(this->Line).empty())
    {
      break;
    }
    // Checked first so that each fixed-width cut below lies within the line.
    if (this->Line.size() < kSourceLength)
    {
      return this->fail("input parameter row of " + std::to_string(this->Line.size()) +
                        " characters where " + std::to_string(kSourceLength) + " are needed");
    }
    NecOutputReader::Source source;
    double v[kSourceNumbers];
    bool ok = parseInt(std::string_view(this->Line).substr(0, 5), source.tag) &&
              parseInt(std::string_view(this->Line).substr(5, 6), source.segment);
    for (int k = 0; ok && k < kSourceNumbers; ++k)
    {
      // Field k starts at 11 + 12k: the first at 11, the ninth at 107, ending at 119, which is
      // kSourceLength.
      ok = parseNumber(std::string_view(this->Line).substr(11 + 12 * k, 12), v[k]);
    }
    if (!ok || (std::string_view(this->Line).size() > kSourceLength &&
                 !trim(std::string_view(this->Line).substr(kSourceLength)).empty()))
    {
      return this->fail("input parameter row is not a tag, a segment and nine numbers");
    }
    source.voltage = { v[0], v[1] };
    source.current = { v[2], v[3] };
    source.impedance = { v[4], v[5] };
    source.admittance = { v[6], v[7] };
    source.power = v[8];
    frequency.sources.push_back(source);
  }
  // The loop also ends when next() refuses a line, and the rows read so far must not pass as a
  // whole table.
  if (!this->Error.empty())
  {
    return false;
  }
  if (frequency.sources.empty())
  {
    return this->fail("the input parameter table has no rows");
  }
  return true;
}

// Checks the headings, reads the rows by column width, then has buildPattern() order them. The
// pattern joins the frequency only once it is complete.
bool Parser::readPattern(NecOutputReader::Frequency& frequency)
{
  NecOutputReader::Pattern pattern;
  pattern.line = this->LineNumber;
  // A blank line, then the three heading lines.
  do
  {
    if (!this->next())
    {
      return this->fail("the RADIATION PATTERNS heading ends the file");
    }
  } while (trim(this->Line).empty());
  if (!contains(this->Line, "ANGLES"))
  {
    return this->fail("the pattern has no ANGLES heading");
  }
  if (!this->next() || !contains(this->Line, "THETA") || !contains(this->Line, "PHI"))
  {
    return this->fail("the pattern has no THETA and PHI headings");
  }
  if (contains(this->Line, "MAJOR") && contains(this->Line, "MINOR"))
  {
    pattern.majorMinor = true;
  }
  else if (!contains(this->Line, "VERTC") || !contains(this->Line, "HORIZ"))
  {
    return this->fail("the pattern's gains are neither VERTC HORIZ nor MAJOR MINOR");
  }
  if (!this->next() || !contains(this->Line, "DEGREES"))
  {
    return this->fail("the pattern has no DEGREES heading");
  }
  std::vector<PatternRow> rows;
  while (this->next())
  {
    if (trim(this->Line).empty())
    {
      break;
    }
    PatternRow row;
    size_t at = 0;
    const std::string_view line(this->Line);
    for (int k = 0; k < kPatternColumns; ++k)
    {
      const size_t width = static_cast<size_t>(kPatternWidths[k]);
      // Keeps the cut below inside the line; substr would otherwise shorten the field silently or
      // throw.
      if (line.size() < at + width)
      {
        return this->fail("pattern row of " + std::to_string(line.size()) +
                          " characters ends before its column " + std::to_string(k + 1));
      }
      const std::string_view field = line.substr(at, width);
      at += width;
      if (k == 7)
      {
        const std::string_view sense = trim(field);
        if (sense.empty())
        {
          row.sense = NecOutputReader::None;
        }
        else if (sense == "LINEAR")
        {
          row.sense = NecOutputReader::Linear;
        }
        else if (sense == "RIGHT")
        {
          row.sense = NecOutputReader::Right;
        }
        else if (sense == "LEFT")
        {
          row.sense = NecOutputReader::Left;
        }
        else
        {
          return this->fail(
            "pattern sense '" + std::string(sense) + "' is none of LINEAR, RIGHT, LEFT");
        }
        continue;
      }
      if (!parseNumber(field, row.values[k]))
      {
        return this->fail("pattern column " + std::to_string(k + 1) + " is not a number");
      }
    }
    if (!trim(line.substr(at)).empty())
    {
      return this->fail("pattern row has text after its last column");
    }
    if (row.values[0] < 0 || row.values[0] > 180)
    {
      return this->fail("theta outside 0..180 degrees");
    }
    if (row.values[8] < 0 || row.values[10] < 0)
    {
      return this->fail("a negative field magnitude");
    }
    rows.push_back(row);
  }
  // As for the sources, a refused line must not look like the end of the table.
  if (!this->Error.empty())
  {
    return false;
  }
  if (rows.empty())
  {
    return this->fail("the pattern has no rows");
  }
  if (!this->buildPattern(rows, pattern))
  {
    return false;
  }
  frequency.patterns.push_back(std::move(pattern));
  return true;
}

// Puts the rows on their theta x phi grid and scales the field to the printed gain.
bool Parser::buildPattern(std::vector<PatternRow>& rows, NecOutputReader::Pattern& pattern)
{
  const long line = pattern.line;
  std::vector<double> theta, phi;
  theta.reserve(rows.size());
  phi.reserve(rows.size());
  for (const PatternRow& row : rows)
  {
    theta.push_back(row.values[0]);
    phi.push_back(row.values[1]);
  }
  // Exact comparison is enough here, since equal printed angles parse to the same double.
  for (std::vector<double>* axis : { &theta, &phi })
  {
    std::sort(axis->begin(), axis->end());
    axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
  }
  const size_t nt = theta.size();
  const size_t np = phi.size();
  // For example, 3 thetas and 4 phis need 12 rows. With the check for repeats below, an equal
  // count proves that every cell gets filled.
  if (nt * np != rows.size())
  {
    return this->fail("the pattern's " + std::to_string(rows.size()) + " rows are not a grid of " +
                        std::to_string(nt) + " theta by " + std::to_string(np) + " phi",
      line);
  }
  std::vector<char> seen(rows.size(), 0);
  pattern.eTheta.resize(rows.size());
  pattern.ePhi.resize(rows.size());
  pattern.totalDb.resize(rows.size());
  pattern.firstDb.resize(rows.size());
  pattern.secondDb.resize(rows.size());
  pattern.axialRatio.resize(rows.size());
  pattern.tiltDeg.resize(rows.size());
  pattern.sense.resize(rows.size());
  double logSum = 0;
  size_t logCount = 0;
  for (const PatternRow& row : rows)
  {
    // Finds the exact entry, because the axis was made from these same values.
    const size_t i = static_cast<size_t>(
      std::lower_bound(theta.begin(), theta.end(), row.values[0]) - theta.begin());
    const size_t j =
      static_cast<size_t>(std::lower_bound(phi.begin(), phi.end(), row.values[1]) - phi.begin());
    // Phi runs fastest: with 4 phis, i = 2 and j = 1 give index 9.
    const size_t k = i * np + j;
    if (seen[k])
    {
      return this->fail("the pattern has theta " + std::to_string(row.values[0]) + ", phi " +
                          std::to_string(row.values[1]) + " twice",
        line);
    }
    seen[k] = 1;
    pattern.firstDb[k] = row.values[2];
    pattern.secondDb[k] = row.values[3];
    pattern.totalDb[k] = row.values[4];
    pattern.axialRatio[k] = row.values[5];
    pattern.tiltDeg[k] = row.values[6];
    pattern.sense[k] = row.sense;
    pattern.eTheta[k] = std::polar(row.values[8], row.values[9] * kDegree);
    pattern.ePhi[k] = std::polar(row.values[10], row.values[11] * kDegree);
    const double field = row.values[8] * row.values[8] + row.values[10] * row.values[10];
    // Leaves floor rows out of the fit, and a zero field, whose logarithm is not finite.
    if (row.values[4] > kFloorDb && field > 0 && std::isfinite(field))
    {
      // Natural log of printed gain over raw field squared. A row of 10 dB with field squared 4
      // adds ln 2.5; alone it gives a scale of sqrt(2.5), and 4 becomes 10.
      logSum += row.values[4] * std::log(10.0) / 10.0 - std::log(field);
      ++logCount;
    }
  }
  // Also guards the division by logCount below.
  if (logCount == 0)
  {
    return this->fail("the pattern has no gain above NEC's -999.99 dB floor", line);
  }
  // The mean in dB weighs every printed level alike; their rounding is the same 0.005 dB at
  // every level.
  const double scale = std::exp(0.5 * logSum / static_cast<double>(logCount));
  // Rows left out of the fit are scaled too, and each is checked because squaring a scaled field
  // can overflow.
  for (size_t k = 0; k < rows.size(); ++k)
  {
    pattern.eTheta[k] *= scale;
    pattern.ePhi[k] *= scale;
    if (!std::isfinite(std::norm(pattern.eTheta[k]) + std::norm(pattern.ePhi[k])))
    {
      return this->fail("the pattern's field does not scale to a finite gain", line);
    }
  }
  // The axes move last, since the row lookup above still needs them.
  pattern.theta = std::move(theta);
  pattern.phi = std::move(phi);
  return true;
}

// Attaches the line to the latest pattern, which may take only one. A gain of 1 with "(
// 2.0000)*PI" stores 1 and 2 pi, about 6.283 steradians.
bool Parser::readAverageGain(NecOutputReader::Frequency& frequency)
{
  if (frequency.patterns.empty() || frequency.patterns.back().averageGain)
  {
    return this->fail("AVERAGE POWER GAIN without a pattern before it");
  }
  std::string_view text = trim(this->Line);
  const std::string_view key("AVERAGE POWER GAIN:");
  if (text.rfind(key, 0) != 0)
  {
    return this->fail("AVERAGE POWER GAIN line is not a gain and a solid angle");
  }
  text.remove_prefix(key.size());
  // The blanks around the dash matter: they keep the minus sign of an exponent such as 1.0E-01
  // from being taken for the separator.
  const size_t dash = text.find(" - ");
  const size_t open = text.find('(');
  const size_t close = text.find(")*PI");
  double gain = 0;
  double solid = 0;
  // The test of close against open comes before the cut, whose unsigned length would otherwise
  // wrap round.
  if (dash == std::string_view::npos || !parseNumber(text.substr(0, dash), gain) ||
      open == std::string_view::npos || close == std::string_view::npos || close < open ||
      !parseNumber(text.substr(open + 1, close - open - 1), solid) || gain < 0 || solid <= 0)
  {
    return this->fail("AVERAGE POWER GAIN line is not a gain and a solid angle");
  }
  frequency.patterns.back().averageGain = gain;
  frequency.patterns.back().averagingSolidAngle = solid * kPi;
  return true;
}

} // namespace

NecOutputReader::NecOutputReader() = default;
NecOutputReader::~NecOutputReader() = default;

void NecOutputReader::setFileName(const std::string& fileName)
{
  this->FileName = fileName;
}

bool NecOutputReader::update()
{
  // Binary mode leaves line endings untouched; next() removes the carriage returns itself.
  std::ifstream in(this->FileName, std::ios::binary);
  if (!in)
  {
    this->ErrorMessage = this->FileName + ": cannot open the file";
    return false;
  }
  return this->read(in, this->FileName);
}

bool NecOutputReader::readBuffer(const char* data, size_t size, const std::string& name)
{
  // The bytes are copied with their size, so DATA needs no terminator and NUL bytes reach the
  // check in next().
  std::istringstream in(std::string(data, size), std::ios::binary);
  return this->read(in, name);
}

// Shared end of both entry points. A failure changes only the message; a success replaces the
// earlier blocks, so references taken from frequencies() into them no longer hold.
bool NecOutputReader::read(std::istream& in, const std::string& name)
{
  Parser parser(in, name);
  std::vector<Frequency> frequencies;
  if (!parser.run(frequencies))
  {
    this->ErrorMessage = parser.error();
    return false;
  }
  this->ErrorMessage.clear();
  this->Frequencies = std::move(frequencies);
  return true;
}

} // namespace nori

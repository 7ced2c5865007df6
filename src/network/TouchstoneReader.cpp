/*
 * Reads Touchstone text, version 1 or 2, into a NetworkData of scattering matrices. Update() reads
 * a file block by block and ReadBuffer() takes it from memory; both pass the bytes through
 * feedLines(), which hands lines or parts of long lines to TouchstoneParser::line(). The parser is
 * a state machine: header lines set unit, kind, format and ports, dataLine() assembles rows value
 * by value, and completed rows are denormalised and converted to S. When the input ends,
 * conclude() calls finish() for the checks that need the whole file, and only then take(), which
 * moves the data out. A refusal stops the feeding at once and leaves its line and reason in the
 * parser.
 */
#include "TouchstoneReader.h"

#include "NetworkConversions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace nori
{
namespace
{

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The unit in which Update() reads a file. A part is a quarter of it, so an unfinished line
// carried over to the next read leaves most of the block free.
constexpr size_t kBlockBytes = size_t(1) << 20;
// The longest piece of a line handed to the parser at once: a longer line goes in parts, so that
// memory stays bounded whatever a file holds.
constexpr size_t kPartBytes = kBlockBytes / 4;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF"; // UTF-8, skipped at the start

// The newline is not among these, because feedLines() splits at it. The carriage return is, so
// lines that end in CR LF lose the CR when trimmed.
bool isBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result points into the bytes of TEXT and is valid only as long as they are; a text of blanks
// alone gives an empty view.
std::string_view trim(std::string_view text)
{
  size_t first = 0;
  while (first < text.size() && isBlank(text[first]))
  {
    ++first;
  }
  size_t last = text.size();
  while (last > first && isBlank(text[last - 1]))
  {
    --last;
  }
  return text.substr(first, last - first);
}

std::string lower(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
  {
    // The cast to unsigned char matters: tolower() is undefined for the negative values that a
    // plain char can hold.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Keyword name in lower case with its inner blanks collapsed to one space.
std::string keywordName(std::string_view text)
{
  std::string out;
  bool blank = false;
  for (char c : trim(text))
  {
    if (isBlank(c))
    {
      // A blank is only remembered here and written before the next character, so a run of blanks
      // gives one space.
      blank = true;
      continue;
    }
    if (blank && !out.empty())
    {
      out += ' ';
    }
    blank = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Splits TEXT into blank-separated tokens, one at a time.
class Tokens
{
public:
  explicit Tokens(std::string_view text)
    : Text(text)
  {
  }
  // At the end of the text TOKEN keeps its earlier value, so callers must go by the return value.
  // TOKEN is a view into the text, not a copy.
  bool next(std::string_view& token)
  {
    while (this->Pos < this->Text.size() && isBlank(this->Text[this->Pos]))
    {
      ++this->Pos;
    }
    if (this->Pos == this->Text.size())
    {
      return false;
    }
    const size_t start = this->Pos;
    while (this->Pos < this->Text.size() && !isBlank(this->Text[this->Pos]))
    {
      ++this->Pos;
    }
    token = this->Text.substr(start, this->Pos - start);
    return true;
  }

  // The next token as a finite number (a leading '+' allowed): false at the end of the text. BAD
  // is set, with TOKEN the offending text, when the token is not such a number. Converts in place,
  // without finding the token's end first: this is the inner loop of the data.
  bool nextNumber(double& value, std::string_view& token, bool& bad)
  {
    const char* const begin = this->Text.data();
    const char* const last = begin + this->Text.size();
    const char* p = begin + this->Pos;
    while (p < last && isBlank(*p))
    {
      ++p;
    }
    if (p == last)
    {
      this->Pos = this->Text.size();
      return false;
    }
    const char* first = p;
    if (*first == '+')
    {
      // from_chars() takes a minus sign but no plus sign, so one plus is stepped over by hand.
      ++first;
    }
    const auto result = std::from_chars(first, last, value);
    // A number must reach a blank or the end of the text: in "1.5x" the conversion stops at the x
    // and the token is refused.
    const bool ends = result.ptr == last || isBlank(*result.ptr);
    // Without this test "+-5" would pass as -5, because the plus is already skipped when
    // from_chars() sees the minus.
    const bool sign = first != p && first != last && (*first == '-' || *first == '+');
    // from_chars() also reads "inf" and "nan", hence the test for a finite value.
    bad = result.ec != std::errc() || !ends || !std::isfinite(value) || sign;
    const char* stop = result.ptr;
    if (bad)
    {
      // Starts again from P, the token's first character, so that the message shows the whole word
      // with its plus sign and the next call begins after it.
      stop = p;
      while (stop < last && !isBlank(*stop))
      {
        ++stop;
      }
      token = std::string_view(p, static_cast<size_t>(stop - p));
    }
    this->Pos = static_cast<size_t>(stop - begin);
    return true;
  }

  // The text after the current token.
  std::string_view rest() const { return this->Text.substr(this->Pos); }

private:
  // Borrowed, not owned: the characters must outlive this object and the tokens it gives out.
  std::string_view Text;
  size_t Pos = 0;
};

// Out of range is kept apart from not a number so that a message can tell 1e999 from a misspelt
// word.
enum class NumberCheck
{
  Finite,
  NotANumber,
  OutOfRange
};

// TOKEN as a finite double (a leading '+' allowed).
NumberCheck checkNumber(std::string_view token, double& value)
{
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+')
  {
    ++first;
    if (first != last && (*first == '+' || *first == '-'))
    {
      return NumberCheck::NotANumber;
    }
  }
  const auto result = std::from_chars(first, last, value);
  // Tested before the range, so "1e999x" counts as not a number and not as out of range. An empty
  // token ends here too.
  if (result.ptr != last || first == last)
  {
    return NumberCheck::NotANumber;
  }
  if (result.ec == std::errc::result_out_of_range)
  {
    return NumberCheck::OutOfRange;
  }
  return result.ec == std::errc() && std::isfinite(value) ? NumberCheck::Finite
                                                          : NumberCheck::NotANumber;
}

bool toNumber(std::string_view token, double& value)
{
  return checkNumber(token, value) == NumberCheck::Finite;
}

// TEXT quoted for a message: at most kQuoted characters of it, bytes outside printable ASCII as
// \xNN, and "..." where it was cut, so that no file can make an error line long.
constexpr size_t kQuoted = 40;
std::string clipped(std::string_view text)
{
  std::string out;
  size_t shown = 0;
  size_t k = 0;
  for (; k < text.size() && shown < kQuoted; ++k)
  {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0x20 && c < 0x7f)
    {
      out += static_cast<char>(c);
      ++shown;
    }
    else
    {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
      // A \xNN escape takes four characters of the limit. The last one may begin at 39, so the
      // text is at most 43 characters long before the dots.
      shown += 4;
    }
  }
  if (k < text.size())
  {
    out += "...";
  }
  return out;
}

std::string quoted(std::string_view text)
{
  return "'" + clipped(text) + "'";
}

// Why TOKEN is refused as a value.
std::string notANumber(std::string_view token)
{
  // Converts the token a second time just to learn the reason; this runs only on the way to a
  // refusal.
  double v = 0;
  return quoted(token) + (checkNumber(token, v) == NumberCheck::OutOfRange ? " is out of range"
                                                                           : " is not a number");
}

// The whole token must be digits: a sign, a fraction, trailing text, an empty token and a number
// beyond 64 bits all give false.
bool toCount(std::string_view token, std::uint64_t& value)
{
  const char* last = token.data() + token.size();
  const auto result = std::from_chars(token.data(), last, value);
  return result.ec == std::errc() && result.ptr == last;
}

// Port count of a version 1 name: N of a ".sNp" extension, 0 without one.
std::uint64_t portsFromName(const std::string& name)
{
  const size_t dot = name.find_last_of('.');
  // Four characters, dot included, is the shortest extension with a count, as in ".s2p".
  if (dot == std::string::npos || name.size() - dot < 4)
  {
    return 0;
  }
  const std::string ext = lower(std::string_view(name).substr(dot + 1));
  if (ext.front() != 's' || ext.back() != 'p')
  {
    return 0;
  }
  std::uint64_t ports = 0;
  // Takes what stands between the s and the p: "amp.S12P" gives 12, while "amp.snp" fails in
  // toCount() and gives 0, which means unknown.
  return toCount(std::string_view(ext).substr(1, ext.size() - 2), ports) ? ports : 0;
}

enum class MatrixLayout
{
  Full,
  Lower,
  Upper
};

// A version 2 file goes from Header through Network and perhaps Noise to Ended; an information
// block interrupts this and returns to the section it came from. A version 1 file stays in Header
// throughout, and its noise is told by InNoise alone.
enum class Section
{
  Header,
  Network,
  Noise,
  Information,
  Ended
};

} // namespace

// The line-by-line state machine. Every refusal goes through fail(), which keeps the first.
class TouchstoneParser
{
public:
  TouchstoneParser(std::uint64_t totalBytes, int portHint, const std::string& name)
    : TotalBytes(totalBytes)
  {
    // A positive hint from the caller wins over the file name. Either is used only for version 1
    // data; a version 2 file states its own count.
    this->NamePorts = portHint > 0 ? static_cast<std::uint64_t>(portHint) : portsFromName(name);
  }

  // Takes one line, or one part of a long line, without its newline. NUMBER must be the same for
  // all parts of a line, since that is how a later part is recognised. BYTES is what the text took
  // in the file, newline included, and feeds the size estimates.
  bool line(std::string_view text, long number, size_t bytes, bool more = false, bool cut = false);
  // The checks that need the end of the data. It runs at [End] and again when the input ends; the
  // second run finds the rows settled and repeats the comparisons without changing the data.
  bool finish(long lastLine);
  // Moves the vectors out of the parser, so call it once, and only after finish() returned true.
  NetworkData take();

  long ErrorLine = 0;
  std::string Reason;
  std::string GivenOptions;     // the option line of a file without one
  bool GivenOptionsSet = false; // without it such a file is refused

private:
  // Returns false so that a refusal is one return statement. It overwrites what was stored before,
  // so the first reason survives only because callers return as soon as they see false.
  bool fail(long line, std::string reason)
  {
    this->ErrorLine = line;
    this->Reason = std::move(reason);
    return false;
  }
  bool optionLine(std::string_view text, long number);
  bool comment(std::string_view text, long number);
  bool keyword(std::string_view text, long number);
  bool keywordValue(const std::string& name, std::string_view value, long number);
  bool referenceValues(std::string_view text, long number);
  bool dataLine(std::string_view text, long number);
  bool value(double v, long number);
  bool startRecord(double frequency, long number);
  bool completeRecord();
  bool setPorts(std::uint64_t ports, long number);
  bool startNetworkData(long number);
  bool checkNetworkCount(long number);
  void reserveRecords();
  std::string recordName() const;

  // The size of the whole input. Declared port, frequency and noise counts are checked against it
  // before they are used, so a large number in a small file is refused early.
  std::uint64_t TotalBytes;
  std::uint64_t Consumed = 0;
  // Value of Consumed where the data begin; reserveRecords() derives the mean row length from the
  // difference.
  std::uint64_t DataStart = 0;
  std::uint64_t NamePorts = 0;

  int Version = 0; // 0 until the first line that is not blank or a comment
  Section Where = Section::Header;
  Section InformationReturn = Section::Header; // where an information block ends
  bool OptionSeen = false;
  // This and the next three members start with the values that hold when the option line leaves a
  // word out: GHz, S, magnitude and angle, 50 ohms.
  double UnitScale = 1e9;
  NetworkParameter Parameter = NetworkParameter::S;
  NetworkFormat Format = NetworkFormat::MA;
  double OptionR = 50.0;

  int Ports = 0;
  std::uint64_t DeclaredFrequencies = 0;
  long DeclaredFrequenciesLine = 0;
  // -1 means not declared, so that a declared 0 is still compared with the rows found.
  std::int64_t DeclaredNoise = -1;
  long DeclaredNoiseLine = 0;
  int TwoPortOrder = 0; // 0 not given, 12 for 12_21, 21 for 21_12
  MatrixLayout Layout = MatrixLayout::Full;
  // One value per port in the order of the file. If the file gives a mixed-mode order, the first
  // data line replaces them with one value per mode.
  std::vector<double> References;
  // How many [Reference] values are still to come. While it is above 0, lines of plain values
  // belong to the references and not to the data.
  size_t ReferencesWanted = 0;
  long ReferenceLine = 0;

  // The line that comes in parts.
  long PartOf = 0;
  bool PartSkipped = false;     // the rest of it is a comment or information
  bool PartIsReference = false; // it holds [Reference] values
  // Values of the current data line so far.
  long DataLineNumber = 0;
  size_t LineValues = 0;
  // Value of Have when the current line began, kept so that a message about a short row can give
  // the count before this line added to it.
  size_t LineStartHave = 0;
  long LineCompleted = 0; // first line of a row completed on this line
  double LineFirst = 0;   // the line's first value
  bool LineIsNetwork = false;
  // The shape of the network data lines, to tell a file of other rows from wrapped ones: the
  // values every line holds (0 before the first, npos once they differ) and whether the first
  // values increase like frequencies.
  size_t ShapeCount = 0;
  bool ShapeIncreasing = true;
  double ShapeLastFirst = 0;
  long ShapeLines = 0;
  long ShapeFirstLine = 0;
  void noteLine();
  bool checkShape();

  // The row being assembled.
  bool InNoise = false;
  size_t RecordLength = 0; // values of one row, frequency included
  // Values of the current row read so far, its frequency included; 0 between rows.
  size_t Have = 0;
  long RecordLine = 0;
  // The first number of a pair, held until the second arrives, since one complex entry needs both.
  double PendingHalf = 0;
  double RecordFrequency = 0;
  std::vector<int> Positions; // matrix entry of each pair of a row
  size_t RecordBase = 0;      // first entry of the row's matrix in SData
  double NoiseValues[5] = {};

  std::vector<double> Frequencies;
  // Ports * Ports entries per frequency, matrix after matrix, each stored row by row. A row's
  // space is added when its frequency is read, so the last matrix may still be incomplete.
  std::vector<Complex> SData;
  std::vector<NetworkData::NoisePoint> Noise;

  bool applyGivenOptions(long number);
  bool mixedModeOrder(std::string_view text, long number);
  bool convertRow(size_t row, const std::vector<Complex>& refs);
  bool settleRow();
  bool portImpedanceValues(std::string_view text, long number);
  bool checkImpedanceList();

  std::vector<NetworkMode> Modes;
  // Solver exports whose S are referenced to the per-frequency port impedances of their comments.
  bool NotRenormalised = false;
  std::vector<Complex> PortImpedances; // one row of Ports per frequency
  // Frequencies that have got their impedances. They must come without gaps from the first
  // frequency on, and finish() accepts either none or all.
  size_t ImpedanceRows = 0;
  int CommentList = 0; // 1 while "! Gamma" values continue, 2 for "! Port Impedance"
  long CommentListLine = 0;
  std::vector<double> CommentValues;
  bool RowPending = false; // the last row's Y, Z, H or G still waits for its references
};

bool TouchstoneParser::line(std::string_view text, long number, size_t bytes, bool more, bool cut)
{
  // Counted before any early return, so that skipped lines enter the estimate of the bytes left as
  // well.
  this->Consumed += bytes;
  if (this->Where == Section::Ended)
  {
    return true;
  }
  // A line too long to hold comes in parts (MORE: another part follows; CUT: the part ends
  // inside a word). Its later parts continue what its first part began.
  const bool continued = this->PartOf == number;
  this->PartOf = more ? number : 0;
  if (continued && this->PartSkipped)
  {
    this->PartSkipped = more;
    return true;
  }
  this->PartSkipped = false;
  // Everything after the first '!' is comment. It is examined before the values to its left, and
  // only when it begins in the first part of a line.
  const size_t bang = text.find('!');
  if (bang != std::string_view::npos)
  {
    if (!continued && !this->comment(text.substr(bang + 1), number))
    {
      return false;
    }
    text = text.substr(0, bang);
    this->PartSkipped = more; // the rest of the line is comment
    // The word cut at the end of this part lies in the comment, so it must not be refused as a
    // broken value.
    cut = false;
  }
  text = trim(text);
  if (continued)
  {
    // A word that fills a whole part cannot be a sensible number, and its two pieces must not be
    // read as two values.
    if (cut)
    {
      return this->fail(number, notANumber(text));
    }
    return this->PartIsReference ? this->referenceValues(text, number)
                                 : this->dataLine(text, number);
  }
  if (text.empty())
  {
    this->PartOf = this->PartSkipped ? this->PartOf : 0; // a blank start: the next part begins it
    return true;
  }
  // A line with content ends an impedance list in the comments, so a list that is still short is
  // refused before the line is used.
  if (!this->checkImpedanceList())
  {
    return false;
  }
  if (this->Where == Section::Information)
  {
    // Without a ']' the count passed to substr() is huge and is clamped to the end of the text.
    // Inside an information block only this keyword is recognised; other lines are dropped unread.
    if (text.front() == '[' && keywordName(text.substr(1, text.find(']') - 1)) == "end information")
    {
      this->Where = this->InformationReturn;
    }
    this->PartSkipped = more;
    return true;
  }
  // Decided once, by the first line with content. An option line before [Version] therefore makes
  // the file version 1, and the keyword is refused later.
  if (this->Version == 0)
  {
    this->Version = 1;
    if (text.front() == '[' && keywordName(text.substr(1, text.find(']') - 1)) == "version")
    {
      this->Version = 2;
    }
  }
  const bool values = text.front() != '[' && text.front() != '#';
  // Only lines of values may come in parts: a keyword or option line is interpreted as a whole and
  // needs all of its text at once.
  if (more && !values)
  {
    return this->fail(number,
      "a keyword or option line of more than " + std::to_string(kPartBytes / 1024) + " KiB");
  }
  if (cut)
  {
    return this->fail(number, notANumber(text));
  }
  // Remembered for the later parts of this line, which go straight to the same reader without
  // passing the tests above.
  this->PartIsReference = this->ReferencesWanted > 0 && values;
  if (this->PartIsReference)
  {
    return this->referenceValues(text, number);
  }
  if (text.front() == '#')
  {
    return this->optionLine(text.substr(1), number);
  }
  if (text.front() == '[')
  {
    return this->keyword(text, number);
  }
  return this->dataLine(text, number);
}

bool TouchstoneParser::optionLine(std::string_view text, long number)
{
  // RecordLength is set by the first data line, so it tells that version 1 data have begun; Where
  // does the same for version 2.
  if (this->OptionSeen || this->RecordLength > 0 || this->Where != Section::Header)
  {
    return true; // only the first option line counts, and only before the data
  }
  this->OptionSeen = true;
  Tokens tokens(text);
  std::string_view token;
  // The words may come in any order, and a repeated one replaces the earlier. Only R takes a
  // following word as its value.
  while (tokens.next(token))
  {
    const std::string word = lower(token);
    if (word == "hz" || word == "khz" || word == "mhz" || word == "ghz")
    {
      this->UnitScale = word == "hz" ? 1.0 : word == "khz" ? 1e3 : word == "mhz" ? 1e6 : 1e9;
    }
    else if (word == "s" || word == "y" || word == "z" || word == "h" || word == "g")
    {
      const NetworkParameter kinds[] = { NetworkParameter::S, NetworkParameter::Y,
        NetworkParameter::Z, NetworkParameter::H, NetworkParameter::G };
      // The letters stand in the same order as the array: 'z' is found at 2 and selects Z.
      this->Parameter = kinds[std::string_view("syzhg").find(word[0])];
    }
    else if (word == "ri" || word == "ma" || word == "db")
    {
      this->Format = word == "ri"   ? NetworkFormat::RI
                     : word == "ma" ? NetworkFormat::MA
                                    : NetworkFormat::DB;
    }
    else if (word == "r")
    {
      std::string_view r;
      if (!tokens.next(r) || !toNumber(r, this->OptionR) || this->OptionR <= 0)
      {
        return this->fail(number, "the option line's R needs a positive resistance");
      }
    }
    else
    {
      return this->fail(number, "unknown option " + quoted(token) + " in the option line");
    }
  }
  return true;
}

bool TouchstoneParser::keyword(std::string_view text, long number)
{
  const size_t close = text.find(']');
  if (close == std::string_view::npos)
  {
    return this->fail(number, "keyword without a closing ']'");
  }
  const std::string name = keywordName(text.substr(1, close - 1));
  static const char* const known[] = { "version", "number of ports", "two-port data order",
    "number of frequencies", "number of noise frequencies", "reference", "matrix format",
    "mixed-mode order", "network data", "noise data", "end", "begin information",
    "end information" };
  // Looked up before the version is tested, so a misspelt keyword is called unknown in a file of
  // either version.
  if (std::find(std::begin(known), std::end(known), name) == std::end(known))
  {
    return this->fail(number, "unknown keyword [" + clipped(text.substr(1, close - 1)) + "]");
  }
  if (this->Version != 2)
  {
    return this->fail(number, "keyword [" + name + "] in a version 1 file ([Version] comes first)");
  }
  // Any keyword ends the list of references, so a list that is still short is refused at the line
  // where it began.
  if (this->ReferencesWanted > 0)
  {
    return this->fail(this->ReferenceLine, "[Reference] gives " +
                                             std::to_string(this->References.size()) + " of " +
                                             std::to_string(this->Ports) + " reference impedances");
  }
  return this->keywordValue(name, trim(text.substr(close + 1)), number);
}

// The order of the tests carries meaning: keywords allowed among the data come first, then inData
// refuses the rest, then the header keywords follow. What reaches the end is one of the three
// keywords that take a whole number.
bool TouchstoneParser::keywordValue(const std::string& name, std::string_view value, long number)
{
  const bool inData = this->Where == Section::Network || this->Where == Section::Noise;
  if (name == "begin information")
  {
    // Blocks do not nest: line() drops everything up to the end keyword, which restores this
    // section.
    this->InformationReturn = this->Where;
    this->Where = Section::Information;
    return true;
  }
  // The proper end of a block is consumed in line(), so one that arrives here has no beginning.
  if (name == "end information")
  {
    return this->fail(number, "[End Information] without [Begin Information]");
  }
  if (name == "noise data")
  {
    if (this->Where != Section::Network)
    {
      return this->fail(number, "[Noise Data] without [Network Data] before it");
    }
    if (this->Ports != 2)
    {
      return this->fail(number, "noise data needs a two-port");
    }
    if (this->Have > 0)
    {
      return this->fail(this->RecordLine, "row is short: " + this->recordName());
    }
    // The frequencies are complete at this point. The last row may still wait for its references
    // and is converted while it is still the current network row.
    if (!this->checkNetworkCount(number) || !this->settleRow())
    {
      return false;
    }
    this->Where = Section::Noise;
    this->InNoise = true;
    // A noise row holds its frequency and four values.
    this->RecordLength = 5;
    return true;
  }
  if (name == "end")
  {
    if (!inData)
    {
      return this->fail(number, "[End] without [Network Data] before it");
    }
    // Run here so that errors found at the end are reported at the [End] line. Lines after it are
    // counted but not read.
    if (!this->finish(number))
    {
      return false;
    }
    this->Where = Section::Ended;
    return true;
  }
  if (inData)
  {
    return this->fail(number, "keyword [" + name + "] after [Network Data]");
  }
  if (name == "version")
  {
    if (this->Where != Section::Header || this->OptionSeen || this->Ports > 0)
    {
      return this->fail(number, "[Version] must come first");
    }
    double version = 0;
    // Any 2.x is accepted: 2.0 and 2.1 pass, 1.0 and 3.0 do not.
    if (!toNumber(value, version) || version < 2.0 || version >= 3.0)
    {
      return this->fail(number, "unsupported version " + quoted(value));
    }
    return true;
  }
  if (name == "network data")
  {
    return this->startNetworkData(number);
  }
  if (name == "mixed-mode order")
  {
    return this->mixedModeOrder(value, number);
  }
  if (name == "matrix format")
  {
    const std::string layout = lower(value);
    if (layout != "full" && layout != "lower" && layout != "upper")
    {
      return this->fail(number, "unknown matrix format " + quoted(value));
    }
    this->Layout = layout == "full"    ? MatrixLayout::Full
                   : layout == "lower" ? MatrixLayout::Lower
                                       : MatrixLayout::Upper;
    return true;
  }
  if (name == "two-port data order")
  {
    if (value != "12_21" && value != "21_12")
    {
      return this->fail(number, "unknown two-port data order " + quoted(value));
    }
    this->TwoPortOrder = value == "12_21" ? 12 : 21;
    return true;
  }
  if (name == "reference")
  {
    if (this->Ports == 0)
    {
      return this->fail(number, "[Reference] before [Number of Ports]");
    }
    // A second [Reference] starts afresh. The values may begin on the keyword's own line and
    // continue on the lines after it until there is one per port.
    this->References.clear();
    this->ReferencesWanted = static_cast<size_t>(this->Ports);
    this->ReferenceLine = number;
    return value.empty() ? true : this->referenceValues(value, number);
  }
  std::uint64_t count = 0;
  if (!toCount(value, count))
  {
    return this->fail(number, "[" + name + "] needs a whole number, not " + quoted(value));
  }
  if (name == "number of ports")
  {
    return this->setPorts(count, number);
  }
  if (name == "number of frequencies")
  {
    if (count == 0)
    {
      return this->fail(number, "[Number of Frequencies] must be at least 1");
    }
    this->DeclaredFrequencies = count;
    this->DeclaredFrequenciesLine = number;
    return true;
  }
  // number of noise frequencies: five values of at least two bytes each per frequency.
  if (static_cast<double>(count) * 9.0 > static_cast<double>(this->TotalBytes))
  {
    // Nine bytes is the shortest noise row, five digits with four separators: 12 declared rows
    // need an input of at least 108 bytes.
    return this->fail(number,
      "[Number of Noise Frequencies] " + std::to_string(count) + " is more than the file holds");
  }
  this->DeclaredNoise = static_cast<std::int64_t>(count);
  this->DeclaredNoiseLine = number;
  return true;
}

bool TouchstoneParser::setPorts(std::uint64_t ports, long number)
{
  // One row holds 1 + 2 N^2 numbers of at least two bytes each (digit and separator).
  const double rowBytes = 2.0 * (1.0 + 2.0 * static_cast<double>(ports) * ports) - 1.0;
  if (ports == 0)
  {
    return this->fail(number, "the port count must be at least 1");
  }
  // Worked out in double, so a huge count cannot wrap around in N * N. Example: two ports need 9
  // numbers, so at least 17 bytes. Passing this test also keeps the count small enough for the int
  // below.
  if (rowBytes > static_cast<double>(this->TotalBytes))
  {
    return this->fail(number,
      "a " + std::to_string(ports) + "-port frequency needs more values than the file holds");
  }
  // The same count given again is accepted; only a different one is refused.
  if (this->Ports > 0 && static_cast<std::uint64_t>(this->Ports) != ports)
  {
    return this->fail(number, "[Number of Ports] given twice");
  }
  this->Ports = static_cast<int>(ports);
  return true;
}

bool TouchstoneParser::referenceValues(std::string_view text, long number)
{
  Tokens tokens(text);
  std::string_view token;
  while (tokens.next(token))
  {
    double r = 0;
    // Catches a surplus on the line that completes the list. Values on a later line go to
    // dataLine(), which refuses them as data before [Network Data].
    if (this->ReferencesWanted == 0)
    {
      return this->fail(number,
        "[Reference] gives more than " + std::to_string(this->Ports) + " reference impedances");
    }
    if (!toNumber(token, r) || r <= 0)
    {
      return this->fail(number, quoted(token) + " is not a positive reference impedance");
    }
    this->References.push_back(r);
    --this->ReferencesWanted;
  }
  return true;
}

// Everything a row's shape and meaning depend on must be known here, since no header keyword is
// accepted afterwards.
bool TouchstoneParser::startNetworkData(long number)
{
  if (this->Ports == 0)
  {
    return this->fail(number, "[Network Data] without [Number of Ports]");
  }
  if (this->DeclaredFrequencies == 0)
  {
    return this->fail(number, "[Network Data] without [Number of Frequencies]");
  }
  if (this->Ports == 2 && this->TwoPortOrder == 0)
  {
    return this->fail(number, "a two-port needs [Two-Port Data Order]");
  }
  if (!this->OptionSeen && !this->applyGivenOptions(number))
  {
    return false;
  }
  const std::uint64_t n = static_cast<std::uint64_t>(this->Ports);
  // A triangle with its diagonal: three ports give 6 pairs where the full matrix has 9.
  const std::uint64_t pairs = this->Layout == MatrixLayout::Full ? n * n : n * (n + 1) / 2;
  const double rowBytes = 2.0 * (1.0 + 2.0 * static_cast<double>(pairs)) - 1.0;
  // Example: a full 4-port row has 33 numbers and takes at least 65 bytes, so 1000 declared
  // frequencies need 65000 bytes.
  if (rowBytes * static_cast<double>(this->DeclaredFrequencies) >
      static_cast<double>(this->TotalBytes))
  {
    return this->fail(this->DeclaredFrequenciesLine, "[Number of Frequencies] " +
                                                       std::to_string(this->DeclaredFrequencies) +
                                                       " is more than the file holds");
  }
  this->Where = Section::Network;
  // Consumed already includes the keyword's line, so the data are counted from the next line on.
  this->DataStart = this->Consumed;
  return true;
}

// Version 1 declares no count, so it passes. For version 2 this finds missing rows; surplus ones
// are refused earlier, in startRecord().
bool TouchstoneParser::checkNetworkCount(long number)
{
  if (this->Version == 2 && this->Frequencies.size() != this->DeclaredFrequencies)
  {
    return this->fail(number, std::to_string(this->Frequencies.size()) +
                                " frequencies where [Number of Frequencies] says " +
                                std::to_string(this->DeclaredFrequencies));
  }
  return true;
}

// Reads Have as it stands, so call it before the count of the row is reset.
std::string TouchstoneParser::recordName() const
{
  return std::to_string(this->Have) + " values where a " +
         (this->InNoise ? std::string("noise row") : std::to_string(this->Ports) + "-port row") +
         " needs " + std::to_string(this->RecordLength);
}

// Puts the numbers of one line into the current row. The first data line of the file also fixes
// the row length, the order of the entries and the references, which then hold for all network
// rows. A row may wrap over lines, but the next one has to begin on a new line.
bool TouchstoneParser::dataLine(std::string_view text, long number)
{
  if (this->Version == 2 && this->Where != Section::Network && this->Where != Section::Noise)
  {
    return this->fail(number, "data before [Network Data]");
  }
  // Version 1 has no keyword that opens the data, so its first line of values does that work: it
  // fixes the ports and demands an option line, from the file or from the caller.
  if (this->Version == 1 && this->RecordLength == 0)
  {
    if (this->NamePorts == 0)
    {
      return this->fail(number, "the port count is unknown: the file name has no .sNp extension");
    }
    if (!this->setPorts(this->NamePorts, number))
    {
      return false;
    }
    if (!this->OptionSeen && !this->applyGivenOptions(number))
    {
      return false;
    }
    // This line is already in Consumed; its text is taken off again so that the first row counts
    // in the mean row length.
    this->DataStart = this->Consumed - text.size();
  }
  if (this->RecordLength == 0)
  {
    // Pair order of a row; Lower and Upper rows hold one triangle.
    const int n = this->Ports;
    this->Positions.clear();
    for (int i = 0; i < n; ++i)
    {
      const int from = this->Layout == MatrixLayout::Upper ? i : 0;
      const int to = this->Layout == MatrixLayout::Lower ? i + 1 : n;
      for (int j = from; j < to; ++j)
      {
        this->Positions.push_back(i * n + j);
      }
    }
    // Two-port rows of version 1 run down the columns. The second pair belongs to entry 2, row 1
    // and column 0 of the matrix, which is S21.
    if (n == 2 && this->Layout == MatrixLayout::Full &&
        (this->Version == 1 || this->TwoPortOrder == 21))
    {
      this->Positions = { 0, 2, 1, 3 }; // S11 S21 S12 S22
    }
    // One frequency and two numbers per pair: 9 for a full two-port, 13 for a triangle of three
    // ports.
    this->RecordLength = 1 + 2 * this->Positions.size();
    if (this->Parameter == NetworkParameter::H || this->Parameter == NetworkParameter::G)
    {
      if (n != 2)
      {
        return this->fail(number, std::string(parameterName(this->Parameter)) +
                                    " parameters need a two-port, not a " + std::to_string(n) +
                                    "-port");
      }
    }
    // Without [Reference], the option line's R holds for each port.
    if (this->References.empty())
    {
      this->References.assign(static_cast<size_t>(n), this->OptionR);
    }
    if (!this->Modes.empty())
    {
      // [Reference] names the single-ended ports; a pair's modes see them in series
      // (differential, 2 Z) and in parallel (common, Z / 2).
      std::vector<double> modeRefs;
      for (const NetworkMode& m : this->Modes)
      {
        // Mode ports count from 1. Example: ports of 50 and 75 ohms give 125 ohms for the
        // differential mode and 30 ohms for the common one.
        const double a = this->References[static_cast<size_t>(m.first - 1)];
        const double b = m.second > 0 ? this->References[static_cast<size_t>(m.second - 1)] : a;
        modeRefs.push_back(m.kind == NetworkMode::Kind::SingleEnded    ? a
                           : m.kind == NetworkMode::Kind::Differential ? a + b
                                                                       : a * b / (a + b));
      }
      this->References = modeRefs;
    }
  }

  // Parts of one long line share its number, so the counters go on across them. The finished line
  // must be noted before its counters are cleared.
  if (this->DataLineNumber != number)
  {
    this->noteLine();
    this->DataLineNumber = number;
    this->LineIsNetwork = false;
    this->LineValues = 0;
    this->LineStartHave = this->Have;
    this->LineCompleted = 0;
  }
  // A row starts on a new line and may wrap anywhere after that, so a row that ends inside a line
  // followed by more values is the wrong length.
  Tokens tokens(text);
  std::string_view token;
  double v = 0;
  bool bad = false;
  while (tokens.nextNumber(v, token, bad))
  {
    if (this->LineCompleted != 0)
    {
      if (this->LineCompleted == number)
      {
        // Starts at 1 for the value that nextNumber() has already taken.
        size_t extra = 1;
        while (tokens.next(token))
        {
          ++extra;
        }
        return this->fail(number,
          "row is long: " + std::to_string(this->LineValues + extra) + " values where a " +
            (this->InNoise ? std::string("noise row") : std::to_string(this->Ports) + "-port row") +
            " needs " + std::to_string(this->RecordLength) + " (does the port count match?)");
      }
      this->Have = this->LineStartHave;
      return this->fail(this->LineCompleted,
        "row is short: " + this->recordName() + " (does the port count match?)");
    }
    if (bad)
    {
      return this->fail(number, notANumber(token));
    }
    ++this->LineValues;
    if (this->Have == 0)
    {
      this->RecordLine = number;
    }
    if (!this->value(v, number))
    {
      return false;
    }
    // Must follow value(): the first number of a line can turn the parser to noise, and such a
    // line must not count towards the shape of the network lines.
    if (this->LineValues == 1)
    {
      this->LineFirst = v;
      this->LineIsNetwork = !this->InNoise;
    }
    if (this->Have == this->RecordLength)
    {
      // Keeps the line where the row began, not the current one, because the test above tells a
      // long line from a short one by it.
      this->LineCompleted = this->RecordLine;
      if (!this->completeRecord())
      {
        return false;
      }
      this->Have = 0;
    }
  }
  return true;
}

void TouchstoneParser::noteLine()
{
  // Skips noise lines, the state before the first line, and a line already noted: the flag is
  // cleared below, so a second call adds nothing.
  if (this->DataLineNumber == 0 || !this->LineIsNetwork)
  {
    return;
  }
  if (this->ShapeLines == 0)
  {
    this->ShapeCount = this->LineValues;
    this->ShapeFirstLine = this->DataLineNumber;
  }
  else
  {
    // Once two lines differ, the count becomes npos and stays so, since no later line holds that
    // many values.
    this->ShapeCount = this->ShapeCount == this->LineValues ? this->ShapeCount : std::string::npos;
    this->ShapeIncreasing = this->ShapeIncreasing && this->LineFirst > this->ShapeLastFirst;
  }
  this->ShapeLastFirst = this->LineFirst;
  ++this->ShapeLines;
  this->LineIsNetwork = false;
}

// Version 1 rows may wrap anywhere, so rows of another port count can add up to whole rows of
// this one. Every line holding the same count of values that is a whole row of M ports, its first
// value increasing like a frequency, is such a file.
bool TouchstoneParser::checkShape()
{
  this->noteLine();
  const size_t k = this->ShapeCount;
  if (this->Version != 1 || this->ShapeLines < 2 || k == std::string::npos || k == 0 ||
      k == this->RecordLength || k % 2 == 0 || !this->ShapeIncreasing)
  {
    return true;
  }
  // Solves k = 1 + 2 M^2 for M. Example: lines of 3 values in a file read as two-port give M = 1
  // and are refused if their first values increase; lines of 5 give the root of 2, not a whole
  // number, and pass as wrapped rows.
  const double m = std::sqrt(static_cast<double>(k - 1) / 2.0);
  if (m != std::floor(m))
  {
    return true;
  }
  return this->fail(this->ShapeFirstLine,
    "every row holds " + std::to_string(k) + " values, as a " + std::to_string(int(m)) +
      "-port's do, where a " + std::to_string(this->Ports) + "-port row needs " +
      std::to_string(this->RecordLength) + " (does the port count match?)");
}

// Sends one number to its place: the first of a row is the frequency, the others fill the noise
// values or, two by two, the matrix entries in the file's number format.
bool TouchstoneParser::value(double v, long number)
{
  if (this->Have == 0)
  {
    return this->startRecord(v, number);
  }
  // Counted without the frequency, so that even places are the first half of a pair and odd ones
  // the second.
  const size_t index = this->Have - 1;
  ++this->Have;
  if (this->InNoise)
  {
    this->NoiseValues[index] = v;
    return true;
  }
  if (index % 2 == 0)
  {
    this->PendingHalf = v;
    return true;
  }
  Complex c;
  switch (this->Format)
  {
    case NetworkFormat::RI:
      c = Complex(this->PendingHalf, v);
      break;
    case NetworkFormat::MA:
      // Example: magnitude 0.5 at 90 degrees gives 0.5j. In the decibel form below, -20 becomes a
      // magnitude of 0.1.
      c = std::polar(this->PendingHalf, v * kDegree);
      break;
    case NetworkFormat::DB:
      c = std::polar(std::pow(10.0, this->PendingHalf / 20.0), v * kDegree);
      break;
  }
  // Example: in a version 1 two-port, index 3 completes pair 1, and Positions[1] = 2 stores it as
  // S21.
  this->SData[this->RecordBase + static_cast<size_t>(this->Positions[index / 2])] = c;
  return true;
}

void TouchstoneParser::reserveRecords()
{
  // Rows still to come, from the bytes left and the mean row length so far, with 5 % to spare:
  // an estimate that falls short would make the vectors regrow near the end, at twice the size.
  const size_t rows = this->Frequencies.size();
  const double used = static_cast<double>(this->Consumed - this->DataStart);
  // Both limits of 1 matter at the first row, when no row is stored yet: they keep the divisions
  // here and below away from zero.
  const double perRow = std::max(used / static_cast<double>(std::max<size_t>(rows, 1)), 1.0);
  const double left =
    static_cast<double>(this->TotalBytes - std::min(this->TotalBytes, this->Consumed));
  // An upper bound for any file: the bytes left divided by the shortest possible row of one-digit
  // numbers.
  const double most = left / (2.0 * static_cast<double>(this->RecordLength) - 1.0) + 1.0;
  // At most eight times the rows read so far: a file that holds little more than its first rows
  // is refused before it costs more than a few times their memory.
  const double grown = 8.0 * static_cast<double>(rows) + 4096.0;
  // The smallest of the three estimates is taken. At the first row this reserves at most 4096
  // rows, and after 4096 rows at most 36864 more.
  double more = std::min({ most, left / perRow * 1.05 + 16.0, grown });
  if (this->Version == 2)
  {
    // The subtraction cannot wrap, because startRecord() refuses a row beyond the declared count
    // before it reserves.
    more = std::min(more, static_cast<double>(this->DeclaredFrequencies - rows));
  }
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  // At least one more row, so that the caller's append fits without another growth.
  const size_t total = rows + std::max<size_t>(static_cast<size_t>(more), 1);
  this->Frequencies.reserve(total);
  this->SData.reserve(total * size);
}

bool TouchstoneParser::startRecord(double frequency, long number)
{
  // The row before must be settled before a new one is added: settleRow() converts the last row,
  // and that would then be the new one.
  if (!this->settleRow())
  {
    return false;
  }
  if (frequency < 0)
  {
    return this->fail(number, "negative frequency");
  }
  frequency *= this->UnitScale;
  // Compared after scaling to hertz, with an equal frequency treated like a smaller one. In a
  // version 1 two-port the drop is the only sign that noise begins; elsewhere it is an error.
  if (!this->InNoise && !this->Frequencies.empty() && frequency <= this->Frequencies.back())
  {
    if (this->Version == 1 && this->Ports == 2)
    {
      this->LineIsNetwork = false; // this line is the first of the noise
      // The shape is tested against the network row length, so this has to run before RecordLength
      // becomes that of a noise row.
      if (!this->checkShape())
      {
        return false;
      }
      this->InNoise = true; // version 1 noise data begins where the frequency stops increasing
      this->RecordLength = 5;
    }
    else
    {
      return this->fail(number, "frequencies must increase");
    }
  }
  this->RecordFrequency = frequency;
  // The frequency counts as the row's first value.
  this->Have = 1;
  if (this->InNoise)
  {
    if (!this->Noise.empty() && frequency <= this->Noise.back().frequency)
    {
      return this->fail(number, "noise frequencies must increase");
    }
    if (this->DeclaredNoise >= 0 && this->Noise.size() == static_cast<size_t>(this->DeclaredNoise))
    {
      return this->fail(number, "more noise rows than [Number of Noise Frequencies] " +
                                  std::to_string(this->DeclaredNoise));
    }
    return true;
  }
  // Tested before anything is stored, so the vectors do not grow past the declared count.
  if (this->Version == 2 && this->Frequencies.size() == this->DeclaredFrequencies)
  {
    return this->fail(number,
      "more rows than [Number of Frequencies] " + std::to_string(this->DeclaredFrequencies));
  }
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  if (this->Frequencies.size() == this->Frequencies.capacity() ||
      this->SData.size() + size > this->SData.capacity())
  {
    this->reserveRecords();
  }
  // The frequency and an empty matrix are added together, before the row's other values arrive.
  // This keeps both vectors in step and makes size() - 1 the index of the current row.
  this->Frequencies.push_back(frequency);
  this->RecordBase = this->SData.size();
  this->SData.resize(this->SData.size() + size);
  return true;
}

bool TouchstoneParser::completeRecord()
{
  if (this->InNoise)
  {
    const double* v = this->NoiseValues;
    // Version 1 gives rn normalised to R, version 2 in ohms.
    const double rn = this->Version == 1 ? v[3] * this->OptionR : v[3];
    // Example: a version 1 resistance of 0.4 at R = 50 is stored as 20 ohms. The magnitude and
    // angle are also passed on as written, next to the complex value made from them.
    this->Noise.push_back(
      { this->RecordFrequency, v[0], std::polar(v[1], v[2] * kDegree), rn, v[1], v[2] });
    return true;
  }
  const int n = this->Ports;
  const size_t size = static_cast<size_t>(n) * n;
  // The matrix of the row just read is the last one in SData.
  Complex* m = this->SData.data() + this->SData.size() - size;
  if (this->Layout != MatrixLayout::Full)
  {
    for (int i = 0; i < n; ++i)
    {
      for (int j = i + 1; j < n; ++j)
      {
        // A triangle in the file stands for a symmetric matrix, so the absent half is copied
        // across the diagonal. This has to happen before a conversion, which needs the full
        // matrix.
        if (this->Layout == MatrixLayout::Lower)
        {
          m[i * n + j] = m[j * n + i];
        }
        else
        {
          m[j * n + i] = m[i * n + j];
        }
      }
    }
  }
  if (this->Parameter == NetworkParameter::S)
  {
    return true;
  }
  if (this->Version == 1)
  {
    // Version 1 Y, Z, H and G data are normalised to R.
    const double r = this->OptionR;
    // The diagonal of an n by n matrix stored by rows is every (n + 1)th entry: 0 and 3 for a
    // two-port. Denormalising uses the option line's R for all ports.
    for (size_t k = 0; k < size; ++k)
    {
      const bool diagonal = k % static_cast<size_t>(n + 1) == 0;
      switch (this->Parameter)
      {
        case NetworkParameter::Z:
          m[k] *= r;
          break;
        case NetworkParameter::Y:
          m[k] /= r;
          break;
        case NetworkParameter::H:
          // h11 is an impedance and takes R, h22 is an admittance and takes 1 / R; h12 and h21 are
          // plain ratios. G below is the reverse.
          m[k] *= diagonal ? (k == 0 ? r : 1.0 / r) : 1.0;
          break;
        case NetworkParameter::G:
          m[k] *= diagonal ? (k == 0 ? 1.0 / r : r) : 1.0;
          break;
        case NetworkParameter::S:
        case NetworkParameter::ABCD: // never a file's kind
        case NetworkParameter::T:
          break;
      }
    }
  }
  // The impedance comment comes after its row, so the conversion has to wait. The row is settled
  // by that comment, by the next row, or by finish().
  if (this->NotRenormalised)
  {
    this->RowPending = true; // converted at the references of its "! Port Impedance" line
    return true;
  }
  return this->convertRow(this->Frequencies.size() - 1,
    std::vector<Complex>(this->References.begin(), this->References.end()));
}

// Row ROW of SData from the file's parameter kind to S at REFS.
bool TouchstoneParser::convertRow(size_t row, const std::vector<Complex>& refs)
{
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  Complex* m = this->SData.data() + row * size;
  // A copy, because the result is written over the same storage.
  const ComplexMatrix p(m, m + size);
  ComplexMatrix s;
  switch (this->Parameter)
  {
    case NetworkParameter::Z:
      s = zToS(p, refs);
      break;
    case NetworkParameter::Y:
      s = yToS(p, refs);
      break;
    case NetworkParameter::H:
      s = hToS(p, refs);
      break;
    case NetworkParameter::G:
      s = gToS(p, refs);
      break;
    case NetworkParameter::S:
    case NetworkParameter::ABCD: // never a file's kind
    case NetworkParameter::T:
      return true;
  }
  for (size_t k = 0; k < size; ++k)
  {
    // A conversion that ends in an infinity or NaN is refused here, so that such entries do not
    // reach the network.
    if (!std::isfinite(s[k].real()) || !std::isfinite(s[k].imag()))
    {
      return this->fail(this->RecordLine, std::string(parameterName(this->Parameter)) +
                                            " data without a scattering matrix at this frequency");
    }
    m[k] = s[k];
  }
  return true;
}

// A row that found no "! Port Impedance" line is taken at the file's references.
bool TouchstoneParser::settleRow()
{
  // Safe to call repeatedly: the flag is cleared before the conversion, so a row is not converted
  // twice.
  if (!this->RowPending)
  {
    return true;
  }
  this->RowPending = false;
  return this->convertRow(this->Frequencies.size() - 1,
    std::vector<Complex>(this->References.begin(), this->References.end()));
}

// "D2,3 C2,3 S1 ...": one entry per port, the differential or common mode of a pair of
// single-ended ports or one single-ended port, in the order of the data's rows and columns.
bool TouchstoneParser::mixedModeOrder(std::string_view text, long number)
{
  if (this->Ports == 0)
  {
    return this->fail(number, "[Mixed-Mode Order] before [Number of Ports]");
  }
  std::vector<NetworkMode> modes;
  size_t k = 0;
  // The text is walked character by character and not by Tokens, because blanks may stand around
  // the comma: "D2 , 3" is one entry.
  const auto skipBlanks = [&text, &k]()
  {
    while (k < text.size() && isBlank(text[k]))
    {
      ++k;
    }
  };
  // Moves K past the number only on success. Ports count from 1, so 0 and negative numbers are
  // refused.
  const auto port = [&text, &k](int& value)
  {
    const auto result = std::from_chars(text.data() + k, text.data() + text.size(), value);
    if (result.ec != std::errc() || value < 1)
    {
      return false;
    }
    k = static_cast<size_t>(result.ptr - text.data());
    return true;
  };
  for (skipBlanks(); k < text.size(); skipBlanks())
  {
    const size_t start = k;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k++])));
    NetworkMode mode;
    // The port is read only after a valid letter, and the second one below only after a comma, so
    // a failed entry stops where it went wrong.
    bool good = (letter == 'D' || letter == 'C' || letter == 'S') && port(mode.first);
    if (good && letter != 'S')
    {
      mode.kind = letter == 'D' ? NetworkMode::Kind::Differential : NetworkMode::Kind::Common;
      skipBlanks();
      good = k < text.size() && text[k++] == ',';
      skipBlanks();
      good = good && port(mode.second);
    }
    // An entry must be followed by a blank or the end: "S1x" is refused.
    if (!good || (k < text.size() && !isBlank(text[k])))
    {
      size_t end = start;
      while (end < text.size() && !isBlank(text[end]))
      {
        ++end;
      }
      return this->fail(number, "[Mixed-Mode Order]: " + quoted(text.substr(start, end - start)) +
                                  " is not D<i>,<j>, C<i>,<j> or S<i>");
    }
    modes.push_back(mode);
  }
  // A network without frequencies serves only to let setModes() judge the list. A bad order is
  // thus refused at its own line and not after all the data have been read.
  NetworkData check;
  check.assign(this->Ports, {}, {}, std::vector<Complex>(static_cast<size_t>(this->Ports), 50.0));
  if (!check.setModes(modes))
  {
    return this->fail(number, "[Mixed-Mode Order] must give " + std::to_string(this->Ports) +
                                " modes: each port once alone, or in one pair with both its "
                                "differential and common mode");
  }
  this->Modes = std::move(modes);
  return true;
}

// Stands in for a missing option line with the one the caller gave, through the same optionLine().
// NUMBER is the line where the data begin, so errors in the given text are reported there.
bool TouchstoneParser::applyGivenOptions(long number)
{
  if (!this->GivenOptionsSet)
  {
    return this->fail(number, "no option line before the data: the unit, parameter, format and "
                              "reference are unknown (give them, for example '# GHz S MA R 50')");
  }
  std::string_view text = trim(this->GivenOptions);
  if (!text.empty() && text.front() == '#')
  {
    text.remove_prefix(1);
  }
  if (!this->optionLine(text, number))
  {
    // Tells the user that the fault lies in the given text and not in the file's line.
    this->Reason = "the given option line: " + this->Reason;
    return false;
  }
  return true;
}

bool TouchstoneParser::comment(std::string_view text, long number)
{
  std::string_view body = trim(text);
  // Before the first row only the remark about renormalisation matters. Once seen it holds for the
  // rest of the file; text inside an information block does not set it.
  if (this->Frequencies.empty())
  {
    if (this->Where != Section::Information)
    {
      const std::string words = lower(body);
      this->NotRenormalised = this->NotRenormalised ||
                              words.find("data is not renormalized") != std::string::npos ||
                              words.find("data is not renormalised") != std::string::npos;
    }
    return true;
  }
  // Impedance comments have a meaning only for network rows of a file that carries that remark. In
  // other files the comments among the data are ignored.
  if (!this->NotRenormalised || this->InNoise)
  {
    return true;
  }
  while (!body.empty() && (body.front() == '!' || isBlank(body.front())))
  {
    body.remove_prefix(1);
  }
  // 14 is the length of "port impedance", so the values begin right after it in the text passed on
  // below.
  const std::string head = lower(body.substr(0, 14));
  if (head.rfind("gamma", 0) == 0 || head == "port impedance")
  {
    // A new heading ends the list before it, which must be complete.
    if (!this->checkImpedanceList())
    {
      return false;
    }
    this->CommentList = head == "port impedance" ? 2 : 1;
    this->CommentListLine = number;
    this->CommentValues.clear();
    // The Gamma values are recognised only so that they can be passed over; they are not stored.
    return this->CommentList == 1 || this->portImpedanceValues(body.substr(14), number);
  }
  double v = 0;
  std::string_view first;
  Tokens tokens(body);
  // A comment that starts with a number continues the open list; any other text falls through and
  // ends it.
  if (this->CommentList != 0 && tokens.next(first) && toNumber(first, v))
  {
    // The values of a long list continue on comment lines of their own.
    return this->CommentList == 1 || this->portImpedanceValues(body, number);
  }
  return this->checkImpedanceList();
}

bool TouchstoneParser::portImpedanceValues(std::string_view text, long number)
{
  text = trim(text);
  if (!text.empty() && text.front() == '!')
  {
    text.remove_prefix(1);
  }
  // A real and an imaginary part per port: four values for a two-port.
  const size_t wanted = 2 * static_cast<size_t>(this->Ports);
  Tokens tokens(text);
  std::string_view token;
  while (tokens.next(token))
  {
    double v = 0;
    if (!toNumber(token, v))
    {
      return this->fail(number, "'! Port Impedance': " + notANumber(token));
    }
    if (this->CommentValues.size() == wanted)
    {
      return this->fail(number, "'! Port Impedance' gives more than " + std::to_string(wanted) +
                                  " values for " + std::to_string(this->Ports) + " ports");
    }
    this->CommentValues.push_back(v);
  }
  // The list may go on in the next comment line, so a short one is not an error yet;
  // checkImpedanceList() decides when something else follows.
  if (this->CommentValues.size() < wanted)
  {
    return true;
  }
  this->CommentList = 0;
  if (this->Have > 0)
  {
    return this->fail(number, "'! Port Impedance' inside a row");
  }
  const size_t row = this->Frequencies.size() - 1;
  if (row < this->ImpedanceRows)
  {
    return this->fail(number, "a second '! Port Impedance' for one frequency");
  }
  // Rows are filled in file order without gaps. Example: at row index 3 with one row filled, the
  // message names the 2 before it.
  if (row != this->ImpedanceRows)
  {
    return this->fail(number, "'! Port Impedance' for this frequency but not for the " +
                                std::to_string(row - this->ImpedanceRows) + " before it");
  }
  std::vector<Complex> refs;
  for (size_t k = 0; k < wanted; k += 2)
  {
    const Complex z(this->CommentValues[k], this->CommentValues[k + 1]);
    if (!(z.real() > 0))
    {
      return this->fail(number, "'! Port Impedance' with no positive resistance");
    }
    refs.push_back(z);
  }
  this->PortImpedances.insert(this->PortImpedances.end(), refs.begin(), refs.end());
  ++this->ImpedanceRows;
  // A waiting row is converted at its own impedances, which keeps settleRow() from using the
  // file's references. S data never wait; for them the impedances are only recorded.
  if (this->RowPending)
  {
    this->RowPending = false;
    return this->convertRow(row, refs);
  }
  return true;
}

// A "! Port Impedance" list ends complete.
bool TouchstoneParser::checkImpedanceList()
{
  const size_t wanted = 2 * static_cast<size_t>(this->Ports);
  if (this->CommentList == 2 && this->CommentValues.size() < wanted)
  {
    return this->fail(this->CommentListLine, "'! Port Impedance' gives " +
                                               std::to_string(this->CommentValues.size()) + " of " +
                                               std::to_string(wanted) + " values");
  }
  // Also ends a Gamma list, which has no count to meet.
  this->CommentList = 0;
  return true;
}

bool TouchstoneParser::finish(long lastLine)
{
  if (this->ReferencesWanted > 0)
  {
    return this->fail(this->ReferenceLine, "[Reference] gives " +
                                             std::to_string(this->References.size()) + " of " +
                                             std::to_string(this->Ports) + " reference impedances");
  }
  // A last row that is still open was cut off. This comes before the other checks so that the user
  // is told of the short row and not of a wrong total.
  if (this->Have > 0)
  {
    return this->fail(
      this->RecordLine, "row is short: " + this->recordName() + " (does the port count match?)");
  }
  // With version 1 noise the shape was already tested where the noise began, before the row length
  // changed.
  if (!this->InNoise && !this->checkShape())
  {
    return false;
  }
  if (!this->checkImpedanceList() || !this->settleRow())
  {
    return false;
  }
  // A file with impedances for some of its frequencies has no consistent reference, so it must be
  // none or all.
  if (this->ImpedanceRows > 0 && this->ImpedanceRows != this->Frequencies.size())
  {
    return this->fail(lastLine, std::to_string(this->ImpedanceRows) + " of " +
                                  std::to_string(this->Frequencies.size()) +
                                  " frequencies have a '! Port Impedance' line");
  }
  if (this->Version == 2 && this->Where == Section::Header)
  {
    return this->fail(lastLine, "no [Network Data]");
  }
  if (this->Frequencies.empty())
  {
    return this->fail(lastLine, "no network data");
  }
  // After noise has begun this was already checked at [Noise Data].
  if (!this->InNoise && !this->checkNetworkCount(lastLine))
  {
    return false;
  }
  if (this->DeclaredNoise >= 0 && this->Noise.size() != static_cast<size_t>(this->DeclaredNoise))
  {
    return this->fail(lastLine, std::to_string(this->Noise.size()) +
                                  " noise frequencies where [Number of Noise Frequencies] says " +
                                  std::to_string(this->DeclaredNoise));
  }
  return true;
}

NetworkData TouchstoneParser::take()
{
  NetworkData network;
  std::vector<Complex> refs(this->References.begin(), this->References.end());
  // The per-port references are set for all frequencies first; impedances given per frequency
  // follow in a call of their own.
  network.assign(
    this->Ports, std::move(this->Frequencies), std::move(this->SData), std::move(refs));
  if (this->ImpedanceRows > 0)
  {
    network.setFrequencyReferences(std::move(this->PortImpedances));
  }
  network.setModes(std::move(this->Modes));
  network.setNoise(std::move(this->Noise));
  network.setNoiseReference(this->OptionR);
  network.setSource(this->Parameter, this->Format, this->Version);
  return network;
}

namespace
{

// Feeds the complete lines of [BEGIN, END) to PARSER (the last partial one too when FINAL); a line
// longer than kPartBytes goes in parts that end after a blank (a part without one is cut inside a
// word), so that no line is held whole. MIDLINE says that the text starts inside the line
// LINENUMBER. Returns the bytes used, or npos after a refusal.
size_t feedLines(const char* begin, const char* end, bool final, long& lineNumber, bool& midLine,
  TouchstoneParser& parser)
{
  const char* p = begin;
  while (p < end)
  {
    const size_t left = static_cast<size_t>(end - p);
    // The search stops one byte past the part size, so that a line of exactly kPartBytes still
    // finds its newline and is not split.
    const char* newline =
      static_cast<const char*>(std::memchr(p, '\n', std::min(left, kPartBytes + 1)));
    const char* stop = newline ? newline : end;
    bool more = false, cut = false;
    if (!newline && left > kPartBytes)
    {
      stop = p + kPartBytes;
      const char* blank = stop;
      // Steps back to just after the last blank so that no number is split. If there is none, the
      // part is cut at full length and marked. Either way it holds at least one byte, so the loop
      // advances.
      while (blank > p && !isBlank(blank[-1]))
      {
        --blank;
      }
      cut = blank == p;
      stop = cut ? stop : blank;
      more = true;
    }
    else if (!newline && !final)
    {
      // An unfinished last line is left for the caller to offer again with more bytes behind it.
      break;
    }
    // Counted only where a line begins, so the parts of a long line share one number and the
    // parser can join them.
    if (!midLine)
    {
      ++lineNumber;
    }
    midLine = more;
    // The newline is counted as consumed but is not passed on as text.
    const size_t bytes = static_cast<size_t>(stop - p) + (newline ? 1 : 0);
    if (!parser.line(
          std::string_view(p, static_cast<size_t>(stop - p)), lineNumber, bytes, more, cut))
    {
      return std::string::npos;
    }
    p = stop + (newline ? 1 : 0);
  }
  return static_cast<size_t>(p - begin);
}

} // namespace

TouchstoneReader::TouchstoneReader() = default;
TouchstoneReader::~TouchstoneReader() = default;

void TouchstoneReader::SetFileName(const std::string& fileName)
{
  this->FileName = fileName;
}

void TouchstoneReader::SetOptionLine(const std::string& optionLine)
{
  this->OptionLine = optionLine;
  // Kept apart from the text, because an empty option line is a valid choice: it stands for all
  // the defaults, while none at all makes a file without one be refused.
  this->HasOptionLine = true;
}

void TouchstoneReader::ClearOptionLine()
{
  this->OptionLine.clear();
  this->HasOptionLine = false;
}

bool TouchstoneReader::CheckOptionLine(const std::string& text, std::string& reason)
{
  // A throwaway parser runs the real option line code, so this check and the reading of a file
  // accept the same words. The dummy size and port count play no part, since no data line is fed.
  TouchstoneParser parser(0, 1, std::string());
  std::string_view line = trim(text);
  if (line.empty() || line.front() != '#')
  {
    reason = "an option line starts with '#'";
    return false;
  }
  parser.GivenOptions = text;
  parser.GivenOptionsSet = true;
  if (!parser.line(line, 1, text.size()))
  {
    reason = parser.Reason;
    return false;
  }
  return true;
}

bool TouchstoneReader::ReadBuffer(const char* data, size_t size, const std::string& name)
{
  TouchstoneParser parser(size, this->PortCount, name);
  parser.GivenOptions = this->OptionLine;
  parser.GivenOptionsSet = this->HasOptionLine;
  long lineNumber = 0;
  bool midLine = false;
  // The byte order mark would otherwise become part of the first word and hide a '#' or '['.
  const size_t skip = size >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0 ? 3 : 0;
  // The whole input is at hand, so FINAL is true and a last line without a newline is read as
  // well.
  const bool fed =
    feedLines(data + skip, data + size, true, lineNumber, midLine, parser) != std::string::npos;
  return this->conclude(parser, fed, lineNumber, name);
}

bool TouchstoneReader::conclude(
  TouchstoneParser& parser, bool fed, long lines, const std::string& name)
{
  if (!fed || !parser.finish(std::max(lines, 1L)))
  {
    this->ErrorLine = static_cast<int>(parser.ErrorLine);
    this->ErrorMessage = name + ":" + std::to_string(parser.ErrorLine) + ": " + parser.Reason;
    return false;
  }
  // Assigned only on success, so a refused input leaves the network read before in place.
  this->Network = parser.take();
  this->ErrorLine = 0;
  this->ErrorMessage.clear();
  return true;
}

bool TouchstoneReader::Update()
{
  const std::string& name = this->FileName;
  // For failures that belong to no line of the file: the error line is 0 and the message has no
  // line number.
  auto refuse = [this, &name](const std::string& reason)
  {
    this->ErrorLine = 0;
    this->ErrorMessage = name + ": " + reason;
    return false;
  };
  if (name.empty())
  {
    return refuse("no file name");
  }
  struct stat info
  {
  };
  if (stat(name.c_str(), &info) != 0)
  {
    return refuse("cannot open the file");
  }
  // The parser's limits rest on the size reported by stat(), which has no such meaning for a
  // directory or a pipe.
  if (!S_ISREG(info.st_mode))
  {
    return refuse("not a regular file");
  }
  // Closes the file on each way out of the function; a null pointer is not passed to fclose().
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file)
  {
    return refuse("cannot open the file");
  }
  TouchstoneParser parser(static_cast<std::uint64_t>(info.st_size), this->PortCount, name);
  parser.GivenOptions = this->OptionLine;
  parser.GivenOptionsSet = this->HasOptionLine;
  std::vector<char> block(kBlockBytes);
  size_t held = 0;
  long lineNumber = 0;
  bool midLine = false;
  bool first = true;
  bool fed = true;
  for (;;)
  {
    // feedLines leaves at most kPartBytes unused, so the block always has room.
    const size_t got = std::fread(block.data() + held, 1, block.size() - held, file.get());
    if (got == 0 && std::ferror(file.get()))
    {
      return refuse("cannot read the file");
    }
    held += got;
    // Only a read that returns nothing marks the end, since a short read may be followed by more.
    // This last turn feeds the line still held, which may lack a newline.
    const bool final = got == 0;
    size_t skip = 0;
    if (first && held >= 3 && std::memcmp(block.data(), kByteOrderMark, 3) == 0)
    {
      skip = 3;
    }
    // Stays set only while fewer than three bytes have come, so the mark is looked for at the
    // start of the file and nowhere else.
    first = first && held < 3 && !final;
    const size_t used =
      feedLines(block.data() + skip, block.data() + held, final, lineNumber, midLine, parser);
    if (used == std::string::npos)
    {
      // The parser holds the line and reason; conclude() turns them into the message.
      fed = false;
      break;
    }
    // Moves the unread tail to the front, where the next read appends to it. The two ranges may
    // overlap, hence memmove() and not memcpy().
    std::memmove(block.data(), block.data() + skip + used, held - skip - used);
    held -= skip + used;
    if (final)
    {
      break;
    }
  }
  return this->conclude(parser, fed, lineNumber, name);
}

} // namespace nori

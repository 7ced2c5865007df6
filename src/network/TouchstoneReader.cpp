/*
 * Turns Touchstone text, version 1 or 2, into a NetworkData holding scattering matrices. The
 * reader supplies bytes from a file or a buffer, feedLines() cuts them into lines, and the
 * parser's line() sends each to the option, keyword, reference or data handling. Data values pass
 * through value(), which opens a row with startRecord() and fills its matrix in place;
 * completeRecord() then converts it to S where needed. The parser carries all state between lines,
 * so lines must arrive in order and parsing stops at the first refusal. conclude() runs finish()
 * before take(), which moves the result out.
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
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF"; // UTF-8, skipped at the start

// The carriage return counts as blank, so lines ending in CR LF lose it in trim(). The newline is
// absent because feedLines() has already cut there.
bool isBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text, not a copy. For text that is all blanks the second loop
// stops at first, giving an empty view.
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
    // The cast matters for bytes above 127: std::tolower has undefined behaviour for negative
    // values other than EOF.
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
    // A blank is only remembered here and written when another character follows, so a run gives
    // one space and none is left at the end: "Number   of Ports" becomes "number of ports".
    if (isBlank(c))
    {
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
  // Keeps a view, so the text must outlive the tokenizer.
  explicit Tokens(std::string_view text)
    : Text(text)
  {
  }
  bool next(std::string_view& token)
  {
    while (this->Pos < this->Text.size() && isBlank(this->Text[this->Pos]))
    {
      ++this->Pos;
    }
    // TOKEN keeps its former value when the text has run out.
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
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+')
    {
      ++first;
    }
    const auto result = std::from_chars(first, last, value);
    // The conversion error is tested first, which also covers a lone '+' where first equals last
    // and must not be read. A number must end at a blank or the end of the text, so "1.5x" is bad.
    // The isfinite test is for "inf" and "nan", which from_chars accepts, and the last test
    // refuses "+-5".
    bad = result.ec != std::errc() || (result.ptr != last && !isBlank(*result.ptr)) ||
          !std::isfinite(value) || (first != p && (*first == '-' || *first == '+'));
    const char* stop = result.ptr;
    // from_chars may have stopped in the middle, so the token is measured again from its start:
    // the message then shows "1.5x7" whole, sign included. The position also moves past it.
    if (bad)
    {
      stop = p;
      while (stop < last && !isBlank(*stop))
      {
        ++stop;
      }
      token = std::string_view(p, static_cast<size_t>(stop - p));
    }
    this->Pos = static_cast<size_t>(stop - begin);
    // True even for a bad token; the caller has to look at BAD before using VALUE.
    return true;
  }

private:
  std::string_view Text;
  size_t Pos = 0;
};

// TOKEN as a finite double (a leading '+' allowed); false otherwise.
bool toNumber(std::string_view token, double& value)
{
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+')
  {
    ++first;
    if (first != last && (*first == '+' || *first == '-'))
    {
      return false;
    }
  }
  const auto result = std::from_chars(first, last, value);
  // The whole token has to be used up, so trailing characters such as in "50ohm" are refused.
  return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// Accepts plain decimal digits only: a sign, an empty token, a trailing character or a number
// beyond 64 bits gives false.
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
  // The dot and at least three characters are needed, which leaves one or more between 's' and
  // 'p'. For "amp.s2p" the difference is exactly 4.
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
  // Cuts off the first and last letter, so "s12p" is read as 12. An extension like "stop" has no
  // number inside and gives 0.
  return toCount(std::string_view(ext).substr(1, ext.size() - 2), ports) ? ports : 0;
}

// Which entries of each matrix the rows contain. For Lower and Upper, completeRecord() mirrors the
// given triangle into the other half.
enum class MatrixLayout
{
  Full,
  Lower,
  Upper
};

// Position within a version 2 file. A version 1 file stays in Header throughout, since only
// keywords change the section; its progress shows in RecordLength and InNoise instead.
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
    // A positive hint outranks the file name. The number is used for version 1 data only, as
    // version 2 states its port count itself.
    this->NamePorts = portHint > 0 ? static_cast<std::uint64_t>(portHint) : portsFromName(name);
  }

  bool line(std::string_view text, long number, size_t bytes);
  bool finish(long lastLine);
  NetworkData take();

  long ErrorLine = 0;
  std::string Reason;

private:
  // Returns false so that a caller can refuse in a single return statement. It overwrites what is
  // there, so the first refusal survives only because callers stop at once.
  bool fail(long line, std::string reason)
  {
    this->ErrorLine = line;
    this->Reason = std::move(reason);
    return false;
  }
  bool optionLine(std::string_view text, long number);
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

  // Size of the entire input. Declared counts are compared with it before memory is reserved for
  // them.
  std::uint64_t TotalBytes;
  std::uint64_t Consumed = 0;
  // Value of Consumed where the rows begin; the difference between the two gives the mean row
  // length in reserveRecords().
  std::uint64_t DataStart = 0;
  std::uint64_t NamePorts = 0;

  int Version = 0; // 0 until the first line that is not blank or a comment
  Section Where = Section::Header;
  Section InformationReturn = Section::Header; // where an information block ends
  bool OptionSeen = false;
  // Hertz per unit of frequency in the file; GHz unless the option line says otherwise.
  double UnitScale = 1e9;
  NetworkParameter Parameter = NetworkParameter::S;
  NetworkFormat Format = NetworkFormat::MA;
  double OptionR = 50.0;

  int Ports = 0;
  // 0 means not given, which works because a declared 0 is refused.
  std::uint64_t DeclaredFrequencies = 0;
  // Remembered so that a count found too large at [Network Data] is reported where it was
  // declared.
  long DeclaredFrequenciesLine = 0;
  // -1 means not given, which keeps it apart from a declared count of 0.
  std::int64_t DeclaredNoise = -1;
  long DeclaredNoiseLine = 0;
  int TwoPortOrder = 0; // 0 not given, 12 for 12_21, 21 for 21_12
  MatrixLayout Layout = MatrixLayout::Full;
  std::vector<double> References;
  // Values of [Reference] still to come. While it is above 0, line() treats plain lines as more of
  // the list.
  size_t ReferencesWanted = 0;
  long ReferenceLine = 0;

  // The row being assembled.
  bool InNoise = false;
  size_t RecordLength = 0; // values of one row, frequency included
  // Values of the current row taken so far, frequency included; 0 between rows.
  size_t Have = 0;
  // Line on which the current row began. Errors about a wrapped row point here and not at its last
  // line.
  long RecordLine = 0;
  // First number of a pair (real part, magnitude or dB), held until its partner arrives, possibly
  // on a later line.
  double PendingHalf = 0;
  double RecordFrequency = 0;
  std::vector<int> Positions; // matrix entry of each pair of a row
  size_t RecordBase = 0;      // first entry of the row's matrix in SData
  double NoiseValues[5] = {};

  std::vector<double> Frequencies;
  // One full row-major matrix per entry of Frequencies. The last one is still being filled while
  // Have is above 0.
  std::vector<Complex> SData;
  std::vector<NetworkData::NoisePoint> Noise;
};

// Handles one line without its newline; BYTES includes the newline. The order of the tests
// matters: comments go first, an information block hides whatever it contains, and the version has
// to be known before a keyword or a data row is interpreted. False means a refusal, after which no
// more lines may be fed.
bool TouchstoneParser::line(std::string_view text, long number, size_t bytes)
{
  // Counted before any early return, so skipped lines and comments are included in the progress
  // through the input.
  this->Consumed += bytes;
  if (this->Where == Section::Ended)
  {
    return true;
  }
  const size_t bang = text.find('!');
  if (bang != std::string_view::npos)
  {
    text = text.substr(0, bang);
  }
  text = trim(text);
  if (text.empty())
  {
    return true;
  }
  if (this->Where == Section::Information)
  {
    // Without a closing bracket, find() gives npos, and substr() limits the huge length to the
    // rest of the text. The name then fails to match unless that rest happens to be the keyword.
    if (text.front() == '[' && keywordName(text.substr(1, text.find(']') - 1)) == "end information")
    {
      this->Where = this->InformationReturn;
    }
    return true;
  }
  if (this->Version == 0)
  {
    // The first line with content settles this for good. An option line in front of [Version]
    // therefore makes the file version 1, and keyword() refuses the later keyword.
    this->Version = 1;
    if (text.front() == '[' && keywordName(text.substr(1, text.find(']') - 1)) == "version")
    {
      this->Version = 2;
    }
  }
  // The list may run over several lines. Keyword and option lines still go to their own handlers,
  // and keyword() reports a list that is incomplete by then.
  if (this->ReferencesWanted > 0 && text.front() != '[' && text.front() != '#')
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

// Reads the words in any order and letter case; whatever is left out keeps its default. For "# MHz
// Z RI R 75" the scale becomes 1e6, the kind Z, the format RI and the resistance 75.
bool TouchstoneParser::optionLine(std::string_view text, long number)
{
  // RecordLength is what detects started data in version 1, where the section never leaves Header.
  if (this->OptionSeen || this->RecordLength > 0 || this->Where != Section::Header)
  {
    return true; // only the first option line counts, and only before the data
  }
  this->OptionSeen = true;
  Tokens tokens(text);
  std::string_view token;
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
      // The array follows the letters of "syzhg", so both must be changed together: "z" is found
      // at index 2, which holds Z.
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
      // R is the one option that takes the following word as its value.
      if (!tokens.next(r) || !toNumber(r, this->OptionR) || this->OptionR <= 0)
      {
        return this->fail(number, "the option line's R needs a positive resistance");
      }
    }
    else
    {
      return this->fail(number, "unknown option '" + std::string(token) + "' in the option line");
    }
  }
  return true;
}

// Checks the keyword itself, then leaves its effect to keywordValue(). Unknown names are refused
// before the version is looked at, so a misspelt keyword is reported as such in either version.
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
  if (std::find(std::begin(known), std::end(known), name) == std::end(known))
  {
    return this->fail(number, "unknown keyword [" + std::string(text.substr(1, close - 1)) + "]");
  }
  if (this->Version != 2)
  {
    return this->fail(number, "keyword [" + name + "] in a version 1 file ([Version] comes first)");
  }
  // Any keyword ends the reference list, so one that is still incomplete is refused here, at the
  // line where it began.
  if (this->ReferencesWanted > 0)
  {
    return this->fail(this->ReferenceLine, "[Reference] gives " +
                                             std::to_string(this->References.size()) + " of " +
                                             std::to_string(this->Ports) + " reference impedances");
  }
  return this->keywordValue(name, trim(text.substr(close + 1)), number);
}

// NAME has passed the list in keyword(). The keywords that may follow [Network Data] are handled
// first; the inData test then refuses the others, so the code below it runs only in the header.
bool TouchstoneParser::keywordValue(const std::string& name, std::string_view value, long number)
{
  const bool inData = this->Where == Section::Network || this->Where == Section::Noise;
  if (name == "begin information")
  {
    // Information blocks may also stand between data rows, so the section is kept and restored at
    // the end of the block.
    this->InformationReturn = this->Where;
    this->Where = Section::Information;
    return true;
  }
  if (name == "end information")
  {
    // The proper closing keyword is consumed by line() while the block is open, so one that
    // arrives here has no opening partner.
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
    // Tested before the count, because an unfinished row has already added its frequency.
    if (this->Have > 0)
    {
      return this->fail(this->RecordLine, "row is short: " + this->recordName());
    }
    if (!this->checkNetworkCount(number))
    {
      return false;
    }
    this->Where = Section::Noise;
    this->InNoise = true;
    // A frequency and four values. Setting the length here also keeps dataLine() from laying out a
    // matrix row.
    this->RecordLength = 5;
    return true;
  }
  if (name == "end")
  {
    if (!inData)
    {
      return this->fail(number, "[End] without [Network Data] before it");
    }
    // Checks the totals at this line, where errors are easy to place. conclude() calls finish()
    // again at the end of the input, which passes because later lines are ignored.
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
    if (!toNumber(value, version) || version < 2.0 || version >= 3.0)
    {
      return this->fail(number, "unsupported version '" + std::string(value) + "'");
    }
    return true;
  }
  if (name == "network data")
  {
    return this->startNetworkData(number);
  }
  if (name == "mixed-mode order")
  {
    return true; // the columns are read as the file orders them
  }
  if (name == "matrix format")
  {
    const std::string layout = lower(value);
    if (layout != "full" && layout != "lower" && layout != "upper")
    {
      return this->fail(number, "unknown matrix format '" + std::string(value) + "'");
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
      return this->fail(number, "unknown two-port data order '" + std::string(value) + "'");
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
    // A repeated [Reference] replaces the earlier list.
    this->References.clear();
    this->ReferencesWanted = static_cast<size_t>(this->Ports);
    this->ReferenceLine = number;
    // The values may start on the keyword's own line or on the next one.
    return value.empty() ? true : this->referenceValues(value, number);
  }
  // The three keywords left all take a whole number, so it is parsed once for them. The last one
  // needs no name test.
  std::uint64_t count = 0;
  if (!toCount(value, count))
  {
    return this->fail(
      number, "[" + name + "] needs a whole number, not '" + std::string(value) + "'");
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
    return this->fail(number,
      "[Number of Noise Frequencies] " + std::to_string(count) + " is more than the file holds");
  }
  this->DeclaredNoise = static_cast<std::int64_t>(count);
  this->DeclaredNoiseLine = number;
  return true;
}

// Sets the port count for both versions, from the file name or from [Number of Ports]. The size
// test also keeps N * N in proportion to the input before vectors are sized from it.
bool TouchstoneParser::setPorts(std::uint64_t ports, long number)
{
  // One row holds 1 + 2 N^2 numbers of at least two bytes each (digit and separator).
  const double rowBytes = 2.0 * (1.0 + 2.0 * static_cast<double>(ports) * ports) - 1.0;
  if (ports == 0)
  {
    return this->fail(number, "the port count must be at least 1");
  }
  if (rowBytes > static_cast<double>(this->TotalBytes))
  {
    return this->fail(number,
      "a " + std::to_string(ports) + "-port frequency needs more values than the file holds");
  }
  // Repeating the same number is accepted; only a different one is refused.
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
    // Tested before the token is parsed, so a surplus value is refused whether or not it is a
    // number. For two ports, "50 50 75" fails at 75.
    if (this->ReferencesWanted == 0)
    {
      return this->fail(number,
        "[Reference] gives more than " + std::to_string(this->Ports) + " reference impedances");
    }
    if (!toNumber(token, r) || r <= 0)
    {
      return this->fail(
        number, "'" + std::string(token) + "' is not a positive reference impedance");
    }
    this->References.push_back(r);
    --this->ReferencesWanted;
  }
  return true;
}

// Checks that the header is complete, then switches to reading rows. Ports, layout and frequency
// count cannot change afterwards, because keywordValue() refuses their keywords inside the data.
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
  const std::uint64_t n = static_cast<std::uint64_t>(this->Ports);
  // A triangle with its diagonal has n(n + 1)/2 pairs: 10 for four ports, so a row has 21 numbers
  // and at least 41 bytes.
  const std::uint64_t pairs = this->Layout == MatrixLayout::Full ? n * n : n * (n + 1) / 2;
  const double rowBytes = 2.0 * (1.0 + 2.0 * static_cast<double>(pairs)) - 1.0;
  // Has to come before the reserve() calls below, or a tiny file declaring a huge count would ask
  // for memory to match. Using double avoids integer overflow in the product.
  if (rowBytes * static_cast<double>(this->DeclaredFrequencies) >
      static_cast<double>(this->TotalBytes))
  {
    return this->fail(this->DeclaredFrequenciesLine, "[Number of Frequencies] " +
                                                       std::to_string(this->DeclaredFrequencies) +
                                                       " is more than the file holds");
  }
  this->Where = Section::Network;
  this->DataStart = this->Consumed;
  this->Frequencies.reserve(this->DeclaredFrequencies);
  this->SData.reserve(this->DeclaredFrequencies * n * n);
  return true;
}

bool TouchstoneParser::checkNetworkCount(long number)
{
  // Version 1 declares no count, so there is nothing to compare and the check passes.
  if (this->Version == 2 && this->Frequencies.size() != this->DeclaredFrequencies)
  {
    return this->fail(number, std::to_string(this->Frequencies.size()) +
                                " frequencies where [Number of Frequencies] says " +
                                std::to_string(this->DeclaredFrequencies));
  }
  return true;
}

// Builds the text from the current Have, for example "7 values where a 2-port row needs 9".
// dataLine() therefore sets Have back to the count it wants named before calling this.
std::string TouchstoneParser::recordName() const
{
  return std::to_string(this->Have) + " values where a " +
         (this->InNoise ? std::string("noise row") : std::to_string(this->Ports) + "-port row") +
         " needs " + std::to_string(this->RecordLength);
}

// Reads the numbers of one line into the current row, which may have begun on an earlier line. The
// first data line also fixes the row length and the order of the pairs. The rest of the work is
// telling a wrapped row from one with too few or too many values, which usually means a wrong port
// count.
bool TouchstoneParser::dataLine(std::string_view text, long number)
{
  if (this->Version == 2 && this->Where != Section::Network && this->Where != Section::Noise)
  {
    return this->fail(number, "data before [Network Data]");
  }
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
    // Consumed already includes this line, so its text is subtracted to let the first row count
    // towards the mean row length.
    this->DataStart = this->Consumed - text.size();
  }
  if (this->RecordLength == 0)
  {
    // Pair order of a row; Lower and Upper rows hold one triangle.
    const int n = this->Ports;
    this->Positions.clear();
    for (int i = 0; i < n; ++i)
    {
      // Row i runs from the diagonal to the end for Upper and from the start to the diagonal for
      // Lower. With three ports, Upper gives the entries 0, 1, 2, 4, 5, 8.
      const int from = this->Layout == MatrixLayout::Upper ? i : 0;
      const int to = this->Layout == MatrixLayout::Lower ? i + 1 : n;
      for (int j = from; j < to; ++j)
      {
        this->Positions.push_back(i * n + j);
      }
    }
    // These two-port rows run down the columns, so the second pair belongs to entry 2 of the
    // row-major matrix, which is S21.
    if (n == 2 && this->Layout == MatrixLayout::Full &&
        (this->Version == 1 || this->TwoPortOrder == 21))
    {
      this->Positions = { 0, 2, 1, 3 }; // S11 S21 S12 S22
    }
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
    // Without a [Reference] list, every port takes the resistance of the option line. Version 1
    // files always come this way.
    if (this->References.empty())
    {
      this->References.assign(static_cast<size_t>(n), this->OptionR);
    }
  }

  // State before this line is read, kept so that an error can describe the row as the earlier
  // lines left it.
  const bool continuation = this->Have > 0;
  const size_t before = this->Have;
  const bool aligned = this->Have % 2 == 1; // frequency plus whole pairs so far
  size_t count = 0;
  long completedLine = 0;
  Tokens tokens(text);
  std::string_view token;
  double v = 0;
  bool bad = false;
  while (tokens.nextNumber(v, token, bad))
  {
    if (completedLine != 0)
    {
      if (completedLine == number)
      {
        // Starts at 1 for the number just taken, which COUNT does not include. With 11 numbers for
        // a row of 9, COUNT is 9 and extra becomes 2.
        size_t extra = 1;
        while (tokens.next(token))
        {
          ++extra;
        }
        return this->fail(number,
          "row is long: " + std::to_string(count + extra) + " values where a " +
            (this->InNoise ? std::string("noise row") : std::to_string(this->Ports) + "-port row") +
            " needs " + std::to_string(this->RecordLength) + " (does the port count match?)");
      }
      // Goes back to the count before this line, so the message names what the short row really
      // had.
      this->Have = before;
      return this->fail(
        completedLine, "row is short: " + this->recordName() + " (does the port count match?)");
    }
    if (bad)
    {
      return this->fail(number, "'" + std::string(token) + "' is not a number");
    }
    ++count;
    if (this->Have == 0)
    {
      this->RecordLine = number;
    }
    if (!this->value(v, number))
    {
      return false;
    }
    // RecordLength is read afresh each time, since startRecord() may have shortened it to a noise
    // row during this very line.
    if (this->Have == this->RecordLength)
    {
      completedLine = this->RecordLine;
      if (!this->completeRecord())
      {
        return false;
      }
      this->Have = 0;
    }
  }
  // Catches a short row before it fills up. A three-port row needs 19 numbers; 7 on one line and 7
  // on the next do not complete it, but the odd second count shows a frequency followed by pairs.
  // Noise rows are exempt because their values do not come in pairs.
  if (continuation && !this->InNoise && aligned && count % 2 == 1)
  {
    // Rows wrap between pairs: an odd count here is the start of the next row.
    this->Have = before;
    return this->fail(
      this->RecordLine, "row is short: " + this->recordName() + " (does the port count match?)");
  }
  return true;
}

// Takes the next number of the current row. The first is the frequency; after that, network values
// are combined in pairs and stored as complex entries, while noise values are kept until the row
// is complete. completeRecord() is left to the caller.
bool TouchstoneParser::value(double v, long number)
{
  if (this->Have == 0)
  {
    return this->startRecord(v, number);
  }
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
      c = std::polar(this->PendingHalf, v * kDegree);
      break;
    case NetworkFormat::DB:
      // The 20 is for amplitude ratios: -20 dB gives 10^-1 = 0.1.
      c = std::polar(std::pow(10.0, this->PendingHalf / 20.0), v * kDegree);
      break;
  }
  // Index 2 and 3 form pair 1; in a version 1 two-port this goes to entry 2, S21. RecordBase is an
  // offset and not a pointer, so it stays valid if SData is reallocated.
  this->SData[this->RecordBase + static_cast<size_t>(this->Positions[index / 2])] = c;
  return true;
}

void TouchstoneParser::reserveRecords()
{
  // Rows still to come, from the bytes left and the mean row length so far, with 5 % to spare:
  // an estimate that falls short would make the vectors regrow near the end, at twice the size.
  const size_t rows = this->Frequencies.size();
  const double used = static_cast<double>(this->Consumed - this->DataStart);
  // Both lower limits prevent a division by zero: one when no row is complete yet, the other in
  // the estimate below.
  const double perRow = std::max(used / static_cast<double>(std::max<size_t>(rows, 1)), 1.0);
  // The inner min keeps the unsigned difference from wrapping if more bytes were read than the
  // size announced, as with a file that grows.
  const double left =
    static_cast<double>(this->TotalBytes - std::min(this->TotalBytes, this->Consumed));
  // Upper limit from the shortest possible rows. The added 1 guarantees room for the row that is
  // about to start.
  const double most = left / (2.0 * static_cast<double>(this->RecordLength) - 1.0) + 1.0;
  // With 9900 bytes left and 100 per row, the estimate is 99 * 1.05 + 16 = 119.95, so 119 rows.
  // For a two-port the limit is about 583, so the estimate stands.
  const size_t more = static_cast<size_t>(std::min(most, left / perRow * 1.05 + 16.0));
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  this->Frequencies.reserve(rows + more);
  this->SData.reserve((rows + more) * size);
}

// Opens a row from its first number. For network data it adds the frequency and room for the
// matrix at once, so value() can write entries directly into place. It also decides where version
// 1 noise data begins.
bool TouchstoneParser::startRecord(double frequency, long number)
{
  if (frequency < 0)
  {
    return this->fail(number, "negative frequency");
  }
  // Scaled before the comparisons, since the stored frequencies are in hertz.
  frequency *= this->UnitScale;
  // An equal frequency counts as no increase. In a version 1 two-port ending at 10 GHz, a row
  // starting with 2 becomes the first noise row, and the row length drops from 9 to 5 before its
  // other values are read.
  if (!this->InNoise && !this->Frequencies.empty() && frequency <= this->Frequencies.back())
  {
    if (this->Version == 1 && this->Ports == 2)
    {
      this->InNoise = true; // version 1 noise data begins where the frequency stops increasing
      this->RecordLength = 5;
    }
    else
    {
      return this->fail(number, "frequencies must increase");
    }
  }
  this->RecordFrequency = frequency;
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
  // Tested before the row is added, so the vectors never grow beyond the declared count.
  if (this->Version == 2 && this->Frequencies.size() == this->DeclaredFrequencies)
  {
    return this->fail(number,
      "more rows than [Number of Frequencies] " + std::to_string(this->DeclaredFrequencies));
  }
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  // Reserving only when space has run out leaves the exact reservation made for version 2 alone.
  if (this->Frequencies.size() == this->Frequencies.capacity() ||
      this->SData.size() + size > this->SData.capacity())
  {
    this->reserveRecords();
  }
  this->Frequencies.push_back(frequency);
  this->RecordBase = this->SData.size();
  // The new entries are zero until their pairs arrive; for a triangular layout the other half
  // stays zero until completeRecord() mirrors it.
  this->SData.resize(this->SData.size() + size);
  return true;
}

// Finishes the row whose last value has just been stored. The order for network data is fixed:
// fill the missing triangle, undo the normalisation, then convert, because the conversion needs
// the whole matrix in real units.
bool TouchstoneParser::completeRecord()
{
  if (this->InNoise)
  {
    const double* v = this->NoiseValues;
    // In the order of the row: minimum noise figure in dB, magnitude and angle of the optimum
    // reflection, and the noise resistance, kept normalised.
    this->Noise.push_back({ this->RecordFrequency, v[0], std::polar(v[1], v[2] * kDegree), v[3] });
    return true;
  }
  const int n = this->Ports;
  const size_t size = static_cast<size_t>(n) * n;
  Complex* m = this->SData.data() + this->SData.size() - size;
  // A triangular file describes a symmetric matrix, so entry (i, j) is copied to (j, i).
  if (this->Layout != MatrixLayout::Full)
  {
    for (int i = 0; i < n; ++i)
    {
      for (int j = i + 1; j < n; ++j)
      {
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
  // A copy, so the values in SData stay as they are until the converted matrix has been checked
  // entry by entry below.
  ComplexMatrix p(m, m + size);
  if (this->Version == 1)
  {
    // Version 1 Y, Z, H and G data are normalised to R.
    const double r = this->OptionR;
    for (size_t k = 0; k < size; ++k)
    {
      // For two ports the diagonal is k = 0 and k = 3, the multiples of n + 1.
      const bool diagonal = k % static_cast<size_t>(n + 1) == 0;
      switch (this->Parameter)
      {
        case NetworkParameter::Z:
          p[k] *= r;
          break;
        case NetworkParameter::Y:
          p[k] /= r;
          break;
        case NetworkParameter::H:
          // The first entry is an impedance and is multiplied by R, the last an admittance and is
          // divided by it; the two ratios between them have no unit. With R = 50, a first entry of
          // 2 becomes 100 ohms and a last entry of 0.5 becomes 0.01 siemens. G is the reverse.
          p[k] *= diagonal ? (k == 0 ? r : 1.0 / r) : 1.0;
          break;
        case NetworkParameter::G:
          p[k] *= diagonal ? (k == 0 ? 1.0 / r : r) : 1.0;
          break;
        case NetworkParameter::S:
          break;
      }
    }
  }
  std::vector<Complex> refs(this->References.begin(), this->References.end());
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
      break;
  }
  // Some matrices have no scattering form, and the conversion then leaves infinities or NaN. They
  // are refused here so that they do not reach the network.
  for (size_t k = 0; k < size; ++k)
  {
    if (!std::isfinite(s[k].real()) || !std::isfinite(s[k].imag()))
    {
      return this->fail(this->RecordLine, std::string(parameterName(this->Parameter)) +
                                            " data without a scattering matrix at this frequency");
    }
    m[k] = s[k];
  }
  return true;
}

// Checks that can be made only when no more lines follow. A partial row is reported before the
// totals, since its frequency has already been counted. It changes nothing but the error fields,
// so it may run more than once.
bool TouchstoneParser::finish(long lastLine)
{
  if (this->ReferencesWanted > 0)
  {
    return this->fail(this->ReferenceLine, "[Reference] gives " +
                                             std::to_string(this->References.size()) + " of " +
                                             std::to_string(this->Ports) + " reference impedances");
  }
  if (this->Have > 0)
  {
    return this->fail(this->RecordLine, "row is short: " + this->recordName());
  }
  if (this->Version == 2 && this->Where == Section::Header)
  {
    return this->fail(lastLine, "no [Network Data]");
  }
  if (this->Frequencies.empty())
  {
    return this->fail(lastLine, "no network data");
  }
  // In version 2, [Noise Data] has already checked the network count, so it is not repeated once
  // noise rows have begun.
  if (!this->InNoise && !this->checkNetworkCount(lastLine))
  {
    return false;
  }
  // A declared count with no noise rows at all is refused too, unless it is 0.
  if (this->DeclaredNoise >= 0 && this->Noise.size() != static_cast<size_t>(this->DeclaredNoise))
  {
    return this->fail(lastLine, std::to_string(this->Noise.size()) +
                                  " noise frequencies where [Number of Noise Frequencies] says " +
                                  std::to_string(this->DeclaredNoise));
  }
  return true;
}

// Call once, after finish() has returned true: the vectors are moved out and the parser is left
// without its data.
NetworkData TouchstoneParser::take()
{
  NetworkData network;
  std::vector<Complex> refs(this->References.begin(), this->References.end());
  // The sizes agree by construction: startRecord() adds one frequency together with Ports * Ports
  // entries, and there is one reference per port.
  network.assign(
    this->Ports, std::move(this->Frequencies), std::move(this->SData), std::move(refs));
  network.setNoise(std::move(this->Noise));
  network.setNoiseReference(this->OptionR);
  network.setSource(this->Parameter, this->Format, this->Version);
  return network;
}

namespace
{

// Feeds the complete lines of [BEGIN, END) to PARSER (the last partial one too when FINAL);
// returns the bytes used, or npos after a refusal.
size_t feedLines(
  const char* begin, const char* end, bool final, long& lineNumber, TouchstoneParser& parser)
{
  const char* p = begin;
  while (p < end)
  {
    const char* newline =
      static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // The rest may continue in the next block, so it is left unused and the caller keeps it. At
    // the end of the input the same rest is a last line without a newline.
    if (!newline && !final)
    {
      break;
    }
    const char* stop = newline ? newline : end;
    ++lineNumber;
    // The newline is counted as consumed but is not part of the text passed on.
    const size_t bytes = static_cast<size_t>(stop - p) + (newline ? 1 : 0);
    if (!parser.line(std::string_view(p, static_cast<size_t>(stop - p)), lineNumber, bytes))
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

// The whole input is present, so one call with FINAL set is enough. NAME is not opened; it
// supplies the port count of version 1 data and the start of error messages.
bool TouchstoneReader::ReadBuffer(const char* data, size_t size, const std::string& name)
{
  TouchstoneParser parser(size, this->PortCount, name);
  long lineNumber = 0;
  // The size test comes first so that a shorter buffer is not read past its end.
  const size_t skip = size >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0 ? 3 : 0;
  const bool fed =
    feedLines(data + skip, data + size, true, lineNumber, parser) != std::string::npos;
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
  // Assigned only on success, so a failed read leaves the previous network in place.
  this->Network = parser.take();
  this->ErrorLine = 0;
  this->ErrorMessage.clear();
  return true;
}

// Reads the file in blocks and passes on the complete lines of each. The unfinished line at the
// end of a block moves to the front of the buffer and is completed by the next read, so memory use
// depends on the longest line and not on the file size.
bool TouchstoneReader::Update()
{
  const std::string& name = this->FileName;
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
  // The parser needs the true size to judge declared counts, and a pipe or device does not report
  // one in st_size.
  if (!S_ISREG(info.st_mode))
  {
    return refuse("not a regular file");
  }
  // Closes the file on every way out, early returns included.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file)
  {
    return refuse("cannot open the file");
  }
  TouchstoneParser parser(static_cast<std::uint64_t>(info.st_size), this->PortCount, name);
  std::vector<char> block(kBlockBytes);
  size_t held = 0;
  long lineNumber = 0;
  bool first = true;
  bool fed = true;
  for (;;)
  {
    // A buffer that is still full holds no newline, so without more room the next read would get 0
    // bytes and look like the end of the file.
    if (held == block.size())
    {
      block.resize(block.size() * 2); // a line longer than the block
    }
    const size_t got = std::fread(block.data() + held, 1, block.size() - held, file.get());
    if (got == 0 && std::ferror(file.get()))
    {
      return refuse("cannot read the file");
    }
    held += got;
    // The end shows only as a read of 0 bytes, so a last line without a newline is delivered in an
    // extra round.
    const bool final = got == 0;
    size_t skip = 0;
    if (first && held >= 3 && std::memcmp(block.data(), kByteOrderMark, 3) == 0)
    {
      skip = 3;
    }
    // Stays set while fewer than three bytes have arrived, so a byte order mark split by a short
    // read is still recognised.
    first = first && held < 3 && !final;
    const size_t used =
      feedLines(block.data() + skip, block.data() + held, final, lineNumber, parser);
    if (used == std::string::npos)
    {
      fed = false;
      break;
    }
    // The regions may overlap, hence memmove. If a block ends 40 bytes into a line, those 40 move
    // to the front and the next read continues behind them.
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

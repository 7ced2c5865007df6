/*
 * Works out what kind of file a path holds from its first 64 KiB, its size and its extension.
 * detectFileKind runs its tests in a fixed order and the first match wins: signatures in the raw
 * bytes, then the network extension, then the text tests on the non-blank rows of the head. The
 * later tests are looser, so moving one changes the answer for a file that satisfies two. The
 * helpers keep no state between calls. checkInputFile is a separate step that detectFileKind does
 * not run itself.
 */
#include "FileKind.h"

#include "MeshFileChecker.h"
#include "XMLVTKFileChecker.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace nori::app
{
namespace
{
using nori::MeshFileChecker;
using nori::XMLVTKFileChecker;

// Enough for the header and the first rows of any table, and for an STL or VTK preamble.
constexpr std::streamsize headBytes = 64 * 1024;

std::string trimmed(const std::string& text)
{
  // Blank text must leave here: substr with a start of npos would throw.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
  {
    return {};
  }
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> splitFields(const std::string& line)
{
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ','))
  {
    fields.push_back(trimmed(field));
  }
  // getline yields nothing after a final comma, so "a,b," would count as two fields; the empty
  // third is added here to keep the column count true.
  if (!line.empty() && line.back() == ',')
  {
    fields.emplace_back();
  }
  return fields;
}

bool isNumber(const std::string& text, double* value = nullptr)
{
  const std::string t = trimmed(text);
  if (t.empty())
  {
    return false;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The whole text must be consumed, so "12abc" fails, and the finite test turns away "inf" and
  // "nan", which strtod accepts. VALUE is written only on success.
  if (end != t.c_str() + t.size() || !std::isfinite(v))
  {
    return false;
  }
  if (value)
  {
    *value = v;
  }
  return true;
}

// WANTED counts non-blank lines only, so blank ones neither use up the limit nor appear in the
// result. Kept lines lose a trailing carriage return but keep their leading spaces.
std::vector<std::string> lines(const std::string& head, size_t wanted)
{
  std::vector<std::string> out;
  std::istringstream in(head);
  std::string line;
  while (out.size() < wanted && std::getline(in, line))
  {
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (!trimmed(line).empty())
    {
      out.push_back(line);
    }
  }
  return out;
}

bool startsWith(const std::string& text, const char* prefix)
{
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Binary STL: an 80-byte header, a 32-bit little-endian triangle count, 50 bytes per triangle.
bool isBinaryStl(const std::string& head, long long size)
{
  // 84 is the 80-byte header plus the 4-byte count. HEAD is tested as well as SIZE because the
  // count is read out of it.
  if (size < 84 || head.size() < 84)
  {
    return false;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(head.data() + 80);
  // Built byte by byte, so the count comes out the same whatever the byte order of the host.
  const std::uint32_t count =
    static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
    (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  // The size must match exactly: 2 triangles need 84 + 100 = 184 bytes. The long long factor keeps
  // a large count from overflowing 32 bits.
  return count > 0 && size == 84 + 50LL * count;
}

bool isAsciiStl(const std::string& head)
{
  // Text of other kinds can also begin with "solid", so "facet" must turn up somewhere in the head
  // too. Blanks before "solid" are allowed.
  const std::string start = trimmed(head.substr(0, 512));
  return startsWith(start, "solid") && head.find("facet") != std::string::npos;
}

// Every column after the first is named name=phi with a numeric phi.
bool isPatternHeader(const std::vector<std::string>& fields)
{
  if (fields.size() < 2)
  {
    return false;
  }
  // Column 0 is skipped, being the theta column. The split is at the first "=", so "gain=90"
  // passes while "a=b=3" fails, "b=3" not being a number.
  for (size_t i = 1; i < fields.size(); ++i)
  {
    const size_t equals = fields[i].find('=');
    if (equals == std::string::npos || !isNumber(fields[i].substr(equals + 1)))
    {
      return false;
    }
  }
  return true;
}

// The extension .s1p, .s2p, ... .sNp of a network file.
bool isNetworkSuffix(const QString& suffix)
{
  // The comparison is case-sensitive; the caller passes the suffix in lower case. For "s2p" the
  // middle part is "2", and "s0p" fails the ports test below.
  if (suffix.size() < 3 || !suffix.startsWith('s') || !suffix.endsWith('p'))
  {
    return false;
  }
  bool digits = false;
  const int ports = suffix.mid(1, suffix.size() - 2).toInt(&digits);
  return digits && ports > 0;
}

// The first line that is not blank or a comment ("!") opens a network file: a version 2
// keyword, or an option line "# [unit] [parameter] [format] [R ref]" of known words.
bool isNetworkText(const std::vector<std::string>& rows)
{
  for (const std::string& row : rows)
  {
    // Without a "!" find gives npos and substr keeps the whole row, so one expression serves rows
    // with and without a comment.
    const std::string line = trimmed(row.substr(0, row.find('!')));
    if (line.empty())
    {
      continue;
    }
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
      [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (startsWith(lower, "[version]"))
    {
      return true;
    }
    if (lower[0] != '#')
    {
      return false;
    }
    // "# GHz S MA R 50" passes, four known words and a number, while a heading such as "# angle
    // gain" stops at its first word. Either way this row settles the answer; later rows are not
    // read.
    std::istringstream words(lower.substr(1));
    std::string word;
    // A bare "#" is an option line too: every option at its default.
    while (words >> word)
    {
      static const char* const known[] = { "hz", "khz", "mhz", "ghz", "s", "y", "z", "h", "g", "ri",
        "ma", "db", "r" };
      const bool isKnown = std::any_of(
        std::begin(known), std::end(known), [&word](const char* k) { return word == k; });
      if (!isKnown && !isNumber(word))
      {
        return false;
      }
    }
    return true;
  }
  return false;
}

// At least three columns, and columns 1 and 2 of the first rows a point of the chart plane.
bool isSmithTable(const std::vector<std::string>& rows)
{
  if (rows.size() < 2 || splitFields(rows[0]).size() < 3)
  {
    return false;
  }
  // Row 0 is taken as the header and not tested for numbers. One bad row rejects the table: (0.6,
  // 0.8) has radius 1 and passes, (0.8, 0.8) has about 1.13 and fails.
  for (size_t r = 1; r < rows.size(); ++r)
  {
    const std::vector<std::string> fields = splitFields(rows[r]);
    double x = 0;
    double y = 0;
    // A passive load stays inside the unit circle; a little slack for rounded data.
    if (fields.size() < 3 || !isNumber(fields[1], &x) || !isNumber(fields[2], &y) ||
        std::hypot(x, y) > 1.05)
    {
      return false;
    }
  }
  return true;
}
} // namespace

const char* fileKindName(FileKind kind)
{
  // With no default label, a compiler can warn when a new enumerator has no name here.
  switch (kind)
  {
    case FileKind::Result:
      return "result";
    case FileKind::Pattern:
      return "pattern";
    case FileKind::Smith:
      return "smith";
    case FileKind::VTKDataset:
      return "vtk";
    case FileKind::Mesh:
      return "mesh";
    case FileKind::Network:
      return "network";
    case FileKind::STL:
      return "stl";
    case FileKind::Unknown:
      break;
  }
  return "unknown";
}

FileKind fileKindFromName(const std::string& name)
{
  // Comparing against fileKindName keeps the spellings in one place, but a new kind must also be
  // added to this list or its name will not be recognised.
  for (FileKind kind : { FileKind::Result, FileKind::Pattern, FileKind::Smith, FileKind::VTKDataset,
         FileKind::Mesh, FileKind::STL, FileKind::Network })
  {
    if (name == fileKindName(kind))
    {
      return kind;
    }
  }
  return FileKind::Unknown;
}

bool checkInputFile(const std::string& path, std::string& error)
{
  const QFileInfo info(QString::fromStdString(path));
  // The order gives the most specific reason: a missing path or a directory would also fail the
  // isFile test further down, with a vaguer message.
  if (!info.exists())
  {
    error = "no such file: " + path;
    return false;
  }
  if (info.isDir())
  {
    error = path + " is a directory, not a file";
    return false;
  }
  if (!info.isFile())
  {
    error = path + " is not a regular file";
    return false;
  }
  if (!info.isReadable())
  {
    error = "cannot read " + path + ": permission denied";
    return false;
  }
  if (info.size() == 0)
  {
    error = path + " is empty";
    return false;
  }
  return true;
}

FileKind detectFileKind(const std::string& path, std::string& error)
{
  // Binary mode keeps the bytes untranslated, which the fixed offsets of the binary STL test
  // depend on.
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    error = "cannot open " + path;
    return FileKind::Unknown;
  }
  std::string head(static_cast<size_t>(headBytes), '\0');
  in.read(&head[0], headBytes);
  // A file shorter than the buffer makes read fail, yet gcount still tells how much arrived; the
  // unused zero bytes must go, or the NUL test below would take the file for binary.
  head.resize(static_cast<size_t>(in.gcount()));
  const long long size = QFileInfo(QString::fromStdString(path)).size();

  if (startsWith(head, "# vtk DataFile") ||
      XMLVTKFileChecker::LooksLikeXML(head.data(), head.size()))
  {
    return FileKind::VTKDataset;
  }
  if (MeshFileChecker::LooksLikePLY(head.data(), head.size()))
  {
    return FileKind::Mesh;
  }
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  // The extension alone is enough here, so a ".stl" file whose content fits neither form still
  // counts as STL. A PLY or VTK signature has already won by this point, whatever the file is
  // called.
  if (isBinaryStl(head, size) || isAsciiStl(head) || suffix == "stl")
  {
    return FileKind::STL;
  }
  if (isNetworkSuffix(suffix))
  {
    return FileKind::Network;
  }
  const std::string unsupported = path +
                                  ": unsupported file: not a result file, a pattern table, a "
                                  "Smith chart data file, a VTK dataset file, a mesh, an STL "
                                  "file or a network parameter file";
  // The tests from here on read text, so a NUL byte ends the search.
  if (head.find('\0') != std::string::npos)
  {
    error = unsupported + " (binary data; --kind names the kind)";
    return FileKind::Unknown;
  }
  // A head cut off mid-line would make a half row look malformed; a header line longer than the
  // head is judged by its whole fields.
  std::string text = head;
  // A full buffer means the file may go on past it. With no newline in it the cut falls on the
  // last comma: "t,g=10,g=2" becomes "t,g=10", since the last field may have lost digits.
  if (static_cast<std::streamsize>(head.size()) == headBytes)
  {
    const size_t newline = text.rfind('\n');
    const size_t cut = newline != std::string::npos ? newline : text.rfind(',');
    if (cut != std::string::npos)
    {
      text.erase(cut);
    }
  }
  // One header row and up to 20 rows of data for the Smith test.
  const std::vector<std::string> rows = lines(text, 21);
  if (rows.empty())
  {
    error = unsupported + " (no text lines)";
    return FileKind::Unknown;
  }
  // Comment rows count towards the limit, so far more rows are taken than above to get past a long
  // block of "!" lines to the option line.
  if (isNetworkText(lines(text, 200)))
  {
    return FileKind::Network;
  }
  const std::vector<std::string> header = splitFields(rows[0]);
  if (rows[0].find("||") != std::string::npos)
  {
    return FileKind::Result;
  }
  // Must come before the Smith test, which ignores the header's wording: a pattern table with
  // small values in columns 1 and 2 would pass it as well.
  if (isPatternHeader(header))
  {
    return FileKind::Pattern;
  }
  if (isSmithTable(rows))
  {
    return FileKind::Smith;
  }
  if (MeshFileChecker::LooksLikeOBJ(text.data(), text.size()))
  {
    return FileKind::Mesh;
  }
  error = unsupported + " (--kind names the kind)";
  return FileKind::Unknown;
}

} // namespace nori::app

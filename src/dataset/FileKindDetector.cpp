/*
 * Decides which kind of data a file holds from its first 64 KiB, its total size and, as a last
 * resort, its name; an HDF5 file is also opened to look at its groups. Detect reads the bytes and
 * hands them to DetectBuffer, which runs the predicates of the unnamed namespace in a fixed order.
 * The first match wins, so moving a test can change the answer for a file that fits two of them.
 * The Kinds table feeds the name fallback, the tool names and the dialog filters alike.
 * CheckInputFile stands apart: neither Detect nor DetectBuffer calls it.
 */
#include "FileKindDetector.h"

#include "LegacyVTKFileChecker.h"
#include "MeshFileChecker.h"
#include "PhiTitle.h"
#include "XMLVTKFileChecker.h"

#include <hdf5.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace nori
{
namespace
{
// Enough for the header and the first rows of any table, and for an STL or VTK preamble.
constexpr std::streamsize headBytes = 64 * 1024;

std::string trimmed(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t\r\n");
  // A text of whitespace alone has no first character to keep; without this return, substr would
  // be given npos as its start and throw.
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
  // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
  // gives three fields, the last one empty. An empty line gives no fields at all.
  if (!line.empty() && line.back() == ',')
  {
    fields.emplace_back();
  }
  return fields;
}

// Accepts a text only when strtod consumes all of it after trimming: " 50 " passes, "50x" does
// not. VALUE is written only on success.
bool isNumber(const std::string& text, double* value = nullptr)
{
  const std::string t = trimmed(text);
  if (t.empty())
  {
    return false;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The finite test turns away "nan", "inf" and numbers that overflow a double, such as "1e999",
  // all of which strtod parses to the end.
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

// Returns up to WANTED lines that are not blank. Blank lines are skipped without being counted, so
// row 0 is the first line with content; rows keep their leading spaces.
std::vector<std::string> lines(const std::string& head, size_t wanted)
{
  std::vector<std::string> out;
  std::istringstream in(head);
  std::string line;
  while (out.size() < wanted && std::getline(in, line))
  {
    // getline splits at '\n' only, so a file with CRLF line ends leaves a '\r' on each row.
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
  // compare clips the range to the text's length, so a text shorter than the prefix simply
  // compares unequal.
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Binary STL: an 80-byte header, a 32-bit little-endian triangle count, 50 bytes per triangle.
bool isBinaryStl(const std::string& head, long long size)
{
  if (size < 84 || head.size() < 84)
  {
    return false;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(head.data() + 80);
  const std::uint32_t count =
    static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
    (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  // The exact size is what identifies the format, since the header may hold any bytes: a count of
  // 2 needs 84 + 2 * 50 = 184 bytes. The long long factor keeps a large count from wrapping in 32
  // bits.
  return count > 0 && size == 84 + 50LL * count;
}

bool isAsciiStl(const std::string& head)
{
  // Leading whitespace is allowed within the first 512 bytes. "solid" alone could open ordinary
  // prose, so a "facet" somewhere in the head is required too.
  const std::string start = trimmed(head.substr(0, 512));
  return startsWith(start, "solid") && head.find("facet") != std::string::npos;
}

// Every column after the first is a phi title.
bool isPatternHeader(const std::vector<std::string>& fields)
{
  return fields.size() >= 2 &&
         PhiTitle::AllPhiTitles(std::vector<std::string>(fields.begin() + 1, fields.end()));
}

// The first line that is not blank or a comment ("!") opens a network file: a version 2
// keyword, or an option line "# [unit] [parameter] [format] [R ref]" of known words.
bool isNetworkText(const std::vector<std::string>& rows)
{
  for (const std::string& row : rows)
  {
    // Cuts a trailing comment as well as a whole comment line; without a '!', find gives npos and
    // substr keeps the full row.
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
    // Only the first significant line is judged: if it is neither the version keyword nor an
    // option line, later rows are not looked at.
    if (lower[0] != '#')
    {
      return false;
    }
    std::istringstream words(lower.substr(1));
    std::string word;
    // A bare "#" is an option line too: every option at its default.
    while (words >> word)
    {
      static const char* const known[] = { "hz", "khz", "mhz", "ghz", "s", "y", "z", "h", "g", "ri",
        "ma", "db", "r" };
      const bool isKnown = std::any_of(
        std::begin(known), std::end(known), [&word](const char* k) { return word == k; });
      // Numbers pass because the reference value follows "R": "# GHz S MA R 50" is accepted word
      // by word, while "# my notes" stops at "my".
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
  // Row 0 is taken as the header and only its column count is tested, so at least one data row is
  // needed to tell anything.
  if (rows.size() < 2 || splitFields(rows[0]).size() < 3)
  {
    return false;
  }
  // One bad row among those given refuses the table. For example (0.8, 0.6) has length 1.0 and
  // passes, while (1.0, 0.4) has about 1.08 and fails.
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

// NEC-2 prints its banner in a box at the top of its output.
bool isNecOutput(const std::vector<std::string>& rows)
{
  for (const std::string& row : rows)
  {
    if (row.find("NUMERICAL ELECTROMAGNETICS CODE") != std::string::npos)
    {
      return true;
    }
  }
  return false;
}

// openEMS heads a port's voltage and current files with this comment.
bool isPortSignal(const std::vector<std::string>& rows)
{
  // rfind with position 0 can match only at the start of the row, so it is a prefix test that does
  // not search the rest of the line.
  return !rows.empty() && (rows[0].rfind("% time-domain voltage integration", 0) == 0 ||
                            rows[0].rfind("% time-domain current integration", 0) == 0);
}

bool isHdf5(const std::string& head)
{
  // The eight bytes are the HDF5 signature, looked for at offset 0 only.
  return head.size() >= 8 && head.compare(0, 8, "\x89HDF\r\n\x1a\n") == 0;
}

// Whether the HDF5 file in DATA (when it holds the whole file) or else the one at PATH has the
// groups of an openEMS far-field file.
bool isFarFieldHdf5(const std::string& path, const char* data, std::size_t size, long long fileSize)
{
  // HDF5 would print its error stack for a file it cannot open; the detection says it itself.
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  hid_t file = H5I_INVALID_HID;
  // Equal sizes mean DATA is the complete file, which can then be opened from memory without
  // touching the disk. Detect supplies at most 64 KiB, so a larger file coming from there takes
  // the path branch.
  if (static_cast<long long>(size) == fileSize)
  {
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    // The core driver grows its memory in 64 KiB steps, and the 0 turns off the backing store so
    // that nothing is written to disk. The image call takes a non-const pointer but by default
    // copies the buffer, so DATA is not modified.
    if (access >= 0 && H5Pset_fapl_core(access, 1 << 16, 0) >= 0 &&
        H5Pset_file_image(access, const_cast<char*>(data), size) >= 0)
    {
      // HDF5's memory driver still looks at a file of the name it is given: the image is named
      // where no file can be.
      file = H5Fopen((path + "/.in-memory").c_str(), H5F_ACC_RDONLY, access);
    }
    // The property list is released whether or not the open succeeded; an open file does not
    // depend on it.
    if (access >= 0)
    {
      H5Pclose(access);
    }
  }
  else if (QFileInfo(QString::fromStdString(path)).isFile())
  {
    file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  }
  if (file < 0)
  {
    return false;
  }
  // H5Lexists returns a negative value on failure and 0 for a missing link, hence the comparison
  // with 0 instead of a plain truth test.
  const bool farField =
    H5Lexists(file, "Mesh", H5P_DEFAULT) > 0 && H5Lexists(file, "nf2ff", H5P_DEFAULT) > 0;
  H5Fclose(file);
  return farField;
}

// The kind a file's name suggests, among the kinds whose names are a reliable hint.
FileKind kindOfName(const std::string& path)
{
  // Only the last path component is matched, so a directory name cannot suggest a kind.
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  for (const FileKindDetector::KindInfo& info : FileKindDetector::Kinds())
  {
    // Patterns such as "*.csv" and "*.txt" belong to several kinds and would always yield the
    // first of them, so those kinds are left to the content tests.
    if (!info.NameIsHint)
    {
      continue;
    }
    QStringList patterns;
    for (const std::string& p : info.Patterns)
    {
      patterns << QString::fromStdString(p);
    }
    // QDir::match ignores case, so "PART.STL" matches "*.stl".
    if (QDir::match(patterns, name))
    {
      return info.Kind;
    }
  }
  return FileKind::Unknown;
}

// Every return of DetectBuffer goes through here, so a caller's CONTAINER is set on each outcome,
// including Unknown.
FileKind found(
  FileKind kind, FileKindDetector::Container form, FileKindDetector::Container* container)
{
  if (container)
  {
    *container = form;
  }
  return kind;
}
} // namespace

const std::vector<FileKindDetector::KindInfo>& FileKindDetector::Kinds()
{
  // Built once on first use and kept for the life of the program, which is why references to it
  // and the pointers from Name stay valid. The order matters: it is the order of the dialog
  // filters, and kindOfName takes the first match.
  static const std::vector<KindInfo> kinds = {
    { FileKind::Result, "result", "Result files", { "*.csv", "*.txt" }, false },
    { FileKind::Pattern, "pattern", "Pattern tables", { "*.csv", "*.txt" }, false },
    { FileKind::Smith, "smith", "Smith chart data", { "*.csv", "*.txt" }, false },
    { FileKind::VTKDataset, "vtk", "VTK datasets",
      { "*.vtk", "*.vtu", "*.vtp", "*.vts", "*.vtr", "*.vti", "*.pvtu", "*.pvtp", "*.pvts",
        "*.pvtr", "*.pvti", "*.vtm" },
      true },
    { FileKind::Mesh, "mesh", "Meshes", { "*.ply", "*.obj" }, true },
    { FileKind::STL, "stl", "STL parts", { "*.stl" }, true },
    { FileKind::Network, "network", "Network parameter files", { "*.s[0-9]p", "*.s[0-9][0-9]p" },
      true },
    { FileKind::NecOutput, "nec", "NEC-2 output", { "*.out" }, false },
    { FileKind::FarField, "farfield", "openEMS far fields", { "*.h5" }, false },
    { FileKind::PortSignal, "port", "openEMS port signals", { "port_ut_*", "port_it_*" }, true },
  };
  return kinds;
}

const char* FileKindDetector::Name(FileKind kind)
{
  for (const KindInfo& info : Kinds())
  {
    if (info.Kind == kind)
    {
      return info.Name.c_str();
    }
  }
  return "unknown";
}

FileKind FileKindDetector::FromName(const std::string& name)
{
  for (const KindInfo& info : Kinds())
  {
    // The comparison is exact and case-sensitive: "stl" is known, "STL" is not.
    if (info.Name == name)
    {
      return info.Kind;
    }
  }
  return FileKind::Unknown;
}

std::vector<std::string> FileKindDetector::DialogFilters()
{
  std::vector<std::string> all;
  std::vector<std::string> filters;
  for (const KindInfo& info : Kinds())
  {
    std::string patterns;
    for (const std::string& p : info.Patterns)
    {
      patterns += (patterns.empty() ? "" : " ") + p;
      // Patterns shared by several kinds enter the combined filter once, though each kind's own
      // filter still lists them.
      if (std::find(all.begin(), all.end(), p) == all.end())
      {
        all.push_back(p);
      }
    }
    filters.push_back(info.DisplayName + " (" + patterns + ")");
  }
  std::string every;
  for (const std::string& p : all)
  {
    every += (every.empty() ? "" : " ") + p;
  }
  filters.insert(filters.begin(), "All supported files (" + every + ")");
  filters.push_back("All files (*)");
  return filters;
}

bool FileKindDetector::CheckInputFile(const std::string& path, std::string& error)
{
  const QFileInfo info(QString::fromStdString(path));
  // The tests run from general to specific so that the message names the real cause: a missing
  // file would also fail isFile, and a directory would otherwise be reported as not regular.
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

FileKind FileKindDetector::Detect(const std::string& path, std::string& error)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    error = "cannot open " + path;
    return FileKind::Unknown;
  }
  std::string head(static_cast<size_t>(headBytes), '\0');
  in.read(&head[0], headBytes);
  // A file shorter than the buffer ends the read early; gcount gives the bytes really read, and
  // the zero padding must go or the text would be taken for binary data.
  head.resize(static_cast<size_t>(in.gcount()));
  const long long size = QFileInfo(QString::fromStdString(path)).size();
  return DetectBuffer(head.data(), head.size(), size, path, error);
}

FileKind FileKindDetector::DetectBuffer(const char* data, std::size_t size, long long fileSize,
  const std::string& path, std::string& error, Container* container)
{
  // The head is capped even when DATA is longer, so a whole file in memory is judged on the same
  // bytes as one read by Detect. The HDF5 test alone receives the full DATA.
  const std::string head(data, std::min<std::size_t>(size, static_cast<std::size_t>(headBytes)));
  if (LegacyVTKFileChecker::LooksLikeLegacy(head.data(), head.size()))
  {
    return found(FileKind::VTKDataset, Container::LegacyVTK, container);
  }
  if (XMLVTKFileChecker::LooksLikeXML(head.data(), head.size()))
  {
    return found(FileKind::VTKDataset, Container::XMLVTK, container);
  }
  if (MeshFileChecker::LooksLikePLY(head.data(), head.size()))
  {
    return found(FileKind::Mesh, Container::PLY, container);
  }
  // The size test comes first because a binary STL may also have a header that starts with
  // "solid".
  if (isBinaryStl(head, fileSize) || isAsciiStl(head))
  {
    return found(FileKind::STL, Container::STL, container);
  }
  if (isHdf5(head) && isFarFieldHdf5(path, data, size, fileSize))
  {
    return found(FileKind::FarField, Container::None, container);
  }
  const FileKind named = kindOfName(path);
  const std::string unsupported = path +
                                  ": unsupported file: not a result file, a pattern table, a "
                                  "Smith chart data file, a VTK dataset file, a mesh, an STL "
                                  "file, a network parameter file, a NEC-2 output, an openEMS "
                                  "far field or an openEMS port signal";
  // A zero byte rules out the text tests below, so only the name is left to decide. An HDF5 file
  // without the far-field groups can end here, and "*.h5" is not a hint.
  if (head.find('\0') != std::string::npos)
  {
    if (named != FileKind::Unknown)
    {
      return found(named, Container::None, container);
    }
    error = unsupported + " (binary data; --kind names the kind)";
    return found(FileKind::Unknown, Container::None, container);
  }
  // A head cut off mid-line would make a half row look malformed; a header line longer than the
  // head is judged by its whole fields.
  std::string text = head;
  // Cuts only a head that is full and has more file behind it. The last newline is preferred, then
  // the last comma; with neither, the text stays whole.
  if (static_cast<std::streamsize>(head.size()) == headBytes && fileSize > headBytes)
  {
    const size_t newline = text.rfind('\n');
    const size_t cut = newline != std::string::npos ? newline : text.rfind(',');
    if (cut != std::string::npos)
    {
      text.erase(cut);
    }
  }
  // A header and up to 20 data rows, which bounds how much of a table isSmithTable verifies.
  const std::vector<std::string> rows = lines(text, 21);
  if (rows.empty())
  {
    if (named != FileKind::Unknown)
    {
      return found(named, Container::None, container);
    }
    error = unsupported + " (no text lines)";
    return found(FileKind::Unknown, Container::None, container);
  }
  if (isNecOutput(lines(text, 40)))
  {
    return found(FileKind::NecOutput, Container::None, container);
  }
  if (isPortSignal(rows))
  {
    return found(FileKind::PortSignal, Container::None, container);
  }
  // Looks further than the other tests because a network file may carry many comment lines before
  // its option line.
  if (isNetworkText(lines(text, 200)))
  {
    return found(FileKind::Network, Container::None, container);
  }
  if (rows[0].find("||") != std::string::npos)
  {
    return found(FileKind::Result, Container::None, container);
  }
  if (isPatternHeader(splitFields(rows[0])))
  {
    return found(FileKind::Pattern, Container::None, container);
  }
  // Must follow the pattern test: isSmithTable ignores the header's words, so a pattern table with
  // small values in columns 1 and 2 would pass as a Smith table.
  if (isSmithTable(rows))
  {
    return found(FileKind::Smith, Container::None, container);
  }
  if (MeshFileChecker::LooksLikeOBJ(text.data(), text.size()))
  {
    return found(FileKind::Mesh, Container::OBJ, container);
  }
  // Reached when no content test matched; the name then picks the reader.
  if (named != FileKind::Unknown)
  {
    return found(named, Container::None, container);
  }
  error = unsupported + " (--kind names the kind)";
  return found(FileKind::Unknown, Container::None, container);
}

} // namespace nori

/*
 * Checks that intact VTK XML files are accepted and damaged ones are refused with the expected
 * reason. The tests on whole dataset files start from writeToString, which returns a fixture's
 * file as bytes in memory, and hand that text to CheckBuffer intact or edited. Small helpers find
 * an attribute, an ASCII value or a header word and overwrite it, and the fault table pairs such
 * edits with a piece of the message expected. Array offsets count from just past the '_' of the
 * appended section, so edits to the markup before it leave them valid.
 */
#include "XMLVTKFileChecker.h"

#include "TempDir.h"
#include "XMLDatasetFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

using nori::XMLVTKFileChecker;
using nori::test::TempDir;

namespace
{

// Writes the fixture dataset for the extension to a temporary file and returns its bytes. The
// encoding indexes XMLEncodings and must lie in its range. A failed write is reported with
// EXPECT_TRUE because gtest's ASSERT macros need a function returning void.
std::string writeToString(const std::string& extension, int encoding)
{
  TempDir dir;
  const std::string path = dir.filePath(QString("f.") + extension.c_str()).toStdString();
  EXPECT_TRUE(nori::test::writeXML(
    nori::test::makeDataset(extension), extension, path, nori::test::XMLEncodings[encoding]));
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::ReadOnly);
  // The bytes are taken by length, not up to the first zero, so raw appended data arrives whole.
  return file.readAll().toStdString();
}

// A missing FROM fails the test, but ASSERT_NE leaves only this helper and the caller goes on with
// unchanged text. If the lengths differ, everything behind the match shifts, so positions found
// earlier no longer hold.
void replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Replaces the first value of the ASCII array NAME by VALUE.
void replaceFirstValue(std::string& text, const char* name, const char* value)
{
  // The name is matched without its closing quote, so a longer name with the same start would
  // match too. From there the search runs to the end of the tag and on to the first character that
  // is neither blank nor newline.
  const std::size_t start =
    text.find_first_not_of(" \n", text.find('>', text.find(std::string("Name=\"") + name)) + 1);
  text.replace(start, text.find_first_of(" \n", start) - start, value);
}

// Byte position of the appended data (just past the '_').
std::size_t appendedStart(const std::string& text)
{
  // Searching from the tag skips underscores earlier in the markup, such as the one in
  // header_type.
  const std::size_t tag = text.find("<AppendedData");
  return text.find('_', tag) + 1;
}

// Overwrites four bytes in the host's byte order and keeps the length. At least four bytes must
// follow the position, which need not be aligned, hence memcpy.
void putWord32(std::string& text, std::size_t at, std::uint32_t value)
{
  std::memcpy(&text[at], &value, 4);
}

// Flips a byte inside the first compressed block of the appended array NAME.
void corruptFirstBlock(std::string& text, const char* name)
{
  const std::size_t array = text.find(std::string("Name=\"") + name + "\"");
  const std::size_t offset = std::stoul(text.substr(text.find("offset=\"", array) + 8));
  const std::size_t at = appendedStart(text) + offset;
  std::uint32_t blocks = 0;
  std::memcpy(&blocks, &text[at], 4);
  // The header is three 32-bit words, the first being the block count, then one compressed size
  // per block, so the blocks begin at 12 + 4 * blocks. With one block that is byte 16; 2 more skip
  // zlib's stream header and hit the deflate data at byte 18. This does not fit headers of 64-bit
  // words.
  text[at + 12 + 4 * blocks + 2] ^= 0x5a;
}

// Replaces the first FROM among the ASCII values of the array NAME found at or after AFTER.
void replaceInValues(std::string& text, const char* name, const std::string& from,
  const std::string& to, std::size_t after = 0)
{
  // The last parameter skips earlier arrays of the same name: in a PolyData file each kind of cell
  // has its own offsets array.
  const std::size_t array = text.find(std::string("Name=\"") + name + "\"", after);
  const std::size_t values = text.find('>', array) + 1;
  // FROM is matched as characters, not as a whole value, so its first match must be the value
  // meant: a 1 would also match inside 10.
  text.replace(text.find(from, values), from.size(), to);
}

struct Fault
{
  // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* Name;
  const char* Extension;
  int Encoding; // index into XMLEncodings
  std::function<void(std::string&)> Break;
  // A part of the message, found by search. Its numbers follow from the edit: 36 points of 3
  // components hold 108 values, while 3600000 points would need 10800000.
  const char* Expected;
};

class XMLFault : public ::testing::TestWithParam<Fault>
{
};

TEST_P(XMLFault, IsRefusedWithItsReason)
{
  const Fault& fault = GetParam();
  std::string text = writeToString(fault.Extension, fault.Encoding);
  std::string error;
  // The unedited file must pass first, or the refusal below would prove nothing about the edit.
  ASSERT_TRUE(XMLVTKFileChecker::CheckBuffer(text.data(), text.size(), error)) << error;
  fault.Break(text);
  error.clear();
  EXPECT_FALSE(XMLVTKFileChecker::CheckBuffer(text.data(), text.size(), error));
  EXPECT_NE(error.find(fault.Expected), std::string::npos) << error;
}

// Encodings: 0 ascii, 1 binary, 2 binary zlib 64-bit header, 4 appended raw, 5 appended base64,
// 6 appended zlib, 7 appended lz4 64-bit header.
const Fault faults[] = {
  { "points_more_than_ascii_values", "vtu", 0,
    [](std::string& t) { replaceFirst(t, "NumberOfPoints=\"36\"", "NumberOfPoints=\"3600000\""); },
    "holds 108 values, not 10800000" },
  { "points_more_than_raw_bytes", "vtu", 4,
    [](std::string& t) { replaceFirst(t, "NumberOfPoints=\"36\"", "NumberOfPoints=\"37\""); },
    "bytes, not" },
  { "points_more_than_inline_bytes", "vtp", 1,
    [](std::string& t)
    { replaceFirst(t, "NumberOfPoints=\"18\"", "NumberOfPoints=\"900000000\""); },
    "bytes, not" },
  { "cells_more_than_types", "vtu", 0,
    [](std::string& t) { replaceFirst(t, "NumberOfCells=\"6\"", "NumberOfCells=\"7\""); },
    "holds 6 values, not 7" },
  { "offset_past_the_data", "vti", 4,
    [](std::string& t) { replaceFirst(t, "offset=\"0\"", "offset=\"99999999\""); },
    "offset lies outside" },
  { "appended_truncated", "vts", 4,
    [](std::string& t)
    {
      const std::size_t start = appendedStart(t);
      // The closing tags are put back behind the 40 bytes kept, so the XML stays well formed and
      // only the data is short.
      t = t.substr(0, start + 40) + "\n</AppendedData>\n</VTKFile>\n";
    },
    "outside the appended data" },
  { "appended_base64_truncated", "vtr", 5,
    [](std::string& t)
    {
      const std::size_t start = appendedStart(t);
      // Base64 writes 3 bytes as 4 characters, so the 20 characters kept stand for at most 15
      // bytes.
      t = t.substr(0, start + 20) + "\n</AppendedData>\n</VTKFile>\n";
    },
    "truncated" },
  { "raw_header_claims_huge_size", "vti", 4,
    [](std::string& t) { putWord32(t, appendedStart(t), 0x7fffffff); }, "truncated" },
  { "compressed_block_count_huge", "vtu", 6,
    [](std::string& t) { putWord32(t, appendedStart(t), 0x7fffffff); }, "truncated" },
  { "compressed_last_block_larger_than_block", "vtu", 6,
    [](std::string& t) { putWord32(t, appendedStart(t) + 8, 0x100000); },
    "inconsistent compression header" },
  { "compressed_ratio_impossible", "vtp", 6,
    [](std::string& t)
    {
      // One block that claims a gigabyte from the few bytes of the first array.
      replaceFirst(t, "NumberOfTuples=\"2\"", "NumberOfTuples=\"134217728\"");
      const std::size_t at = appendedStart(t);
      putWord32(t, at, 1);
      // The tuple count set above agrees with this block size: 134217728 tuples of 8 bytes are
      // 2^27 * 8 = 2^30 bytes. Declared and claimed sizes match, which leaves the ratio to the
      // compressed size as the thing to refuse.
      putWord32(t, at + 4, 1u << 30);
      // Zero here means that there is no shorter last block, so the one block counts as full.
      putWord32(t, at + 8, 0);
    },
    "compressed sizes cannot hold the data" },
  { "compressed_block_does_not_inflate", "vtu", 6,
    // The connectivity's values are checked, so its block is inflated.
    [](std::string& t) { corruptFirstBlock(t, "connectivity"); }, "does not decompress" },
  { "value_block_does_not_inflate", "vti", 6,
    // A plain value array: VTK fails on it and leaks, so it is inflated too.
    [](std::string& t) { corruptFirstBlock(t, "potential"); }, "does not decompress" },
  { "lz4_sizes_exceed_the_file", "vtu", 7,
    [](std::string& t)
    {
      const std::size_t at = appendedStart(t);
      std::uint64_t huge = 1ULL << 40;
      // With 64-bit words the three leading fields take 24 bytes, so this is the first block's
      // compressed size, now 2^40 bytes.
      std::memcpy(&t[at + 24], &huge, 8);
    },
    "truncated" },
  { "connectivity_names_missing_point", "vtu", 0,
    [](std::string& t) { replaceInValues(t, "connectivity", "0", "36"); },
    "cell names point 36 of 36" },
  { "offsets_decrease", "vtp", 0,
    [](std::string& t) { replaceInValues(t, "offsets", "3", "9", t.find("<Polys>")); },
    "never decrease" },
  { "unknown_cell_type", "vtu", 0, [](std::string& t) { replaceInValues(t, "types", "10", "200"); },
    "unknown cell type 200" },
  { "cell_type_of_wrong_size", "vtu", 0,
    [](std::string& t) { replaceInValues(t, "types", "10", "12"); },
    "has 4 points, fewer than its 8" },
  { "faces_without_faceoffsets", "vtu", 0,
    [](std::string& t)
    {
      replaceFirst(t, "</Cells>",
        "<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">4</DataArray></Cells>");
    },
    "<Cells> needs both faces and faceoffsets arrays" },
  { "extent_outside_whole", "vti", 0,
    [](std::string& t) { replaceFirst(t, "Piece Extent=\"0 3", "Piece Extent=\"0 30"); },
    "outside the WholeExtent" },
  { "extent_empty", "vti", 0,
    [](std::string& t) { replaceFirst(t, "Piece Extent=\"0 3", "Piece Extent=\"3 2"); },
    "Extent is empty" },
  { "rectilinear_coordinates_missing", "vtr", 0,
    [](std::string& t)
    {
      replaceFirst(t, "<Coordinates>", "<Coordinatez>");
      // Both tags are renamed so that they still pair up; otherwise a mismatched end tag would be
      // the error.
      replaceFirst(t, "</Coordinates>", "</Coordinatez>");
    },
    "needs <Coordinates>" },
  { "unknown_header_type", "vtu", 4,
    [](std::string& t) { replaceFirst(t, "header_type=\"UInt32\"", "header_type=\"UInt16\""); },
    "header_type" },
  { "unknown_compressor", "vtu", 6,
    [](std::string& t) { replaceFirst(t, "vtkZLibDataCompressor", "vtkMyCompressor"); },
    "unknown compressor" },
  { "unknown_value_type", "vts", 0,
    [](std::string& t) { replaceFirst(t, "type=\"Float32\"", "type=\"Float128\""); },
    "unsupported type 'Float128'" },
  { "components_absurd", "vti", 4,
    [](std::string& t)
    { replaceFirst(t, "NumberOfComponents=\"3\"", "NumberOfComponents=\"99999999999\""); },
    "NumberOfComponents" },
  { "field_array_without_tuples", "vtp", 0,
    [](std::string& t) { replaceFirst(t, "NumberOfTuples=\"2\"", "Tuples=\"2\""); },
    "NumberOfTuples" },
  { "element_not_closed", "vtu", 0, [](std::string& t) { t = t.substr(0, t.rfind("</VTKFile>")); },
    "is not closed" },
  { "mismatched_end_tag", "vtu", 0,
    [](std::string& t) { replaceFirst(t, "</PointData>", "</CellData>"); },
    "does not close an open element" },
  { "doctype", "vtu", 0, [](std::string& t) { t = "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>\n" + t; },
    "DOCTYPE" },
  // VTK's ASCII parser fails on these, and leaks on the way out.
  { "ascii_nan", "vti", 0, [](std::string& t) { replaceFirstValue(t, "potential", "nan"); },
    "'nan' is not a Float32 value" },
  { "ascii_float_out_of_range", "vti", 0,
    [](std::string& t) { replaceFirstValue(t, "potential", "1e39"); },
    "'1e39' is not a Float32 value" },
  { "ascii_int_with_fraction", "vtu", 0,
    [](std::string& t) { replaceFirstValue(t, "material", "0.5"); }, "'0.5' is not a Int32 value" },
  // What VTK's readers rely on, in binary and appended files too.
  { "appended_zlib_cell_array_named_twice", "vti", 6,
    [](std::string& t) { replaceFirst(t, "Name=\"cx\"", "Name=\"material\""); },
    "piece 0: array 'material' given twice in <CellData>" },
  { "binary_field_array_named_twice", "vtp", 1,
    [](std::string& t) { replaceFirst(t, "Name=\"solver\"", "Name=\"frequency\""); },
    "array 'frequency' given twice in <FieldData>" },
  { "binary_no_number_of_cells", "vtu", 1,
    [](std::string& t) { replaceFirst(t, " NumberOfCells=\"6\"", ""); },
    "piece 0: <Piece> has no NumberOfCells" },
  { "appended_base64_no_number_of_points", "vtp", 5,
    [](std::string& t) { replaceFirst(t, " NumberOfPoints=\"18\"", ""); },
    "piece 0: <Piece> has no NumberOfPoints" },
  { "appended_lz4_piece_removed", "vts", 7,
    [](std::string& t)
    {
      const std::size_t begin = t.find("<Piece");
      // The 8 is the length of the end tag, so the whole piece goes and the markup stays balanced.
      t.erase(begin, t.find("</Piece>") + 8 - begin);
    },
    "no <Piece>" },
  { "appended_extent_short_of_whole", "vtr", 4,
    [](std::string& t) { replaceFirst(t, "WholeExtent=\"0 3", "WholeExtent=\"0 4"); },
    "the pieces do not cover the WholeExtent" },
  { "binary_cell_data_twice", "vtu", 1,
    [](std::string& t)
    {
      const std::size_t begin = t.find("<CellData");
      const std::size_t end = t.find("</CellData>") + 11;
      t.insert(end, t.substr(begin, end - begin));
    },
    "more than one <CellData>" },
  { "unsupported_file_type", "vtu", 0,
    [](std::string& t) { replaceFirst(t, "type=\"UnstructuredGrid\"", "type=\"HyperTreeGrid\""); },
    "unsupported VTK XML file type" },
};

// Each row of the table becomes a test named after it, so a new fault needs only a new row.
INSTANTIATE_TEST_SUITE_P(Faults, XMLFault, ::testing::ValuesIn(faults),
  [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.Name); });

} // namespace

// Every file VTK's writers produce passes, in every type and encoding; the summary names the
// type and no pieces.
TEST(XMLVTKFileChecker, AcceptsWhatVTKWrites)
{
  for (const char* extension : nori::test::DatasetExtensions)
  {
    for (std::size_t e = 0; e < std::size(nori::test::XMLEncodings); ++e)
    {
      const std::string text = writeToString(extension, static_cast<int>(e));
      std::string error;
      nori::XMLVTKFileSummary summary;
      EXPECT_TRUE(XMLVTKFileChecker::CheckBuffer(text.data(), text.size(), error, &summary))
        << extension << " " << nori::test::XMLEncodings[e].Name << ": " << error;
      // Pieces is filled for partitioned index files, as the last test of this file shows; a file
      // that holds its own data leaves it empty.
      EXPECT_TRUE(summary.Pieces.empty());
      EXPECT_FALSE(summary.Type.empty());
      EXPECT_TRUE(XMLVTKFileChecker::LooksLikeXML(text.data(), text.size()));
    }
  }
}

TEST(XMLVTKFileChecker, RecognisesXMLByItsRootElement)
{
  const std::string cases[] = { "<?xml version=\"1.0\"?>\n<!-- c -->\n<VTKFile type=\"PolyData\">",
    "\xEF\xBB\xBF<VTKFile>" };
  for (const auto& text : cases)
  {
    EXPECT_TRUE(XMLVTKFileChecker::LooksLikeXML(text.data(), text.size())) << text;
  }
  // The last of these is an XML declaration that breaks off before any root element, so starting
  // like XML is not enough.
  const std::string others[] = { "<html>", "# vtk DataFile Version 3.0", "<?xml version" };
  for (const auto& text : others)
  {
    EXPECT_FALSE(XMLVTKFileChecker::LooksLikeXML(text.data(), text.size())) << text;
  }
}

TEST(XMLVTKFileChecker, RefusalMessageIsOneLineNamingTheFile)
{
  std::string error;
  EXPECT_FALSE(XMLVTKFileChecker::Check("/nonexistent/file.vtu", error));
  const std::string message = XMLVTKFileChecker::RefusalMessage("/nonexistent/file.vtu", error);
  EXPECT_NE(message.find("/nonexistent/file.vtu"), std::string::npos);
  EXPECT_NE(message.find("not an existing regular file"), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// A byte XML forbids in the markup is refused at its position and quoted escaped; the same byte
// inside raw appended data is data, and passes.
struct MarkupByte
{
  const char* Name;
  // A std::string and not a C string, because the Nul case is one zero byte, which a C string
  // would read as empty.
  std::string Bytes;
  const char* Quoted;
};

class XMLMarkupByte : public ::testing::TestWithParam<MarkupByte>
{
};

TEST_P(XMLMarkupByte, IsRefusedAtItsPosition)
{
  const MarkupByte& c = GetParam();
  std::string text = writeToString("vtu", 4);
  // Six is the length of Name=" with its quote, so the bytes land at the front of the attribute's
  // value and this position is that of the first bad byte.
  const std::size_t at = text.find("Name=\"potential\"") + 6;
  text.insert(at, c.Bytes);
  std::string error;
  EXPECT_FALSE(XMLVTKFileChecker::CheckBuffer(text.data(), text.size(), error));
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // message begins with the position.
  EXPECT_EQ(error.rfind("byte " + std::to_string(at) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(c.Quoted), std::string::npos) << error;
  EXPECT_EQ(error.find(c.Bytes), std::string::npos) << "raw bytes in " << error;
}

// The last two cases break UTF-8 in different ways: 0x80 is a continuation byte with no lead byte
// before it, and 0xC0 0xAF spells the slash, 0x2F, in two bytes where one is required.
INSTANTIATE_TEST_SUITE_P(Bytes, XMLMarkupByte,
  ::testing::Values(MarkupByte{ "Control", "\x01", "control byte \\x01" },
    MarkupByte{ "Escape", "\x1B[31m", "control byte \\x1B" },
    MarkupByte{ "Nul", std::string(1, '\0'), "control byte \\x00" },
    MarkupByte{ "LoneContinuation", "\x80", "byte \\x80 in the XML markup is not UTF-8" },
    MarkupByte{ "Overlong", "\xC0\xAF", "byte \\xC0 in the XML markup is not UTF-8" }),
  [](const ::testing::TestParamInfo<MarkupByte>& info) { return std::string(info.param.Name); });

TEST(XMLVTKFileChecker, AcceptsUTF8AndLatin1TextInTheMarkup)
{
  std::string text = writeToString("vtu", 4);
  std::string utf8 = text;
  replaceFirst(utf8, "Name=\"potential\"", "Name=\"potential \xCE\xA6 \xE2\x82\xAC\"");
  std::string error;
  EXPECT_TRUE(XMLVTKFileChecker::CheckBuffer(utf8.data(), utf8.size(), error)) << error;
  // Declared Latin-1, a byte above 0x7F is a letter.
  std::string latin1 = text;
  latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + latin1;
  // In UTF-8, 0xE9 opens a three-byte sequence and the l after it could not continue one, so this
  // byte is acceptable only through the declared encoding.
  replaceFirst(latin1, "Name=\"potential\"", "Name=\"potenti\xE9l\"");
  EXPECT_TRUE(XMLVTKFileChecker::CheckBuffer(latin1.data(), latin1.size(), error)) << error;
}

// A partitioned structured file's pieces lie inside its WholeExtent; the first piece beyond it
// is named.
TEST(XMLVTKFileChecker, RefusesAPartitionedPieceOutsideTheWholeExtent)
{
  const auto index = [](const char* second)
  {
    return std::string("<VTKFile type=\"PImageData\" version=\"0.1\">\n"
                       "<PImageData WholeExtent=\"0 2 0 1 0 1\">\n"
                       "<Piece Extent=\"0 1 0 1 0 1\" Source=\"a.vti\"/>\n<Piece Extent=\"") +
           second + "\" Source=\"b.vti\"/>\n</PImageData>\n</VTKFile>\n";
  };
  std::string error;
  nori::XMLVTKFileSummary summary;
  // Extents count points, so neighbouring pieces share a plane: x from 0 to 1 and from 1 to 2 meet
  // at 1 and together fill 0 to 2.
  const std::string inside = index("1 2 0 1 0 1");
  EXPECT_TRUE(XMLVTKFileChecker::CheckBuffer(inside.data(), inside.size(), error, &summary))
    << error;
  EXPECT_EQ(summary.Pieces.size(), 2u);
  // Each extent breaks one bound: x ends at 3 beyond 2, x starts at -1 before 0, z ends at 2
  // beyond 1.
  for (const char* outside : { "1 3 0 1 0 1", "-1 2 0 1 0 1", "1 2 0 1 0 2" })
  {
    const std::string text = index(outside);
    EXPECT_FALSE(XMLVTKFileChecker::CheckBuffer(text.data(), text.size(), error)) << outside;
    // Pieces are counted from 0, so piece 1 is the second one. The string is reused without
    // clearing, so the equality also requires each call to replace the old message.
    EXPECT_EQ(error, "piece 1: Extent lies outside the WholeExtent") << outside;
  }
}

// Files a new user meets: VTK XML files of every dataset type, multiblock files of mixed and
// nested blocks and PLY parts, all written by VTK's own writers, and minimal mutants of them
// (an element removed or given twice, an attribute removed, a header count one off, a control
// byte in the markup). Each is read in a child process, so a crash is reported as such: it
// must be read, or refused with one line naming the file and nothing of VTK's on standard
// error.
#include "DatasetFixtures.h"
#include "RefusalContract.h"
#include "TempDir.h"
#include "XMLDatasetFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkAppendFilter.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPLYWriter.h>
#include <vtkTriangleFilter.h>
#include <vtkXMLMultiBlockDataWriter.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORI_TEST_LEAK_CHECK
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NORI_TEST_LEAK_CHECK
#endif
#ifdef NORI_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

using nori::DatasetFileReader;
using nori::test::TempDir;

std::string readText(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    return std::string();
  }
  return file.readAll().toStdString();
}

void writeText(const std::string& path, const std::string& text)
{
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// --- text surgery on XML --------------------------------------------------------------------

// Where the first element NAME starts at or after FROM, and where it ends (past its end tag or
// its "/>"); npos when there is none. Elements of the same name nested inside it are skipped.
std::pair<std::size_t, std::size_t> elementSpan(
  const std::string& text, const std::string& name, std::size_t from = 0)
{
  const auto isStart = [&](std::size_t at)
  {
    const std::size_t after = at + 1 + name.size();
    return text.compare(at, name.size() + 1, "<" + name) == 0 && after < text.size() &&
           (text[after] == ' ' || text[after] == '>' || text[after] == '/' || text[after] == '\n');
  };
  std::size_t begin = text.find("<" + name, from);
  while (begin != std::string::npos && !isStart(begin))
  {
    begin = text.find("<" + name, begin + 1);
  }
  if (begin == std::string::npos)
  {
    return { std::string::npos, std::string::npos };
  }
  const std::size_t gt = text.find('>', begin);
  if (text[gt - 1] == '/')
  {
    return { begin, gt + 1 };
  }
  int depth = 1;
  std::size_t at = gt;
  while (depth > 0)
  {
    const std::size_t open = text.find("<" + name, at + 1);
    const std::size_t close = text.find("</" + name + ">", at + 1);
    if (close == std::string::npos)
    {
      return { std::string::npos, std::string::npos };
    }
    if (open != std::string::npos && open < close && isStart(open))
    {
      const std::size_t end = text.find('>', open);
      depth += text[end - 1] == '/' ? 0 : 1;
      at = end;
    }
    else
    {
      --depth;
      at = close;
    }
  }
  return { begin, at + name.size() + 3 };
}

using Mutation = std::function<void(std::string&)>;

Mutation removeElement(const std::string& name)
{
  return [name](std::string& text)
  {
    const auto span = elementSpan(text, name);
    ASSERT_NE(span.first, std::string::npos) << "no <" << name << ">";
    text.erase(span.first, span.second - span.first);
  };
}

Mutation duplicateElement(const std::string& name)
{
  return [name](std::string& text)
  {
    const auto span = elementSpan(text, name);
    ASSERT_NE(span.first, std::string::npos) << "no <" << name << ">";
    text.insert(span.second, text.substr(span.first, span.second - span.first));
  };
}

// Removes the first attribute NAME="..." of the first element TAG.
Mutation removeAttribute(const std::string& tag, const std::string& name)
{
  return [tag, name](std::string& text)
  {
    const auto span = elementSpan(text, tag);
    ASSERT_NE(span.first, std::string::npos) << "no <" << tag << ">";
    const std::size_t at = text.find(" " + name + "=\"", span.first);
    ASSERT_LT(at, text.find('>', span.first)) << tag << " has no " << name;
    const std::size_t end = text.find('"', at + name.size() + 3);
    text.erase(at, end + 1 - at);
  };
}

Mutation replaceFirst(const std::string& from, const std::string& to)
{
  return [from, to](std::string& text)
  {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
}

// Applies MUTATE to the file at PATH.
void mutateFile(const std::string& path, const Mutation& mutate)
{
  std::string text = readText(path);
  mutate(text);
  writeText(path, text);
}

// --- reading in a child -----------------------------------------------------------------------

struct Outcome
{
  std::string Child; // how the child ended
  bool Read = false;
  std::string Message;
  std::string Stderr;
  std::string ClassName;
  long long Points = -1;
  long long Cells = -1;
};

Outcome readInChild(const std::string& path, const TempDir& dir)
{
  const std::string report = dir.filePath("outcome.txt").toStdString();
  const std::string errors = dir.filePath("stderr.txt").toStdString();
  QFile::remove(QString::fromStdString(report));
  Outcome outcome;
  outcome.Child = nori::test::runInChild(
    [&]
    {
      {
        DatasetFileReader reader;
        reader.SetFileName(path);
        reader.SetNumberOfThreads(2);
        std::string stderrText;
        const bool read = nori::test::updateCapturing(reader, stderrText);
        std::ofstream out(report);
        out << (read ? "read" : "refused") << "\n" << reader.errorMessage() << "\n";
        if (read)
        {
          out << reader.GetDataSetClassName() << " " << reader.GetOutput()->GetNumberOfPoints()
              << " " << reader.GetOutput()->GetNumberOfCells() << "\n";
        }
        std::ofstream(errors) << stderrText;
      }
#ifdef NORI_TEST_LEAK_CHECK
      // The child ends with _exit, before the leak check at exit: what the read left is
      // looked for here.
      if (__lsan_do_recoverable_leak_check() != 0)
      {
        std::_Exit(7);
      }
#endif
    },
    60);
  const std::string text = readText(report);
  std::istringstream in(text);
  std::string verdict;
  std::getline(in, verdict);
  outcome.Read = verdict == "read";
  std::getline(in, outcome.Message);
  in >> outcome.ClassName >> outcome.Points >> outcome.Cells;
  outcome.Stderr = readText(errors);
  return outcome;
}

// The contract on OUTCOME for PATH; REFUSAL, when given, is a part of the reason.
void expectOutcome(const Outcome& outcome, const std::string& path, const char* refusal)
{
  ASSERT_EQ(outcome.Child, "exit 0") << "exit 7: the read leaked (sanitizer builds)";
  EXPECT_EQ(outcome.Stderr, "") << "VTK's text reached standard error";
  if (!refusal)
  {
    EXPECT_TRUE(outcome.Read) << outcome.Message;
    return;
  }
  ASSERT_FALSE(outcome.Read) << "read a file that must be refused (" << refusal << ")";
  EXPECT_EQ(outcome.Message.rfind(path + ": ", 0), 0u) << outcome.Message;
  EXPECT_TRUE(nori::test::isPrintableLine(outcome.Message)) << outcome.Message;
  EXPECT_NE(outcome.Message.find(refusal), std::string::npos) << outcome.Message;
}

// --- serial XML mutants -----------------------------------------------------------------------

struct XMLMutant
{
  const char* Name;
  const char* Extension;
  Mutation Mutate;
  const char* Refusal; // null: the mutant must be read
};

void PrintTo(const XMLMutant& m, std::ostream* os)
{
  *os << m.Name;
}

class SerialXMLMutant : public ::testing::TestWithParam<XMLMutant>
{
};

TEST_P(SerialXMLMutant, IsReadOrRefusedOnOneLine)
{
  const XMLMutant& m = GetParam();
  TempDir dir;
  const std::string path = dir.filePath(QString("mutant.") + m.Extension).toStdString();
  ASSERT_TRUE(nori::test::writeXML(
    nori::test::makeDataset(m.Extension), m.Extension, path, nori::test::XMLEncodings[0]));
  mutateFile(path, m.Mutate);
  ASSERT_FALSE(HasFatalFailure());
  expectOutcome(readInChild(path, dir), path, m.Refusal);
}

const XMLMutant serialMutants[] = {
  // Pieces and their counts.
  { "vtp_no_piece", "vtp", removeElement("Piece"), "no <Piece>" },
  { "vtu_no_piece", "vtu", removeElement("Piece"), "no <Piece>" },
  { "vti_no_piece", "vti", removeElement("Piece"), "no <Piece>" },
  { "vts_no_piece", "vts", removeElement("Piece"), "no <Piece>" },
  { "vtr_no_piece", "vtr", removeElement("Piece"), "no <Piece>" },
  { "vtp_piece_twice", "vtp", duplicateElement("Piece"), nullptr },
  { "vtu_piece_twice", "vtu", duplicateElement("Piece"), nullptr },
  { "vti_piece_twice", "vti", duplicateElement("Piece"), nullptr },
  { "vtp_no_number_of_points", "vtp", removeAttribute("Piece", "NumberOfPoints"),
    "NumberOfPoints" },
  { "vtu_no_number_of_points", "vtu", removeAttribute("Piece", "NumberOfPoints"),
    "NumberOfPoints" },
  { "vtu_no_number_of_cells", "vtu", removeAttribute("Piece", "NumberOfCells"), "NumberOfCells" },
  // Geometry elements.
  { "vtp_no_points", "vtp", removeElement("Points"), "no <Points>" },
  { "vtu_no_points", "vtu", removeElement("Points"), "no <Points>" },
  { "vts_no_points", "vts", removeElement("Points"), "no <Points>" },
  { "vtp_points_twice", "vtp", duplicateElement("Points"), "more than one <Points>" },
  { "vts_points_twice", "vts", duplicateElement("Points"), "more than one <Points>" },
  { "vtr_no_coordinates", "vtr", removeElement("Coordinates"), "<Coordinates>" },
  { "vtr_coordinates_twice", "vtr", duplicateElement("Coordinates"), "<Coordinates>" },
  { "vtu_no_cells", "vtu", removeElement("Cells"), "<Cells>" },
  { "vtu_cells_twice", "vtu", duplicateElement("Cells"), "<Cells>" },
  { "vtp_no_polys", "vtp", removeElement("Polys"), "<Polys>" },
  { "vtp_polys_twice", "vtp", duplicateElement("Polys"), "<Polys>" },
  { "vtu_no_connectivity", "vtu", replaceFirst("Name=\"connectivity\"", "Name=\"links\""),
    "connectivity" },
  { "vtp_no_offsets", "vtp", replaceFirst("Name=\"offsets\"", "Name=\"ends\""), "offsets" },
  { "vtu_no_types", "vtu", replaceFirst("Name=\"types\"", "Name=\"kinds\""), "types" },
  // Extents.
  { "vti_no_whole_extent", "vti", removeAttribute("ImageData", "WholeExtent"), "WholeExtent" },
  { "vts_no_extent", "vts", removeAttribute("Piece", "Extent"), "Extent" },
  { "vti_extent_outside_whole", "vti",
    replaceFirst("<Piece Extent=\"0 3 0 2 0 1\"", "<Piece Extent=\"0 4 0 2 0 1\""),
    "outside the WholeExtent" },
  { "vtr_extent_not_whole", "vtr",
    replaceFirst("<Piece Extent=\"0 3 0 2 0 1\"", "<Piece Extent=\"0 2 0 2 0 1\""),
    "do not cover the WholeExtent" },
  // Attribute groups.
  { "vti_no_point_data", "vti", removeElement("PointData"), nullptr },
  { "vtu_no_cell_data", "vtu", removeElement("CellData"), nullptr },
  { "vti_point_data_twice", "vti", duplicateElement("PointData"), "more than one <PointData>" },
  { "vtp_cell_data_twice", "vtp", duplicateElement("CellData"), "more than one <CellData>" },
  { "vti_cell_array_name_twice", "vti", replaceFirst("Name=\"cx\"", "Name=\"material\""),
    "'material' given twice" },
  { "vts_cell_array_name_twice", "vts", replaceFirst("Name=\"cx\"", "Name=\"material\""),
    "'material' given twice" },
  { "vtu_cell_array_name_twice", "vtu", replaceFirst("Name=\"cx\"", "Name=\"material\""),
    "'material' given twice" },
  { "vtr_point_array_name_twice", "vtr", replaceFirst("Name=\"E\"", "Name=\"potential\""),
    "'potential' given twice" },
  { "vtp_field_data_removed", "vtp", removeElement("FieldData"), nullptr },
  // Bytes VTK's XML parser refuses, quoted escaped.
  { "control_byte_in_attribute", "vtp", replaceFirst("Name=\"potential\"", "Name=\"pot\x01\""),
    "\\x01" },
  { "nul_between_elements", "vtu", replaceFirst("<Points>", std::string("<Points>\0", 9)),
    "\\x00" },
  { "invalid_utf8_in_name", "vti", replaceFirst("Name=\"material\"", "Name=\"mat\xC3\x28\""),
    "\\xC3" },
  { "newline_in_tag_name", "vtp", replaceFirst("</Points>", "</Poi\nnts>"), "</Poi\\nnts>" },
  { "undefined_entity", "vtp", replaceFirst("Name=\"potential\"", "Name=\"&bogus;\""), "entity" },
  { "control_character_reference", "vtp", replaceFirst("Name=\"potential\"", "Name=\"p&#1;\""),
    "reference" },
};

INSTANTIATE_TEST_SUITE_P(Mutants, SerialXMLMutant, ::testing::ValuesIn(serialMutants),
  [](const ::testing::TestParamInfo<XMLMutant>& info) { return std::string(info.param.Name); });

// --- multiblock files -------------------------------------------------------------------------

vtkSmartPointer<vtkMultiBlockDataSet> blocksOf(std::initializer_list<vtkDataObject*> blocks)
{
  auto set = vtkSmartPointer<vtkMultiBlockDataSet>::New();
  unsigned index = 0;
  for (vtkDataObject* block : blocks)
  {
    set->SetBlock(index++, block);
  }
  return set;
}

vtkSmartPointer<vtkDataObject> block(const char* extension)
{
  return nori::test::makeDataset(extension);
}

struct BlockCase
{
  const char* Name;
  std::function<vtkSmartPointer<vtkMultiBlockDataSet>()> Blocks;
  Mutation MutateIndex; // applied to the .vtm file; null leaves it as written
  const char* Refusal;  // null: read, into ClassName with Points and Cells
  const char* ClassName;
  long long Points;
  long long Cells;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
  *os << c.Name;
}

class MultiBlockFile : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(MultiBlockFile, IsMergedOrRefusedOnOneLine)
{
  const BlockCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.filePath("blocks.vtm").toStdString();
  vtkNew<vtkXMLMultiBlockDataWriter> writer;
  writer->SetInputData(c.Blocks());
  writer->SetDataModeToAscii();
  writer->SetFileName(path.c_str());
  ASSERT_EQ(writer->Write(), 1);
  if (c.MutateIndex)
  {
    mutateFile(path, c.MutateIndex);
    ASSERT_FALSE(HasFatalFailure());
  }
  const Outcome outcome = readInChild(path, dir);
  expectOutcome(outcome, path, c.Refusal);
  if (!c.Refusal)
  {
    EXPECT_EQ(outcome.ClassName, c.ClassName);
    EXPECT_EQ(outcome.Points, c.Points);
    EXPECT_EQ(outcome.Cells, c.Cells);
  }
}

// Points and cells of the fixtures: poly data 18 and 6 (six disjoint triangles), unstructured
// grid 36 and 6 (three tetrahedra, three voxels), the structured types 4 x 3 x 2 points, 6 cells.
const BlockCase blockCases[] = {
  { "poly_beside_grid",
    [] {
      return blocksOf({ block("vtp"), block("vtu") });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 18 + 36, 12 },
  { "grid_beside_poly",
    [] {
      return blocksOf({ block("vtu"), block("vtp") });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 36 + 18, 12 },
  { "poly_beside_image",
    [] {
      return blocksOf({ block("vtp"), block("vti") });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 18 + 24, 12 },
  { "every_type",
    [] {
      return blocksOf({ block("vtp"), block("vtu"), block("vti"), block("vts"), block("vtr") });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 18 + 36 + 24 + 24 + 24, 30 },
  { "nested_mixed",
    [] {
      return blocksOf({ block("vtp"), blocksOf({ block("vtu"), block("vti") }) });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 18 + 36 + 24, 18 },
  { "nested_three_deep_poly",
    [] {
      return blocksOf({ blocksOf({ blocksOf({ block("vtp") }) }), block("vtp") });
    },
    nullptr, nullptr, "vtkPolyData", 36, 12 },
  { "nested_only",
    [] {
      return blocksOf({ blocksOf({ block("vts"), block("vtp") }) });
    },
    nullptr, nullptr, "vtkUnstructuredGrid", 24 + 18, 12 },
  { "empty_block_beside_poly", [] { return blocksOf({ block("vtp") }); },
    replaceFirst("<DataSet", "<Block index=\"7\"></Block><DataSet"), nullptr, "vtkPolyData", 18,
    6 },
  { "dataset_entry_without_file",
    [] {
      return blocksOf({ block("vtp"), block("vtu") });
    },
    removeAttribute("DataSet", "file"), nullptr, "vtkUnstructuredGrid", 36, 6 },
  { "dataset_entry_twice",
    [] {
      return blocksOf({ block("vtp"), block("vtu") });
    },
    duplicateElement("DataSet"), nullptr, "vtkUnstructuredGrid", 18 + 18 + 36, 18 },
  { "no_dataset_entries", [] { return blocksOf({ block("vtp") }); }, removeElement("DataSet"),
    "names no pieces", nullptr, 0, 0 },
  { "dataset_entry_missing_file",
    [] {
      return blocksOf({ block("vtp"), block("vtu") });
    },
    replaceFirst("blocks_0.vtp", "blocks_9.vtp"), "is missing", nullptr, 0, 0 },
  { "dataset_entry_names_the_index", [] { return blocksOf({ block("vtp") }); },
    replaceFirst("blocks/blocks_0.vtp", "blocks.vtm"), "not a serial dataset", nullptr, 0, 0 },
  { "dataset_entry_outside_the_folder", [] { return blocksOf({ block("vtp") }); },
    replaceFirst("blocks/blocks_0.vtp", "../blocks_0.vtp"), "leaves the folder", nullptr, 0, 0 },
  { "block_element_unclosed", [] { return blocksOf({ blocksOf({ block("vtp") }) }); },
    replaceFirst("</Block>", ""), "not close", nullptr, 0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Blocks, MultiBlockFile, ::testing::ValuesIn(blockCases),
  [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.Name); });

// Nested blocks of mixed types merge in the order the file names them, each block's cells with
// their own points and values, the first block's field data kept.
TEST(MultiBlockFile, NestedMixedBlocksMergeInFileOrder)
{
  TempDir dir;
  const std::string path = dir.filePath("blocks.vtm").toStdString();
  vtkSmartPointer<vtkDataObject> poly = block("vtp");
  vtkSmartPointer<vtkDataObject> grid = block("vtu");
  vtkSmartPointer<vtkDataObject> image = block("vti");
  vtkSmartPointer<vtkDataObject> rectilinear = block("vtr");
  vtkNew<vtkXMLMultiBlockDataWriter> writer;
  writer->SetInputData(blocksOf({ poly, blocksOf({ grid, blocksOf({ image }) }), rectilinear }));
  writer->SetFileName(path.c_str());
  ASSERT_EQ(writer->Write(), 1);

  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::MultiBlock);
  ASSERT_EQ(reader.GetDataSetClassName(), "vtkUnstructuredGrid");
  vtkNew<vtkAppendFilter> expected;
  for (vtkDataObject* b : { poly.Get(), grid.Get(), image.Get(), rectilinear.Get() })
  {
    expected->AddInputData(b);
  }
  expected->Update();
  expected->GetOutput()->GetFieldData()->ShallowCopy(poly->GetFieldData());
  nori::test::expectSameCells(expected->GetOutput(), reader.GetOutput(), "nested blocks");
}

// A broken block is refused by its name, whatever its depth.
TEST(MultiBlockFile, RefusesABrokenNestedBlockByName)
{
  TempDir dir;
  const std::string path = dir.filePath("blocks.vtm").toStdString();
  vtkNew<vtkXMLMultiBlockDataWriter> writer;
  writer->SetInputData(blocksOf({ block("vtp"), blocksOf({ block("vti"), block("vtu") }) }));
  writer->SetDataModeToAscii();
  writer->SetFileName(path.c_str());
  ASSERT_EQ(writer->Write(), 1);
  const std::string text = readText(path);
  const std::size_t at = text.find("file=\"", text.find("<Block"));
  ASSERT_NE(at, std::string::npos);
  const std::string inner = text.substr(at + 6, text.find('"', at + 6) - at - 6);
  const std::string innerPath = dir.filePath(QString::fromStdString(inner)).toStdString();
  mutateFile(innerPath, duplicateElement("CellData"));
  const Outcome outcome = readInChild(path, dir);
  expectOutcome(outcome, path, "more than one <CellData>");
  EXPECT_NE(outcome.Message.find(QFileInfo(QString::fromStdString(inner)).fileName().toStdString()),
    std::string::npos)
    << outcome.Message;
}

// --- PLY parts --------------------------------------------------------------------------------

struct PLYMutant
{
  const char* Name;
  int Format; // 0 ascii, 1 binary little endian, 2 binary big endian
  Mutation Mutate;
  const char* Refusal; // null: read, into Points and Cells
  long long Points = 18;
  long long Cells = 6;
};

void PrintTo(const PLYMutant& m, std::ostream* os)
{
  *os << m.Name;
}

class PLYFile : public ::testing::TestWithParam<PLYMutant>
{
};

TEST_P(PLYFile, IsReadOrRefusedOnOneLine)
{
  const PLYMutant& m = GetParam();
  TempDir dir;
  const std::string path = dir.filePath("part.ply").toStdString();
  vtkNew<vtkPLYWriter> writer;
  writer->SetInputData(nori::test::makeDataset("vtp"));
  writer->SetFileName(path.c_str());
  if (m.Format == 0)
  {
    writer->SetFileTypeToASCII();
  }
  else
  {
    writer->SetFileTypeToBinary();
    if (m.Format == 1)
    {
      writer->SetDataByteOrderToLittleEndian();
    }
    else
    {
      writer->SetDataByteOrderToBigEndian();
    }
  }
  ASSERT_EQ(writer->Write(), 1);
  if (m.Mutate)
  {
    mutateFile(path, m.Mutate);
    ASSERT_FALSE(HasFatalFailure());
  }
  const Outcome outcome = readInChild(path, dir);
  expectOutcome(outcome, path, m.Refusal);
  if (!m.Refusal)
  {
    EXPECT_EQ(outcome.Points, m.Points);
    EXPECT_EQ(outcome.Cells, m.Cells);
  }
}

const PLYMutant plyMutants[] = {
  { "ascii", 0, nullptr, nullptr },
  { "binary_little_endian", 1, nullptr, nullptr },
  { "binary_big_endian", 2, nullptr, nullptr },
  // The first face's line "3 0 1 2" is read as vertex 18.
  { "ascii_one_vertex_more", 0, replaceFirst("element vertex 18", "element vertex 19"),
    "vertex 18 has more values than its 3" },
  // The 19th vertex takes 12 of the first face's 13 bytes; its last byte (the high byte of a
  // small little-endian index, 0) then reads as a face of no corners, and the five faces after
  // it fit the header exactly: data that fits the header is read as the header says.
  { "little_endian_one_vertex_more", 1, replaceFirst("element vertex 18", "element vertex 19"),
    nullptr, 19, 6 },
  // Big-endian, the first face's last byte (2) reads as a count of two corners taken from the
  // next face's count and first index bytes: 0x03000000, no vertex.
  { "big_endian_one_vertex_more", 2, replaceFirst("element vertex 18", "element vertex 19"),
    "names vertex 50331648 of 19" },
  // The last vertex's line "10 1.5 0" is read as face 0, whose first corner is then "1.5".
  { "ascii_one_vertex_less", 0, replaceFirst("element vertex 18", "element vertex 17"),
    "face 0 names vertex 1.5 of 17" },
  { "ascii_one_face_more", 0, replaceFirst("element face 6", "element face 7"),
    "file ends inside element face (row 6 of 7)" },
  { "little_endian_one_face_more", 1, replaceFirst("element face 6", "element face 7"),
    "data ends inside face 6" },
  { "big_endian_one_face_less", 2, replaceFirst("element face 6", "element face 5"),
    "13 bytes after the last element" },
  { "ascii_face_list_renamed", 0, replaceFirst("vertex_indices", "vertex_list"), "vertex_indices" },
  { "little_endian_face_list_renamed", 1, replaceFirst("vertex_indices", "corners"),
    "vertex_indices" },
  { "no_faces_and_no_face_list", 0,
    [](std::string& text)
    {
      replaceFirst("element face 6", "element face 0")(text);
      replaceFirst("property list uchar int vertex_indices", "property uchar intensity")(text);
      // The body keeps its 18 vertex rows and loses the face rows.
      std::size_t at = text.find("end_header\n") + 11;
      for (int row = 0; row < 18; ++row)
      {
        at = text.find('\n', at) + 1;
      }
      text.erase(at);
    },
    "face element has no vertex_indices list" },
  { "ascii_face_list_vertex_index", 0, replaceFirst("vertex_indices", "vertex_index"), nullptr },
  // VTK's reader reads rows as C strings of at most 4095 bytes.
  { "ascii_nul_in_a_row", 0, replaceFirst("\n0 0 ", std::string("\n0\0 0 ", 7)),
    "vertex 0 holds a NUL byte" },
  // A vertical tab is no separator to VTK's reader: "0\v0" is one value, and the row is short.
  { "ascii_vertical_tab_between_values", 0, replaceFirst("\n0 0 ", "\n0\v0 "),
    "vertex 0 has fewer values than its properties" },
  { "ascii_row_longer_than_a_line", 0,
    replaceFirst("\n0 0 ", "\n0 " + std::string(5000, ' ') + "0 "),
    "vertex 0 is longer than 4093 bytes" },
  // VTK's reader ends the header at a line whose first word is end_header, nowhere else.
  { "end_header_glued_to_a_byte", 1, replaceFirst("end_header\n", "end_header?\n"),
    "no end_header line" },
  { "end_header_in_a_comment", 2,
    replaceFirst("comment VTK generated PLY File", "comment end_header"), nullptr },
  // VTK's reader rewrites "vertex_index" in every text line to "vertex_indices" and cuts the
  // line after it.
  { "ascii_vertex_index_inside_a_row", 0, replaceFirst("\n0 0 ", "\n0vertex_index 0 "),
    "vertex 0 holds vertex_index" },
  { "vertex_index_before_more_header_text", 1,
    replaceFirst("property float x", "property float vertex_index_x"), "text after vertex_index" },
  // VTK's reader takes each header line's words from that line alone.
  { "property_words_on_the_next_line", 2, replaceFirst("property float y", "property\nfloat y"),
    "line 7: property needs a type and a name" },
  { "empty_header_line", 0, replaceFirst("element face", "\nelement face"),
    "line 9: empty header line" },
  { "control_byte_in_the_header", 1, replaceFirst("element face", "element\vface"),
    "control byte \\x0B in the header" },
  { "ascii_list_count_float", 0, replaceFirst("list uchar int", "list float int"),
    "not an integer" },
  { "ascii_list_items_short", 1, replaceFirst("list uchar int", "list uchar short"), "face" },
  { "ascii_property_type_unknown", 0, replaceFirst("property float y", "property real y"),
    "unknown type" },
  { "ascii_no_z", 0, replaceFirst("property float z", "property float w"), "x, y and z" },
  { "ascii_vertex_coordinate_is_a_list", 0,
    replaceFirst("property float x", "property list uchar float x"), "x" },
};

INSTANTIATE_TEST_SUITE_P(Mutants, PLYFile, ::testing::ValuesIn(plyMutants),
  [](const ::testing::TestParamInfo<PLYMutant>& info) { return std::string(info.param.Name); });

// Every PLY or OBJ part the mesh fuzz target found to crash VTK's readers
// (tests/data/dataset/fuzz-mesh), replayed: refused on one line, in a child that survives.
std::vector<std::string> meshFindings()
{
  std::vector<std::string> files;
  const QDir dir(QString(NORI_TEST_DATA_DIR) + "/dataset/fuzz-mesh");
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
  {
    files.push_back(dir.filePath(name).toStdString());
  }
  return files;
}

class MeshFuzzFinding : public ::testing::TestWithParam<std::string>
{
};

TEST_P(MeshFuzzFinding, IsRefusedOnOneLine)
{
  TempDir dir;
  const std::string path = GetParam();
  const Outcome outcome = readInChild(path, dir);
  ASSERT_EQ(outcome.Child, "exit 0");
  EXPECT_EQ(outcome.Stderr, "");
  EXPECT_FALSE(outcome.Read);
  EXPECT_EQ(outcome.Message.rfind(path + ": ", 0), 0u) << outcome.Message;
  EXPECT_TRUE(nori::test::isPrintableLine(outcome.Message)) << outcome.Message;
}

INSTANTIATE_TEST_SUITE_P(Findings, MeshFuzzFinding, ::testing::ValuesIn(meshFindings()),
  [](const ::testing::TestParamInfo<std::string>& info)
  {
    std::string label = QFileInfo(QString::fromStdString(info.param)).fileName().toStdString();
    for (char& c : label)
    {
      c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return label;
  });

TEST(MeshFuzzFindings, ThereAreSome)
{
  EXPECT_FALSE(meshFindings().empty()) << "tests/data/dataset/fuzz-mesh is empty or missing";
}

} // namespace

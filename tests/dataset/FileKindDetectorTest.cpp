// How every host tells the kinds of file apart from their content (the name only as a hint), and
// how it checks the input before that.
#include "FileKindDetector.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using nori::FileKind;
using nori::FileKindDetector;
using Container = nori::FileKindDetector::Container;
using nori::test::TempDir;

// A binary STL: 80-byte header, little-endian triangle count, 50 bytes per triangle; EXTRA
// bytes appended make the size disagree with the count.
QByteArray binaryStl(std::uint32_t triangles, int extra = 0)
{
  QByteArray bytes(80, 'h');
  for (int i = 0; i < 4; ++i)
  {
    bytes.append(static_cast<char>((triangles >> (8 * i)) & 0xff));
  }
  bytes.append(QByteArray(static_cast<int>(50 * triangles) + extra, '\x01'));
  return bytes;
}

// A pattern header longer than the bytes the detection reads.
QByteArray widePattern()
{
  QByteArray header = "Theta";
  for (int i = 0; header.size() < 80 * 1024; ++i)
  {
    header += ",Phi=" + QByteArray::number(i * 0.01, 'f', 2);
  }
  return header + "\n0,1\n";
}

struct KindCase
{
  const char* name;
  const char* file;
  QByteArray content;
  FileKind expected;
  const char* errorTail; // for Unknown: how the error text ends
  // What the content shows of how a dataset or part is stored; None for the other kinds and for
  // files known by their name only.
  FileKindDetector::Container container = FileKindDetector::Container::None;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
  *os << c.name;
}

class DetectFileKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(DetectFileKind, FromTheContent)
{
  const KindCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.writeStd(c.file, c.content);
  std::string error;
  EXPECT_EQ(FileKindDetector::Detect(path, error), c.expected)
    << FileKindDetector::Name(FileKindDetector::Detect(path, error));
  if (c.expected == FileKind::Unknown)
  {
    const std::string head = path + ": unsupported file: not a result file, a pattern table, a "
                                    "Smith chart data file, a VTK dataset file, a mesh, an STL "
                                    "file, a network parameter file, a NEC-2 output, an openEMS "
                                    "far field or an openEMS port signal";
    EXPECT_EQ(error, head + c.errorTail);
  }
  // The same judgement on the bytes in memory, as DatasetFileReader makes it.
  FileKindDetector::Container container = FileKindDetector::Container::OBJ;
  std::string bufferError;
  EXPECT_EQ(
    FileKindDetector::DetectBuffer(c.content.constData(),
      static_cast<std::size_t>(c.content.size()), c.content.size(), path, bufferError, &container),
    c.expected);
  EXPECT_EQ(container, c.container);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DetectFileKind,
  ::testing::Values(KindCase{ "legacy_vtk", "model.dat", "# vtk DataFile Version 3.0\nx\nASCII\n",
                      FileKind::VTKDataset, "", Container::LegacyVTK },
    // VTK's legacy readers take the first line in exactly this case; in another it is no legacy
    // content, and only a .vtk name still sends the file to the reader that refuses it.
    KindCase{ "legacy_line_in_other_case", "model.txt", "# VTK DATAFILE VERSION 2.0\nx\nASCII\n",
      FileKind::Unknown, " (--kind names the kind)" },
    KindCase{ "legacy_line_in_other_case_named_vtk", "model.vtk",
      "# vtk datafile version 2.0\nx\nASCII\n", FileKind::VTKDataset, "" },
    KindCase{ "xml_vtk", "model.dat", "<?xml version=\"1.0\"?>\n<VTKFile type=\"PImageData\">\n",
      FileKind::VTKDataset, "", Container::XMLVTK },
    KindCase{ "ply", "part.bin", "ply\nformat binary_little_endian 1.0\n", FileKind::Mesh, "",
      Container::PLY },
    KindCase{ "obj", "part.txt", "# part\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", FileKind::Mesh, "",
      Container::OBJ },
    KindCase{ "binary_stl_any_name", "part.bin", binaryStl(3), FileKind::STL, "", Container::STL },
    KindCase{ "binary_size_disagrees", "part.bin", binaryStl(3, 7), FileKind::Unknown,
      " (binary data; --kind names the kind)" },
    KindCase{ "ascii_stl", "part.txt", "  solid cube\n facet normal 0 0 1\n", FileKind::STL, "",
      Container::STL },
    KindCase{ "solid_word_only", "notes.txt", "solid ground\nno triangles here\n",
      FileKind::Unknown, " (--kind names the kind)" },
    KindCase{ "stl_by_name", "broken.STL", "whatever", FileKind::STL, "" },
    KindCase{ "result", "sweep.csv", "Freq || GHz || KEY,Gain || dB || VALUE\n1,2\n",
      FileKind::Result, "" },
    KindCase{ "result_bad_type_still_result", "sweep.csv", "Freq || GHz || KEY,Gain || dB\n1,2\n",
      FileKind::Result, "" },
    KindCase{ "pattern", "p.csv", "Theta,Phi=0,Phi=90\n0,1,2\n", FileKind::Pattern, "" },
    KindCase{
      "pattern_crlf", "p.csv", "Theta,Phi=0,Phi=-90.5\r\n0,1,2\r\n", FileKind::Pattern, "" },
    KindCase{ "pattern_wider_than_the_head", "wide.csv", widePattern(), FileKind::Pattern, "" },
    // A phi title may carry a unit after its number; the same rule as the pattern classes.
    KindCase{ "pattern_phi_with_unit", "p.csv", "Theta,Phi=0deg,Phi=15deg,Phi=30deg\n0,1,2,3\n",
      FileKind::Pattern, "" },
    KindCase{
      "pattern_spaced_titles", "p.csv", "Theta,Phi = 0,Phi = 90\n0,1,2\n", FileKind::Pattern, "" },
    KindCase{ "phi_title_twice_split", "p.csv", "Theta,Phi=0=1\n0,1\n", FileKind::Unknown,
      " (--kind names the kind)" },
    // The content decides before the name.
    KindCase{ "pattern_named_like_a_dataset", "model.vtk", "Theta,Phi=0,Phi=90\n0,1,2\n",
      FileKind::Pattern, "" },
    KindCase{ "result_named_like_a_network", "sweep.s2p",
      "Freq || GHz || KEY,Gain || dB || VALUE\n1,2\n", FileKind::Result, "" },
    // Content of no kind: the name is the hint, and the reader then says what is wrong.
    KindCase{ "dataset_by_name", "broken.VTU", "not xml at all\n", FileKind::VTKDataset, "" },
    KindCase{ "binary_mesh_by_name", "broken.ply", QByteArray("\0\1\2\3", 4), FileKind::Mesh, "" },
    KindCase{ "phi_not_a_number", "p.csv", "Theta,Phi=north\n0,1\n", FileKind::Unknown,
      " (--kind names the kind)" },
    KindCase{ "smith", "s.csv", "f,re,im\n1,0.5,-0.2\n2,0.1,0.3\n", FileKind::Smith, "" },
    KindCase{ "outside_the_unit_circle", "s.csv", "f,x,y\n1,3,4\n", FileKind::Unknown,
      " (--kind names the kind)" },
    KindCase{ "two_columns", "t.csv", "a,b\n1,2\n", FileKind::Unknown, " (--kind names the kind)" },
    KindCase{ "blank_lines", "b.txt", "\n\n  \n", FileKind::Unknown, " (no text lines)" },
    // Network files by extension, whatever they hold, or by their first line that is no comment.
    KindCase{ "network_by_extension", "filter.S2P", "garbage", FileKind::Network, "" },
    KindCase{ "network_many_ports", "bus.s16p", "! x\n", FileKind::Network, "" },
    KindCase{ "nec_output", "run.txt",
      "\n                               ____\n"
      "                              |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n",
      FileKind::NecOutput, "" },
    KindCase{ "nec_banner_late", "run.out",
      QByteArray(30, '\n') + "  CM x\n" + "  NUMERICAL ELECTROMAGNETICS CODE\n",
      FileKind::NecOutput, "" },
    KindCase{ "port_voltage", "signal.txt",
      "% time-domain voltage integration by openEMS v0.0.35\n% start\n% stop\n% t/s\tvoltage\n"
      "0\t0\n",
      FileKind::PortSignal, "" },
    KindCase{ "port_current", "port_it_2", "% time-domain current integration by openEMS\n",
      FileKind::PortSignal, "" },
    KindCase{ "port_by_name", "port_ut_3", "garbage", FileKind::PortSignal, "" },
    KindCase{ "hdf5_of_another_kind", "x.h5",
      QByteArray("\x89HDF\r\n\x1a\n", 8) + QByteArray(64, '\0'), FileKind::Unknown,
      " (binary data; --kind names the kind)" },
    KindCase{ "network_option_line", "load.txt", "! measured\n\n# MHz S RI R 75\n100 0.1 0.2\n",
      FileKind::Network, "" },
    KindCase{ "network_bare_option_line", "load.txt", "#\n1 0.5 0\n", FileKind::Network, "" },
    KindCase{ "network_version_two", "net.dat", "! c\n[Version] 2.0\n# GHz S MA R 50\n",
      FileKind::Network, "" },
    KindCase{ "hash_line_of_other_words", "notes.txt", "# my notes\nx,y,z\n1,0.1,0.1\n",
      FileKind::Unknown, " (--kind names the kind)" },
    KindCase{ "not_a_port_extension", "x.sxp", "a,b\n1,2\n", FileKind::Unknown,
      " (--kind names the kind)" }),
  [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(CheckInputFile, NamesTheReason)
{
  TempDir dir;
  std::string error;
  const std::string missing = dir.filePath("missing.csv").toStdString();
  EXPECT_FALSE(FileKindDetector::CheckInputFile(missing, error));
  EXPECT_EQ(error, "no such file: " + missing);

  EXPECT_FALSE(FileKindDetector::CheckInputFile(dir.path().toStdString(), error));
  EXPECT_EQ(error, dir.path().toStdString() + " is a directory, not a file");

  const std::string empty = dir.writeStd("empty.csv", "");
  EXPECT_FALSE(FileKindDetector::CheckInputFile(empty, error));
  EXPECT_EQ(error, empty + " is empty");

  error.clear();
  EXPECT_TRUE(FileKindDetector::CheckInputFile(dir.writeStd("a.csv", "x"), error));
  EXPECT_EQ(error, "");
}

TEST(FileKindNames, RoundTrip)
{
  for (FileKind kind : { FileKind::Result, FileKind::Pattern, FileKind::Smith, FileKind::VTKDataset,
         FileKind::Mesh, FileKind::STL, FileKind::Network })
  {
    EXPECT_EQ(FileKindDetector::FromName(FileKindDetector::Name(kind)), kind);
  }
  EXPECT_EQ(FileKindDetector::FromName("unknown"), FileKind::Unknown);
  EXPECT_EQ(FileKindDetector::FromName("VTK"), FileKind::Unknown);
}

} // namespace

namespace
{
// Every kind once in the dialog, between the whole set and all files, each with its patterns.
TEST(FileKindDialogFilters, OnePerKindAfterAllSupported)
{
  const std::vector<std::string> filters = FileKindDetector::DialogFilters();
  const auto& kinds = FileKindDetector::Kinds();
  ASSERT_EQ(filters.size(), kinds.size() + 2);
  EXPECT_EQ(filters.back(), "All files (*)");
  ASSERT_EQ(filters.front().rfind("All supported files (", 0), 0u) << filters.front();
  for (size_t k = 0; k < kinds.size(); ++k)
  {
    const std::string& filter = filters[k + 1];
    EXPECT_EQ(filter.rfind(kinds[k].DisplayName + " (", 0), 0u) << filter;
    for (const std::string& pattern : kinds[k].Patterns)
    {
      EXPECT_NE(filter.find(pattern), std::string::npos) << filter << " lacks " << pattern;
      EXPECT_NE(filters.front().find(pattern), std::string::npos) << pattern;
    }
  }
  // The files a user opens most, which the first filter must not hide.
  for (const char* pattern :
    { "*.csv", "*.vtk", "*.vtu", "*.vtr", "*.vtm", "*.stl", "*.ply", "*.obj", "*.s[0-9]p" })
  {
    EXPECT_NE(filters.front().find(pattern), std::string::npos) << pattern;
  }
}

// A name matching a hint pattern of a kind, on content of no kind, is detected as that kind: the
// dialog's list and the detection's hints are one list.
TEST(FileKindDialogFilters, HintPatternsDetectTheirKind)
{
  TempDir dir;
  int hints = 0;
  for (const FileKindDetector::KindInfo& info : FileKindDetector::Kinds())
  {
    if (!info.NameIsHint)
    {
      continue;
    }
    for (std::string name : info.Patterns)
    {
      for (size_t at = name.find("[0-9]"); at != std::string::npos; at = name.find("[0-9]"))
      {
        name.replace(at, 5, "2");
      }
      name.replace(name.find('*'), 1, "sample");
      std::string error;
      const std::string path = dir.writeStd(QString::fromStdString(name), "?\n");
      EXPECT_EQ(FileKindDetector::Detect(path, error), info.Kind) << name << ": " << error;
      ++hints;
    }
  }
  EXPECT_GT(hints, 0);
}
} // namespace

namespace
{

// The far field openEMS writes is told by its groups, from the file or from the whole file in
// memory.
TEST(DetectFileKindSolvers, OpenEmsFarFieldFromItsGroups)
{
  const std::string path = std::string(NORI_SOURCE_DIR) + "/data/solvers/patch/nf2ff.h5";
  std::string error;
  EXPECT_EQ(FileKindDetector::Detect(path, error), FileKind::FarField) << error;
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(FileKindDetector::DetectBuffer(bytes.constData(), static_cast<size_t>(bytes.size()),
              bytes.size(), "/nonexistent/nf2ff.h5", error),
    FileKind::FarField)
    << error;
  // The bytes decide when they are the whole file, whatever a file of that name holds.
  TempDir dir;
  const std::string other = dir.writeStd("other.h5", "Theta,Phi=0,Phi=90\n0,1,2\n");
  EXPECT_EQ(FileKindDetector::DetectBuffer(
              bytes.constData(), static_cast<size_t>(bytes.size()), bytes.size(), other, error),
    FileKind::FarField)
    << error;
  // Cut short, it is not a file HDF5 opens.
  const std::string cut = dir.writeStd("cut.h5", bytes.left(4096));
  EXPECT_EQ(FileKindDetector::Detect(cut, error), FileKind::Unknown);
}

} // namespace

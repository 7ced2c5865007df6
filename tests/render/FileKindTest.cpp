// How nori-render tells the kinds of file apart from their first bytes, and how it checks the
// input before that.
#include "FileKind.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using nori::app::FileKind;
using nori::test::TempDir;

// A binary STL: 80-byte header, little-endian triangle count, 50 bytes per triangle; EXTRA
// bytes appended make the size disagree with the count.
QByteArray binaryStl(std::uint32_t triangles, int extra = 0)
{
  // The header is 80 times 'h', so it offers no text such as "solid"; the count and the size have
  // to agree for the kind to show.
  QByteArray bytes(80, 'h');
  // Shifting puts the lowest byte first whatever the host's byte order: 3 triangles become 03 00
  // 00 00.
  for (int i = 0; i < 4; ++i)
  {
    bytes.append(static_cast<char>((triangles >> (8 * i)) & 0xff));
  }
  // For 3 triangles the body is 150 bytes and the whole file 80 + 4 + 150 = 234. With EXTRA 7 it
  // is 241 bytes while the count still says 3.
  bytes.append(QByteArray(static_cast<int>(50 * triangles) + extra, '\x01'));
  return bytes;
}

// A pattern header longer than the bytes the detection reads.
QByteArray widePattern()
{
  QByteArray header = "Theta";
  // The loop ends on the header's size, not on the number of columns, so the first line break
  // comes only after at least 81920 bytes.
  for (int i = 0; header.size() < 80 * 1024; ++i)
  {
    // Two decimals keep the angles distinct: Phi=0.00, Phi=0.01, Phi=0.02 and so on.
    header += ",Phi=" + QByteArray::number(i * 0.01, 'f', 2);
  }
  // The data row has just two values, far fewer than the header has columns; the case asks for the
  // kind only, not for a readable table.
  return header + "\n0,1\n";
}

// One row of the table below: a file to write and the kind its detection must give.
struct KindCase
{
  // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Written under exactly this name, since in some cases the extension decides: broken.STL and
  // filter.S2P hold text that says nothing of their kind.
  const char* file;
  QByteArray content;
  FileKind expected;
  // Not compared for the other kinds, whose rows leave it empty.
  const char* errorTail; // for Unknown: how the error text ends
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KindCase; without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
  *os << c.name;
}

class DetectFileKind : public ::testing::TestWithParam<KindCase>
{
};

// Writes the case's content into a fresh directory, detects its kind from the path and, where
// Unknown is expected, compares the complete error text as well.
TEST_P(DetectFileKind, FromTheContent)
{
  const KindCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.writeStd(c.file, c.content);
  std::string error;
  // The streamed call runs only when the comparison fails, to name the kind that was found
  // instead.
  EXPECT_EQ(nori::app::detectFileKind(path, error), c.expected)
    << nori::app::fileKindName(nori::app::detectFileKind(path, error));
  if (c.expected == FileKind::Unknown)
  {
    // The message starts with the path just as it was passed and lists the supported kinds, so a
    // change to that list in the message has to be made here too.
    const std::string head = path + ": unsupported file: not a result file, a pattern table, a "
                                    "Smith chart data file, a VTK dataset file, a mesh, an STL "
                                    "file or a network parameter file";
    EXPECT_EQ(error, head + c.errorTail);
  }
}

// Many rows pair a kind with a near miss: binaryStl(3) against the same bytes plus 7, "solid cube"
// followed by a facet against "solid ground", or a point at 0.5,-0.2 inside the unit circle
// against 3,4 at distance 5.
INSTANTIATE_TEST_SUITE_P(Kinds, DetectFileKind,
  ::testing::Values(KindCase{ "legacy_vtk", "model.dat", "# vtk DataFile Version 3.0\nx\nASCII\n",
                      FileKind::VTKDataset, "" },
    KindCase{ "xml_vtk", "model.dat", "<?xml version=\"1.0\"?>\n<VTKFile type=\"PImageData\">\n",
      FileKind::VTKDataset, "" },
    KindCase{ "ply", "part.bin", "ply\nformat binary_little_endian 1.0\n", FileKind::Mesh, "" },
    KindCase{
      "obj", "part.txt", "# part\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", FileKind::Mesh, "" },
    KindCase{ "binary_stl_any_name", "part.bin", binaryStl(3), FileKind::STL, "" },
    KindCase{ "binary_size_disagrees", "part.bin", binaryStl(3, 7), FileKind::Unknown,
      " (binary data; --kind names the kind)" },
    KindCase{ "ascii_stl", "part.txt", "  solid cube\n facet normal 0 0 1\n", FileKind::STL, "" },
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

// The three refusals share one error string that is not cleared between them, so each call must
// replace the text of the call before it.
TEST(CheckInputFile, NamesTheReason)
{
  TempDir dir;
  std::string error;
  const std::string missing = dir.filePath("missing.csv").toStdString();
  EXPECT_FALSE(nori::app::checkInputFile(missing, error));
  EXPECT_EQ(error, "no such file: " + missing);

  // The temporary directory itself serves as the path that exists but is no file.
  EXPECT_FALSE(nori::app::checkInputFile(dir.path().toStdString(), error));
  EXPECT_EQ(error, dir.path().toStdString() + " is a directory, not a file");

  const std::string empty = dir.writeStd("empty.csv", "");
  EXPECT_FALSE(nori::app::checkInputFile(empty, error));
  EXPECT_EQ(error, empty + " is empty");

  // Cleared so that the last check proves success leaves no text; the message about the empty file
  // would otherwise still be there.
  error.clear();
  EXPECT_TRUE(nori::app::checkInputFile(dir.writeStd("a.csv", "x"), error));
  EXPECT_EQ(error, "");
}

TEST(FileKindNames, RoundTrip)
{
  // The list is written by hand: a new kind is covered only once it is added here. Unknown is left
  // out, as it is the answer for names that match no kind.
  for (FileKind kind : { FileKind::Result, FileKind::Pattern, FileKind::Smith, FileKind::VTKDataset,
         FileKind::Mesh, FileKind::STL, FileKind::Network })
  {
    EXPECT_EQ(nori::app::fileKindFromName(nori::app::fileKindName(kind)), kind);
  }
  // Neither word selects a kind, not even "VTK", though a VTK dataset kind exists.
  EXPECT_EQ(nori::app::fileKindFromName("unknown"), FileKind::Unknown);
  EXPECT_EQ(nori::app::fileKindFromName("VTK"), FileKind::Unknown);
}

} // namespace

/*
 * Runs the nori-info executable as a child process, on files the tests write or on the sample
 * files, and compares its exit code, standard output and standard error with what those files
 * hold. Tests of accepted files mostly go through json(), which calls runInfo() and returns the
 * parsed object. Tests of refused files, of the command line and of the plain table call runInfo()
 * directly, since they need the raw text or a nonzero exit code. Expected values come from the
 * fixtures' formulas, from a small separate reader of version 1 network files, or from literals.
 * Written files live in a TempDir local to the test, so no test depends on another.
 */
#include "TempDir.h"
#include "ToolRun.h"
#include "XMLDatasetFixtures.h"

#include <vtkDataSetWriter.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkPLYWriter.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using nori::test::TempDir;

namespace
{

using RunResult = nori::test::ToolRun;

// Runs nori-info without any display, as on a server.
RunResult runInfo(const QStringList& args)
{
  // This is a copy, so the removals reach the child process and leave the test's own environment
  // as it was.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Both variables go: with either one left, a toolkit could still find a display through X11 or
  // Wayland.
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  return nori::test::runTool(QStringLiteral(NORI_INFO_EXECUTABLE), args, &environment);
}

// Runs nori-info with --json on PATH and returns the object it printed. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value. After a failure the caller
// therefore goes on, with an empty object if the output did not parse, and its own checks fail as
// well.
QJsonObject json(const std::string& path)
{
  const RunResult run = runInfo({ QString::fromStdString(path), "--json" });
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  QJsonParseError parse;
  // The whole of standard output is parsed as one document, so a stray line before or after the
  // JSON is a parse error here.
  const QJsonDocument document =
    QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &parse);
  EXPECT_EQ(parse.error, QJsonParseError::NoError) << run.out;
  EXPECT_TRUE(document.isObject()) << run.out;
  return document.object();
}

// One expected entry of an array list. For an array with several components the range is that of
// the magnitude, as for E below.
struct ArrayWanted
{
  const char* Name;
  int Components;
  int Tuples;
  // When false, the "range" key must be absent altogether, and Min and Max are not read.
  bool HasRange;
  double Min;
  double Max;
};

// Compares a JSON array list with WANTED position by position, so the order of the arrays counts
// too. An ASSERT that fails in here leaves only this helper, and the calling test continues.
void expectArrays(
  const QJsonValue& value, const std::vector<ArrayWanted>& wanted, const std::string& what)
{
  ASSERT_TRUE(value.isArray()) << what;
  const QJsonArray list = value.toArray();
  // Fatal, because the loop below indexes WANTED with positions of the list.
  ASSERT_EQ(list.size(), static_cast<int>(wanted.size())) << what;
  for (int i = 0; i < list.size(); ++i)
  {
    const QJsonObject a = list[i].toObject();
    const ArrayWanted& w = wanted[static_cast<std::size_t>(i)];
    EXPECT_EQ(a["name"].toString().toStdString(), w.Name) << what << " " << i;
    EXPECT_EQ(a["components"].toInt(), w.Components) << what << " " << w.Name;
    EXPECT_EQ(a["tuples"].toInt(), w.Tuples) << what << " " << w.Name;
    EXPECT_EQ(a.contains("range"), w.HasRange) << what << " " << w.Name;
    if (w.HasRange)
    {
      const QJsonArray range = a["range"].toArray();
      ASSERT_EQ(range.size(), 2);
      // The 1 + |wanted| makes the tolerance relative for large values and keeps it above zero for
      // small ones: about 3.4e-6 for -2.375, about 2400 for 2.4e9.
      EXPECT_NEAR(range[0].toDouble(), w.Min, 1e-6 * (1 + std::fabs(w.Min))) << w.Name;
      EXPECT_NEAR(range[1].toDouble(), w.Max, 1e-6 * (1 + std::fabs(w.Max))) << w.Name;
    }
  }
}

// The rectilinear fixture: x in {0, 0.5, 1.5, 3.5}, y in {-1, 0, 2}, z in {0, 0.75}.
// potential = x + 2y - z/2: least at (0, -1, 0.75), -2.375; most at (3.5, 2, 0), 7.5.
// |E| = |(y, -x, z/4 + 1)|: least 1 at the origin; most at (3.5, 2, 0.75),
// sqrt(4 + 12.25 + 1.1875^2). cx, the cell centre's x: 0.25 to 2.5; material = floor(x0 + y0) % 7
// over the cells' lower corners: floor(0 - 1) % 7 = -1 up to floor(1.5 + 0) = 1.
const std::vector<ArrayWanted> rectilinearPointArrays = { { "potential", 1, 24, true, -2.375, 7.5 },
  { "E", 3, 24, true, 1, std::sqrt(4 + 12.25 + 1.1875 * 1.1875) } };
const std::vector<ArrayWanted> rectilinearCellArrays = { { "material", 1, 6, true, -1, 1 },
  { "cx", 1, 6, true, 0.25, 2.5 } };
// The solver entry is expected without a range, so its two zeros are only placeholders.
const std::vector<ArrayWanted> fieldArrays = { { "frequency", 1, 2, true, 2.4e9, 5.8e9 },
  { "solver", 1, 1, false, 0, 0 } };

} // namespace

// The rectilinear fixture is written through VTK's XML writer and summarised by the tool. The
// point count is 4 x 3 x 2 = 24, and the array lists must match the tables above in order, size
// and range.
TEST(NoriInfo, XMLDatasetFieldByField)
{
  TempDir dir;
  const std::string path = dir.filePath("grid.vtr").toStdString();
  ASSERT_TRUE(
    nori::test::writeXML(nori::test::makeDataset("vtr"), "vtr", path, nori::test::XMLEncodings[6]));
  const QJsonObject info = json(path);
  EXPECT_EQ(info["kind"].toString(), "vtk");
  EXPECT_EQ(info["format"].toString(), "xml");
  EXPECT_EQ(info["dataset"].toString(), "vtkRectilinearGrid");
  EXPECT_EQ(info["points"].toInt(), 24);
  EXPECT_EQ(info["cells"].toInt(), 6);
  expectArrays(info["point_arrays"], rectilinearPointArrays, "point arrays");
  expectArrays(info["cell_arrays"], rectilinearCellArrays, "cell arrays");
  expectArrays(info["field_arrays"], fieldArrays, "field arrays");
}

// Takes three files in turn: a legacy .vtk, a partitioned .pvtu and a .ply mesh. The legacy file
// holds the same grid as the XML test, so the same point array table applies to it.
TEST(NoriInfo, LegacyPartitionedAndMeshFiles)
{
  TempDir dir;
  vtkSmartPointer<vtkDataSet> grid = nori::test::makeDataset("vtr");
  const std::string legacy = dir.filePath("grid.vtk").toStdString();
  vtkNew<vtkDataSetWriter> legacyWriter;
  legacyWriter->SetInputData(grid);
  legacyWriter->SetFileName(legacy.c_str());
  // Write() returns 1 on success. Stopping here keeps a failed write from showing up later as a
  // fault of nori-info.
  ASSERT_EQ(legacyWriter->Write(), 1);
  QJsonObject info = json(legacy);
  EXPECT_EQ(info["kind"].toString(), "vtk");
  EXPECT_EQ(info["format"].toString(), "legacy");
  EXPECT_EQ(info["dataset"].toString(), "vtkRectilinearGrid");
  expectArrays(info["point_arrays"], rectilinearPointArrays, "legacy point arrays");

  // Six disjoint cells in two pieces: 36 points (unused ones kept per piece by VTK's split).
  vtkSmartPointer<vtkDataSet> cells = nori::test::makeDataset("vtu");
  const std::string parted = dir.filePath("cells.pvtu").toStdString();
  vtkSmartPointer<vtkXMLWriter> writer = nori::test::makeWriter("vtu", true);
  nori::test::configureWriter(writer, nori::test::XMLEncodings[7]);
  // The base vtkXMLWriter has no piece settings, hence the casts. The end piece is inclusive, so
  // this one process writes pieces 0 and 1, both halves of the file.
  vtkXMLPDataObjectWriter::SafeDownCast(writer)->SetNumberOfPieces(2);
  vtkXMLPDataObjectWriter::SafeDownCast(writer)->SetStartPiece(0);
  vtkXMLPDataObjectWriter::SafeDownCast(writer)->SetEndPiece(1);
  // The writer asks for one piece at a time, and this filter answers by extracting that share of
  // the cells from the whole grid.
  vtkNew<vtkExtractUnstructuredGridPiece> split;
  split->SetInputData(cells);
  writer->SetInputConnection(split->GetOutputPort());
  writer->SetFileName(parted.c_str());
  ASSERT_EQ(writer->Write(), 1);
  info = json(parted);
  EXPECT_EQ(info["kind"].toString(), "vtk");
  EXPECT_EQ(info["format"].toString(), "partitioned");
  EXPECT_EQ(info["dataset"].toString(), "vtkUnstructuredGrid");
  EXPECT_EQ(info["cells"].toInt(), 6);
  // cx over the six cells at x = 2c: centres 0.5, 2.5, ..., 10.5.
  const QJsonArray cellArrays = info["cell_arrays"].toArray();
  ASSERT_EQ(cellArrays.size(), 2);
  // Entry 1 is cx, listed after material. Its last centre is 2 * 5 + 0.5 = 10.5. Both bounds are
  // exact in binary, so plain equality is enough.
  EXPECT_EQ(cellArrays[1].toObject()["range"].toArray()[0].toDouble(), 0.5);
  EXPECT_EQ(cellArrays[1].toObject()["range"].toArray()[1].toDouble(), 10.5);

  const std::string ply = dir.filePath("part.ply").toStdString();
  vtkNew<vtkPLYWriter> plyWriter;
  plyWriter->SetInputData(nori::test::makeDataset("vtp"));
  plyWriter->SetFileName(ply.c_str());
  ASSERT_EQ(plyWriter->Write(), 1);
  info = json(ply);
  EXPECT_EQ(info["kind"].toString(), "mesh");
  EXPECT_EQ(info["format"].toString(), "ply");
  EXPECT_EQ(info["points"].toInt(), 18);
  EXPECT_EQ(info["cells"].toInt(), 6);
}

// The three .csv samples must come out as three different kinds (smith, result and pattern), so
// the extension alone cannot decide the kind.
TEST(NoriInfo, OtherKindsPrintTheirOwnSummary)
{
  QJsonObject info = json(NORI_SAMPLE_DIR "/sample_part.stl");
  EXPECT_EQ(info["kind"].toString(), "stl");
  EXPECT_EQ(info["dataset"].toString(), "vtkPolyData");
  EXPECT_GT(info["cells"].toInt(), 0);

  info = json(NORI_SAMPLE_DIR "/smith_resonant_load.csv");
  EXPECT_EQ(info["kind"].toString(), "smith");
  EXPECT_EQ(info["rows"].toInt(), 41);

  info = json(NORI_SAMPLE_DIR "/sweep_sample.csv");
  EXPECT_EQ(info["kind"].toString(), "result");
  const QJsonArray keys = info["keys"].toArray();
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(keys[0].toObject()["name"].toString(), "Freq");
  EXPECT_EQ(keys[0].toObject()["unit"].toString(), "GHz");

  info = json(NORI_SAMPLE_DIR "/pattern_patch.csv");
  EXPECT_EQ(info["kind"].toString(), "pattern");
  EXPECT_EQ(info["phi"].toArray()[1].toDouble(), 5);
}

// The solvers' outputs: NEC-2's frequency sweep and its directivity figure (peak gain over the
// printed average power gain 0.99889), openEMS's far field with its Dmax, and a port's one-port.
TEST(NoriInfo, SolverOutputs)
{
  QJsonObject info = json(NORI_SAMPLE_DIR "/solvers/yagi.out");
  EXPECT_EQ(info["kind"].toString(), "nec");
  EXPECT_EQ(info["frequencies"].toInt(), 5);
  EXPECT_EQ(info["patterns"].toInt(), 5);
  // The first and last frequency in Hz: the range is reported in the base unit.
  EXPECT_EQ(info["frequency_range"].toArray(), (QJsonArray{ 280e6, 320e6 }));
  EXPECT_EQ(info["grid"].toArray(), (QJsonArray{ 19, 24 }));
  // NEC averaged the Yagi over less than the sphere: no directivity figure of its own.
  EXPECT_FALSE(info.contains("stated_directivity_dbi"));

  info = json(NORI_SAMPLE_DIR "/solvers/dipole.out");
  EXPECT_EQ(info["stated_by"].toString(), "NEC average power gain");
  // Dividing by the average gain is a subtraction in decibels: 10 * log10(0.99889) is about
  // -0.0048, which gives about 2.1448. The 2.14 has two decimals and may be off by 0.005, which
  // the tolerance covers.
  EXPECT_NEAR(
    info["stated_directivity_dbi"].toArray()[0].toDouble(), 2.14 - 10 * std::log10(0.99889), 0.006);

  info = json(NORI_SAMPLE_DIR "/solvers/patch/nf2ff.h5");
  EXPECT_EQ(info["kind"].toString(), "farfield");
  EXPECT_EQ(info["patterns"].toInt(), 2);
  EXPECT_EQ(info["phi_range"].toArray(), (QJsonArray{ 0, 355 }));
  EXPECT_EQ(info["stated_by"].toString(), "openEMS Dmax");
  // Entry 1 belongs to the second of the two patterns. Dmax is a linear ratio, so it is converted:
  // 10 * log10(4.23197693) is about 6.27 dBi.
  EXPECT_NEAR(
    info["stated_directivity_dbi"].toArray()[1].toDouble(), 10 * std::log10(4.23197693), 1e-6);

  info = json(NORI_SAMPLE_DIR "/solvers/patch/port_ut_1");
  EXPECT_EQ(info["kind"].toString(), "port");
  EXPECT_EQ(info["voltage_samples"].toInt(), 445);
  EXPECT_EQ(info["frequencies"].toInt(), 201);
}

// One file that nori-info must turn down. Reason is a piece of text that must occur in the error
// line after the path.
struct Refusal
{
  // The file's name, whose extension can matter to the tool. It also becomes the test's name
  // through refusalName(), so it must be unique within its list.
  const char* Name;
  const char* Content; // null: the file does not exist
  const char* Reason;
};

// Carries the parameter only. Two lists instantiate it: general files just below, and network
// files further down.
class NoriInfoRefusal : public ::testing::TestWithParam<Refusal>
{
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "lying.vtu"
// becomes "lying_vtu".
std::string refusalName(const ::testing::TestParamInfo<Refusal>& info)
{
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

TEST_P(NoriInfoRefusal, OneErrorLineAndNothingOnStdout)
{
  TempDir dir;
  // Only a null Content leaves the file unwritten; the path then points into the fresh folder,
  // where nothing has that name.
  const std::string path = GetParam().Content ? dir.writeStd(GetParam().Name, GetParam().Content)
                                              : dir.filePath(GetParam().Name).toStdString();
  const RunResult run = runInfo({ QString::fromStdString(path), "--json" });
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // "PATH: reason", or "PATH:LINE: reason" for a network file, as nori-network writes it.
  const std::string line = "nori-info: error: " + path;
  // rfind gives the last occurrence. Together with the check for offset 0 below, this means the
  // line occurs once, at the very start.
  const std::size_t at = run.err.rfind(line);
  ASSERT_NE(at, std::string::npos) << run.err;
  // The error line is all there is: nothing of VTK's before it.
  EXPECT_EQ(at, 0u) << run.err;
  const std::string rest = run.err.substr(at + line.size());
  // The first newline must also be the last character, so the message is a single, ended line. An
  // empty rest would pass this comparison, since 0 - 1 wraps to npos, but it fails the search for
  // the reason that follows.
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << run.err;
  EXPECT_NE(rest.find(GetParam().Reason), std::string::npos) << run.err;
}

// The reason may concern another file or a computed size. For port_ut_4 it names the missing
// partner port_it_4. In lying.vtu, 5 points of 3 components call for 15 values where the array has
// 3.
INSTANTIATE_TEST_SUITE_P(Files, NoriInfoRefusal,
  ::testing::Values(Refusal{ "missing.vtu", nullptr, "no such file" },
    Refusal{ "empty.vtu", "", "is empty" },
    Refusal{ "notes.txt", "just words\nand more\n", "not a file nori-info knows" },
    Refusal{ "run.out", "  NUMERICAL ELECTROMAGNETICS CODE\n  RADIATION PATTERNS\n",
      "line 2: results before the first FREQUENCY block" },
    Refusal{ "port_ut_4", "% time-domain voltage integration\n0\t0\n1e-9\t1\n",
      "port_it_4: cannot open the file" },
    Refusal{ "lying.vtu",
      "<VTKFile type=\"UnstructuredGrid\"><UnstructuredGrid><Piece NumberOfPoints=\"5\" "
      "NumberOfCells=\"0\"><Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" "
      "format=\"ascii\">0 0 0</DataArray></Points></Piece></UnstructuredGrid></VTKFile>",
      "holds 3 values, not 15" },
    Refusal{ "climbing.pvtu",
      "<VTKFile type=\"PUnstructuredGrid\"><PUnstructuredGrid><Piece Source=\"../../etc/x.vtu\"/>"
      "</PUnstructuredGrid></VTKFile>",
      "leaves the folder" },
    // Bytes VTK's XML parser stops at are refused before it runs, and quoted escaped.
    Refusal{ "control.vtp", "<VTKFile type=\"PolyData\"><PolyData>\x01</PolyData></VTKFile>",
      "control byte \\x01 in the XML markup" },
    Refusal{ "newline.vtp", "<VTKFile type=\"PolyData\"><PolyData></Poly\nData></VTKFile>",
      "end tag </Poly\\nData>" },
    Refusal{ "nopiece.vti",
      "<VTKFile type=\"ImageData\"><ImageData WholeExtent=\"0 1 0 1 0 1\"></ImageData>"
      "</VTKFile>",
      "no <Piece>" }),
  refusalName);

namespace
{

// What a version 1 network file says of itself, read here line by line: the option line
// "# unit parameter format R ohms", one frequency per data line (these files do not wrap rows).
struct NetworkFileFacts
{
  // Not read from the text: readFacts() copies it from its argument, because a version 1 file does
  // not state its port count.
  int Ports = 0;
  // This default and the next two are Touchstone's own for whatever the option line leaves out.
  // The default unit, GHz, is set in readFacts().
  std::string Parameter = "S";
  std::string Format = "MA";
  double Reference = 50;
  int Frequencies = 0;
  // First and Last are in Hz, already multiplied by the file's unit.
  double First = 0;
  double Last = 0;
};

// Reads the file with plain streams and none of the tool's code, so the expected values do not
// depend on the reader under test. PORTS is needed only to check the width of the rows.
NetworkFileFacts readFacts(const std::string& path, int ports)
{
  NetworkFileFacts facts;
  facts.Ports = ports;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  double unit = 1e9;
  std::string line;
  while (std::getline(in, line))
  {
    // Cuts the comment off. Without a '!' find returns npos, and substr then keeps the whole line.
    line = line.substr(0, line.find('!'));
    std::istringstream words(line);
    std::string word;
    // Blank lines and lines that held only a comment have no first word.
    if (!(words >> word))
    {
      continue;
    }
    if (word == "#")
    {
      // The words of an option line may come in varying order and in either case. Only R is tied
      // to its neighbour: the number after it is the reference.
      while (words >> word)
      {
        const QString w = QString::fromStdString(word).toUpper();
        if (w == "HZ" || w == "KHZ" || w == "MHZ" || w == "GHZ")
        {
          unit = w == "HZ" ? 1 : w == "KHZ" ? 1e3 : w == "MHZ" ? 1e6 : 1e9;
        }
        else if (w == "RI" || w == "MA" || w == "DB")
        {
          facts.Format = w.toStdString();
        }
        else if (w == "R")
        {
          words >> facts.Reference;
        }
        else
        {
          // Whatever is not a unit, a format or R is taken as the parameter letter, such as S or
          // Z.
          facts.Parameter = w.toStdString();
        }
      }
      continue;
    }
    // Starts at 1 because the frequency has already been read into word. The loop reads into a
    // separate string so that word still holds the frequency afterwards.
    int values = 1;
    for (std::string more; words >> more;)
    {
      ++values;
    }
    // The frequency plus a pair of numbers for each of the PORTS x PORTS entries: 3 values for one
    // port, 9 for two.
    EXPECT_EQ(values, 1 + 2 * ports * ports) << "a wrapped or noise row: " << line;
    const double frequency = std::stod(word) * unit;
    // Set by the first data row only, so the count must be raised after this line, not before it.
    facts.First = facts.Frequencies == 0 ? frequency : facts.First;
    facts.Last = frequency;
    ++facts.Frequencies;
  }
  return facts;
}

void expectNear(const QJsonValue& value, double wanted, const char* what)
{
  EXPECT_TRUE(value.isDouble()) << what;
  EXPECT_NEAR(value.toDouble(), wanted, 1e-9 * std::fabs(wanted)) << what;
}

// The list must hold one reference per port, or per mode in a mixed-mode file, in the order of
// WANTED.
void expectReferences(const QJsonObject& info, const std::vector<double>& wanted)
{
  const QJsonArray refs = info["references"].toArray();
  ASSERT_EQ(refs.size(), static_cast<int>(wanted.size()));
  for (int i = 0; i < refs.size(); ++i)
  {
    expectNear(refs[i], wanted[static_cast<std::size_t>(i)], "reference");
  }
}

struct SampleNetwork
{
  const char* File;
  int Ports; // from the .sNp extension
};

class NoriInfoSampleNetwork : public ::testing::TestWithParam<SampleNetwork>
{
};

// Compares the tool's summary with what readFacts() finds in the same file.
TEST_P(NoriInfoSampleNetwork, SummaryMatchesTheFile)
{
  const std::string path = std::string(NORI_SAMPLE_DIR "/") + GetParam().File;
  const NetworkFileFacts facts = readFacts(path, GetParam().Ports);
  // With at least two rows, the first and last frequency come from different rows.
  ASSERT_GT(facts.Frequencies, 1);
  const QJsonObject info = json(path);
  EXPECT_EQ(info["kind"].toString(), "touchstone");
  EXPECT_EQ(info["format"].toString(), "touchstone");
  EXPECT_EQ(info["version"].toInt(), 1);
  EXPECT_EQ(info["ports"].toInt(), facts.Ports);
  EXPECT_EQ(info["frequencies"].toInt(), facts.Frequencies);
  const QJsonArray range = info["frequency_range"].toArray();
  ASSERT_EQ(range.size(), 2);
  expectNear(range[0], facts.First, "first frequency");
  expectNear(range[1], facts.Last, "last frequency");
  EXPECT_EQ(info["parameter"].toString().toStdString(), facts.Parameter);
  EXPECT_EQ(info["data_format"].toString().toStdString(), facts.Format);
  // A version 1 file has one reference for all ports, and the tool reports it once per port: a
  // two-port with R 50 gives 50, 50.
  expectReferences(
    info, std::vector<double>(static_cast<std::size_t>(facts.Ports), facts.Reference));
  EXPECT_EQ(info["noise_points"].toInt(), 0);
}

// The test is named after the file up to its first dot, which leaves only characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P(Samples, NoriInfoSampleNetwork,
  ::testing::Values(
    SampleNetwork{ "bandpass_filter.s2p", 2 }, SampleNetwork{ "antenna_feed.s1p", 1 }),
  [](const ::testing::TestParamInfo<SampleNetwork>& info)
  { return std::string(info.param.File).substr(0, std::string(info.param.File).find('.')); });

} // namespace

// Version 2 with what version 1 cannot say: a reference per port, Z data and noise points.
TEST(NoriInfo, Version2NetworkWithNoise)
{
  TempDir dir;
  const std::string path = dir.writeStd("amp.ts", "! an amplifier\n"
                                                  "[Version] 2.0\n"
                                                  "# kHz Z RI R 50\n"
                                                  "[Number of Ports] 2\n"
                                                  "[Two-Port Data Order] 12_21\n"
                                                  "[Number of Frequencies] 3\n"
                                                  "[Number of Noise Frequencies] 2\n"
                                                  "[Reference] 50 75\n"
                                                  "[Network Data]\n"
                                                  "250 60 5 10 0 10 0 80 -5\n"
                                                  "500 60 6 10 0 10 0 80 -6\n"
                                                  "1250 60 7 10 0 10 0 80 -7\n"
                                                  "[Noise Data]\n"
                                                  "500 1.5 0.5 120 0.3\n"
                                                  "1000 1.75 0.45 130 0.35\n"
                                                  "[End]\n");
  const QJsonObject info = json(path);
  EXPECT_EQ(info["kind"].toString(), "touchstone");
  EXPECT_EQ(info["version"].toInt(), 2);
  EXPECT_EQ(info["ports"].toInt(), 2);
  EXPECT_EQ(info["frequencies"].toInt(), 3);
  const QJsonArray range = info["frequency_range"].toArray();
  ASSERT_EQ(range.size(), 2);
  // 250 and 1250 kHz in Hz. The range covers the network rows; the noise rows have frequencies of
  // their own, 500 and 1000 kHz.
  expectNear(range[0], 250e3, "first frequency");
  expectNear(range[1], 1.25e6, "last frequency");
  EXPECT_EQ(info["parameter"].toString(), "Z");
  EXPECT_EQ(info["data_format"].toString(), "RI");
  // The [Reference] line takes precedence over the option line's R 50.
  expectReferences(info, { 50, 75 });
  EXPECT_EQ(info["noise_points"].toInt(), 2);
}

// The modes of a mixed-mode file, and the port impedances of a solver export (first and last
// frequency), with the references of the first.
TEST(NoriInfo, NetworkModesAndPortImpedances)
{
  TempDir dir;
  const QJsonObject mixed = json(dir.writeStd("mm.ts", "[Version] 2.0\n# GHz S RI R 50\n"
                                                       "[Number of Ports] 3\n"
                                                       "[Number of Frequencies] 1\n"
                                                       "[Mixed-Mode Order] D1,2 C1,2 S3\n"
                                                       "[Network Data]\n1 0 0 0 0 0 0\n"
                                                       "0 0 0 0 0 0\n0 0 0 0 0 0\n"));
  // A pair is named by its letter and first port: D1,2 becomes D1 and C1,2 becomes C1.
  EXPECT_EQ(mixed["modes"].toArray(), (QJsonArray{ "D1", "C1", "S3" }));
  // With 50 ohms on each line, a differential pair has twice that, 100, and a common pair half of
  // it, 25. The single-ended port 3 keeps its 50.
  expectReferences(mixed, { 100, 25, 50 });
  EXPECT_FALSE(mixed.contains("port_impedances_first"));
  // The impedances stand in '!' lines, which are comments to Touchstone, so the tool has to look
  // inside comments to find them.
  const QJsonObject solver =
    json(dir.writeStd("solver.s1p", "!Data is not renormalized\n# GHz S MA R 50\n"
                                    "1 0.5 10\n! Port Impedance 376.5 -2\n"
                                    "2 0.4 20\n! Port Impedance 380 1.5\n"));
  // One pair of real and imaginary part per port, hence a list with a single pair for this
  // one-port.
  EXPECT_EQ(solver["port_impedances_first"].toArray(), (QJsonArray{ QJsonArray{ 376.5, -2 } }));
  EXPECT_EQ(solver["port_impedances_last"].toArray(), (QJsonArray{ QJsonArray{ 380, 1.5 } }));
  // The real part of the first impedance is reported in place of the option line's 50.
  expectReferences(solver, { 376.5 });
  EXPECT_FALSE(solver.contains("modes"));
}

// A network file that lost its option line is refused unless --options names them.
TEST(NoriInfo, NetworkFileWithoutAnOptionLine)
{
  TempDir dir;
  const std::string path = dir.writeStd("lost.s1p", "! no option line\n1 0.5 90\n");
  RunResult run = runInfo({ QString::fromStdString(path), "--json" });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("nori-info: error: " + path + ":2: no option line", 0), 0u) << run.err;
  run = runInfo({ QString::fromStdString(path), "--json", "--options", "# MHz S MA R 75" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Parsed here because json() has no way to pass --options.
  const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  EXPECT_EQ(info["data_format"].toString(), "MA");
  expectReferences(info, { 75 });
  EXPECT_EQ(info["frequency_range"].toArray()[0].toDouble(), 1e6);
  // An unknown format in --options is a mistake on the command line and exits with 2, whereas an
  // unreadable file exits with 1.
  run = runInfo({ QString::fromStdString(path), "--options", "# MHz S XY" });
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--options needs an option line"), std::string::npos) << run.err;
}

// Without --json: one "key: value" line for every JSON field, the values in one column.
TEST(NoriInfo, NetworkTableHoldsTheJsonFields)
{
  const std::string path = NORI_SAMPLE_DIR "/bandpass_filter.s2p";
  const QJsonObject info = json(path);
  const RunResult run = runInfo({ QString::fromStdString(path) });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> table;
  for (std::string line; std::getline(lines, line);)
  {
    table.push_back(line);
  }
  // Equal counts, along with the search for each key below, rule out extra lines in the table. The
  // order of the lines is not checked.
  ASSERT_EQ(table.size(), static_cast<std::size_t>(info.size())) << run.out;
  // npos means not yet known: the first row sets the column and the later ones must agree with it.
  std::size_t column = std::string::npos;
  for (auto it = info.begin(); it != info.end(); ++it)
  {
    const std::string key = it.key().toStdString() + ":";
    // The key is compared with its colon, so a key that is the beginning of another cannot match
    // the wrong line.
    const auto row = std::find_if(table.begin(), table.end(),
      [&key](const std::string& line) { return line.rfind(key, 0) == 0; });
    // Fatal, because row is dereferenced just below.
    ASSERT_NE(row, table.end()) << key << "\n" << run.out;
    const std::size_t at = row->find_first_not_of(' ', key.size());
    ASSERT_NE(at, std::string::npos) << *row;
    column = column == std::string::npos ? at : column;
    EXPECT_EQ(at, column) << "not aligned: " << *row;
    const std::string shown = row->substr(at);
    // Strings are shown bare, without JSON quotes, while arrays are shown as JSON and can be
    // parsed back.
    if (it.value().isString())
    {
      EXPECT_EQ(shown, it.value().toString().toStdString()) << key;
    }
    else if (it.value().isArray())
    {
      EXPECT_EQ(
        QJsonDocument::fromJson(QByteArray::fromStdString(shown)).array(), it.value().toArray())
        << key << " " << shown;
    }
    else
    {
      std::size_t used = 0;
      // stod stops at the first character that is not part of the number, so the check on used
      // makes sure nothing follows it.
      EXPECT_EQ(std::stod(shown, &used), it.value().toDouble()) << key;
      EXPECT_EQ(used, shown.size()) << key << " " << shown;
    }
  }
}

// Refused network files: the reader's line and reason after the path.
const std::vector<Refusal> networkRefusals = {
  { "falling.s1p", "# GHz S RI R 50\n2 0.1 0\n1 0.2 0\n", ":3: frequencies must increase" },
  { "short.s2p", "# MHz S MA R 50\n100 0.5 10 0.8 -20\n",
    ":2: row is short: 5 values where a 2-port row needs 9" },
  { "unordered.ts",
    "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n[Number of Frequencies] 1\n"
    "[Network Data]\n1 0 0 0 0 0 0 0 0\n",
    ":5: a two-port needs [Two-Port Data Order]" },
  // Found by its option line, but only a .sNp name gives a version 1 file's port count.
  { "named.txt", "# GHz S RI R 50\n1 0 0\n", ":2: the port count is unknown" },
};

// Runs the same refusal test over the network files. These reasons begin with a colon because the
// line number follows the path directly. For short.s2p, a two-port row needs 1 + 2 * 4 = 9 values.
INSTANTIATE_TEST_SUITE_P(
  NetworkFiles, NoriInfoRefusal, ::testing::ValuesIn(networkRefusals), refusalName);

// Fixes the exit codes of the command line: 0 for --version, --help and a readable file, 2 for a
// missing FILE or an unknown option.
TEST(NoriInfo, CommandLine)
{
  RunResult run = runInfo({ "--version" });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("nori-info ", 0), 0u) << run.out;
  run = runInfo({ "--help" });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("usage: nori-info FILE [--json]"), std::string::npos);
  run = runInfo({});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("nori-info: error: no FILE"), std::string::npos);
  // The unknown option must win over the file: the exit code is 2 and not the 1 of a file that
  // cannot be read, and standard output stays empty.
  run = runInfo({ "a", "--frobnicate" });
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  // Without --json: an aligned table with the same facts.
  run = runInfo({ NORI_SAMPLE_DIR "/sample_structured.vtk" });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The runs of spaces belong to the expected text, so a change of the table's column width shows
  // up here.
  EXPECT_NE(run.out.find("dataset:   vtkStructuredGrid"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("point array   distance"), std::string::npos) << run.out;
}

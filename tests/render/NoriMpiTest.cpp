// nori-render and nori-info under mpirun with three processes, held against the same commands run
// alone on partitioned files written by VTK's own writers: the same pictures, the same numbers,
// each process reading its own pieces only, and cuts saved one piece per process.
#include "DatasetFileReader.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <vtkAppendFilter.h>
#include <vtkArrayCalculator.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPointData.h>
#include <vtkPointDataToCellData.h>
#include <vtkPolyData.h>
#include <vtkXMLPPolyDataReader.h>
#include <vtkXMLPUnstructuredGridWriter.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using nori::test::ToolRun;

// A unit cube of N^3 hexahedra with a point scalar T, a point vector E and their cell averages,
// written by VTK's partitioned writer as PIECES pieces (contiguous runs of cells, so layers in z).
// T peaks inside the cube and |E| vanishes inside it (at x = 0.5, y = 0.5, z = 0.646, between the
// pieces' boundaries), so a colour range taken from the outer surface, or from one share, is not
// the whole dataset's.
std::string writeCube(const QString& folder, const std::string& name, int n, int pieces)
{
  vtkNew<vtkImageData> grid;
  grid->SetDimensions(n + 1, n + 1, n + 1);
  grid->SetSpacing(1.0 / n, 1.0 / n, 1.0 / n);
  vtkNew<vtkArrayCalculator> scalar;
  scalar->SetInputData(grid);
  scalar->AddCoordinateScalarVariable("x", 0);
  scalar->AddCoordinateScalarVariable("y", 1);
  scalar->AddCoordinateScalarVariable("z", 2);
  scalar->SetFunction("sin(3*x)*cos(2*y)+z+3*exp(-20*((x-0.5)^2+(y-0.45)^2+(z-0.55)^2))");
  scalar->SetResultArrayName("T");
  vtkNew<vtkArrayCalculator> vector;
  vector->SetInputConnection(scalar->GetOutputPort());
  vector->AddCoordinateScalarVariable("x", 0);
  vector->AddCoordinateScalarVariable("y", 1);
  vector->AddCoordinateScalarVariable("z", 2);
  vector->SetFunction("(y-0.5)*iHat-(x-0.5)*jHat+(z-0.646)*kHat");
  vector->SetResultArrayName("E");
  vtkNew<vtkPointDataToCellData> cells;
  cells->SetInputConnection(vector->GetOutputPort());
  cells->PassPointDataOn();
  vtkNew<vtkAppendFilter> unstructured;
  unstructured->SetInputConnection(cells->GetOutputPort());
  vtkNew<vtkExtractUnstructuredGridPiece> split;
  split->SetInputConnection(unstructured->GetOutputPort());
  const std::string path = (folder + "/").toStdString() + name;
  vtkNew<vtkXMLPUnstructuredGridWriter> writer;
  writer->SetInputConnection(split->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->SetNumberOfPieces(pieces);
  writer->SetStartPiece(0);
  writer->SetEndPiece(pieces - 1);
  writer->SetCompressorTypeToZLib();
  EXPECT_EQ(writer->Write(), 1);
  return path;
}

QString mpirun()
{
  return QStandardPaths::findExecutable("mpirun");
}

// TOOL with ARGS alone, or under mpirun with PROCESSES processes.
ToolRun run(const char* tool, const QStringList& args, int processes = 1)
{
  if (processes == 1)
  {
    return nori::test::runTool(QString::fromUtf8(tool), args);
  }
  QStringList all = { "--oversubscribe", "-np", QString::number(processes) };
  if (geteuid() == 0)
  {
    all.prepend("--allow-run-as-root");
  }
  all << QString::fromUtf8(tool) << args;
  // In a sanitizer build the address checks stay on, the leak check is off: Open MPI keeps
  // allocations for the process lifetime from components it has unloaded by the exit, so no
  // suppression can name them. The same code is leak-checked alone: the single-process runs of
  // these tests and the tests of DistributedDatasetReader and DistributedFieldDisplay.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString asan = environment.value("ASAN_OPTIONS");
  environment.insert("ASAN_OPTIONS", asan.isEmpty() ? "detect_leaks=0" : asan + ":detect_leaks=0");
  return nori::test::runTool(mpirun(), all, &environment);
}

// The pixels of a PNG file, RGB(A) bytes in VTK's order; empty when it cannot be read.
std::vector<unsigned char> pixels(const std::string& path, int& width, int& height)
{
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkImageData* image = reader->GetOutput();
  int dims[3] = { 0, 0, 0 };
  image->GetDimensions(dims);
  width = dims[0];
  height = dims[1];
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  std::vector<unsigned char> out;
  if (!scalars)
  {
    return out;
  }
  const vtkIdType count = scalars->GetNumberOfTuples() * scalars->GetNumberOfComponents();
  const auto* bytes = static_cast<const unsigned char*>(scalars->GetVoidPointer(0));
  out.assign(bytes, bytes + count);
  return out;
}

QJsonObject json(const std::string& text)
{
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class NoriMpi : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Folder = new nori::test::TempDir;
    SevenPieces = writeCube(Folder->path(), "seven.pvtu", 24, 7);
    TwoPieces = writeCube(Folder->path(), "two.pvtu", 12, 2);
  }
  static void TearDownTestSuite()
  {
    delete Folder;
    Folder = nullptr;
  }
  void SetUp() override
  {
    if (mpirun().isEmpty())
    {
      GTEST_SKIP() << "mpirun is not installed";
    }
  }
  static std::string out(const std::string& name)
  {
    return Folder->filePath(QString::fromStdString(name)).toStdString();
  }

  static nori::test::TempDir* Folder;
  static std::string SevenPieces;
  static std::string TwoPieces;
};

nori::test::TempDir* NoriMpi::Folder = nullptr;
std::string NoriMpi::SevenPieces;
std::string NoriMpi::TwoPieces;

struct ViewCase
{
  const char* name;
  std::vector<const char*> options;
  // The largest difference of a colour level allowed in any pixel. An oblique cut point is
  // interpolated along its edge from whichever end the cutter meets first, and the cells the
  // plane touches are numbered otherwise than in the whole dataset: its position may differ in
  // the last bit, and the lighting of its triangle by one level. Planes along the axes cut
  // through exact coordinates and allow none.
  int tolerance;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriMpiPicture
  : public NoriMpi
  , public ::testing::WithParamInterface<ViewCase>
{
};

// Process 0 draws the surfaces, or the cells the plane touches, gathered from all three, with the
// whole dataset's colour range and bounds: the picture is the single process's, pixel for pixel
// (the surfaces are opaque, so the faces between shares stay hidden, and a cut cell is cut the
// same wherever it is cut).
TEST_P(NoriMpiPicture, EqualsTheSingleProcessPicture)
{
  const ViewCase& c = GetParam();
  QStringList options;
  for (const char* o : c.options)
  {
    options << o;
  }
  const std::string alone = out(std::string("alone_") + c.name + ".png");
  const std::string shared = out(std::string("shared_") + c.name + ".png");
  const ToolRun single = run(NORI_RENDER_EXECUTABLE,
    QStringList{ QString::fromStdString(SevenPieces), "-q", "-o", QString::fromStdString(alone) } +
      options);
  ASSERT_EQ(single.exitCode, 0) << single.err;
  const ToolRun three = run(NORI_RENDER_EXECUTABLE,
    QStringList{ QString::fromStdString(SevenPieces), "-o", QString::fromStdString(shared) } +
      options,
    3);
  ASSERT_FALSE(three.crashed);
  ASSERT_EQ(three.exitCode, 0) << three.out << three.err;
  // Process 0 alone speaks: one line of each kind.
  const std::string wrote = "nori-render: wrote " + shared;
  EXPECT_EQ(three.out.find(wrote), three.out.rfind(wrote)) << three.out;
  EXPECT_NE(three.out.find("7 pieces on 3 processes"), std::string::npos) << three.out;

  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  const std::vector<unsigned char> a = pixels(alone, w1, h1);
  const std::vector<unsigned char> b = pixels(shared, w2, h2);
  ASSERT_EQ(w1, 800);
  ASSERT_EQ(h1, 600);
  ASSERT_EQ(w2, w1);
  ASSERT_EQ(h2, h1);
  ASSERT_EQ(a.size(), b.size());
  std::size_t differ = 0;
  std::size_t drawn = 0;
  const std::size_t channels = a.size() / (static_cast<std::size_t>(w1) * h1);
  for (std::size_t i = 0; i + channels <= a.size(); i += channels)
  {
    bool same = true;
    bool white = true;
    for (std::size_t k = 0; k < 3; ++k)
    {
      same = same && std::abs(a[i + k] - b[i + k]) <= c.tolerance;
      white = white && a[i + k] == 255;
    }
    differ += same ? 0 : 1;
    drawn += white ? 0 : 1;
  }
  EXPECT_EQ(differ, 0u) << "pixels differ; compare " << alone << " and " << shared;
  // A blank pair would be equal too: the model covers a good part of the picture.
  EXPECT_GT(drawn, 800u * 600u / 10);
}

INSTANTIATE_TEST_SUITE_P(Views, NoriMpiPicture,
  ::testing::Values(ViewCase{ "field", { "--view", "field", "--array", "T" }, 0 },
    ViewCase{ "field_cells_magnitude", { "--view", "field", "--array", "E", "--cells" }, 0 },
    ViewCase{ "field_component", { "--view", "field", "--array", "E", "--component", "2" }, 0 },
    ViewCase{ "geometry", { "--view", "geometry" }, 0 }, ViewCase{ "default_view", {}, 0 },
    ViewCase{ "cut_z", { "--view", "cut", "--array", "T" }, 0 },
    ViewCase{ "cut_x_log",
      { "--view", "cut", "--normal", "1,0,0", "--array", "E", "--cells", "--log" }, 0 },
    ViewCase{ "cut_oblique",
      { "--view", "cut", "--normal", "1,1,1", "--origin", "0.3,0.4,0.7", "--array", "T",
        "--cells" },
      1 }),
  [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

struct ShareCase
{
  const char* name;
  int pieces;
  std::vector<int> perProcess; // 7 over 3: 3, 2, 2; 2 over 3: one process gets none
};

void PrintTo(const ShareCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriMpiInfo
  : public NoriMpi
  , public ::testing::WithParamInterface<ShareCase>
{
};

// Every count, tuple count and range the single process reports, from shares that each process
// read alone.
TEST_P(NoriMpiInfo, SumsTheSharesToTheSingleProcessSummary)
{
  const ShareCase& c = GetParam();
  const std::string file = c.pieces == 7 ? SevenPieces : TwoPieces;
  const ToolRun single = run(NORI_INFO_EXECUTABLE, { QString::fromStdString(file), "--json" });
  ASSERT_EQ(single.exitCode, 0) << single.err;
  const ToolRun three = run(NORI_INFO_EXECUTABLE, { QString::fromStdString(file), "--json" }, 3);
  ASSERT_EQ(three.exitCode, 0) << three.err;
  QJsonObject alone = json(single.out);
  QJsonObject shared = json(three.out);
  ASSERT_FALSE(alone.isEmpty()) << single.out;
  ASSERT_FALSE(shared.isEmpty()) << three.out;
  EXPECT_EQ(shared["processes"].toInt(), 3);
  QJsonArray expected;
  for (int count : c.perProcess)
  {
    expected.append(count);
  }
  EXPECT_EQ(shared["pieces_per_process"].toArray(), expected);
  shared.remove("processes");
  shared.remove("pieces_per_process");
  EXPECT_EQ(alone, shared) << single.out << "\n" << three.out;
  EXPECT_GT(alone["cells"].toDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shares, NoriMpiInfo,
  ::testing::Values(
    ShareCase{ "SevenPieces", 7, { 3, 2, 2 } }, ShareCase{ "TwoPieces", 2, { 1, 1, 0 } }),
  [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

// A piece that cannot be read fails the run on every process, with that piece's one error line,
// instead of leaving the other processes waiting.
TEST_F(NoriMpi, APieceThatCannotBeReadFailsEveryProcess)
{
  const std::string broken = writeCube(Folder->path(), "broken.pvtu", 12, 7);
  const QString last = Folder->filePath("broken_6.vtu");
  QFile file(last);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() / 2));
  file.close();
  const ToolRun info = run(NORI_INFO_EXECUTABLE, { QString::fromStdString(broken) }, 3);
  EXPECT_FALSE(info.crashed);
  EXPECT_EQ(info.exitCode, 1) << info.err;
  const std::string infoLine = "nori-info: error: " + broken + ": piece 6";
  EXPECT_NE(info.err.find(infoLine), std::string::npos) << info.err;

  const std::string png = out("broken.png");
  const ToolRun render = run(NORI_RENDER_EXECUTABLE,
    { QString::fromStdString(broken), "-o", QString::fromStdString(png) }, 3);
  EXPECT_FALSE(render.crashed);
  EXPECT_EQ(render.exitCode, 1) << render.err;
  const std::string line = "nori-render: error: cannot read " + broken + ": piece 6";
  EXPECT_NE(render.err.find(line), std::string::npos) << render.err;
  EXPECT_EQ(render.err.find(line), render.err.rfind(line)) << render.err;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(png)));
}

// The saved cut: one zlib-compressed piece per process, readable by VTK's own partitioned reader
// and by the library, and the same cut as the one a single process saves.
TEST_F(NoriMpi, SavedCutHasOnePiecePerProcessAndReadsBackToTheSameCut)
{
  const QStringList view = { "--view", "cut", "--normal", "1,0,0", "-q" };
  const std::string alone = out("cut_alone.pvtp");
  const std::string shared = out("cut_shared.pvtp");
  const ToolRun single = run(NORI_RENDER_EXECUTABLE,
    QStringList{ QString::fromStdString(SevenPieces), "-o",
      QString::fromStdString(out("cut_alone.png")), "--save-cut", QString::fromStdString(alone) } +
      view);
  ASSERT_EQ(single.exitCode, 0) << single.err;
  const ToolRun three = run(NORI_RENDER_EXECUTABLE,
    QStringList{ QString::fromStdString(SevenPieces), "-o",
      QString::fromStdString(out("cut_shared.png")), "--save-cut",
      QString::fromStdString(shared) } +
      view,
    3);
  ASSERT_EQ(three.exitCode, 0) << three.err;

  QFile summary(QString::fromStdString(shared));
  ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
  const QByteArray text = summary.readAll();
  EXPECT_EQ(text.count("<Piece "), 3) << text.toStdString();
  EXPECT_TRUE(text.contains("compressor=\"vtkZLibDataCompressor\"")) << text.toStdString();
  for (int piece = 0; piece < 3; ++piece)
  {
    EXPECT_TRUE(QFile::exists(Folder->filePath(QString("cut_shared_%1.vtp").arg(piece))));
  }

  vtkNew<vtkXMLPPolyDataReader> vtkReader;
  vtkReader->SetFileName(shared.c_str());
  vtkReader->Update();
  nori::DatasetFileReader sharedCut;
  sharedCut.SetFileName(shared);
  ASSERT_TRUE(sharedCut.Update()) << sharedCut.errorMessage();
  nori::DatasetFileReader aloneCut;
  aloneCut.SetFileName(alone);
  ASSERT_TRUE(aloneCut.Update()) << aloneCut.errorMessage();
  vtkDataSet* a = aloneCut.GetOutput();
  vtkDataSet* b = sharedCut.GetOutput();
  // The plane x = 0.5 through 24 x 24 cell faces: 576 quads, two triangles each.
  EXPECT_EQ(a->GetNumberOfCells(), 2 * 24 * 24);
  EXPECT_EQ(b->GetNumberOfCells(), a->GetNumberOfCells());
  EXPECT_EQ(vtkReader->GetOutput()->GetNumberOfCells(), a->GetNumberOfCells());
  double ba[6];
  double bb[6];
  a->GetBounds(ba);
  b->GetBounds(bb);
  EXPECT_DOUBLE_EQ(ba[0], 0.5);
  EXPECT_DOUBLE_EQ(ba[1], 0.5);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(bb[i], ba[i], 1e-6) << i;
  }
  for (const char* name : { "T", "E" })
  {
    for (bool cells : { false, true })
    {
      vtkDataArray* x =
        cells ? a->GetCellData()->GetArray(name) : a->GetPointData()->GetArray(name);
      vtkDataArray* y =
        cells ? b->GetCellData()->GetArray(name) : b->GetPointData()->GetArray(name);
      ASSERT_NE(x, nullptr) << name;
      ASSERT_NE(y, nullptr) << name;
      double rx[2];
      double ry[2];
      x->GetRange(rx, -1);
      y->GetRange(ry, -1);
      EXPECT_NEAR(rx[0], ry[0], 1e-9) << name << cells;
      EXPECT_NEAR(rx[1], ry[1], 1e-9) << name << cells;
    }
  }
}

// A file that is not partitioned is read and drawn by process 0 alone, every view as without
// mpirun; the vectors view of a partitioned file is refused, on one line, by every process.
TEST_F(NoriMpi, WholeFilesAloneAndVectorsOfSharesRefused)
{
  const QString sample = QStringLiteral(NORI_SAMPLE_DIR "/field_sample.vtk");
  const std::string alone = out("vectors_alone.png");
  const std::string shared = out("vectors_shared.png");
  const ToolRun single = run(NORI_RENDER_EXECUTABLE,
    { sample, "--view", "vectors", "-q", "-o", QString::fromStdString(alone) });
  ASSERT_EQ(single.exitCode, 0) << single.err;
  const ToolRun three = run(NORI_RENDER_EXECUTABLE,
    { sample, "--view", "vectors", "-q", "-o", QString::fromStdString(shared) }, 3);
  ASSERT_EQ(three.exitCode, 0) << three.err;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  EXPECT_EQ(pixels(alone, w1, h1), pixels(shared, w2, h2));
  EXPECT_EQ(w1, 800);

  const std::string png = out("vectors_refused.png");
  const ToolRun refused = run(NORI_RENDER_EXECUTABLE,
    { QString::fromStdString(SevenPieces), "--view", "vectors", "-o", QString::fromStdString(png) },
    3);
  EXPECT_EQ(refused.exitCode, 1);
  const std::string line =
    "nori-render: error: the vectors view is drawn by one process: run it without mpirun\n";
  EXPECT_NE(refused.err.find(line), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find(line), refused.err.rfind(line)) << refused.err;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(png)));
}

} // namespace

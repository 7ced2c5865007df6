// nori-render run as a user runs it: on each bundled sample kind (the PNG must exist, have the
// requested size and show something) and on files it cannot show (the error line and the exit
// code).
#include "RenderHelpers.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
using nori::test::readPng;
using nori::test::TempDir;

using RunResult = nori::test::ToolRun;

// The tests below start the tool through this one call. ENVIRONMENT is passed by the no-display
// test alone; the others leave it null. Standard output and standard error come back as separate
// strings, which the -q and --verbose checks depend on.
RunResult runRender(const QStringList& args, const QProcessEnvironment* environment = nullptr)
{
  return nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE), args, environment);
}

// NAME is relative to the sample folder and may hold subfolders, such as solvers/dipole.out.
QString sample(const char* name)
{
  return QStringLiteral(NORI_SAMPLE_DIR "/") + QString::fromUtf8(name);
}

// What the tests ask of a picture: how much is drawn, how varied it is, whether a given colour
// shows, and the raw pixels for comparing two pictures.
struct PixelSummary
{
  double coverage = 0; // share of pixels that differ from the corner (background) colour
  // Not a true total for a rich picture, since counting stops at the cap; the tests only ask for
  // more than 8.
  size_t colours = 0;  // distinct colours, counted up to 1000
  // True when at least LEAST pixels lie near the colour. The tolerance holds per channel and is
  // inclusive, not a distance: for 217, 26, 26 with tolerance 30 a pixel of 190, 50, 40 counts
  // (27, 24 and 14 away), while 180, 26, 26 does not (37 away in red).
  bool hasNear(int r, int g, int b, int tolerance, int least) const
  {
    int count = 0;
    for (const auto& c : this->pixels)
    {
      if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance &&
          std::abs(c[2] - b) <= tolerance)
      {
        ++count;
      }
    }
    return count >= least;
  }
  // Red, green and blue of each pixel in buffer order, any alpha dropped. The views test compares
  // these vectors whole, so the order has to be the same for every image.
  std::vector<std::array<int, 3>> pixels;
};

// Fills the whole summary in one pass. IMAGE must not be null and must hold unsigned char scalars
// with at least three components, because p[1] and p[2] are read without a check; the callers
// assert that the PNG was read first.
PixelSummary summarise(vtkImageData* image)
{
  PixelSummary summary;
  int dims[3];
  image->GetDimensions(dims);
  // Used as the step from pixel to pixel, so RGB and RGBA images both work; a fixed 3 would drift
  // across the channels of an RGBA image.
  const int nc = image->GetNumberOfScalarComponents();
  const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
  // Widened before the multiplication, so the product is not computed in int.
  const long long count = static_cast<long long>(dims[0]) * dims[1];
  std::set<int> colours;
  long long different = 0;
  for (long long i = 0; i < count; ++i)
  {
    const unsigned char* p = data + i * nc;
    summary.pixels.push_back({ p[0], p[1], p[2] });
    // The first pixel of the buffer, a corner of the picture, stands for the background. A scene
    // that painted over that corner would turn the meaning of the coverage around.
    if (p[0] != data[0] || p[1] != data[1] || p[2] != data[2])
    {
      ++different;
    }
    // Once the set holds 1000 colours nothing more is inserted, which bounds its size on smoothly
    // shaded pictures.
    if (colours.size() < 1000)
    {
      // One int per colour, a byte per channel, so different colours never share a key: 217, 26,
      // 26 becomes 0xD91A1A.
      colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
    }
  }
  // An image without pixels gets coverage 0 instead of a division by zero.
  summary.coverage = count ? static_cast<double>(different) / count : 0;
  summary.colours = colours.size();
  return summary;
}

// One bundled sample drawn one way; COLOUR, when given, must cover at least LEAST pixels.
struct SampleCase
{
  // Serves both as the test's name suffix and as the name of its PNG, so it must be unique and,
  // for GoogleTest, made of letters, digits and underscores.
  const char* name;
  const char* file;
  QStringList options;
  int width;
  int height;
  const char* kind; // what the tool must report the file to be
  // Comma-separated names for built(), without spaces, since each piece is compared exactly.
  const char* needs;
  // Set to none when no particular colour is expected; LEAST is then not looked at.
  std::array<int, 3> colour;
  int least;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name;
// without it a failing case would be shown as a dump of its bytes.
void PrintTo(const SampleCase& c, std::ostream* os)
{
  *os << c.name;
}

// True when each name in the comma-separated list is in the set; an empty list is true as well.
// Callers skip their test on false, so a misspelt name in a list shows up as a skipped test and
// not as a failure.
bool built(const std::string& needs)
{
  std::set<std::string> have;
  have.insert("tabular");
  have.insert("chart");
  have.insert("pattern");
  have.insert("smith");
  have.insert("dataset");
  have.insert("field");
  have.insert("network");
  size_t start = 0;
  while (start < needs.size())
  {
    // For the last name find() gives npos, which min() cuts down to the length. With
    // "tabular,chart" the first piece ends at 7, the second runs from 8 to 13, and start becomes
    // 14, which ends the loop.
    const size_t end = std::min(needs.find(',', start), needs.size());
    if (!have.count(needs.substr(start, end - start)))
    {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// No pixel channel can be -1, so this value cannot be mistaken for a real expected colour.
const std::array<int, 3> none = { -1, -1, -1 };

// Holds no state of its own; it only carries the SampleCase parameter to the test body.
class NoriRenderSamples : public ::testing::TestWithParam<SampleCase>
{
};

// Checks the run from the outside in: the process, then its messages, then the PNG. The early
// steps are assertions because the later ones have nothing to look at when there is no picture.
TEST_P(NoriRenderSamples, WritesANonBlankImageOfTheRequestedSize)
{
  const SampleCase& c = GetParam();
  if (!built(c.needs))
  {
    GTEST_SKIP() << "built without " << c.needs;
  }
  TempDir dir;
  const QString out = dir.filePath(QString::fromUtf8(c.name) + ".png");
  QStringList args = { sample(c.file) };
  args << c.options << "--size" << QString("%1x%2").arg(c.width).arg(c.height) << "-o" << out;
  const RunResult run = runRender(args);
  // Asked before the exit code, which says nothing useful about a process that crashed.
  ASSERT_FALSE(run.crashed) << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The words around the kind are part of the search, so the match is the report itself, such as "
  // is a vtk file", and not the kind's name turning up in a path.
  EXPECT_NE(run.out.find(std::string(" is a ") + c.kind + " file"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("nori-render: wrote " + out.toStdString()), std::string::npos) << run.out;
  // A line per stage with its time.
  EXPECT_NE(run.out.find("nori-render: rendering "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" done in "), std::string::npos) << run.out;

  vtkSmartPointer<vtkImageData> image = readPng(out);
  // Stops here on a missing or unreadable file, since the lines below dereference the image.
  ASSERT_TRUE(image) << "no PNG at " << out.toStdString();
  int dims[3];
  image->GetDimensions(dims);
  EXPECT_EQ(dims[0], c.width);
  EXPECT_EQ(dims[1], c.height);
  const PixelSummary summary = summarise(image);
  // At 640x480 one percent is 3072 pixels, so a few stray dots do not pass. The colour count below
  // also rejects a picture made of a few flat areas.
  EXPECT_GT(summary.coverage, 0.01) << "almost nothing drawn";
  EXPECT_GT(summary.colours, 8u);
  if (c.colour != none)
  {
    // A tolerance of 30 leaves room for shading and blended edges: tomato accepts red from 225 up,
    // green 69 to 129 and blue 41 to 101.
    EXPECT_TRUE(summary.hasNear(c.colour[0], c.colour[1], c.colour[2], 30, c.least))
      << "expected colour " << c.colour[0] << "," << c.colour[1] << "," << c.colour[2];
  }
}

// Curve colours of the polar cuts, the Smith markers, the ends of the blue-to-red lookup table.
const std::array<int, 3> cutRed = { 217, 26, 26 };
// Its red and blue channels are each 191 away from those of cutRed, so with a tolerance of 30 no
// pixel can count for both curves.
const std::array<int, 3> cutBlue = { 26, 64, 217 };
const std::array<int, 3> tomato = { 255, 99, 71 };
// Only 38 above cutRed in the red channel, so with a tolerance of 30 a pixel such as 240, 10, 10
// counts for both. The two constants do not tell one view from the other.
const std::array<int, 3> tableRed = { 255, 0, 0 };

// Each case becomes a test of its own, named by the lambda at the end, so a single one can be
// picked with a filter ending in its name. Cases with none as colour are checked for size,
// coverage and colour count only.
INSTANTIATE_TEST_SUITE_P(BundledSamples, NoriRenderSamples,
  ::testing::Values(SampleCase{ "sweep_linear", "sweep_sample.csv", {}, 640, 480, "result",
                      "tabular,chart", none, 0 },
    SampleCase{ "sweep_log_held", "sweep_sample.csv",
      { "--log", "--value", "GainLinear", "--hold", "Freq=2.4,2.45", "--hold", "Phi=0,90" }, 500,
      420, "result", "tabular,chart", none, 0 },
    SampleCase{ "sweep_normalised", "sweep_sample.csv",
      { "--normalize", "--value", "GainLinear,Directivity", "--hold", "Phi=0,90" }, 640, 480,
      "result", "tabular,chart", none, 0 },
    SampleCase{ "sweep_scan_phi", "sweep_sample.csv", { "--scan", "Phi", "--value", "Gain" }, 700,
      400, "result", "tabular,chart", none, 0 },
    SampleCase{ "pattern_surface", "pattern_patch.csv", {}, 600, 500, "pattern", "tabular,pattern",
      tableRed, 50 },
    SampleCase{ "pattern_surface_log", "pattern_patch.csv", { "--log" }, 600, 500, "pattern",
      "tabular,pattern", tableRed, 50 },
    SampleCase{ "pattern_polar", "pattern_patch.csv", { "--view", "polar" }, 500, 500, "pattern",
      "tabular,pattern", cutBlue, 100 },
    SampleCase{ "pattern_polar_log", "pattern_patch.csv",
      { "--view", "polar", "--log", "--phi", "0" }, 520, 480, "pattern", "tabular,pattern", cutRed,
      100 },
    SampleCase{ "smith", "smith_resonant_load.csv", {}, 500, 500, "smith", "smith", tomato, 100 },
    SampleCase{
      "field_scalar", "field_sample.vtk", {}, 640, 480, "vtk", "dataset,field", tableRed, 20 },
    SampleCase{ "field_component", "field_sample.vtk", { "--array", "E", "--component", "2" }, 640,
      480, "vtk", "dataset,field", none, 0 },
    SampleCase{ "field_cells", "field_sample.vtk", { "--cells", "--array", "cell_potential" }, 640,
      480, "vtk", "dataset,field", none, 0 },
    SampleCase{ "field_vectors", "field_sample.vtk", { "--view", "vectors" }, 640, 480, "vtk",
      "dataset,field", none, 0 },
    SampleCase{ "field_geometry", "field_sample.vtk", { "--view", "geometry" }, 640, 480, "vtk",
      "dataset,field", none, 0 },
    SampleCase{ "field_cut_oblique", "field_sample.vtk",
      { "--normal", "1,1,0", "--origin", "0,0.2,0" }, 640, 480, "vtk", "dataset,field", none, 0 },
    SampleCase{ "polydata", "sample_polydata.vtk", {}, 400, 300, "vtk", "dataset,field", none, 0 },
    SampleCase{
      "structured", "sample_structured.vtk", {}, 400, 300, "vtk", "dataset,field", none, 0 },
    SampleCase{ "unstructured", "sample_unstructured.vtk", { "--view", "cut" }, 400, 300, "vtk",
      "dataset,field", none, 0 },
    SampleCase{ "stl", "sample_part.stl", {}, 480, 360, "stl", "dataset", none, 0 },
    // The first parameter takes the first palette colour, the second the next.
    SampleCase{ "network_smith", "bandpass_filter.s2p", {}, 600, 600, "network",
      "network,smith,tabular,chart", cutRed, 300 },
    // The filter is symmetric: S11, drawn second in blue, covers S22.
    SampleCase{ "network_smith_second_port", "bandpass_filter.s2p",
      { "--view", "smith", "--param", "S22,S11" }, 500, 400, "network",
      "network,smith,tabular,chart", cutBlue, 300 },
    SampleCase{ "network_one_port", "antenna_feed.s1p", { "--param", "s11" }, 500, 500, "network",
      "network,smith,tabular,chart", cutRed, 300 },
    // The solvers' outputs: far fields drawn as patterns, impedance sweeps as one-ports.
    SampleCase{ "nec_dipole_surface", "solvers/dipole.out", {}, 600, 500, "nec", "tabular,pattern",
      tableRed, 50 },
    SampleCase{ "nec_dipole_polar", "solvers/dipole.out", { "--view", "polar", "--metrics" }, 500,
      500, "nec", "tabular,pattern", cutBlue, 100 },
    SampleCase{ "nec_yagi_smith", "solvers/yagi.out", { "--view", "smith" }, 500, 500, "nec",
      "network,smith,tabular,chart", cutRed, 50 },
    SampleCase{ "openems_patch_surface", "solvers/patch/nf2ff.h5", { "--log", "--range", "30" },
      600, 500, "farfield", "tabular,pattern", tableRed, 50 },
    SampleCase{ "openems_port_smith", "solvers/patch/port_ut_1", {}, 500, 500, "port",
      "network,smith,tabular,chart", cutRed, 300 },
    // The XY views draw through ChartXYPlot, whose first curve is red.
    SampleCase{ "network_db", "bandpass_filter.s2p", { "--view", "db" }, 640, 480, "network",
      "network,smith,tabular,chart", tableRed, 300 },
    SampleCase{ "network_phase", "bandpass_filter.s2p", { "--view", "phase", "--param", "S21" },
      640, 480, "network", "network,smith,tabular,chart", tableRed, 300 },
    SampleCase{ "network_vswr", "antenna_feed.s1p", { "--view", "vswr" }, 640, 480, "network",
      "network,smith,tabular,chart", tableRed, 300 },
    SampleCase{ "network_delay", "bandpass_filter.s2p", { "--view", "delay", "--param", "S21" },
      640, 480, "network", "network,smith,tabular,chart", tableRed, 300 },
    // An XML rectilinear grid through the same displays: the positive charge's red shows on the
    // top face and on the cut through both charges.
    SampleCase{ "rectilinear_field", "field_rectilinear.vtr", {}, 640, 480, "vtk", "dataset,field",
      tableRed, 20 },
    SampleCase{ "rectilinear_cut", "field_rectilinear.vtr", { "--view", "cut" }, 640, 480, "vtk",
      "dataset,field", tableRed, 20 },
    SampleCase{ "rectilinear_vectors", "field_rectilinear.vtr", { "--view", "vectors" }, 640, 480,
      "vtk", "dataset,field", none, 0 }),
  [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

// The views change the picture: the same file drawn two ways gives two different images.
TEST(NoriRenderViews, LogViewAndCutPlaneChangeTheImage)
{
  if (!built("tabular,pattern,dataset,field"))
  {
    GTEST_SKIP();
  }
  TempDir dir;
  // One file and the two option lists whose pictures must differ.
  struct Pair
  {
    const char* file;
    QStringList first;
    QStringList second;
  };
  // These pairs differ in scale or cut plane alone, so equal pictures would mean the option was
  // accepted but had no effect on the drawing.
  std::vector<Pair> pairs = { { "pattern_patch.csv", {}, { "--log" } },
    { "pattern_patch.csv", { "--view", "polar" }, { "--view", "polar", "--log" } },
    { "field_sample.vtk", { "--normal", "0,0,1" }, { "--normal", "1,0,0" } } };
  if (built("network,smith,chart"))
  {
    // Each network view and parameter choice draws something else.
    pairs.push_back({ "bandpass_filter.s2p", { "--view", "db" }, { "--view", "phase" } });
    pairs.push_back({ "bandpass_filter.s2p", { "--view", "vswr" }, { "--view", "delay" } });
    // The same view twice with another parameter, which shows that --param reaches the XY charts
    // and not only the Smith chart.
    pairs.push_back({ "bandpass_filter.s2p", { "--view", "db", "--param", "S21" },
      { "--view", "db", "--param", "S11" } });
    pairs.push_back({ "antenna_feed.s1p", {}, { "--view", "db" } });
  }
  for (size_t p = 0; p < pairs.size(); ++p)
  {
    std::vector<PixelSummary> images;
    for (const QStringList& options : { pairs[p].first, pairs[p].second })
    {
      // The size of images is 0, then 1, so the files are pair0_0.png, pair0_1.png and so on. With
      // one shared name, a run that wrote nothing could pass on the picture of the run before.
      const QString out = dir.filePath(QString("pair%1_%2.png").arg(p).arg(images.size()));
      const RunResult run = runRender(QStringList{ sample(pairs[p].file) } << options << "-q"
                                                                           << "-o" << out);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      // With -q a successful run must leave standard output completely empty, stage lines
      // included.
      EXPECT_EQ(run.out, "") << "-q printed something";
      vtkSmartPointer<vtkImageData> image = readPng(out);
      ASSERT_TRUE(image);
      images.push_back(summarise(image));
    }
    // An exact comparison in which one different pixel is enough. Vectors of different length
    // would differ too, so neither option list sets --size and both pictures keep the default
    // size. The assertions in the loop guarantee that two entries exist here.
    EXPECT_NE(images[0].pixels, images[1].pixels) << pairs[p].file << ": both views identical";
  }
}

// A pattern in dB (every level negative) still draws its cuts inside the axes: the axis starts
// below the smallest level instead of the cuts folding through the pole or leaving the frame.
TEST(NoriRenderPolar, NegativeLevelsStayInsideTheAxes)
{
  if (!built("tabular,pattern"))
  {
    GTEST_SKIP();
  }
  TempDir dir;
  // Opposite phi columns get equal levels, 0 with 180 and 90 with 270, so each of the two cuts is
  // symmetric about the axis.
  QByteArray table = "Theta,Phi=0,Phi=90,Phi=180,Phi=270\n";
  for (int theta = 0; theta <= 180; theta += 5)
  {
    // Falls evenly from -3 at theta 0 through -16.5 at 90 to -30 at 180. The columns written with
    // level - 2 reach from -5 to -32, so no value in the table is zero or positive.
    const double level = -3.0 - 27.0 * theta / 180.0;
    table += QByteArray::number(theta) + "," + QByteArray::number(level) + "," +
             QByteArray::number(level - 2) + "," + QByteArray::number(level) + "," +
             QByteArray::number(level - 2) + "\n";
  }
  const QString out = dir.filePath("db.png");
  const RunResult run = runRender(
    { dir.write("db_pattern.csv", table), "--view", "polar", "--size", "500x500", "-o", out });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  vtkSmartPointer<vtkImageData> image = readPng(out);
  ASSERT_TRUE(image);
  const PixelSummary summary = summarise(image);
  // Both cuts are long curves near the rim: hundreds of pixels of each colour.
  EXPECT_TRUE(summary.hasNear(cutRed[0], cutRed[1], cutRed[2], 30, 300));
  // Both colours are required, so one cut missing or lying outside the frame fails the test even
  // when the other is drawn well.
  EXPECT_TRUE(summary.hasNear(cutBlue[0], cutBlue[1], cutBlue[2], 30, 300));
}

// The kind is found from the content, not the name: binary and ASCII STL under other names, a
// table renamed, and --kind overriding the detection.
// Pixels of A and B differing by more than 24 in a channel.
int differing(vtkImageData* a, vtkImageData* b)
{
  // Only A's size is read, and B is addressed with the same coordinates, so both images must have
  // the same dimensions; the caller passes one --size to all its runs.
  int dims[3];
  a->GetDimensions(dims);
  int count = 0;
  for (int y = 0; y < dims[1]; ++y)
  {
    for (int x = 0; x < dims[0]; ++x)
    {
      const auto* p = static_cast<unsigned char*>(a->GetScalarPointer(x, y, 0));
      const auto* q = static_cast<unsigned char*>(b->GetScalarPointer(x, y, 0));
      for (int c = 0; c < 3; ++c)
      {
        if (std::abs(int(p[c]) - int(q[c])) > 24)
        {
          ++count;
          // Leaves the channel loop after the first hit, so a pixel counts once even when all
          // three channels differ.
          break;
        }
      }
    }
  }
  return count;
}

// --phase draws an openEMS frequency-domain dump as its real field at that phase: at phase 0 the
// picture of openEMS's own phase-0 snapshot, at 90 degrees another field.
TEST(NoriRenderPhase, FrequencyDomainDumpAtAPhase)
{
  TempDir dir;
  const QString dump = sample("solvers/patch/Ef_f=2000000000.000000_abs.vtr");
  const QString snapshot = sample("solvers/patch/Ef_f=2000000000.000000_p=000.vtr");
  std::vector<vtkSmartPointer<vtkImageData>> images;
  // The order matters, since the checks below go by index: 0 is the dump at phase 0, 1 the
  // snapshot, 2 the dump at 90 degrees.
  const std::vector<QStringList> runs = { { dump, "--phase", "0" }, { snapshot },
    { dump, "--phase", "90" } };
  for (size_t k = 0; k < runs.size(); ++k)
  {
    const QString out = dir.filePath(QString("phase%1.png").arg(k));
    // The fixed size is what lets differing() compare the pictures pixel by pixel.
    const RunResult run = runRender(QStringList(runs[k]) << "--size"
                                                         << "400x300"
                                                         << "-o" << out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    images.push_back(readPng(out));
    ASSERT_TRUE(images.back());
  }
  // Of the 120000 pixels in a 400x300 picture fewer than 40 may differ for the same field, and
  // more than 400 must differ for another phase. The gap between the limits keeps small rendering
  // differences from deciding the result.
  EXPECT_LT(differing(images[0], images[1]), 40);
  EXPECT_GT(differing(images[0], images[2]), 400);
  // A NEC-2 output has no such dump in it, so the option itself is refused, with exit code 2 as
  // for other command line mistakes.
  const RunResult wrong =
    runRender({ sample("solvers/dipole.out"), "--phase", "10", "-o", dir.filePath("x.png") });
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--phase applies to openEMS frequency-domain dumps"), std::string::npos)
    << wrong.err;
}

// The copies are written under extensions that do not fit their content, so a tool that went by
// the name would report another kind or refuse them.
TEST(NoriRenderDetection, FindsTheKindFromTheContent)
{
  if (!built("tabular,chart,pattern,dataset"))
  {
    GTEST_SKIP();
  }
  TempDir dir;
  QFile stl(sample("sample_part.stl"));
  ASSERT_TRUE(stl.open(QIODevice::ReadOnly));
  QFile pattern(sample("pattern_patch.csv"));
  ASSERT_TRUE(pattern.open(QIODevice::ReadOnly));
  // A single triangle is enough: the text has to be recognised as an STL and still give something
  // to draw.
  const QByteArray asciiStl = "solid cube\n facet normal 0 0 1\n  outer loop\n"
                              "   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                              "  endloop\n endfacet\nendsolid cube\n";
  struct Case
  {
    QString path;
    QStringList options;
    const char* kind;
  };
  // The first three rows leave the choice to detection; the last names the kind, and the report
  // must then show that kind.
  const std::vector<Case> cases = { { dir.write("part.bin", stl.readAll()), {}, "stl" },
    { dir.write("triangle.txt", asciiStl), {}, "stl" },
    { dir.write("pattern.dat", pattern.readAll()), {}, "pattern" },
    { sample("sweep_sample.csv"), { "--kind", "result" }, "result" } };
  for (const Case& c : cases)
  {
    // The base names part, triangle, pattern and sweep_sample all differ, so the file check at the
    // end of the loop looks at this run's own picture.
    const QString out = dir.filePath(QFileInfo(c.path).baseName() + ".png");
    const RunResult run = runRender(QStringList{ c.path } << c.options << "-o" << out);
    EXPECT_EQ(run.exitCode, 0) << c.path.toStdString() << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find(std::string(" is a ") + c.kind + " file"), std::string::npos)
      << c.path.toStdString() << "\n"
      << run.out;
    EXPECT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
  }
}

// Files and command lines it cannot show: the error line on standard error, the exit code, and
// no image left behind.
struct ErrorCase
{
  const char* name;
  int exitCode;
  std::string expected; // the error text after "nori-render: error: "; %1 is the input path
  bool prefixOnly;      // the line only starts with EXPECTED
};

class NoriRenderErrors : public ::testing::Test
{
protected:
  TempDir Dir;

  // Gives a name inside the folder; the tests also use it for files that must not exist.
  QString path(const char* name) const { return this->Dir.filePath(QString::fromUtf8(name)); }

  // Runs ARGS (the output goes to OUT.png in the folder) and checks the outcome.
  void expectFailure(const QStringList& args, int exitCode, const std::string& text,
    bool prefixOnly = false, bool checkOutput = true)
  {
    // All calls within a test share this name. That works because a failing run must leave no
    // image; if one did, the later calls of the same test would report it again.
    const QString out = this->path("out.png");
    QStringList all = args;
    // Left out when the case is about the output option itself or ends in an option without its
    // value, where an added -o would change what is being tested.
    if (checkOutput)
    {
      all << "-o" << out;
    }
    const RunResult run = runRender(all);
    // An assertion in a helper leaves the helper only; the calling test goes on with its next
    // case.
    ASSERT_FALSE(run.crashed) << run.err;
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    const std::string wanted = "nori-render: error: " + text;
    // Starts at the last error line, so library messages printed before it do not matter. When
    // there is no error line the text is taken from its beginning, and the comparison below then
    // fails and shows what was printed.
    const std::string firstLine =
      run.err.substr(run.err.rfind("nori-render: error: ") == std::string::npos
                       ? 0
                       : run.err.rfind("nori-render: error: "));
    const std::string line = firstLine.substr(0, firstLine.find('\n'));
    if (prefixOnly)
    {
      // substr() stops at the end of the line, so a line shorter than the wanted text gives a
      // plain mismatch and no exception.
      EXPECT_EQ(line.substr(0, wanted.size()), wanted) << run.err;
    }
    else
    {
      EXPECT_EQ(line, wanted) << run.err;
    }
    // Runs whatever checkOutput says: even without -o nothing may appear under that name.
    EXPECT_FALSE(QFileInfo::exists(out)) << "an image was written despite the error";
  }
};

// Files refused before any reader gets to work. The problem lies in the file and not in the
// command line, so the exit code is 1.
TEST_F(NoriRenderErrors, FilesItCannotShow)
{
  const std::string missing = this->path("missing.csv").toStdString();
  this->expectFailure({ this->path("missing.csv") }, 1, "no such file: " + missing);

  this->expectFailure(
    { this->Dir.path() }, 1, this->Dir.path().toStdString() + " is a directory, not a file");

  const std::string notes = this->Dir.writeStd("notes.txt", "just some words\nand more words\n");
  this->expectFailure({ QString::fromStdString(notes) }, 1,
    notes +
      ": unsupported file: not a result file, a pattern table, a Smith chart data file, a VTK "
      "dataset file, a mesh, an STL file, a network parameter file, a NEC-2 output, an openEMS far "
      "field or an openEMS port signal (--kind names the kind)");

  // The length is given because the bytes contain a zero; a QByteArray built from the pointer
  // alone would stop there and hold two bytes instead of four.
  const std::string binary = this->Dir.writeStd("blob.bin", QByteArray("\x01\x02\x00\x7f", 4));
  this->expectFailure({ QString::fromStdString(binary) }, 1,
    binary + ": unsupported file: not a result file, a pattern table, a Smith chart data file, a "
             "VTK dataset file, a mesh, an STL file, a network parameter file, a NEC-2 output, "
             "an openEMS far field or an openEMS port signal (binary data; --kind names the "
             "kind)");

  // A file of zero bytes has a message of its own and is not reported as unsupported.
  const std::string empty = this->Dir.writeStd("empty.csv", "");
  this->expectFailure({ QString::fromStdString(empty) }, 1, empty + " is empty");
}

// Here the kind is settled and the reader then fails. In the first file POINTS 9 float declares 9
// x 3 = 27 values while the body has two, which is the 27 in the expected message.
TEST_F(NoriRenderErrors, ReaderFailures)
{
  if (!built("tabular,chart,pattern,smith,dataset,field"))
  {
    GTEST_SKIP();
  }
  // A legacy header over a body that is not a dataset.
  const std::string brokenVtk = this->Dir.writeStd("broken.vtk",
    "# vtk DataFile Version 3.0\nbroken\nASCII\nDATASET POLYDATA\nPOINTS 9 float\n1 2\n");
  // The reader's reason is in the one error line, quiet or not.
  this->expectFailure({ QString::fromStdString(brokenVtk) }, 1,
    "cannot read " + brokenVtk + ": POINTS: 27 values declared", true);
  // Quiet mode silences standard output, but the error line must still reach standard error with
  // its reason.
  const RunResult quiet =
    runRender({ QString::fromStdString(brokenVtk), "-q", "-o", this->path("q.png") });
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_NE(
    quiet.err.find("nori-render: error: cannot read " + brokenVtk + ": POINTS"), std::string::npos)
    << quiet.err;

  // A result header whose third part is neither KEY nor VALUE.
  const std::string badResult =
    this->Dir.writeStd("bad_result.csv", "Freq || GHz || KEY,Gain || dB || RESULT\n1,2\n");
  this->expectFailure({ QString::fromStdString(badResult) }, 1,
    "cannot read the result file " + badResult + ": File format illegal, type is RESULT");

  // An STL named so, holding no triangles.
  const std::string badStl = this->Dir.writeStd("bad.stl", "solid nothing\nthis is not stl\n");
  // The file opens like an ASCII STL, so it goes to the STL reader; the message points to
  // --verbose instead of quoting that reader.
  this->expectFailure({ QString::fromStdString(badStl) }, 1,
    "cannot read the STL file " + badStl + " (--verbose shows the reader's message)");

  // A phi title whose number is a word: refused; the library's line naming the column is shown
  // on standard error with --verbose only.
  const std::string wordPhi = this->Dir.writeStd("word_phi.csv", "Theta,Phi=0,Phi=east\n0,1,2\n");
  this->expectFailure({ QString::fromStdString(wordPhi), "--kind", "pattern" }, 1,
    "cannot build the gain surface of " + wordPhi +
      " (its header is not theta, then name=phi columns)");
  // Columns count from 0: Theta is 0, Phi=0 is 1 and Phi=east is 2.
  const std::string columnLine = "Column 2 \"Phi=east\": \"east\" is not a number;";
  // Without --verbose the column line may appear on neither stream; the run after this one repeats
  // the command with --verbose and wants it on standard error only.
  const RunResult word =
    runRender({ QString::fromStdString(wordPhi), "--kind", "pattern", "-o", this->path("w.png") });
  EXPECT_EQ(word.out.find(columnLine), std::string::npos) << word.out;
  EXPECT_EQ(word.err.find(columnLine), std::string::npos) << word.err;
  const RunResult verbose = runRender({ QString::fromStdString(wordPhi), "--kind", "pattern",
    "--verbose", "-o", this->path("w.png") });
  EXPECT_EQ(verbose.out.find(columnLine), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.err.find(columnLine), std::string::npos) << verbose.err;

  // Smith data whose x column is text.
  const std::string badSmith = this->Dir.writeStd("bad_smith.csv", "f,x,y\n1,abc,0.1\n2,0.2,0.1\n");
  // The second data row is valid, so one unreadable cell in the first is enough for the whole file
  // to be refused. Column 0 is f; x and y are columns 1 and 2.
  this->expectFailure({ QString::fromStdString(badSmith), "--kind", "smith" }, 1,
    "cannot read Smith chart data from " + badSmith +
      " (a header line, then x and y of the chart plane in columns 1 and 2)");
}

// The options are well formed, but the file's content does not offer what they ask for, so the
// exit code is 1. Options that do not fit the kind of file at all give 2, as in the command line
// test. The messages list what the file does hold.
TEST_F(NoriRenderErrors, ChoicesTheFileDoesNotHold)
{
  if (!built("tabular,chart,pattern,dataset,field"))
  {
    GTEST_SKIP();
  }
  const QString sweep = sample("sweep_sample.csv");
  const std::string sweepPath = sweep.toStdString();
  this->expectFailure({ sweep, "--value", "Nope" }, 1,
    "no value column \"Nope\" in " + sweepPath + "; value columns: Gain, Directivity, GainLinear");
  // Only the start is compared, because the value range of the sample follows; the same goes for
  // the other calls that pass true.
  this->expectFailure(
    { sweep, "--log" }, 1, "the log view needs positive values; Gain ranges from ", true);
  this->expectFailure({ sweep, "--scan", "Time" }, 1,
    "no key column \"Time\" in " + sweepPath + "; key columns: Freq, Theta, Phi");
  this->expectFailure(
    { sweep, "--hold", "Phi=33" }, 1, "key column Phi has no value 33; its values: ", true);
  this->expectFailure({ sample("pattern_patch.csv"), "--view", "polar", "--phi", "7" }, 1,
    sample("pattern_patch.csv").toStdString() + " has no phi 7; its phi values: 0, 5, 10", true);
  // The message keeps point and cell arrays apart, since --array means a point array unless
  // --cells is given.
  this->expectFailure({ sample("field_sample.vtk"), "--array", "nothing" }, 1,
    "no point array \"nothing\" in " + sample("field_sample.vtk").toStdString() +
      "; point arrays: potential, E, stress; cell arrays: cell_potential, cell_E, cell_stress");
  this->expectFailure({ sample("field_sample.vtk"), "--view", "vectors", "--array", "potential" },
    1, "array potential has 1 components; arrows need 3");
  // No --normal is passed, so the (0, 0, 1) in the message is the default; the origin lies too far
  // out for that plane to meet the data.
  this->expectFailure({ sample("field_sample.vtk"), "--origin", "50,50,50" }, 1,
    "the plane through (50, 50, 50) with normal (0, 0, 1) does not cut ", true);
  this->expectFailure({ sample("field_sample.vtk"), "--array", "potential", "--log" }, 1,
    "the log view needs positive values; potential ranges from ", true);
}

TEST_F(NoriRenderErrors, NetworkParametersTheFileDoesNotHold)
{
  if (!built("network,smith,tabular,chart"))
  {
    GTEST_SKIP();
  }
  const QString filter = sample("bandpass_filter.s2p");
  // Without --view a network file goes to the Smith chart, so asking for S21 alone is enough to be
  // refused.
  this->expectFailure({ filter, "--param", "S21" }, 1,
    "S21 is a transmission; the Smith chart shows reflections (S11 ... SNN)");
  // One unsuitable name refuses the whole list; S11 is not drawn by itself.
  this->expectFailure({ filter, "--view", "vswr", "--param", "S11,S21" }, 1,
    "S21 is a transmission; the VSWR view shows reflections (S11 ... SNN)");
  // Names are read by the library's parameter parser, which gives the reason.
  this->expectFailure(
    { filter, "--param", "S11,S31" }, 1, "'S31' names a port beyond the 2 of the network");
  this->expectFailure(
    { filter, "--view", "db", "--param", "Z11" }, 1, "'Z11' is not a parameter name such as S21");
  // A broken file: the reader's one line with the file and the line.
  const std::string broken = this->Dir.writeStd("broken.s1p", "# GHz S RI R 50\n1.0 0.5 x\n");
  this->expectFailure({ QString::fromStdString(broken) }, 1, broken + ":2: ", true);
}

// Reading and rendering both succeed here; it is the finished picture that is turned down, with
// exit code 1 and no file written.
TEST_F(NoriRenderErrors, RefusesABlankImage)
{
  if (!built("dataset,field"))
  {
    GTEST_SKIP();
  }
  // A legal dataset with nothing in it: the scene renders as background only.
  const std::string empty = this->Dir.writeStd(
    "empty.vtk", "# vtk DataFile Version 3.0\nnothing\nASCII\nDATASET POLYDATA\nPOINTS 0 float\n");
  this->expectFailure({ QString::fromStdString(empty), "--view", "geometry" }, 1,
    "refusing to write a blank image to " + this->path("out.png").toStdString());
}

// Mistakes in the command line itself, or options that do not fit the kind of file, give exit code
// 2. The messages are compared in full, so a change of wording in the tool has to be made here
// too.
TEST_F(NoriRenderErrors, CommandLineMistakes)
{
  const QString smith = sample("smith_resonant_load.csv");
  // The last false keeps the helper from adding -o, the very option whose absence is tested.
  this->expectFailure({ smith }, 2, "no output given (-o OUT.png)", false, false);
  this->expectFailure({}, 2, "no FILE given");
  this->expectFailure({ smith, "--frobnicate" }, 2, "unknown option --frobnicate");
  this->expectFailure(
    { smith, "--size", "100" }, 2, "--size wants WxH with 16 to 8192 pixels each, not \"100\"");
  this->expectFailure({ smith, "--kind", "movie" }, 2,
    "unknown kind \"movie\" (result, pattern, smith, vtk, stl or network)");
  // --normal means nothing for a Smith file, yet the zero vector is what gets reported: the value
  // is checked before the question of whether the option applies.
  this->expectFailure({ smith, "--normal", "0,0,0" }, 2, "--normal must not be the zero vector");
  this->expectFailure(
    { smith, "--view", "polar" }, 2, "--view polar does not apply to smith files");
  this->expectFailure({ smith, "--hold", "Freq" }, 2, "--hold wants KEY=V1[,V2...], not \"Freq\"");
  this->expectFailure({ smith, "--log" }, 2, "--log does not apply to smith files");
  const std::string jpeg = this->path("out.jpg").toStdString();
  // This case brings its own -o, so the helper must not add a second one.
  this->expectFailure({ smith, "-o", QString::fromStdString(jpeg) }, 2,
    "the output is written as PNG: name it OUT.png, not " + jpeg, false, false);
  this->expectFailure(
    { sample("sample_part.stl"), "--log" }, 2, "--log does not apply to stl files");
  this->expectFailure({ smith, "--normalize" }, 2, "--normalize applies to result files only");
  this->expectFailure({ smith, "--param", "S11" }, 2, "--param applies to network files only");
  // Here smith is the name of a view as well as of a kind. The view belongs to files such as
  // networks; a Smith data file is drawn as a chart without it.
  this->expectFailure(
    { smith, "--view", "smith" }, 2, "--view smith does not apply to smith files");
  const QString filter = sample("bandpass_filter.s2p");
  this->expectFailure({ filter, "--log" }, 2, "--log does not apply to network files");
  this->expectFailure(
    { filter, "--view", "polar" }, 2, "--view polar does not apply to network files");
  // --param has to stay the last word; an added -o would follow it and could be taken as its
  // value.
  this->expectFailure({ filter, "--param" }, 2, "--param needs a value", false, false);
}

TEST_F(NoriRenderErrors, UnwritableOutputAndMissingDisplay)
{
  if (!built("smith"))
  {
    GTEST_SKIP();
  }
  const QString smith = sample("smith_resonant_load.csv");
  const std::string folder = this->path("no/such/folder").toStdString();
  // Run directly and not through expectFailure, because the output here is not the out.png that
  // the helper adds. The missing folders are not created; the tool reports that it cannot write.
  const RunResult unwritable =
    runRender({ smith, "-o", QString::fromStdString(folder + "/out.png") });
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("nori-render: error: cannot write " + folder + "/out.png"),
    std::string::npos)
    << unwritable.err;

  // A folder whose name ends in .png, so the output gets past the check on the extension and the
  // one on folders is reached.
  const std::string folderOut = this->Dir.path().toStdString() + "/taken.png";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folderOut)));
  const RunResult intoFolder = runRender({ smith, "-o", QString::fromStdString(folderOut) });
  EXPECT_EQ(intoFolder.exitCode, 1);
  // The whole of standard error is compared, so nothing may be printed besides this one line.
  EXPECT_EQ(intoFolder.err,
    "nori-render: error: " + folderOut + " is a directory; the output must be a file\n");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folderOut)).isDir()) << "the folder was touched";

  // Without a display the tool explains instead of letting the X window abort the process.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Only DISPLAY is taken out of a copy of the current environment; the rest stays, so the missing
  // display is the only thing that changes for the tool.
  environment.remove("DISPLAY");
  const QString out = this->path("nodisplay.png");
  const RunResult headless = runRender({ smith, "-o", out }, &environment);
  ASSERT_FALSE(headless.crashed);
  EXPECT_EQ(headless.exitCode, 1);
  EXPECT_EQ(headless.err, "nori-render: error: no X display; run headless with: xvfb-run -a "
                          "nori-render FILE -o OUT.png\n");
  EXPECT_FALSE(QFileInfo::exists(out));
}

// Each stage gets a start line and an end line with its time, and the readers and filters that
// report progress print their tenths.
TEST(NoriRenderProgress, StageLinesAndPercentages)
{
  if (!built("tabular,chart,dataset,field"))
  {
    GTEST_SKIP();
  }
  TempDir dir;
  struct Case
  {
    const char* file;
    QStringList options;
    // The text between "nori-render: " and " ..." on the start line, and before " done in " on the
    // end line; the test builds both lines from it.
    std::vector<std::string> stages;
    // Compared with a whole output line, so the two leading spaces are part of it.
    std::string percentage;
  };
  // The first case gives no --size, so its rendering stage names the default of 800x600.
  const std::vector<Case> cases = {
    { "sweep_sample.csv", {},
      { "reading result file sweep_sample.csv", "cutting lines along Theta", "rendering 800x600" },
      "  reading 100%" },
    { "field_sample.vtk", { "--view", "cut", "--size", "300x200" },
      { "reading vtk file field_sample.vtk", "cutting", "rendering 300x200" }, "  cutting 100%" }
  };
  // Exactly three decimals and nothing after the unit: " done in 0.042 s" matches, " done in 0.04
  // s" does not.
  const QRegularExpression done(" done in [0-9]+\\.[0-9]{3} s$");
  for (const Case& c : cases)
  {
    const RunResult run =
      runRender(QStringList{ sample(c.file) } << c.options << "-o" << dir.filePath("p.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QStringList lines = QString::fromStdString(run.out).split('\n');
    for (const std::string& stage : c.stages)
    {
      const QString start = QString::fromStdString("nori-render: " + stage + " ...");
      const QString end = QString::fromStdString("nori-render: " + stage + " done in ");
      // Matches a complete line, so the stage "cutting" is not found in "cutting lines along
      // Theta"; -1 when there is none.
      const int started = lines.indexOf(start);
      EXPECT_GE(started, 0) << stage << "\n" << run.out;
      int ended = -1;
      // The search begins at the start line, or at 0 when that was not found, so an index of -1 is
      // never used. It ends at the first line that fits.
      for (int i = std::max(0, started); i < lines.size() && ended < 0; ++i)
      {
        ended = lines[i].startsWith(end) ? i : -1;
      }
      // The end line must come after the start line. Being an assertion, it also keeps a -1 from
      // being used as an index just below.
      ASSERT_GT(ended, started) << stage << "\n" << run.out;
      EXPECT_TRUE(done.match(lines[ended]).hasMatch()) << lines[ended].toStdString();
    }
    EXPECT_TRUE(lines.contains(QString::fromStdString(c.percentage))) << run.out;
  }
}

// Help is a success by itself: it needs neither FILE nor -o and exits with 0.
TEST(NoriRenderHelp, PrintsTheUsage)
{
  const RunResult run = runRender({ "--help" });
  EXPECT_EQ(run.exitCode, 0);
  // rfind() with position 0 can only match at the very start, so nothing may be printed before the
  // usage line.
  EXPECT_EQ(run.out.rfind("usage: nori-render FILE [options] -o OUT.png\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("xvfb-run -a nori-render"), std::string::npos);
}

} // namespace

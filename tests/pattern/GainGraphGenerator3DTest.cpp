/*
 * Feeds tables of gain over theta rows and phi columns to GainGraphGenerator3D and checks what
 * comes out: grid points, colour values, lookup table range, printed messages and rendered pixels.
 * Most tests make CSV text with patternCsv, pass it to the fixture's load, call update, and read
 * the result back through gridOf, pointOf, colourOf and distanceOf. Reading and updating are
 * separate steps with separate results: a file with a bad header still reads well and is refused
 * only by update, which then leaves the earlier surface in place. Parameterized fixtures built on
 * the same base run the tables of cases for log levels, bad headers and the closing of the phi
 * circle.
 */
#include "GainGraphGenerator3D.h"

#include "OutputCapture.h"
#include "RenderHelpers.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nori::GainGraphGenerator3D;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// A pattern file: header Theta,Phi=<phi>,..., then one row per theta with VALUE(theta, phi).
QByteArray patternCsv(const std::vector<double>& thetas, const std::vector<double>& phis,
  const std::function<double(double, double)>& value)
{
  // The text is built row by row, so VALUE is called with phi running fastest, the same order in
  // which the grid numbers its points.
  QByteArray text = "Theta";
  for (double phi : phis)
  {
    text += ",Phi=" + QByteArray::number(phi, 'g', 17);
  }
  text += "\n";
  for (double theta : thetas)
  {
    text += QByteArray::number(theta, 'g', 17);
    for (double phi : phis)
    {
      // 17 significant digits bring a double back bit for bit, which lets tests compare values
      // that went through the file with EXPECT_DOUBLE_EQ. The 'g' format writes 1.0 as plain "1".
      text += "," + QByteArray::number(value(theta, phi), 'g', 17);
    }
    text += "\n";
  }
  return text;
}

// Both ends are included: steps(0, 180, 10) gives 19 values. The slack of 1e-9 keeps LAST when the
// repeated additions end slightly above it. STEP must be positive, or the loop does not end.
std::vector<double> steps(double first, double last, double step)
{
  std::vector<double> values;
  for (double v = first; v <= last + 1e-9; v += step)
  {
    values.push_back(v);
  }
  return values;
}

// Fetches whatever the mapper shows now, so call it again after an update. The caller does not own
// the grid; the result is null if the input is no structured grid, which is why several tests
// assert on it first.
vtkStructuredGrid* gridOf(GainGraphGenerator3D& generator)
{
  return vtkStructuredGrid::SafeDownCast(generator.getGainGraphActor()->GetMapper()->GetInput());
}

std::array<double, 3> pointOf(vtkStructuredGrid* grid, vtkIdType i)
{
  std::array<double, 3> p{};
  grid->GetPoint(i, p.data());
  return p;
}

// This is the number that gets mapped to a colour, not an RGB value: the gain itself in the linear
// view, the level in the log view. The grid must have active scalars.
double colourOf(vtkStructuredGrid* grid, vtkIdType i)
{
  return grid->GetPointData()->GetScalars()->GetComponent(i, 0);
}

// The distance from the origin loses the sign: a gain of -3 also gives 3. Tests of negative data
// have to look at a coordinate instead.
double distanceOf(vtkStructuredGrid* grid, vtkIdType i)
{
  const auto p = pointOf(grid, i);
  return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

// Reads CONTENT through a fresh file; the generator is ready for update.
class GainGraphGenerator3DTest : public ::testing::Test
{
protected:
  // Each call writes the same file name, so a second load in one test replaces the pattern of the
  // first. The result tells only whether the file could be read; complaints about its header come
  // from the next update.
  bool load(GainGraphGenerator3D& generator, const QByteArray& content)
  {
    generator.setInputFileName(this->Dir.write("pattern.csv", content));
    return generator.readerDelimitedTextFromLocal();
  }

  // GoogleTest makes a new fixture object for each test, so tests do not see each other's pattern
  // file.
  TempDir Dir;
};

} // namespace

// Covers a path that does not exist, a folder in place of a file, and an empty name. The name is
// stored even when it cannot be read.
TEST_F(GainGraphGenerator3DTest, MissingFileOrFolderFailsSilently)
{
  GainGraphGenerator3D generator;
  for (const QString& path : { this->Dir.filePath("missing.csv"), this->Dir.path(), QString() })
  {
    generator.setInputFileName(path);
    EXPECT_EQ(generator.getInputFileName(), path);
    // Made anew in each pass, so that the text checked below belongs to this path alone.
    StdoutCapture out;
    EXPECT_FALSE(generator.readerDelimitedTextFromLocal());
    EXPECT_FALSE(generator.update());
    EXPECT_TRUE(out.text().empty()) << out.text();
  }
}

// A failed read has to cancel the good read before it. Otherwise update would draw the old table
// while getInputFileName already names another file.
TEST_F(GainGraphGenerator3DTest, FailedReadStopsTheNextUpdate)
{
  GainGraphGenerator3D generator;
  EXPECT_FALSE(generator.update()); // nothing read yet
  ASSERT_TRUE(
    this->load(generator, patternCsv({ 0, 90 }, { 0, 90 }, [](double, double) { return 1; })));
  ASSERT_TRUE(generator.update());
  generator.setInputFileName(this->Dir.filePath("gone.csv"));
  EXPECT_FALSE(generator.readerDelimitedTextFromLocal());
  EXPECT_FALSE(generator.update());
}

// Pins down the mapping x = r sin(theta) cos(phi), y = r sin(theta) sin(phi), z = r cos(theta),
// with the value as r.
TEST_F(GainGraphGenerator3DTest, SamplesBecomeSphericalPointsPhiFastest)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, patternCsv({ 0, 90 }, { 0, 90 },
                                      [](double t, double p)
                                      {
                                        return 2 + t / 90 + p / 90; // 2, 3 / 3, 4
                                      })));
  ASSERT_TRUE(generator.update());
  vtkStructuredGrid* grid = gridOf(generator);
  ASSERT_NE(grid, nullptr);
  int dims[3];
  grid->GetDimensions(dims);
  // Phi columns are the first grid dimension and theta rows the second. The columns 0 and 90 do
  // not go round the circle, so no closing column is added.
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 2);
  EXPECT_EQ(dims[2], 1);
  // Both samples of theta 0 lie on +Z whatever their phi, at 2 and 3. Theta 90 puts value 3 of phi
  // 0 on +X and value 4 of phi 90 on +Y.
  const std::vector<std::array<double, 3>> expected = { { 0, 0, 2 }, { 0, 0, 3 }, { 3, 0, 0 },
    { 0, 4, 0 } };
  const std::vector<double> colours = { 2, 3, 3, 4 };
  ASSERT_EQ(grid->GetNumberOfPoints(), 4);
  for (vtkIdType i = 0; i < 4; ++i)
  {
    const auto p = pointOf(grid, i);
    for (int k = 0; k < 3; ++k)
    {
      // Needs a tolerance because the cosine of 90 degrees comes out near 6e-17 in doubles and not
      // as exactly 0.
      EXPECT_NEAR(p[k], expected[i][k], 1e-12) << "point " << i;
    }
    EXPECT_DOUBLE_EQ(colourOf(grid, i), colours[i]);
  }
  EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[0], 2.0);
  EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[1], 4.0);
}

// A table in memory draws as the same table read from a file does: (theta, phi) = (0, 0) at
// value 2 on +z, (90, 90) at value 4 on +y. A null table keeps what was set before, and a later
// file read replaces the table.
TEST_F(GainGraphGenerator3DTest, TableInputDrawsWithoutAFile)
{
  vtkNew<vtkTable> table;
  // The same samples as in the test above, with a unit after the second phi to show that table
  // column names are parsed like file headers.
  const char* names[] = { "Theta", "Phi=0", "Phi=90deg" };
  const double rows[2][3] = { { 0, 2, 3 }, { 90, 3, 4 } };
  for (int c = 0; c < 3; ++c)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(names[c]);
    for (const auto& row : rows)
    {
      column->InsertNextValue(row[c]);
    }
    table->AddColumn(column);
  }
  GainGraphGenerator3D generator;
  EXPECT_FALSE(generator.setInputTable(nullptr));
  EXPECT_FALSE(generator.update()) << "nothing set yet";
  ASSERT_TRUE(generator.setInputTable(table));
  table->SetValue(0, 1, 100.0); // the generator drew a copy, not the host's table
  ASSERT_TRUE(generator.update());
  vtkStructuredGrid* grid = gridOf(generator);
  ASSERT_NE(grid, nullptr);
  const std::vector<std::array<double, 3>> expected = { { 0, 0, 2 }, { 0, 0, 3 }, { 3, 0, 0 },
    { 0, 4, 0 } };
  ASSERT_EQ(grid->GetNumberOfPoints(), 4);
  for (vtkIdType i = 0; i < 4; ++i)
  {
    const auto p = pointOf(grid, i);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(p[k], expected[i][k], 1e-12) << "point " << i;
    }
  }
  EXPECT_FALSE(generator.setInputTable(nullptr));
  ASSERT_TRUE(generator.update());
  EXPECT_EQ(gridOf(generator)->GetNumberOfPoints(), 4);

  // Three thetas by two phis make 6 points where the table gave 4, so the count alone tells which
  // input was drawn.
  ASSERT_TRUE(
    this->load(generator, patternCsv({ 0, 45, 90 }, { 0, 90 }, [](double, double) { return 1; })));
  ASSERT_TRUE(generator.update());
  EXPECT_EQ(gridOf(generator)->GetNumberOfPoints(), 6);
}

TEST_F(GainGraphGenerator3DTest, NineteenByThirtySevenGrid)
{
  const auto thetas = steps(0, 180, 10);
  const auto phis = steps(0, 360, 10);
  ASSERT_EQ(thetas.size(), 19u);
  ASSERT_EQ(phis.size(), 37u);
  // Theta and phi weigh differently, so swapped axes would show: gain(10, 0) is 1.1 but gain(0,
  // 10) is 1.01.
  auto gain = [](double t, double p) { return 1.0 + t / 100.0 + p / 1000.0; };
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, patternCsv(thetas, phis, gain)));
  ASSERT_TRUE(generator.update());

  vtkStructuredGrid* grid = gridOf(generator);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetNumberOfPoints(), 703);
  int dims[3];
  grid->GetDimensions(dims);
  EXPECT_EQ(dims[0], 37);
  EXPECT_EQ(dims[1], 19);
  EXPECT_EQ(dims[2], 1);
  // The only point array is the colour, active as scalars.
  ASSERT_EQ(grid->GetPointData()->GetNumberOfArrays(), 1);
  EXPECT_STREQ(grid->GetPointData()->GetArrayName(0), "Color");
  EXPECT_EQ(grid->GetPointData()->GetScalars(), grid->GetPointData()->GetArray(0));

  // Grid index (phi j, theta i) holds sample (theta i, phi j).
  const int i = 9; // theta 90
  const int j = 9; // phi 90
  // 9 * 37 + 9 = 342. The sample there is 1 + 0.9 + 0.09 = 1.99, and theta 90 with phi 90 puts it
  // on +Y.
  const vtkIdType id = i * 37 + j;
  const auto p = pointOf(grid, id);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], gain(90, 90), 1e-12);
  EXPECT_NEAR(p[2], 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(colourOf(grid, id), gain(90, 90));
  // The gain grows with both angles, so its extremes are the first and last samples: 1 at (0, 0)
  // and 1 + 1.8 + 0.36 = 3.16 at (180, 360).
  EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[0], gain(0, 0));
  EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[1], gain(180, 360));
}

// One pattern row and what the log view must make of it. The values have to rise from first to
// last, since the test takes the first and last colour as the ends of the lookup table range.
struct LogCase
{
  // Becomes part of the test name, where GoogleTest accepts only letters, digits and underscores.
  const char* label;
  std::vector<double> values; // at theta 90 for phi 0, 90, 180
  // Multiplies the base 10 logarithm: with 20, the value 100 gives level 40.
  double factor;
  // Level minus the smallest level of the row, so the weakest sample sits at the origin.
  std::vector<double> distances;
  // The level itself, not shifted. For the value 20 and factor 10 it is 13.0103, while the
  // distance is 13.0103 - 3.0103 = 10.
  std::vector<double> colours;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct. It must stay in the same namespace as LogCase.
void PrintTo(const LogCase& c, std::ostream* os)
{
  *os << c.label;
}

class GainGraphGenerator3DLog
  : public GainGraphGenerator3DTest
  , public ::testing::WithParamInterface<LogCase>
{
};

TEST_P(GainGraphGenerator3DLog, DistancesAreLevelsAboveTheMinimum)
{
  const LogCase& c = GetParam();
  const std::vector<double> phis = { 0, 90, 180 };
  GainGraphGenerator3D generator;
  // The phi angle picks the value: phi 180 gives index 2. With a single row at theta 90, each
  // point lies in the XY plane.
  ASSERT_TRUE(this->load(
    generator, patternCsv({ 90 }, phis,
                 [&](double, double p) { return c.values[static_cast<size_t>(p / 90)]; })));
  generator.setLogTheData(true);
  generator.SetLogFactory(c.factor);
  EXPECT_DOUBLE_EQ(generator.GetLogFactory(), c.factor);
  ASSERT_TRUE(generator.update());
  EXPECT_FALSE(generator.IsDataContainsZero());
  vtkStructuredGrid* grid = gridOf(generator);
  ASSERT_EQ(grid->GetNumberOfPoints(), 3);
  for (vtkIdType i = 0; i < 3; ++i)
  {
    // The expected levels are rounded to four decimals (3.0103 for 3.01029996), hence the wide
    // tolerance.
    EXPECT_NEAR(distanceOf(grid, i), c.distances[i], 1e-4) << "sample " << i;
    EXPECT_NEAR(colourOf(grid, i), c.colours[i], 1e-4) << "sample " << i;
  }
  // Each sample keeps its direction: phi 90 lies on +Y.
  EXPECT_NEAR(pointOf(grid, 1)[1], c.distances[1], 1e-4);
  EXPECT_NEAR(generator.getLookupTable()->GetTableRange()[0], c.colours.front(), 1e-4);
  EXPECT_NEAR(generator.getLookupTable()->GetTableRange()[1], c.colours.back(), 1e-4);
}

// Values below 1 give negative levels: in Fractions, 0.5 has level -3.0103 but distance 0, because
// distances count from the minimum. Decades and Factor20 share their values and differ only in the
// factor, which doubles levels and distances alike.
INSTANTIATE_TEST_SUITE_P(Cases, GainGraphGenerator3DLog,
  ::testing::Values(LogCase{ "Decades", { 1, 10, 100 }, 10, { 0, 10, 20 }, { 0, 10, 20 } },
    LogCase{ "Shifted", { 2, 20, 200 }, 10, { 0, 10, 20 }, { 3.0103, 13.0103, 23.0103 } },
    // Whole numbers come in as an integer column; the levels must not be truncated.
    LogCase{ "Octaves", { 1, 2, 4 }, 10, { 0, 3.0103, 6.0206 }, { 0, 3.0103, 6.0206 } },
    LogCase{ "Fractions", { 0.5, 5, 50 }, 10, { 0, 10, 20 }, { -3.0103, 6.9897, 16.9897 } },
    LogCase{ "Factor20", { 1, 10, 100 }, 20, { 0, 20, 40 }, { 0, 20, 40 } }),
  [](const auto& info) { return std::string(info.param.label); });

// The logarithm of 0 does not exist, so with a zero in the data the view takes log10(value +
// 1e-8). This test also follows the flag that reports such data.
TEST_F(GainGraphGenerator3DTest, LogViewOfZeroUsesTheTinyOffset)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, patternCsv({ 90 }, { 0, 90, 180 },
                                      [](double, double p)
                                      {
                                        return p == 0 ? 0.0 : p / 90; // 0, 1, 2
                                      })));
  ASSERT_TRUE(generator.update());
  EXPECT_FALSE(generator.IsDataContainsZero()); // the linear view does not look
  generator.setLogTheData(true);
  ASSERT_TRUE(generator.update());
  EXPECT_TRUE(generator.IsDataContainsZero());
  vtkStructuredGrid* grid = gridOf(generator);
  // 10 * log10(0 + 1e-8) = -80. As the lowest level it is also the reference for the distances, so
  // this sample falls on the origin.
  EXPECT_NEAR(colourOf(grid, 0), -80.0, 1e-9);
  EXPECT_NEAR(distanceOf(grid, 0), 0.0, 1e-9);
  // The offset goes to the other samples too, not just to the zero. For the value 1 the level is
  // about 4.3e-8, and the tolerance of 1e-9 is tight enough to tell that from 0.
  EXPECT_NEAR(colourOf(grid, 1), 10 * std::log10(1 + 1e-8), 1e-9);
  // Level 3.0103 above a minimum of -80 makes a distance of about 83.01.
  EXPECT_NEAR(distanceOf(grid, 2), 10 * std::log10(2 + 1e-8) + 80.0, 1e-9);

  // The flag stays set for the life of the object.
  generator.setLogTheData(false);
  ASSERT_TRUE(generator.update());
  EXPECT_TRUE(generator.IsDataContainsZero());
}

TEST_F(GainGraphGenerator3DTest, LogViewLeavesTheInputAlone)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator,
    patternCsv({ 90 }, { 0, 90 }, [](double, double p) { return p == 0 ? 10.0 : 100.0; })));
  generator.setLogTheData(true);
  ASSERT_TRUE(generator.update());
  ASSERT_TRUE(generator.update()); // twice: the log is taken of the input, not of the last levels
  // The samples 10 and 100 have levels 10 and 20, so the distance is 10. Taking the logarithm
  // again of those levels would give 10 and 13.01, a distance of only 3.01.
  EXPECT_NEAR(distanceOf(gridOf(generator), 1), 10.0, 1e-9);
  generator.setLogTheData(false);
  ASSERT_TRUE(generator.update());
  // Back in the linear view the distances are the samples as read, which shows that the log passes
  // did not write into the input table.
  EXPECT_NEAR(distanceOf(gridOf(generator), 0), 10.0, 1e-12);
  EXPECT_NEAR(distanceOf(gridOf(generator), 1), 100.0, 1e-12);
  EXPECT_DOUBLE_EQ(colourOf(gridOf(generator), 1), 100.0);
}

TEST_F(GainGraphGenerator3DTest, LogViewRefusesNegativeData)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(
    generator, patternCsv({ 90 }, { 0, 90 }, [](double, double p) { return p == 0 ? 4.0 : 8.0; })));
  generator.setLogTheData(true);
  ASSERT_TRUE(generator.update());
  // The values 4 and 8 lie 10 * log10(2) = 3.0103 apart. This number stands for the old surface,
  // which the refused update must not touch.
  const double before = distanceOf(gridOf(generator), 1);

  ASSERT_TRUE(this->load(generator,
    patternCsv({ 90 }, { 0, 90 }, [](double, double p) { return p == 0 ? -3.0 : 8.0; })));
  // Starts after the load, so only what update prints is compared, and the comparison is with
  // exactly one line.
  StdoutCapture out;
  EXPECT_FALSE(generator.update());
  EXPECT_EQ(out.lines(), QStringList{ "The log view needs data that are not negative;" });
  EXPECT_DOUBLE_EQ(distanceOf(gridOf(generator), 1), before);
  // Refused data must not raise the flag either.
  EXPECT_FALSE(generator.IsDataContainsZero());

  // The linear view shows negative data, mirrored through the origin.
  generator.setLogTheData(false);
  ASSERT_TRUE(generator.update());
  // At theta 90 and phi 0 the direction is +X, so a gain of -3 lands at x = -3.
  EXPECT_NEAR(pointOf(gridOf(generator), 0)[0], -3.0, 1e-12);
}

// A file that can be read but not drawn, with the single line that update has to print about it.
struct HeaderCase
{
  const char* label;
  // The whole text of the file, not a path.
  QByteArray content;
  std::string message;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
  *os << c.label;
}

class GainGraphGenerator3DHeader
  : public GainGraphGenerator3DTest
  , public ::testing::WithParamInterface<HeaderCase>
{
};

// Runs in both views, as a header must be refused the same way whether or not the values go
// through the logarithm.
TEST_P(GainGraphGenerator3DHeader, BadHeaderKeepsTheSurface)
{
  const HeaderCase& c = GetParam();
  for (bool logView : { false, true })
  {
    GainGraphGenerator3D generator;
    generator.setLogTheData(logView);
    ASSERT_TRUE(
      this->load(generator, patternCsv({ 0, 90 }, { 0, 90 }, [](double, double) { return 5; })));
    ASSERT_TRUE(generator.update());
    vtkStructuredGrid* grid = gridOf(generator);
    const vtkIdType points = grid->GetNumberOfPoints();
    // Copied by value: GetTableRange returns a pointer into the lookup table, and comparing that
    // with itself later would pass even if the range had changed.
    const double range[2] = { generator.getLookupTable()->GetTableRange()[0],
      generator.getLookupTable()->GetTableRange()[1] };

    // The read has to succeed here; otherwise the false from update would only repeat a failed
    // read and say nothing about the header.
    ASSERT_TRUE(this->load(generator, c.content));
    StdoutCapture out;
    EXPECT_FALSE(generator.update());
    EXPECT_EQ(out.lines(), QStringList{ QString::fromStdString(c.message) });
    // Compares addresses: a refused update keeps the very same grid object and does not put an
    // equal one in its place.
    EXPECT_EQ(gridOf(generator), grid);
    EXPECT_EQ(grid->GetNumberOfPoints(), points);
    EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[0], range[0]);
    EXPECT_DOUBLE_EQ(generator.getLookupTable()->GetTableRange()[1], range[1]);
  }
}

// A phi column name needs exactly one equals sign: "Phi" has none and "Phi=0=1" has two. Column
// numbers in the messages count from 0, so the third column is reported as Column 2. Theta with
// one phi column, or a header without rows, is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, GainGraphGenerator3DHeader,
  ::testing::Values(HeaderCase{ "TwoColumns", "Theta,Phi=0\n0,1\n90,2\n",
                      "The table must have 3 columns at least;" },
    HeaderCase{
      "SecondWithoutEquals", "Theta,Phi,Phi=5\n0,1,2\n", "Stringsplit first 1 column error!" },
    HeaderCase{
      "SecondWithTwoEquals", "Theta,Phi=0=1,Phi=5\n0,1,2\n", "Stringsplit first 1 column error!" },
    HeaderCase{ "ThirdWithoutEquals", "Theta,Phi=0,Phi\n0,1,2\n",
      "Stringsplit error! Column 2 name illegal!  => Phi" },
    HeaderCase{ "FourthWithTwoEquals", "Theta,Phi=0,Phi=5,a=b=c\n0,1,2,3\n",
      "Stringsplit error! Column 3 name illegal!  => a=b=c" },
    HeaderCase{ "NoRows", "Theta,Phi=0,Phi=5\n", "The table must have 1 row at least;" }),
  [](const auto& info) { return std::string(info.param.label); });

// A space before the number and a unit after it are both accepted: " 0deg" reads as 0 and "90deg"
// as 90, which puts the second sample, 3, on +Y.
TEST_F(GainGraphGenerator3DTest, PhiTextReadsItsLeadingNumber)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, "Theta,Phi= 0deg,Phi=90deg\n90,2,3\n"));
  ASSERT_TRUE(generator.update());
  const auto p = pointOf(gridOf(generator), 1);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], 3.0, 1e-12);
}

// Unlike "90deg", these texts do not start with a usable number: "east" and "abc" have none, and
// 1e999 is beyond the largest double, about 1.8e308. Bad names are tried in both the first and the
// second phi column.
TEST_F(GainGraphGenerator3DTest, PhiTextThatIsNoNumberIsRefusedByUpdate)
{
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, "Theta,Phi=0,Phi=90\n90,2,3\n"));
  ASSERT_TRUE(generator.update());
  const auto before = pointOf(gridOf(generator), 1);
  struct Bad
  {
    // File text, not a file name.
    const char* file;
    const char* line;
  };
  for (const Bad& bad :
    { Bad{ "Theta,Phi=0,Phi=east\n90,2,3\n", R"(Column 2 "Phi=east": "east" is not a number;)" },
      Bad{ "Theta,Phi=abc,Phi=0\n90,2,3\n", R"(Column 1 "Phi=abc": "abc" is not a number;)" },
      Bad{ "Theta,Phi=1e999,Phi=0\n90,2,3\n",
        R"(Column 1 "Phi=1e999": "1e999" is out of the range of a double;)" } })
  {
    ASSERT_TRUE(this->load(generator, bad.file));
    StdoutCapture out;
    EXPECT_FALSE(generator.update()) << bad.file;
    EXPECT_EQ(out.lines(), QStringList{ bad.line }) << bad.file;
    // The surface keeps what it showed.
    EXPECT_EQ(pointOf(gridOf(generator), 1), before) << bad.file;
  }
  // The generator stays usable.
  ASSERT_TRUE(this->load(generator, "Theta,Phi=0,Phi=90\n90,2,3\n"));
  // Four loads go before this one, three of them refused by update, so a leftover error state
  // would show here.
  EXPECT_TRUE(generator.update());
}

// Looks at the objects a new generator holds before any input is set, so hosts can wire them into
// a scene early.
TEST(GainGraphGenerator3D, DefaultPipeline)
{
  GainGraphGenerator3D generator;
  vtkLookupTable* lut = generator.getLookupTable();
  // Hue runs from 0.67, which is 241 of 360 degrees and therefore blue, down to 0, which is red.
  EXPECT_EQ(lut->GetNumberOfColors(), 150);
  EXPECT_DOUBLE_EQ(lut->GetHueRange()[0], 0.67);
  EXPECT_DOUBLE_EQ(lut->GetHueRange()[1], 0.0);
  // Blue at the bottom of the range, red at the top.
  double low[3];
  double high[3];
  // Asks for the colours at the ends of whatever range the table has now, so the check does not
  // depend on the default range.
  lut->GetColor(lut->GetTableRange()[0], low);
  lut->GetColor(lut->GetTableRange()[1], high);
  EXPECT_GT(low[2], 0.9);
  EXPECT_LT(low[0], 0.1);
  EXPECT_GT(high[0], 0.9);
  EXPECT_LT(high[2], 0.1);

  vtkScalarBarActor* bar = generator.getScalarBarActor();
  EXPECT_STREQ(bar->GetTitle(), "Gain");
  EXPECT_DOUBLE_EQ(bar->GetBarRatio(), 0.25);
  EXPECT_EQ(bar->GetTitleTextProperty()->GetJustification(), VTK_TEXT_LEFT);
  EXPECT_DOUBLE_EQ(bar->GetPosition()[0], 0.9);
  EXPECT_DOUBLE_EQ(bar->GetPosition()[1], 0.1);
  // Position2 is the size relative to Position, so the bar spans 0.9 to 0.95 of the width and 0.1
  // to 0.8 of the height of the viewport.
  EXPECT_DOUBLE_EQ(bar->GetPosition2()[0], 0.05);
  EXPECT_DOUBLE_EQ(bar->GetPosition2()[1], 0.7);
  EXPECT_EQ(bar->GetNumberOfLabels(), 10);
  // The bar and the mapper below hold the same table object. That keeps the legend in step with
  // the surface when the range changes.
  EXPECT_EQ(bar->GetLookupTable(), lut);

  vtkActor* actor = generator.getGainGraphActor();
  auto* mapper = vtkDataSetMapper::SafeDownCast(actor->GetMapper());
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetLookupTable(), lut);
  // Values are interpolated across a cell and then looked up, so colours between two points follow
  // the table instead of blending the two end colours.
  EXPECT_TRUE(mapper->GetInterpolateScalarsBeforeMapping());
  EXPECT_EQ(mapper->GetColorMode(), VTK_COLOR_MODE_MAP_SCALARS);
  EXPECT_TRUE(mapper->GetScalarVisibility());
  // The mapper takes the range from the lookup table and not from its own scalar range, so setting
  // the table's range is enough to recolour the surface.
  EXPECT_TRUE(mapper->GetUseLookupTableScalarRange());
  EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
  EXPECT_DOUBLE_EQ(generator.GetLogFactory(), 10.0);
  EXPECT_FALSE(generator.IsDataContainsZero());
}

// Copies point to the same VTK objects instead of cloning them. Each must stay usable when another
// is destroyed, so the test deletes the source first in one pass and the copy first in the other.
TEST_F(GainGraphGenerator3DTest, CopiesShareTheObjectsAndDieInAnyOrder)
{
  const QByteArray content =
    patternCsv({ 0, 90, 180 }, { 0, 90, 180, 270 }, [](double t, double) { return 1 + t / 90; });
  for (bool sourceFirst : { true, false })
  {
    auto source = std::make_unique<GainGraphGenerator3D>();
    ASSERT_TRUE(this->load(*source, content));
    auto copy = std::make_unique<GainGraphGenerator3D>(*source);
    GainGraphGenerator3D assigned;
    assigned = *copy;
    // Self-assignment must not let go of the shared objects; the checks below would fail if it
    // did.
    assigned = assigned;
    vtkActor* actor = source->getGainGraphActor();
    EXPECT_EQ(copy->getGainGraphActor(), actor);
    EXPECT_EQ(assigned.getLookupTable(), source->getLookupTable());
    EXPECT_EQ(copy->getInputFileName(), source->getInputFileName());

    (sourceFirst ? source : copy).reset();
    GainGraphGenerator3D& survivor = sourceFirst ? *copy : *source;
    // The copy took the read state with it and still drives the shared reader and actor.
    // 3 theta by the 4 phi columns and phi 0 again at 360, which closes the surface.
    ASSERT_TRUE(survivor.update());
    EXPECT_EQ(gridOf(survivor)->GetNumberOfPoints(), 15);
    // Only the survivor was updated, yet the assigned generator shows the new 15 points, because
    // both reach the same actor.
    EXPECT_EQ(assigned.getGainGraphActor()->GetMapper()->GetInput()->GetNumberOfPoints(), 15);
    assigned.setLogTheData(true);
    EXPECT_TRUE(assigned.update());
  }
}

TEST_F(GainGraphGenerator3DTest, RendersABlueToRedSurfaceWithItsScalarBar)
{
  // A patch-like pattern: strong towards +Z, weak towards -Z.
  GainGraphGenerator3D generator;
  // The gain falls from 1.0 at theta 0 through 0.6 at theta 90 to 0.2 at theta 180, so the surface
  // is red and long towards +Z, blue and short towards -Z.
  ASSERT_TRUE(this->load(generator,
    patternCsv(steps(0, 180, 5), steps(0, 360, 10),
      [](double t, double) { return 0.2 + 0.8 * std::pow(std::cos(t * M_PI / 360.0), 2); })));
  nori::test::RenderScene scene(500, 400, { 255, 255, 255 });
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(scene.Window);
  // The test adds only the surface to the renderer itself. The scalar bar gets into the window by
  // way of this interactor, which is therefore set before update.
  generator.setInteractor(interactor);
  ASSERT_TRUE(generator.update());
  scene.Renderer->AddActor(generator.getGainGraphActor());
  // Look from the side and a little from below, so that both the top (red) and the bottom (blue)
  // show.
  scene.Renderer->GetActiveCamera()->SetPosition(6, 0, -2);
  scene.Renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0.3);
  scene.Renderer->GetActiveCamera()->SetViewUp(0, 0, 1);
  scene.Renderer->ResetCamera();

  auto image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, "gain_surface_linear");
  // Hue tests that survive the shading of the lit surface.
  auto bluish = [](int r, int g, int b) { return b > 60 && b > 2 * r && 2 * b > 3 * g; };
  // Ratios survive when shading darkens the channels alike: (200, 60, 40) and its half (100, 30,
  // 20) both count as reddish. White fails, since 255 is not above 510, and the floor of 60 drops
  // nearly black pixels.
  auto reddish = [](int r, int g, int b) { return r > 60 && r > 2 * b && 2 * r > 3 * g; };
  // The surface takes the left part of the window; the scalar bar sits right of 90 %.
  const int barLeft = 450;
  EXPECT_GT(nori::test::countPixels(image, bluish, 0, 0, barLeft, -1), 200);
  EXPECT_GT(nori::test::countPixels(image, reddish, 0, 0, barLeft, -1), 200);
  // Red is at the top of the surface, blue at the bottom.
  EXPECT_GT(nori::test::countPixels(image, reddish, 0, 250, barLeft, -1),
    nori::test::countPixels(image, reddish, 0, 0, barLeft, 150));
  // Rows count from the bottom of the image. Both strips are 150 of the 400 rows high, so their
  // counts compare directly.
  EXPECT_GT(nori::test::countPixels(image, bluish, 0, 0, barLeft, 150),
    nori::test::countPixels(image, bluish, 0, 250, barLeft, -1));
  // The scalar bar, switched on by update, draws both ends of the colour range.
  EXPECT_GT(nori::test::countPixels(image, bluish, barLeft, 0, -1, -1), 20);
  EXPECT_GT(nori::test::countPixels(image, reddish, barLeft, 0, -1, -1), 20);

  // Without the bar the right strip stays white.
  generator.getScalarBarActor()->VisibilityOff();
  auto plain = nori::test::grabImage(scene.Window);
  // Zero here also shows that the counts above came from the bar and not from a surface reaching
  // past column 450.
  EXPECT_EQ(nori::test::countPixels(plain, bluish, barLeft, 0, -1, -1), 0);
  EXPECT_EQ(nori::test::countPixels(plain, reddish, barLeft, 0, -1, -1), 0);
}

TEST(GainGraphGenerator3D, BundledPatchSampleHasItsMainLobeOnPlusZ)
{
  GainGraphGenerator3D generator;
  generator.setInputFileName(QString(NORI_SOURCE_DIR) + "/data/pattern_patch.csv");
  ASSERT_TRUE(generator.readerDelimitedTextFromLocal());
  ASSERT_TRUE(generator.update());
  vtkStructuredGrid* grid = gridOf(generator);
  int dims[3];
  grid->GetDimensions(dims);
  EXPECT_EQ(dims[0], 73); // phi 0 to 360 in 5 degree steps
  EXPECT_EQ(dims[1], 37); // theta 0 to 180
  // The strongest sample lies on +Z (theta 0), the weakest is no longer zero (log view possible).
  vtkDataArray* colours = grid->GetPointData()->GetScalars();
  double range[2];
  colours->GetRange(range);
  // Point 0 is theta 0 with the first phi; it must equal the maximum exactly, not just be close to
  // it.
  EXPECT_DOUBLE_EQ(colours->GetComponent(0, 0), range[1]);
  // On the +Z axis the z coordinate is the gain itself.
  EXPECT_GT(pointOf(grid, 0)[2], 4.0);
  EXPECT_GT(range[0], 0.0);
  generator.setLogTheData(true);
  ASSERT_TRUE(generator.update());
  // With the smallest sample above 0 the logarithm needs no offset, so the flag stays down.
  EXPECT_FALSE(generator.IsDataContainsZero());
}

namespace
{

// A set of phi columns and whether the generator has to add one more to close the surface.
struct ClosingCase
{
  const char* label;
  std::vector<double> phis;
  bool closes; // the surface gets the first column again one turn later
};

void PrintTo(const ClosingCase& c, std::ostream* os)
{
  *os << c.label;
}

class GainGraphGenerator3DClosing
  : public GainGraphGenerator3DTest
  , public ::testing::WithParamInterface<ClosingCase>
{
};

} // namespace

// Columns that go round the circle one step short of 360 are closed by the first column again;
// columns that do not span the circle, or already repeat phi 0 at 360, are drawn as given.
TEST_P(GainGraphGenerator3DClosing, ClosesColumnsThatSpanTheCircle)
{
  const ClosingCase& c = GetParam();
  const auto thetas = steps(0, 180, 30);
  // This gain repeats after 360 degrees in phi, so the first column's values are right for the
  // added column too.
  auto gain = [](double t, double p)
  { return 1.0 + 0.5 * std::sin(t * M_PI / 180.0) * std::cos(p * M_PI / 180.0); };
  GainGraphGenerator3D generator;
  ASSERT_TRUE(this->load(generator, patternCsv(thetas, c.phis, gain)));
  ASSERT_TRUE(generator.update());
  vtkStructuredGrid* grid = gridOf(generator);
  int dims[3];
  grid->GetDimensions(dims);
  // For 0_to_355 there are 72 columns, and the closing one makes 73.
  const int columns = static_cast<int>(c.phis.size()) + (c.closes ? 1 : 0);
  // Asserted, not just expected, because the point index below is computed from this count.
  ASSERT_EQ(dims[0], columns);
  ASSERT_EQ(dims[1], static_cast<int>(thetas.size()));
  for (int i = 0; i < dims[1]; ++i)
  {
    // The last column's points: the first column's when closed, its own phi's otherwise.
    const double phi = c.closes ? c.phis.front() : c.phis.back();
    const double r = gain(thetas[i], phi);
    const double t = thetas[i] * M_PI / 180.0;
    const double p = phi * M_PI / 180.0;
    // The last point of row I. With 73 columns, row 1 ends at 73 + 72 = 145.
    const auto last = pointOf(grid, static_cast<vtkIdType>(i) * columns + columns - 1);
    EXPECT_NEAR(last[0], r * std::sin(t) * std::cos(p), 1e-12) << i;
    // The tolerance also covers a closing column placed at 360 degrees, whose sine is about
    // -2.4e-16 in doubles and not 0.
    EXPECT_NEAR(last[1], r * std::sin(t) * std::sin(p), 1e-12) << i;
    EXPECT_NEAR(last[2], r * std::cos(t), 1e-12) << i;
    EXPECT_DOUBLE_EQ(colourOf(grid, static_cast<vtkIdType>(i) * columns + columns - 1), r);
  }
}

// What counts is the gap from the last column round to the first. In uneven_round it is 60 against
// steps of 100 and is closed; from 340 it is 20 against steps of 10 and stays open. Two columns at
// 0 and 180 stay open although the gap equals the step.
INSTANTIATE_TEST_SUITE_P(PhiColumns, GainGraphGenerator3DClosing,
  ::testing::Values(ClosingCase{ "0_to_355", steps(0, 355, 5), true },
    ClosingCase{ "0_to_350_by_10", steps(0, 350, 10), true },
    ClosingCase{ "uneven_round", { 0, 100, 200, 300 }, true },
    ClosingCase{ "minus_180_to_165", steps(-180, 165, 15), true },
    ClosingCase{ "0_to_360", steps(0, 360, 10), false },
    ClosingCase{ "quarter", steps(0, 90, 10), false },
    ClosingCase{ "gap_wider_than_a_step", steps(0, 340, 10), false },
    ClosingCase{ "two_columns", { 0, 180 }, false }),
  [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.label); });

// Drawn, a surface of columns 0 ... 350 looks exactly like the same surface with its 360 column:
// no seam where the columns meet.
TEST_F(GainGraphGenerator3DTest, OpenColumnsDrawLikeClosedOnes)
{
  // The squared sine makes the gain 1 at both poles for every phi, so the columns meet there in
  // one point. At theta 90 it varies from 1.3 at phi 0 to 0.7 at phi 180.
  auto gain = [](double t, double p)
  { return 1.0 + 0.3 * std::pow(std::sin(t * M_PI / 180.0), 2) * std::cos(p * M_PI / 180.0); };
  std::vector<vtkSmartPointer<vtkImageData>> images;
  // The open columns come first, so images[0] is the surface the generator closed and images[1]
  // the reference with its own 360 column.
  for (double last : { 350.0, 360.0 })
  {
    GainGraphGenerator3D generator;
    ASSERT_TRUE(this->load(generator, patternCsv(steps(0, 180, 10), steps(0, last, 10), gain)));
    ASSERT_TRUE(generator.update());
    nori::test::RenderScene scene(300, 300, { 255, 255, 255 });
    scene.Renderer->AddActor(generator.getGainGraphActor());
    // Look at the meeting of the columns (phi 355) from outside, a little from above.
    scene.Renderer->GetActiveCamera()->SetPosition(
      6 * std::cos(-5 * M_PI / 180), 6 * std::sin(-5 * M_PI / 180), 1);
    scene.Renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
    scene.Renderer->GetActiveCamera()->SetViewUp(0, 0, 1);
    // Only the clipping range is fitted. The camera stays where it was put, so both pictures have
    // exactly the same view and can be compared pixel by pixel.
    scene.Renderer->ResetCameraClippingRange();
    images.push_back(nori::test::grabImage(scene.Window));
  }
  nori::test::writePng(images[0], "gain_surface_open_columns");
  int differing = 0;
  int covered = 0;
  int dims[3];
  images[0]->GetDimensions(dims);
  for (int y = 0; y < dims[1]; ++y)
  {
    for (int x = 0; x < dims[0]; ++x)
    {
      const auto* a = static_cast<unsigned char*>(images[0]->GetScalarPointer(x, y, 0));
      const auto* b = static_cast<unsigned char*>(images[1]->GetScalarPointer(x, y, 0));
      int worst = 0;
      for (int k = 0; k < 3; ++k)
      {
        // The largest difference over the three channels, so a change in one colour is not
        // averaged away.
        worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
      }
      differing += worst > 24 ? 1 : 0;
      // Counts the pixels of the reference image that are not white background.
      covered += (b[0] < 250 || b[1] < 250 || b[2] < 250) ? 1 : 0;
    }
  }
  // Without this, two empty pictures would pass as equal. The image has 300 * 300 = 90000 pixels.
  EXPECT_GT(covered, 5000);
  // A few pixels may still differ by more than 24 of 255 in a channel; a visible seam would take
  // many more than 10.
  EXPECT_LT(differing, 10);
}

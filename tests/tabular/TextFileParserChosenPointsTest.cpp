/*
 * Checks how getChosenPointsListFromKey turns chosen curves of a parsed file into two point sets
 * each. The polar set uses the scanned key as an angle in degrees and the value as a radius; the
 * key-value set holds the first key, the second key and the value. A test loads a file, stores the
 * scan index and held values in the parser, and makes the call, which appends to three parallel
 * lists and writes one value range. That range spans all curves of the call, and a negative lower
 * end shifts every radius up so that none is below zero. A refused call leaves lists and range as
 * they were and sets the error message.
 */
#include "TextFileParser.h"

#include "TextFileParserTestUtil.h"

#include <vtkPoints.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using nori::test::ParsedFile;

namespace
{

using Lists = QList<QList<double>>;
using PointsList = QList<vtkSmartPointer<vtkPoints>>;
using Point = std::array<double, 3>;

std::vector<Point> pointsOf(vtkPoints* points)
{
  std::vector<Point> result;
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    Point p;
    // This overload copies into the caller's array. The one that returns a pointer reuses an
    // internal buffer, which the next call may overwrite.
    points->GetPoint(i, p.data());
    result.push_back(p);
  }
  return result;
}

// vtkPoints store floats by default, so coordinates are compared to float precision.
void expectPoints(vtkPoints* points, const std::vector<Point>& expected, const char* what)
{
  // A fatal assertion leaves only this helper, not the test that called it, so the caller goes on
  // to its next check.
  ASSERT_NE(points, nullptr) << what;
  const std::vector<Point> actual = pointsOf(points);
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i)
  {
    for (int d = 0; d < 3; ++d)
    {
      // Relative for large coordinates and absolute for small ones: 100 may be off by 1e-4, while
      // a cosine that should be zero may still be off by 1e-6.
      const double tolerance = 1e-6 * std::max(1.0, std::abs(expected[i][d]));
      EXPECT_NEAR(actual[i][d], expected[i][d], tolerance)
        << what << " point " << i << " axis " << d;
    }
  }
}

// The outputs of one call, with the range primed so that an unwritten range shows.
struct Outputs
{
  // The three lists run in parallel: entry i of each belongs to the same curve.
  PointsList polar;
  PointsList keyValue;
  QList<QString> names;
  double range[2] = { 12345.0, -12345.0 };
};

// ---- one key column: Theta 0, 90, 180 with a linear column (1, 10, 100) and a dB column -----

const QByteArray thetaFile = "Theta || deg || KEY,Power || W || VALUE,Level || dB || VALUE\n"
                             "0,1,-30\n90,10,-20\n180,100,-10\n";

// One set of scale options with the expected results. A radius is the value minus the minimum, but
// never below 0. The minimum is the custom one if it is switched on, otherwise the lower end of
// the range when that is negative, and otherwise nothing is subtracted. With -25 as custom
// minimum, the values -30, -20, -10 give the radii 0, 5, 15.
struct ScaleCase
{
  const char* label;
  int column;
  bool logScale;
  bool normalize;
  double customMinimum;
  bool useCustomMinimum;
  std::vector<double> values; // after normalising and the log scale
  std::vector<double> radii;
  // The range describes the values, not the radii: with a custom minimum of 500 all radii are 0,
  // yet the range is still 1 to 100.
  double rangeLow;
  double rangeHigh;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
  *os << c.label;
}

// Holds no state; it only ties ScaleCase to the parameterised test.
class TextFileParserChosenPointsScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(TextFileParserChosenPointsScale, GivesValuesRadiiAndRange)
{
  const ScaleCase& c = GetParam();
  ParsedFile file;
  ASSERT_TRUE(file.load(thetaFile));
  file.parser.setScanParameterIndex(0);
  file.parser.setOtherKeyParameter({});
  // The stored factor never changes the scale: it is always 10 log10.
  file.parser.SetLogFactory(20.0);
  Outputs out;
  file.parser.getChosenPointsListFromKey({ c.column }, out.polar, out.keyValue, out.names,
    out.range, c.logScale, c.normalize, c.customMinimum, c.useCustomMinimum);

  ASSERT_EQ(out.names.size(), 1);
  EXPECT_EQ(out.names[0], c.column == 0 ? "Power" : "Level");
  // Division and logarithm leave rounding errors, so the range is compared with a tolerance.
  EXPECT_NEAR(out.range[0], c.rangeLow, 1e-9);
  EXPECT_NEAR(out.range[1], c.rangeHigh, 1e-9);
  const double angles[] = { 0, 90, 180 };
  std::vector<Point> polar;
  std::vector<Point> keyValue;
  for (int i = 0; i < 3; ++i)
  {
    // Converts degrees to radians. At 90 degrees a radius of 10 lands on (0, 10, 0), apart from
    // the rounding of the cosine.
    const double a = angles[i] * 0.017453292519943295;
    polar.push_back({ std::cos(a) * c.radii[i], std::sin(a) * c.radii[i], 0.0 });
    // A single key column: 0 stands for the missing second key value.
    keyValue.push_back({ angles[i], 0.0, c.values[i] });
  }
  ASSERT_EQ(out.polar.size(), 1);
  ASSERT_EQ(out.keyValue.size(), 1);
  expectPoints(out.polar[0], polar, "polar");
  expectPoints(out.keyValue[0], keyValue, "key-value");
  EXPECT_EQ(file.parser.getErrorMessage(), QString());
}

// Normalising comes before the logarithm. With both on, Power 10 is divided by the maximum 100 to
// give 0.1, and then becomes -10. The range starts at -20, so its radius is 10; a custom minimum
// of -15 makes it 5 instead, and the value -20 is held at 0. Neither choice alters the range, -20
// to 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserChosenPointsScale,
  ::testing::Values(
    ScaleCase{ "plain", 0, false, false, 0, false, { 1, 10, 100 }, { 1, 10, 100 }, 1, 100 },
    ScaleCase{ "log", 0, true, false, 0, false, { 0, 10, 20 }, { 0, 10, 20 }, 0, 20 },
    ScaleCase{
      "normalised", 0, false, true, 0, false, { 0.01, 0.1, 1 }, { 0.01, 0.1, 1 }, 0.01, 1 },
    ScaleCase{ "normalised log", 0, true, true, 0, false, { -20, -10, 0 }, { 0, 10, 20 }, -20, 0 },
    ScaleCase{
      "normalised log from -15", 0, true, true, -15, true, { -20, -10, 0 }, { 0, 5, 15 }, -20, 0 },
    ScaleCase{ "custom minimum above all values", 0, false, false, 500, true, { 1, 10, 100 },
      { 0, 0, 0 }, 1, 100 },
    ScaleCase{ "dB values shifted by the range minimum", 1, false, false, 0, false,
      { -30, -20, -10 }, { 0, 10, 20 }, -30, -10 },
    ScaleCase{ "dB values from a custom minimum", 1, false, false, -25, true, { -30, -20, -10 },
      { 0, 5, 15 }, -30, -10 }));

// ---- two key columns: the freqTheta sweep ---------------------------------------------------

class TextFileParserChosenPoints : public ::testing::Test
{
protected:
  // Tests that need other data load it again over this file.
  void SetUp() override { ASSERT_TRUE(this->file.load(nori::test::freqThetaFile())); }

  // Stores the scan index and held values before the call, which depends on both. The custom
  // minimum stays switched off, so radii are shifted only by a negative lower end of the range.
  void call(int scan, const Lists& held, const QList<int>& columns, Outputs& out,
    bool logScale = false, bool normalize = false)
  {
    this->file.parser.setScanParameterIndex(scan);
    this->file.parser.setOtherKeyParameter(held);
    this->file.parser.getChosenPointsListFromKey(
      columns, out.polar, out.keyValue, out.names, out.range, logScale, normalize, 0.0, false);
  }

  ParsedFile file;
};

TEST_F(TextFileParserChosenPoints, CurvesComeCombinationByCombinationInColumnOrder)
{
  Outputs out;
  this->call(1, { { 1, 2 } }, { 1, 0 }, out);
  // The held Freq value is the outer loop and the value column the inner one, and (1, 0) puts
  // Phase ahead of Gain.
  EXPECT_EQ(
    out.names, (QList<QString>{ "Freq=1 Phase", "Freq=1 Gain", "Freq=2 Phase", "Freq=2 Gain" }));
  // Values -21 to 21: every radius is shifted by 21.
  EXPECT_EQ(out.range[0], -21);
  EXPECT_EQ(out.range[1], 21);
  ASSERT_EQ(out.keyValue.size(), 4);
  ASSERT_EQ(out.polar.size(), 4);
  expectPoints(out.keyValue[0], { { 1, 0, -10 }, { 1, 90, -11 } }, "Freq=1 Phase");
  expectPoints(out.keyValue[1], { { 1, 0, 10 }, { 1, 90, 11 } }, "Freq=1 Gain");
  expectPoints(out.keyValue[2], { { 2, 0, -20 }, { 2, 90, -21 } }, "Freq=2 Phase");
  expectPoints(out.keyValue[3], { { 2, 0, 20 }, { 2, 90, 21 } }, "Freq=2 Gain");
  // The cosine of 90 degrees is not exactly zero in floating point, so the expected x uses the
  // computed value as well.
  const double c90 = std::cos(90 * 0.017453292519943295);
  // Phase -10 and -11 become the radii 11 and 10; Gain 20 and 21 on the last curve become 41 and
  // 42. The shift is common to all curves, so their radii can be compared with each other.
  expectPoints(out.polar[0], { { 11, 0, 0 }, { 10 * c90, 10, 0 } }, "polar Freq=1 Phase");
  expectPoints(out.polar[3], { { 41, 0, 0 }, { 42 * c90, 42, 0 } }, "polar Freq=2 Gain");
  // Each curve owns its point sets.
  EXPECT_NE(out.polar[0].Get(), out.polar[1].Get());
  EXPECT_NE(out.polar[0].Get(), out.keyValue[0].Get());
}

TEST_F(TextFileParserChosenPoints, FirstKeyAsScanGivesTheAngle)
{
  Outputs out;
  this->call(0, { { 90 } }, { 0 }, out);
  ASSERT_EQ(out.names, (QList<QString>{ "Theta=90 Gain" }));
  // The Freq values 1 and 2 are taken as degrees like those of any other scanned key. Gain at
  // Theta 90 is 11 and 21; both are positive, so the radii are not shifted.
  const double a = 2 * 0.017453292519943295;
  expectPoints(out.polar[0],
    { { std::cos(0.017453292519943295) * 11, std::sin(0.017453292519943295) * 11, 0 },
      { std::cos(a) * 21, std::sin(a) * 21, 0 } },
    "polar");
  // The first key stays in x and the second in y, whichever of them is scanned.
  expectPoints(out.keyValue[0], { { 1, 90, 11 }, { 2, 90, 21 } }, "key-value");
}

TEST_F(TextFileParserChosenPoints, OutputsAreAppendedNotReplaced)
{
  Outputs out;
  out.polar.append(vtkSmartPointer<vtkPoints>::New());
  // A null entry shows that the call does not look into what the lists already hold.
  out.keyValue.append(nullptr);
  out.names.append("earlier");
  this->call(1, { { 2 } }, { 0 }, out);
  EXPECT_EQ(out.names, (QList<QString>{ "earlier", "Freq=2 Gain" }));
  EXPECT_EQ(out.polar.size(), 2);
  EXPECT_EQ(out.keyValue.size(), 2);
  EXPECT_EQ(out.keyValue[0], nullptr);
  expectPoints(out.keyValue[1], { { 2, 0, 20 }, { 2, 90, 21 } }, "key-value");
}

TEST_F(TextFileParserChosenPoints, EmptyHeldListGivesNothingButTheStartRange)
{
  Outputs out;
  this->call(1, { {} }, { 0 }, out);
  EXPECT_TRUE(out.names.isEmpty());
  EXPECT_TRUE(out.polar.isEmpty());
  EXPECT_TRUE(out.keyValue.isEmpty());
  // The range starts inverted so that the first value replaces both ends. Left as it is, with the
  // lower end above the upper one, it means that no value was seen.
  EXPECT_EQ(out.range[0], 1e299);
  EXPECT_EQ(out.range[1], -1e299);
}

TEST_F(TextFileParserChosenPoints, MissingFullKeySkipsThatScanValue)
{
  // The second load replaces the sweep from SetUp.
  ASSERT_TRUE(this->file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dB || VALUE\n"
                              "1,0,5\n1,90,6\n2,0,7\n"));
  Outputs out;
  this->call(1, { { 1, 2, 3 } }, { 0 }, out);
  ASSERT_EQ(out.names, (QList<QString>{ "Freq=1 Gain", "Freq=2 Gain", "Freq=3 Gain" }));
  expectPoints(out.keyValue[0], { { 1, 0, 5 }, { 1, 90, 6 } }, "full curve");
  // The missing point is left out, so this curve is shorter than the first and has no placeholder.
  expectPoints(out.keyValue[1], { { 2, 0, 7 } }, "curve with a gap");
  // Freq 3 is absent: an empty curve that does not disturb the range.
  EXPECT_EQ(out.keyValue[2]->GetNumberOfPoints(), 0);
  EXPECT_EQ(out.polar[2]->GetNumberOfPoints(), 0);
  EXPECT_EQ(out.range[0], 5);
  EXPECT_EQ(out.range[1], 7);
  EXPECT_EQ(this->file.parser.getErrorMessage(), QString());
}

TEST_F(TextFileParserChosenPoints, NoDataRowsAppendNothingAndLeaveTheRange)
{
  ASSERT_TRUE(
    this->file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dB || VALUE\n", "empty.csv"));
  Outputs out;
  this->call(1, { { 1 } }, { 0 }, out);
  EXPECT_TRUE(out.names.isEmpty());
  EXPECT_TRUE(out.polar.isEmpty());
  // Without data rows the call ends before it writes the range, unlike an empty held list, which
  // leaves 1e299 and -1e299 there.
  EXPECT_EQ(out.range[0], 12345.0);
  EXPECT_EQ(out.range[1], -12345.0);
}

TEST_F(TextFileParserChosenPoints, ZeroMaximumWhileNormalisingIsReportedPerRow)
{
  ASSERT_TRUE(this->file.load("Theta || deg || KEY,Gain || dB || VALUE,Dead || W || VALUE\n"
                              "0,2,0\n90,4,0\n180,8,0\n",
    "dead.csv"));
  Outputs out;
  // Value column 1 is "Dead", whose maximum is 0. Its rows cannot be divided by that and are
  // skipped, but the curve still gets its entry and the next one is built as usual.
  this->call(0, {}, { 1, 0 }, out, false, true);
  EXPECT_EQ(out.names, (QList<QString>{ "Dead", "Gain" }));
  EXPECT_EQ(out.polar[0]->GetNumberOfPoints(), 0);
  EXPECT_EQ(out.keyValue[0]->GetNumberOfPoints(), 0);
  // Gain is divided by its own maximum, 8: 2, 4 and 8 become 0.25, 0.5 and 1.
  expectPoints(out.keyValue[1], { { 0, 0, 0.25 }, { 90, 0, 0.5 }, { 180, 0, 1 } }, "Gain");
  const QString once = "Max value is zero while nomalizing the data! \n";
  // Messages add up within a call, one for each of the three rows of "Dead".
  EXPECT_EQ(this->file.parser.getErrorMessage(), once + once + once);
  EXPECT_EQ(out.range[1], 1.0);
}

TEST_F(TextFileParserChosenPoints, LogOfZeroFollowsIeee)
{
  ASSERT_TRUE(this->file.load("Theta || deg || KEY,Power || W || VALUE\n0,0\n90,10\n", "zero.csv"));
  Outputs out;
  this->call(0, {}, { 0 }, out, true, false);
  ASSERT_EQ(out.keyValue.size(), 1);
  double p[3];
  out.keyValue[0]->GetPoint(0, p);
  // 10 log10 of 0 is minus infinity. The point is kept, and the infinity also becomes the lower
  // end of the range, while the value 10 gives the upper end, 10.
  EXPECT_TRUE(std::isinf(p[2]) && p[2] < 0);
  EXPECT_TRUE(std::isinf(out.range[0]) && out.range[0] < 0);
  EXPECT_EQ(out.range[1], 10);
}

TEST(TextFileParserChosenPointsThirdKey, ScanBeyondTheSecondKeyPutsPolarPointsAtTheOrigin)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,"
                        "Gain || dB || VALUE\n1,0,0,3\n1,0,90,4\n"));
  file.parser.setScanParameterIndex(2);
  // One list each for Freq and Theta in file order, as the third key is the scanned one.
  file.parser.setOtherKeyParameter({ { 1 }, { 0 } });
  Outputs out;
  file.parser.getChosenPointsListFromKey(
    { 0 }, out.polar, out.keyValue, out.names, out.range, false, false, 0, false);
  ASSERT_EQ(out.names, (QList<QString>{ "Freq=1 Theta=0 Gain" }));
  // Phi is 0 and 90 and the values are 3 and 4, yet neither angle nor radius reaches the polar
  // set. The number of points still matches the rows.
  expectPoints(out.polar[0], { { 0, 0, 0 }, { 0, 0, 0 } }, "polar");
  // Only the first two keys have a coordinate, so Phi does not appear and the two points differ in
  // their value alone.
  expectPoints(out.keyValue[0], { { 1, 0, 3 }, { 1, 0, 4 } }, "key-value");
}

// ---- broken preconditions -----------------------------------------------------------------

struct BrokenCase
{
  const char* label;
  int scan;
  Lists held;
  QList<int> valueColumns;
  // When false, a null pointer is passed in place of the range array.
  bool giveRange;
  QString errorText;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserChosenPointsBroken : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(TextFileParserChosenPointsBroken, LeavesEveryOutputAndSaysWhy)
{
  const BrokenCase& c = GetParam();
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  file.parser.setScanParameterIndex(c.scan);
  file.parser.setOtherKeyParameter(c.held);
  Outputs out;
  // An entry that was there before shows that a refused call neither clears the list nor adds to
  // it.
  out.names.append("kept");
  file.parser.getChosenPointsListFromKey(c.valueColumns, out.polar, out.keyValue, out.names,
    c.giveRange ? out.range : nullptr, true, true, 0, false);
  EXPECT_EQ(out.names, (QList<QString>{ "kept" }));
  EXPECT_TRUE(out.polar.isEmpty());
  EXPECT_TRUE(out.keyValue.isEmpty());
  // Still the starting values of Outputs, so the range is not even reset to its inverted start.
  EXPECT_EQ(out.range[0], 12345.0);
  EXPECT_EQ(out.range[1], -12345.0);
  EXPECT_EQ(file.parser.getErrorMessage(), c.errorText);
}

// Each case breaks one condition against a file with two key and two value columns. In { 1, 2 }
// the valid index comes first, so a curve appended before all indices are checked would show up in
// the lists.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserChosenPointsBroken,
  ::testing::Values(BrokenCase{ "scan index never set", -1, { { 1 } }, { 0 }, true,
                      "Scan parameter index -1 is out of range, the file has 2 key columns! \n" },
    BrokenCase{ "scan index past the keys", 5, { { 1 } }, { 0 }, true,
      "Scan parameter index 5 is out of range, the file has 2 key columns! \n" },
    BrokenCase{ "held lists for every key", 1, { { 1 }, { 0 } }, { 0 }, true,
      "Held values are given for 2 key columns, 1 expected! \n" },
    BrokenCase{ "value column past the end", 1, { { 1 } }, { 1, 2 }, true,
      "Value column index 2 is out of range, the file has 2 value columns! \n" },
    BrokenCase{ "no range array", 1, { { 1 } }, { 0 }, false,
      "No value range given for the chosen points! \n" }));

} // namespace

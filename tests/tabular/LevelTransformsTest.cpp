// The level transforms of pattern tables and chart lines: the dynamic-range clamp and the
// normalisation to the peak, by subtraction for dB data and by division for linear data.
#include "LevelTransforms.h"

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using nori::LevelTransforms;
using Scale = nori::LevelTransforms::Scale;
// NaN marks a missing sample in these tables. It compares unequal to itself, so expectValues tests
// for it with isnan instead of comparing.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A table of column 0 "Theta" (0, 1, 2, ...) and one value column per entry of COLUMNS.
void fill(vtkTable* table, const std::vector<std::vector<double>>& columns)
{
  vtkNew<vtkDoubleArray> theta;
  theta->SetName("Theta");
  // The first entry sets the row count, so `columns` must not be empty (front() on an empty vector
  // is undefined) and the other entries need the same length.
  for (size_t r = 0; r < columns.front().size(); ++r)
  {
    // Row r gets Theta = 10 r, so three rows read 0, 10, 20.
    theta->InsertNextValue(static_cast<double>(r) * 10);
  }
  // Theta has to go in before the value columns, since the tests read it as column 0 and the
  // values from column 1 on. Nothing is cleared here: the columns are appended to what the table
  // holds.
  table->AddColumn(theta);
  for (size_t c = 0; c < columns.size(); ++c)
  {
    vtkNew<vtkDoubleArray> column;
    // Entry c is named for 90 c: the first is "Phi=0", the second "Phi=90".
    column->SetName(("Phi=" + std::to_string(c * 90)).c_str());
    for (double v : columns[c])
    {
      column->InsertNextValue(v);
    }
    table->AddColumn(column);
  }
}

// The values of column C of TABLE.
std::vector<double> column(vtkTable* table, vtkIdType c)
{
  std::vector<double> out;
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    // Reading through a variant lets the same helper serve numeric and text columns.
    out.push_back(table->GetValue(r, c).ToDouble());
  }
  return out;
}

// The size check is fatal for this helper alone: it returns before the loop could index past the
// shorter vector, while the calling test goes on. Values are compared within a few units in the
// last place, so expectations may be written as expressions.
void expectValues(const std::vector<double>& got, const std::vector<double>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
  {
    if (std::isnan(want[i]))
    {
      EXPECT_TRUE(std::isnan(got[i])) << "value " << i << " is " << got[i];
    }
    else
    {
      EXPECT_DOUBLE_EQ(got[i], want[i]) << "value " << i;
    }
  }
}

struct UnitCase
{
  const char* unit;
  Scale scale;
};

class ScaleOfUnit : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(ScaleOfUnit, DecibelUnitsAreSubtracted)
{
  EXPECT_EQ(LevelTransforms::ScaleOfUnit(GetParam().unit), GetParam().scale) << GetParam().unit;
}

// Case and surrounding blanks do not matter, and a bracketed reference as in "dB(V)" is still
// decibel. "d", "deg" and "dB2" are here because a check of the first letters alone would take
// some of them for decibels.
INSTANTIATE_TEST_SUITE_P(Units, ScaleOfUnit,
  ::testing::Values(UnitCase{ "dB", Scale::Decibel }, UnitCase{ "dBi", Scale::Decibel },
    UnitCase{ " dBm ", Scale::Decibel }, UnitCase{ "DBSM", Scale::Decibel },
    UnitCase{ "dB(V)", Scale::Decibel }, UnitCase{ "", Scale::Linear },
    UnitCase{ "W", Scale::Linear }, UnitCase{ "V/m", Scale::Linear },
    UnitCase{ "d", Scale::Linear }, UnitCase{ "deg", Scale::Linear },
    UnitCase{ "dB2", Scale::Linear }));

struct ClampCase
{
  const char* name;
  std::vector<double> values; // one value column
  // Distance of the floor below the peak, in dB for both scales: a linear peak P has its floor at
  // P * 10^(-rangeDb / 10).
  double rangeDb;
  Scale scale;
  std::vector<double> clamped; // empty: refused
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const ClampCase& c, std::ostream* os)
{
  *os << c.name;
}

class ClampBelowPeak : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(ClampBelowPeak, RaisesWhatIsBelowTheFloor)
{
  const ClampCase& c = GetParam();
  vtkNew<vtkTable> in;
  fill(in, { c.values });
  vtkNew<vtkTable> out;
  fill(out, { { 7 } }); // earlier content, kept on a refusal
  const bool ok = LevelTransforms::ClampBelowPeak(in, c.rangeDb, c.scale, out);
  // An empty `clamped` stands for a refusal, so a case cannot expect an empty table as a success.
  ASSERT_EQ(ok, !c.clamped.empty());
  if (!ok)
  {
    EXPECT_EQ(column(out, 1), std::vector<double>{ 7 });
    return;
  }
  ASSERT_EQ(out->GetNumberOfColumns(), 2);
  EXPECT_STREQ(out->GetColumnName(1), "Phi=0");
  // Theta must come through unclamped. In linear_power the floor is 1, and the Theta of 0 in the
  // first row would turn into 1 if column 0 were treated as levels.
  expectValues(column(out, 0), column(in, 0));
  // With a peak of 100 and a range of 10 dB the floor is 100 * 10^-1 = 10: 0.001 and minus
  // infinity rise to 10, while NaN and plus infinity stay. In decibels the peak 3 less 40 gives
  // the floor -37.
  expectValues(column(out, 1), c.clamped);
}

// Power 100 peaks; 20 dB below is 100 * 10^-2 = 1. In dB, 20 below 10 dBi is -10 dBi.
INSTANTIATE_TEST_SUITE_P(Tables, ClampBelowPeak,
  ::testing::Values(
    ClampCase{ "linear_power", { 100, 5, 1, 0.5, 0 }, 20, Scale::Linear, { 100, 5, 1, 1, 1 } },
    ClampCase{ "decibel_levels", { 10, 0, -10, -25 }, 20, Scale::Decibel, { 10, 0, -10, -10 } },
    ClampCase{
      "nan_is_no_sample_and_no_peak", { nan, 100, 0.001 }, 10, Scale::Linear, { nan, 100, 10 } },
    ClampCase{ "infinities_make_no_peak", { inf, 100, -inf }, 10, Scale::Linear, { inf, 100, 10 } },
    ClampCase{ "minus_infinite_decibels_raised", { 3, -inf }, 40, Scale::Decibel, { 3, -37 } },
    ClampCase{ "no_positive_linear_peak", { 0, -1 }, 10, Scale::Linear, {} },
    ClampCase{ "nothing_finite", { nan, inf }, 10, Scale::Decibel, {} },
    ClampCase{ "range_not_positive", { 1, 2 }, 0, Scale::Linear, {} }),
  [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST(ClampBelowPeak, OnePeakOverEveryColumn)
{
  vtkNew<vtkTable> in;
  fill(in, { { 1000, 1 }, { 10, 0.1 } });
  vtkNew<vtkTable> out;
  ASSERT_TRUE(LevelTransforms::ClampBelowPeak(in, 30, Scale::Linear, out));
  expectValues(column(out, 1), { 1000, 1 });
  expectValues(column(out, 2), { 10, 1 });
}

TEST(ClampBelowPeak, TextColumnsReadAsNumbers)
{
  vtkNew<vtkTable> in;
  fill(in, { { 0, 0 } });
  vtkNew<vtkStringArray> text;
  text->SetName("Phi=90");
  text->InsertNextValue("4");
  text->InsertNextValue("0.0001");
  // Taking out the numeric column first puts the text column at index 1, where the values are
  // expected. Its peak is 4, so the floor at 10 dB is 0.4 and "0.0001" comes out as 0.4.
  in->RemoveColumn(1);
  in->AddColumn(text);
  vtkNew<vtkTable> out;
  ASSERT_TRUE(LevelTransforms::ClampBelowPeak(in, 10, Scale::Linear, out));
  expectValues(column(out, 1), { 4, 0.4 });
}

TEST(NormaliseColumns, EachCurveToItsOwnPeakByItsScale)
{
  // The lines of two value columns (dBi, linear) at two held values: 4 curves laid out
  // combination by combination, so the scales repeat.
  vtkNew<vtkTable> in;
  fill(in, { { 2.0746, -6.1778 }, { 1.61236, 0.241113 }, { -3, -1 }, { 4, 0 } });
  vtkNew<vtkTable> out;
  // Two scales serve four value columns by turns: columns 1 and 3 are decibel, 2 and 4 linear.
  // Column 3 therefore subtracts its peak -1 and gives -2 and 0, where a division would give 3 and
  // 1.
  ASSERT_TRUE(LevelTransforms::NormaliseColumns(in, { Scale::Decibel, Scale::Linear }, out));
  expectValues(column(out, 0), { 0, 10 });
  expectValues(column(out, 1), { 0, -6.1778 - 2.0746 });
  expectValues(column(out, 2), { 1, 0.241113 / 1.61236 });
  expectValues(column(out, 3), { -3 - (-1), 0 });
  expectValues(column(out, 4), { 1, 0 });
}

// A linear column of zeros has no positive peak to divide by, and one of NaN has no sample at all.
// Both are copied while the third column is still divided by its 2, and the call succeeds. An
// empty list of scales is refused.
TEST(NormaliseColumns, ColumnsWithoutAPeakStayAsTheyAre)
{
  vtkNew<vtkTable> in;
  fill(in, { { 0, 0 }, { nan, nan }, { 2, nan } });
  vtkNew<vtkTable> out;
  ASSERT_TRUE(LevelTransforms::NormaliseColumns(in, { Scale::Linear }, out));
  expectValues(column(out, 1), { 0, 0 });
  expectValues(column(out, 2), { nan, nan });
  expectValues(column(out, 3), { 1, nan });
  EXPECT_FALSE(LevelTransforms::NormaliseColumns(in, {}, out));
}

TEST(NormaliseToPeak, OnePeakForTheWholeTable)
{
  vtkNew<vtkTable> in;
  fill(in, { { 1, 4 }, { 8, 2 } });
  vtkNew<vtkTable> out;
  // The peak 8 of the second value column divides both: 1 / 8 = 0.125 and 4 / 8 = 0.5 in the
  // first.
  ASSERT_TRUE(LevelTransforms::NormaliseToPeak(in, Scale::Linear, out));
  expectValues(column(out, 1), { 0.125, 0.5 });
  expectValues(column(out, 2), { 1, 0.25 });
  // `out` still holds the linear result, so the call must replace its columns, not add to them;
  // the count of 3 checked below depends on it.
  ASSERT_TRUE(LevelTransforms::NormaliseToPeak(in, Scale::Decibel, out));
  expectValues(column(out, 1), { -7, -4 });
  expectValues(column(out, 2), { 0, -6 });

  vtkNew<vtkTable> zero;
  fill(zero, { { 0, 0 } });
  EXPECT_FALSE(LevelTransforms::NormaliseToPeak(zero, Scale::Linear, out));
  EXPECT_EQ(out->GetNumberOfColumns(), 3) << "a refusal keeps the earlier output";
  double peak = 0;
  // Theta reaches 10 in this table, so a peak of 8 also shows that column 0 is left out of the
  // search.
  EXPECT_TRUE(LevelTransforms::Peak(in, peak));
  EXPECT_EQ(peak, 8);
}

} // namespace

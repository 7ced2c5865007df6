/*
 * Checks the splitting, trimming and coordinate helpers of CommonFunction against fixed inputs.
 * The split cases share one test body that starts from a non-empty vector, so they also show that
 * old contents are replaced; empty text behaves differently and has its own test. The coordinate
 * tests give angles in degrees and compare exactly or with a tolerance, depending on whether
 * rounding may differ.
 */
#include "CommonFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nori::CommonFunction;

namespace
{

struct SplitCase
{
  const char* text;
  const char* delimiter;
  std::vector<std::string> fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os)
{
  *os << "'" << c.text << "' at '" << c.delimiter << "'";
}

class StringsplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(StringsplitTest, SplitsAsSpecified)
{
  const SplitCase& c = GetParam();
  std::vector<std::string> fields = { "stale" };
  CommonFunction::Stringsplit(c.text, c.delimiter, fields);
  EXPECT_EQ(fields, c.fields);
}

// The delimiter is matched as a whole string from the left: "a|||b" at "||" gives "a" and "|b",
// and "Phi=90" at " = " stays one field. Spaces around fields are kept, and an empty delimiter
// yields the text as a single field.
INSTANTIATE_TEST_SUITE_P(Cases, StringsplitTest,
  ::testing::Values(SplitCase{ "a,b,,c", ",", { "a", "b", "", "c" } },
    SplitCase{ "a,b,", ",", { "a", "b", "" } }, SplitCase{ ",a", ",", { "", "a" } },
    SplitCase{ ",", ",", { "", "" } }, SplitCase{ "abc", ",", { "abc" } },
    SplitCase{ "Phi = 90", " = ", { "Phi", "90" } }, SplitCase{ "Phi=90", " = ", { "Phi=90" } },
    SplitCase{ " a , b ", ",", { " a ", " b " } },
    SplitCase{ "Freq||GHz||KEY", "||", { "Freq", "GHz", "KEY" } },
    SplitCase{ "a|||b", "||", { "a", "|b" } }, SplitCase{ "aaa", "aa", { "", "" } },
    SplitCase{ "x", "", { "x" } }));

// Empty text leaves the vector as it was instead of clearing it, so a caller that reuses one must
// not take its contents for a result.
TEST(Stringsplit, EmptyTextLeavesFieldsAlone)
{
  std::vector<std::string> fields = { "kept", "too" };
  CommonFunction::Stringsplit("", ",", fields);
  EXPECT_EQ(fields, (std::vector<std::string>{ "kept", "too" }));
}

TEST(Stringsplit, FieldCountIsOccurrencesPlusOne)
{
  std::string text;
  for (int i = 0; i < 1000; ++i)
  {
    text += std::to_string(i) + ";";
  }
  std::vector<std::string> fields;
  CommonFunction::Stringsplit(text, ";", fields);
  // 1000 delimiters give 1001 fields, the last being the empty text after the final ";".
  ASSERT_EQ(fields.size(), 1001u);
  EXPECT_EQ(fields[999], "999");
  EXPECT_EQ(fields[1000], "");
}

// Tabs and carriage returns stay, so a line with a "\r" at its end keeps it.
TEST(Trim, RemovesOnlySpaces)
{
  const std::pair<std::string, std::string> cases[] = {
    { "  Theta  ", "Theta" },
    { "    ", "" },
    { "", "" },
    { "\tTheta ", "\tTheta" },
    { " Theta\r", "Theta\r" },
    { " a b ", "a b" },
    { "x", "x" },
  };
  for (const auto& [in, out] : cases)
  {
    EXPECT_EQ(CommonFunction::trim(in), out) << "input '" << in << "'";
  }
}

TEST(Coordinates, PolarToRectangular)
{
  double x = 0, y = 0;
  CommonFunction::PolarToRectangularCoorSys(90, 2, x, y);
  EXPECT_DOUBLE_EQ(y, 2.0);
  // The cosine of 90 degrees is a tiny non-zero number in doubles. The exact comparison ties the
  // function to this conversion factor and to not rounding the result to 0.
  EXPECT_EQ(x, 2 * std::cos(90 * 0.017453292519943295));
  EXPECT_NE(x, 0.0);

  CommonFunction::PolarToRectangularCoorSys(0, 3, x, y);
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, 0.0);

  // Negative radius mirrors through the origin; angles wrap.
  CommonFunction::PolarToRectangularCoorSys(30, -1, x, y);
  EXPECT_NEAR(x, -std::sqrt(3.0) / 2, 1e-15);
  EXPECT_NEAR(y, -0.5, 1e-15);
  CommonFunction::PolarToRectangularCoorSys(390, 1, x, y);
  EXPECT_NEAR(x, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(y, 0.5, 1e-12);

  CommonFunction::PolarToRectangularCoorSys(std::numeric_limits<double>::quiet_NaN(), 1, x, y);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_TRUE(std::isnan(y));
}

TEST(Coordinates, SphereToRectangular)
{
  double x = 1, y = 1, z = 1;
  for (double phi : { 0.0, 45.0, 180.0, 271.0 })
  {
    // The sine of 0 is exactly 0, so x and y vanish without a tolerance whatever phi is.
    CommonFunction::SphereToRectangularCoorSys(0, phi, 5, x, y, z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 5.0);
  }
  CommonFunction::SphereToRectangularCoorSys(90, 0, 2, x, y, z);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 2 * std::cos(90 * 0.017453292519943295));
  EXPECT_NE(z, 0.0);

  CommonFunction::SphereToRectangularCoorSys(90, 90, 1, x, y, z);
  EXPECT_NEAR(x, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(y, 1.0);
}

} // namespace

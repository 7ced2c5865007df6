/*
 * Checks how a decimal number is read from the start of a text and how a failure is reported.
 * Parse runs over a table whose rows expect either a value with an empty reason, or a reason with
 * the output left unchanged. ReadColumnValue prints its failure, so its test captures standard
 * output and compares the lines.
 */
#include "HeaderNumber.h"

#include "OutputCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using nori::HeaderNumber;
using nori::test::StdoutCapture;

namespace
{

// A marker that none of the cases expects as a result, so an output that was not written can be
// recognised.
constexpr double untouched = -12345.0;
constexpr double infinity = std::numeric_limits<double>::infinity();

struct NumberCase
{
  // Becomes part of the test name, so it has to be unique and made of letters and digits.
  const char* label;
  std::string text;
  bool read;
  double value;       // expected when READ
  const char* reason; // expected when not READ
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
  *os << '"' << c.text << '"';
}

class HeaderNumberParse : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(HeaderNumberParse, ReadsTheLeadingDecimalNumberOrSaysWhyNot)
{
  const NumberCase& c = GetParam();
  double value = untouched;
  std::string reason;
  ASSERT_EQ(HeaderNumber::Parse(c.text, value, &reason), c.read) << reason;
  if (c.read)
  {
    EXPECT_EQ(value, c.value);
    EXPECT_TRUE(reason.empty());
  }
  else
  {
    EXPECT_EQ(value, untouched);
    EXPECT_EQ(reason, c.reason);
  }
}

// Reading stops at the first character that cannot continue the number: " \t\n-1.5e1x" gives -15
// and "3e" gives 3. A number too large for a double, such as 1e999, is refused rather than turned
// into infinity, although the word "-inf" is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderNumberParse,
  ::testing::Values(NumberCase{ "Integer", "45", true, 45.0, "" },
    NumberCase{ "LeadingSpaceAndTrailingText", " \t\n-1.5e1x", true, -15.0, "" },
    NumberCase{ "PlusSign", "+2.25", true, 2.25, "" },
    NumberCase{ "NoLeadingDigit", ".5deg", true, 0.5, "" },
    NumberCase{ "ExponentWithoutDigitsIsLeftOver", "3e", true, 3.0, "" },
    NumberCase{ "DecimalOnlySoHexReadsItsZero", "0x10", true, 0.0, "" },
    NumberCase{ "Infinity", "-inf", true, -infinity, "" },
    NumberCase{ "Word", "abc", false, 0.0, "is not a number" },
    NumberCase{ "Empty", "", false, 0.0, "is not a number" },
    NumberCase{ "OnlySpace", "   ", false, 0.0, "is not a number" },
    NumberCase{ "SignAlone", "-", false, 0.0, "is not a number" },
    NumberCase{ "TwoSigns", "+-1", false, 0.0, "is not a number" },
    NumberCase{ "DoubleMinus", "--1", false, 0.0, "is not a number" },
    NumberCase{ "Overflow", "1e999", false, 0.0, "is out of the range of a double" },
    NumberCase{ "NegativeOverflow", "-1e500", false, 0.0, "is out of the range of a double" }),
  [](const auto& info) { return std::string(info.param.label); });

// NaN is unequal to itself, so it cannot be a row of the table above, which compares with
// EXPECT_EQ.
TEST(HeaderNumber, NotANumberWordReadsAsNaN)
{
  double value = 0.0;
  ASSERT_TRUE(HeaderNumber::Parse("nan", value));
  EXPECT_TRUE(std::isnan(value));
}

TEST(HeaderNumber, ReasonIsOptional)
{
  double value = untouched;
  EXPECT_FALSE(HeaderNumber::Parse("x", value));
  EXPECT_EQ(value, untouched);
}

TEST(HeaderNumber, ColumnValueFailureIsOneLineNamingTheColumn)
{
  double value = untouched;
  {
    StdoutCapture out;
    EXPECT_TRUE(HeaderNumber::ReadColumnValue(3, "Phi=90", "90", value));
    EXPECT_TRUE(out.lines().isEmpty());
    EXPECT_EQ(value, 90.0);
  }
  StdoutCapture out;
  EXPECT_FALSE(HeaderNumber::ReadColumnValue(7, "Phi = abc", "abc", value));
  EXPECT_EQ(out.lines(), QStringList{ R"(Column 7 "Phi = abc": "abc" is not a number;)" });
  // Still the 90 from the successful read: a failure does not overwrite the value.
  EXPECT_EQ(value, 90.0);
}

} // namespace

// The one reading of a pattern value column's title, name, separator and phi.
#include "PhiTitle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using nori::PhiTitle;
using Status = nori::PhiTitle::Status;

// One row of the table: a title and separator to read, and what the reading must give. phi counts
// for Ok rows alone, and reason for NotANumber rows alone, because the test builds the
// NotTwoPieces text from the separator.
struct TitleCase
{
  const char* name;
  std::string title;
  std::string separator;
  Status status;
  double phi;         // for Ok
  const char* reason; // otherwise
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// TitleCase. Failures then show the row's name.
void PrintTo(const TitleCase& c, std::ostream* os)
{
  *os << c.name;
}

class PhiTitleRead : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(PhiTitleRead, SplitsThenReadsTheLeadingNumber)
{
  const TitleCase& c = GetParam();
  // A value no row expects, so a phi left alone can be told from one overwritten with 0.
  const double before = -12345.0;
  double phi = before;
  std::string reason;
  EXPECT_EQ(PhiTitle::Read(c.title, phi, c.separator, &reason), c.status);
  if (c.status == Status::Ok)
  {
    EXPECT_DOUBLE_EQ(phi, c.phi);
    EXPECT_EQ(reason, "");
  }
  else
  {
    EXPECT_EQ(phi, before) << "a refused title leaves phi as it was";
    // With the separator ":" the expected text is "is not name:phi".
    EXPECT_EQ(reason, c.status == Status::NotTwoPieces ? "is not name" + c.separator + "phi"
                                                       : std::string(c.reason));
  }
}

// Each name becomes part of a test's name, so it must be unique and hold letters, digits and
// underscores only. "Phi=15deg" reads as 15 because text may follow the number, while "Phi=deg15"
// is refused because text comes first.
INSTANTIATE_TEST_SUITE_P(Titles, PhiTitleRead,
  ::testing::Values(TitleCase{ "plain", "Phi=45", "=", Status::Ok, 45, "" },
    TitleCase{ "negative_fraction", "Phi=-22.5", "=", Status::Ok, -22.5, "" },
    TitleCase{ "explicit_plus", "Phi=+90", "=", Status::Ok, 90, "" },
    TitleCase{ "spaces_around", "Phi = 30 ", "=", Status::Ok, 30, "" },
    TitleCase{ "unit_after_number", "Phi=15deg", "=", Status::Ok, 15, "" },
    TitleCase{ "unit_after_space", "Phi=7.5 deg", "=", Status::Ok, 7.5, "" },
    TitleCase{ "exponent", "Phi=1e2", "=", Status::Ok, 100, "" },
    TitleCase{ "other_separator", "Gain:45", ":", Status::Ok, 45, "" },
    TitleCase{ "long_separator", "Phi = 90", " = ", Status::Ok, 90, "" },
    TitleCase{ "other_separator_absent", "Gain=45", ":", Status::NotTwoPieces, 0, "" },
    TitleCase{ "no_separator", "Phi", "=", Status::NotTwoPieces, 0, "" },
    TitleCase{ "empty_title", "", "=", Status::NotTwoPieces, 0, "" },
    TitleCase{ "separator_twice", "a=b=c", "=", Status::NotTwoPieces, 0, "" },
    TitleCase{ "unit_before_number", "Phi=deg15", "=", Status::NotANumber, 0, "is not a number" },
    TitleCase{ "nothing_after", "Phi=", "=", Status::NotANumber, 0, "is not a number" },
    TitleCase{
      "out_of_range", "Phi=1e999", "=", Status::NotANumber, 0, "is out of the range of a double" }),
  [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(PhiTitleRead, AnEmptySeparatorIsNoTitle)
{
  // 3 differs from the 4 in the title, so a reading that went through would show.
  double phi = 3;
  EXPECT_EQ(PhiTitle::Read("Phi=4", phi, ""), Status::NotTwoPieces);
  EXPECT_EQ(phi, 3);
}

TEST(PhiTitleAll, EveryTitleMustRead)
{
  EXPECT_TRUE(PhiTitle::AllPhiTitles({ "Phi=0deg", "Phi=15deg", "Phi = 30" }));
  EXPECT_FALSE(PhiTitle::AllPhiTitles({ "Phi=0", "Gain" }));
  // An empty list gives false, although no title in it fails.
  EXPECT_FALSE(PhiTitle::AllPhiTitles({}));
  EXPECT_TRUE(PhiTitle::AllPhiTitles({ "E:10", "E:20" }, ":"));
}

} // namespace

// The command line every nori-* program parses with one table: options with and without values,
// aliases, operands, the refusals, and the help lines written from the same table.
#include "OptionTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using nori::app::OptionTable;

// What a parse of the small table below gave.
struct Parsed
{
  bool ok = false;
  std::string error;
  std::vector<std::string> operands;
  bool flag = false;
  std::string text;
  std::vector<std::string> seen; // every value --count was given, in order
};

Parsed parse(const std::vector<std::string>& args)
{
  Parsed p;
  OptionTable table;
  table.flag("--flag", "-f", "a flag", p.flag);
  table.text("--text", "-t", "TEXT", "a value kept as written", p.text);
  table.add({ "--count", "", "N", "a value that must be a digit",
    [&p](const std::string& v, std::string& e)
    {
      if (v.size() != 1 || v[0] < '0' || v[0] > '9')
      {
        e = "--count takes one digit, not \"" + v + "\"";
        return false;
      }
      p.seen.push_back(v);
      return true;
    } });
  table.add({ "--version", "", "", "the version", nullptr });
  p.ok = table.parse(args, p.operands, p.error);
  return p;
}

struct ParseCase
{
  const char* name;
  std::vector<std::string> args;
  bool ok;
  std::string error; // exact, when not ok
  std::vector<std::string> operands;
  bool flag;
  std::string text;
  std::vector<std::string> seen;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
  *os << c.name;
}

class OptionTableParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(OptionTableParse, GivesTheOptionsOperandsOrError)
{
  const ParseCase& c = GetParam();
  const Parsed p = parse(c.args);
  ASSERT_EQ(p.ok, c.ok) << p.error;
  if (!c.ok)
  {
    EXPECT_EQ(p.error, c.error);
    return;
  }
  EXPECT_EQ(p.operands, c.operands);
  EXPECT_EQ(p.flag, c.flag);
  EXPECT_EQ(p.text, c.text);
  EXPECT_EQ(p.seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionTableParse,
  ::testing::Values(ParseCase{ "nothing", {}, true, "", {}, false, "", {} },
    ParseCase{
      "operands_in_order", { "a.csv", "b.csv" }, true, "", { "a.csv", "b.csv" }, false, "", {} },
    ParseCase{ "flag_by_name", { "--flag", "a" }, true, "", { "a" }, true, "", {} },
    ParseCase{ "flag_by_alias", { "a", "-f" }, true, "", { "a" }, true, "", {} },
    // A value that looks like an option is still the value.
    ParseCase{ "value_taken_as_is", { "-t", "--flag" }, true, "", {}, false, "--flag", {} },
    ParseCase{ "repeated_option_each_parsed", { "--count", "1", "x", "--count", "2" }, true, "",
      { "x" }, false, "", { "1", "2" } },
    // A lone dash is an operand (standard input, by convention), not an option.
    ParseCase{ "dash_is_an_operand", { "-" }, true, "", { "-" }, false, "", {} },
    ParseCase{ "unknown_option", { "a", "--frobnicate" }, false, "unknown option --frobnicate", {},
      false, "", {} },
    ParseCase{ "unknown_short_option", { "-x" }, false, "unknown option -x", {}, false, "", {} },
    ParseCase{
      "missing_value", { "a", "--text" }, false, "--text needs a value", {}, false, "", {} },
    ParseCase{ "missing_value_by_alias", { "-t" }, false, "-t needs a value", {}, false, "", {} },
    ParseCase{ "value_refused", { "--count", "12" }, false, "--count takes one digit, not \"12\"",
      {}, false, "", {} },
    ParseCase{ "alone_option_among_others", { "a", "--version" }, false, "--version goes alone", {},
      false, "", {} }),
  [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The help lines, derived by hand for a table with column 12: a short left part padded to the
// column, a long one on a line of its own, help text wrapped before column 80.
TEST(OptionTableHelp, AlignsAndWrapsFromTheTable)
{
  bool flag = false;
  std::string text;
  OptionTable table;
  table.flag("--flag", "-f", "short help", flag);
  table.text("--a-very-long-option", "", "VALUE", "help under the long option", text);
  std::string words;
  for (int i = 0; i < 20; ++i)
  {
    words += (i ? " " : "") + std::string("word") + std::to_string(i);
  }
  table.text("--wrap", "", "", words, text);
  const std::string help = table.describe(12);
  std::istringstream lines(help);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);)
  {
    got.push_back(line);
  }
  // "  -f, --flag" fills the 12 columns, leaving no space before the help: it takes a line of
  // its own, as the long option does.
  const std::vector<std::string> expected = {
    "  -f, --flag",
    "            short help",
    "  --a-very-long-option VALUE",
    "            help under the long option",
    "  --wrap    word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10",
    "            word11 word12 word13 word14 word15 word16 word17 word18 word19",
  };
  EXPECT_EQ(got, expected) << help;
  for (const std::string& line : got)
  {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// Every option of the table is in the help, so the two cannot drift apart.
TEST(OptionTableHelp, ListsEveryOptionItParses)
{
  bool flag = false;
  std::string text;
  OptionTable table;
  table.flag("--one", "-1", "first", flag);
  table.text("--two", "", "X", "second", text);
  OptionTable more;
  more.flag("--three", "", "third, appended", flag);
  table.append(more);
  const std::string help = table.describe();
  for (const auto& option : table.options())
  {
    EXPECT_NE(help.find(option.name), std::string::npos) << option.name;
    std::vector<std::string> operands;
    std::string error;
    const std::vector<std::string> args = option.value.empty()
                                            ? std::vector<std::string>{ option.name }
                                            : std::vector<std::string>{ option.name, "v" };
    EXPECT_TRUE(table.parse(args, operands, error)) << option.name << ": " << error;
  }
  EXPECT_EQ(table.options().size(), 3u);
}

} // namespace

// The display options nori-render and nori-viewer share: what each option writes, the view a cut
// plane implies, and the one rule of which options apply to which kind of file.
#include "DisplayOptions.h"
#include "OptionTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using nori::app::DisplayOptions;
using nori::FileKind;

// Runs both steps in order: completion happens only after a successful parse, so a false result
// may come from either one, and ERROR holds the text to compare. Operands are collected but not
// checked.
bool parseDisplay(const std::vector<std::string>& args, DisplayOptions& options, std::string& error)
{
  nori::app::OptionTable table;
  nori::app::addDisplayOptions(table, options);
  std::vector<std::string> operands;
  return table.parse(args, operands, error) && nori::app::completeDisplayOptions(options, error);
}

TEST(DisplayOptionsParse, EveryOptionWritesItsField)
{
  DisplayOptions o;
  std::string error;
  // The list leaves out --log on purpose of the check below, and gives --hold twice to show that
  // repeated holds add up instead of replacing each other. The phi list mixes a whole, a
  // fractional and a negative number.
  ASSERT_TRUE(parseDisplay(
    { "--kind", "pattern", "--range", "30", "--metrics", "--view", "polar", "--phi", "0,45.5,-90",
      "--param", "S11,S21", "--scan", "freq", "--hold", "theta=0,90", "--hold", "phi=45", "--value",
      "gain,loss", "--normalize", "--array", "E", "--cells", "--component", "2" },
    o, error))
    << error;
  EXPECT_EQ(o.kind, FileKind::Pattern);
  EXPECT_DOUBLE_EQ(o.range, 30);
  EXPECT_TRUE(o.log) << "--range implies --log";
  EXPECT_TRUE(o.metrics);
  EXPECT_EQ(o.view, "polar");
  EXPECT_EQ(o.phis, (std::vector<double>{ 0, 45.5, -90 }));
  EXPECT_EQ(o.params, (std::vector<std::string>{ "S11", "S21" }));
  EXPECT_EQ(o.scan, "freq");
  // ASSERT rather than EXPECT, because the next lines index holds[0] and holds[1] and must not run
  // on a shorter list.
  ASSERT_EQ(o.holds.size(), 2u);
  EXPECT_EQ(o.holds[0].first, "theta");
  EXPECT_EQ(o.holds[0].second, (std::vector<double>{ 0, 90 }));
  EXPECT_EQ(o.holds[1].first, "phi");
  EXPECT_EQ(o.values, (std::vector<std::string>{ "gain", "loss" }));
  EXPECT_TRUE(o.normalize);
  EXPECT_EQ(o.array, "E");
  EXPECT_TRUE(o.cells);
  EXPECT_EQ(o.component, 2);
}

TEST(DisplayOptionsParse, ACutPlaneImpliesTheCutView)
{
  DisplayOptions o;
  std::string error;
  ASSERT_TRUE(parseDisplay({ "--origin", "1,2,3" }, o, error)) << error;
  EXPECT_EQ(o.view, "cut");
  // The flag tells a given origin from the field's initial value, which the three numbers alone
  // could not do.
  EXPECT_TRUE(o.hasOrigin);
  EXPECT_EQ(o.origin, (std::array<double, 3>{ 1, 2, 3 }));
  // A view given is kept.
  DisplayOptions given;
  // The view comes after the plane option here, so the implied cut view must not win over a view
  // that appears later in the list.
  ASSERT_TRUE(parseDisplay({ "--normal", "0,1,0", "--view", "field" }, given, error)) << error;
  EXPECT_EQ(given.view, "field");
  EXPECT_EQ(given.normal, (std::array<double, 3>{ 0, 1, 0 }));
}

// One command line that must be refused, with the complete message expected for it.
struct RefusedCase
{
  const char* name;
  std::vector<std::string> args;
  std::string error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
  *os << c.name;
}

class DisplayOptionsRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// Compares the whole message, so any change of wording in the options code has to be made in the
// table below too.
TEST_P(DisplayOptionsRefused, SaysWhy)
{
  DisplayOptions o;
  std::string error;
  EXPECT_FALSE(parseDisplay(GetParam().args, o, error));
  EXPECT_EQ(error, GetParam().error);
}

// Each entry breaks one rule. "40dB" starts with a number but is refused for the text after it,
// and one bad entry in "0,x" refuses the whole list. "-2" must reach --component as its value, not
// be taken for another option. "0,0,0" parses as three numbers yet gives no direction, hence a
// message of its own. The lambda at the end turns the case name into the test name, so names must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayOptionsRefused,
  ::testing::Values(RefusedCase{ "unknown_kind", { "--kind", "movie" },
                      "unknown kind \"movie\" (result, pattern, smith, vtk, stl or network)" },
    RefusedCase{ "unknown_view", { "--view", "pie" },
      "unknown view \"pie\" (surface, polar, field, geometry, vectors, cut, smith, db, phase, "
      "vswr or delay)" },
    RefusedCase{ "range_zero", { "--range", "0" }, "--range takes a positive number of dB: \"0\"" },
    RefusedCase{
      "range_text", { "--range", "40dB" }, "--range takes a positive number of dB: \"40dB\"" },
    RefusedCase{ "phi_not_numbers", { "--phi", "0,x" },
      "--phi wants numbers separated by commas, not \"0,x\"" },
    RefusedCase{
      "hold_without_key", { "--hold", "=1" }, "--hold wants KEY=V1[,V2...], not \"=1\"" },
    RefusedCase{
      "hold_without_value", { "--hold", "freq" }, "--hold wants KEY=V1[,V2...], not \"freq\"" },
    RefusedCase{ "component_negative", { "--component", "-2" },
      "--component wants a component number (from 0) or magnitude, not \"-2\"" },
    RefusedCase{ "origin_two_numbers", { "--origin", "1,2" }, "--origin wants X,Y,Z, not \"1,2\"" },
    RefusedCase{ "zero_normal", { "--normal", "0,0,0" }, "--normal must not be the zero vector" }),
  [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The one rule of which options apply to which kind, as both hosts call it.
struct ApplyCase
{
  const char* name;
  FileKind kind;
  // Changes a default-constructed DisplayOptions directly, without the parser, so nothing that
  // parsing or completion would imply is filled in.
  std::function<void(DisplayOptions&)> set;
  std::string error; // empty: applies
};

void PrintTo(const ApplyCase& c, std::ostream* os)
{
  *os << c.name;
}

class DisplayOptionsApply : public ::testing::TestWithParam<ApplyCase>
{
};

// The kind is passed separately from the options, so the kind field that --kind writes stays at
// its default in these cases.
TEST_P(DisplayOptionsApply, AcceptsOrSaysWhy)
{
  DisplayOptions o;
  GetParam().set(o);
  std::string error;
  const bool ok = nori::app::checkDisplayOptions(GetParam().kind, o, error);
  // An empty expected text means acceptance, so this line checks the verdict and the next one the
  // message, which must stay empty on success.
  EXPECT_EQ(ok, GetParam().error.empty()) << error;
  EXPECT_EQ(error, GetParam().error);
}

// The first five cases are accepted and the rest refused. Several options appear on both sides,
// which pins the rule to the pair of option and kind: cut passes on a mesh but not on a pattern,
// polar on a pattern but not on a network, log on a result but not on stl or network files. Smith
// files refuse even the view named smith. To add a case, set only the option under test, so that
// no other rule can answer first.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayOptionsApply,
  ::testing::Values(ApplyCase{ "nothing_on_result", FileKind::Result, [](DisplayOptions&) {}, "" },
    ApplyCase{ "polar_on_pattern", FileKind::Pattern,
      [](DisplayOptions& o)
      {
        o.view = "polar";
        o.phis = { 0, 90 };
        // Range and log are set together by hand because the link from --range to --log belongs to
        // parsing, which these cases skip.
        o.range = 40;
        o.log = true;
        o.metrics = true;
      },
      "" },
    ApplyCase{ "cut_on_mesh", FileKind::Mesh, [](DisplayOptions& o) { o.view = "cut"; }, "" },
    ApplyCase{ "vswr_on_network", FileKind::Network,
      [](DisplayOptions& o)
      {
        o.view = "vswr";
        o.params = { "S11" };
      },
      "" },
    ApplyCase{ "log_on_result", FileKind::Result, [](DisplayOptions& o) { o.log = true; }, "" },
    ApplyCase{ "cut_on_pattern", FileKind::Pattern, [](DisplayOptions& o) { o.view = "cut"; },
      "--view cut does not apply to pattern files" },
    ApplyCase{ "polar_on_network", FileKind::Network, [](DisplayOptions& o) { o.view = "polar"; },
      "--view polar does not apply to network files" },
    ApplyCase{ "any_view_on_smith", FileKind::Smith, [](DisplayOptions& o) { o.view = "smith"; },
      "--view smith does not apply to smith files" },
    ApplyCase{ "param_on_pattern", FileKind::Pattern,
      [](DisplayOptions& o) { o.params = { "S11" }; }, "--param applies to network files only" },
    ApplyCase{ "log_on_stl", FileKind::STL, [](DisplayOptions& o) { o.log = true; },
      "--log does not apply to stl files" },
    ApplyCase{ "log_on_network", FileKind::Network, [](DisplayOptions& o) { o.log = true; },
      "--log does not apply to network files" },
    ApplyCase{ "normalize_on_pattern", FileKind::Pattern,
      [](DisplayOptions& o) { o.normalize = true; }, "--normalize applies to result files only" },
    ApplyCase{ "metrics_on_result", FileKind::Result, [](DisplayOptions& o) { o.metrics = true; },
      "--metrics and --range apply to pattern tables only" },
    ApplyCase{ "range_on_vtk", FileKind::VTKDataset, [](DisplayOptions& o) { o.range = 20; },
      "--metrics and --range apply to pattern tables only" }),
  [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// A host refuses the options it does not honour by these names.
TEST(DisplayOptionsGiven, NamesEveryOptionSetAndNoOther)
{
  // The baseline: options nobody has touched must count as not given, or a host would refuse a
  // plain command line.
  EXPECT_TRUE(nori::app::givenDisplayOptions(DisplayOptions()).empty());
  DisplayOptions o;
  std::string error;
  // The arguments are deliberately in another order than the expected names: --kind comes last
  // here but first in the result, so the returned order is fixed and does not follow the command
  // line.
  ASSERT_TRUE(parseDisplay(
    { "--phi", "0", "--cells", "--normal", "1,0,0", "--component", "magnitude", "--kind", "vtk" },
    o, error))
    << error;
  // --component magnitude is the default; --normal implies a view, which counts as given.
  EXPECT_EQ(nori::app::givenDisplayOptions(o),
    (std::vector<std::string>{ "--kind", "--view", "--phi", "--cells", "--normal" }));
}

} // namespace

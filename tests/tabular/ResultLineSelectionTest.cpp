// Which lines of a result file a request means: the one selection of the render scenes, the
// viewer's result view and the pattern metrics.
#include "ResultLineSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using nori::ResultLineSelection;
using Request = nori::ResultLineSelection::Request;
using Unheld = nori::ResultLineSelection::UnheldKey;

// Freq takes 2 values, Theta 3, Phi 2; the Tilt key a single one.
const QList<QString> keys = { "Freq", "Theta", "Phi", "Tilt" };
// Parallel to `keys`: entry k lists the values of key k. The order matters, as the first value is
// the one taken for a key that is neither scanned nor held.
const QList<QList<double>> keyValues = { { 1, 2 }, { 0, 90, 180 }, { 0, 90 }, { 5 } };
const QList<QString> values = { "Gain", "GainLinear" };

struct SelectionCase
{
  const char* name;
  Request request;
  // On success: the scanned keys, the held values per key (empty for a scanned key), the values.
  std::vector<int> scanned;
  // One entry per key, in the order of `keys`, so an index here is a key column's position.
  QList<QList<double>> heldByKey;
  QList<int> chosen;
  // On failure: the message.
  std::string error;
};

// Makes gtest name the case in a failure instead of dumping the struct's bytes.
void PrintTo(const SelectionCase& c, std::ostream* os)
{
  *os << c.name;
}

// Builds a request in one expression for the case table. Empty `scan`, `holds` or `values` leave
// the choice to the selection, and keys left open take their first value unless the caller passes
// Unheld::Refuse.
Request request(std::vector<std::string> scan,
  std::vector<std::pair<std::string, std::vector<double>>> holds, std::vector<std::string> values,
  Unheld unheld = Unheld::FirstValue)
{
  Request r;
  r.ScanKeys = std::move(scan);
  r.Holds = std::move(holds);
  r.Values = std::move(values);
  r.Unheld = unheld;
  return r;
}

class ResultLineSelect : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(ResultLineSelect, ResolvesOrSaysWhy)
{
  const SelectionCase& c = GetParam();
  ResultLineSelection selection;
  const bool ok = selection.Select(keys, keyValues, values, c.request, "f.csv");
  // An empty `error` marks a case that must succeed; the other expected fields are compared in
  // that branch alone, so failing cases leave them empty.
  if (c.error.empty())
  {
    ASSERT_TRUE(ok) << selection.errorMessage();
    EXPECT_EQ(selection.errorMessage(), "");
    EXPECT_EQ(selection.ScanKeys(), c.scanned);
    EXPECT_EQ(selection.HeldByKey(), c.heldByKey);
    EXPECT_EQ(selection.Values(), c.chosen);
    // Held() is HeldByKey() without the scanned keys, for TextFileParser::setOtherKeyParameter.
    QList<QList<double>> held;
    for (int k = 0; k < c.heldByKey.size(); ++k)
    {
      // Scanned keys are dropped and the rest keep their order. With keys 1 and 2 scanned, { {2},
      // {}, {}, {5} } becomes { {2}, {5} }.
      if (std::find(c.scanned.begin(), c.scanned.end(), k) == c.scanned.end())
      {
        held.append(c.heldByKey[k]);
      }
    }
    EXPECT_EQ(selection.Held(), held);
  }
  else
  {
    EXPECT_FALSE(ok);
    EXPECT_EQ(selection.errorMessage(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, ResultLineSelect,
  ::testing::Values(SelectionCase{ "defaults_scan_the_key_with_most_values", request({}, {}, {}),
                      { 1 }, { { 1 }, {}, { 0 }, { 5 } }, { 0 }, "" },
    SelectionCase{ "names_match_in_any_case_and_trimmed",
      request({ " theta " }, { { "FREQ", { 2 } } }, { "gainlinear" }), { 1 },
      { { 2 }, {}, { 0 }, { 5 } }, { 1 }, "" },
    SelectionCase{ "columns_by_position", request({ "2" }, {}, { "1", "0" }), { 2 },
      { { 1 }, { 0 }, {}, { 5 } }, { 1, 0 }, "" },
    SelectionCase{ "several_held_values_in_the_order_asked",
      request({ "Theta" }, { { "Phi", { 90, 0 } } }, {}), { 1 }, { { 1 }, {}, { 90, 0 }, { 5 } },
      { 0 }, "" },
    SelectionCase{ "held_value_within_rounding",
      request({ "Theta" }, { { "Freq", { 2.0000000001 } } }, {}), { 1 },
      { { 2 }, {}, { 0 }, { 5 } }, { 0 }, "" },
    SelectionCase{ "two_scanned_keys_others_held",
      request({ "theta", "phi" }, { { "freq", { 2 } } }, { "Gain" }, Unheld::Refuse), { 1, 2 },
      { { 2 }, {}, {}, { 5 } }, { 0 }, "" },
    SelectionCase{ "scan_key_not_in_the_file", request({ "Time" }, {}, {}), {}, {}, {},
      "no key column \"Time\" in f.csv; key columns: Freq, Theta, Phi, Tilt" },
    SelectionCase{ "held_key_not_in_the_file", request({}, { { "Temp", { 1 } } }, {}), {}, {}, {},
      "no key column \"Temp\" to hold in f.csv; key columns: Freq, Theta, Phi, Tilt" },
    SelectionCase{ "held_value_not_in_the_file", request({}, { { "freq", { 3 } } }, {}), {}, {}, {},
      "key column Freq has no value 3; its values: 1, 2" },
    SelectionCase{ "held_key_is_scanned", request({ "Theta" }, { { "THETA", { 0 } } }, {}), {}, {},
      {}, "key column Theta is scanned; it cannot be held" },
    SelectionCase{ "value_column_not_in_the_file", request({}, {}, { "Nope" }), {}, {}, {},
      "no value column \"Nope\" in f.csv; value columns: Gain, GainLinear" },
    SelectionCase{ "unheld_key_of_several_values_refused",
      request({ "Theta", "Phi" }, {}, {}, Unheld::Refuse), {}, {}, {},
      "key column Freq has several values (1, 2); hold it at one" },
    SelectionCase{ "position_past_the_last_column", request({ "4" }, {}, {}), {}, {}, {},
      "no key column \"4\" in f.csv; key columns: Freq, Theta, Phi, Tilt" }),
  [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// One object goes through success, refusal and success, since the selection and its message are
// state that outlives a call. The scanned key 2 (Phi) and value 1 (GainLinear) differ from the
// defaults 1 and 0, so a selection reset by the refusal would show.
TEST(ResultLineSelect, ARefusalKeepsTheEarlierSelection)
{
  ResultLineSelection selection;
  ASSERT_TRUE(
    selection.Select(keys, keyValues, values, request({ "Phi" }, {}, { "GainLinear" }), "f.csv"));
  EXPECT_FALSE(selection.Select(keys, keyValues, values, request({ "Time" }, {}, {}), "f.csv"));
  EXPECT_FALSE(selection.errorMessage().empty());
  EXPECT_EQ(selection.ScanKeys(), std::vector<int>{ 2 });
  EXPECT_EQ(selection.Values(), QList<int>{ 1 });
  // An empty request after the refusal must succeed and leave no old message behind.
  ASSERT_TRUE(selection.Select(keys, keyValues, values, request({}, {}, {}), "f.csv"));
  EXPECT_EQ(selection.errorMessage(), "") << "cleared by the next success";
}

TEST(ResultLineSelect, AFileWithoutKeysOrValuesHasNoLines)
{
  ResultLineSelection selection;
  // Keys and their values are both empty here, so the two lists still match in length; the message
  // gives the counts 0 and 2.
  EXPECT_FALSE(selection.Select({}, {}, values, request({}, {}, {}), "f.csv"));
  EXPECT_EQ(selection.errorMessage(),
    "f.csv has 0 key and 2 value columns; lines need at least one of each");
  // The reverse case: the keys are there, but no value column is left to draw.
  EXPECT_FALSE(selection.Select(keys, keyValues, {}, request({}, {}, {}), "f.csv"));
}

} // namespace

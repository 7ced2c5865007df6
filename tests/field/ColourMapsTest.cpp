// The colour maps a field is drawn with: their names, and the colours each puts in a table.
#include "ColourMaps.h"

#include <gtest/gtest.h>

#include <vtkLookupTable.h>
#include <vtkNew.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

namespace
{
using nori::ColourMaps;

struct MapCase
{
  ColourMaps::Map map;
  const char* name;
  vtkIdType colours;
  // Expected colours at the low end, the middle and the high end of the range.
  std::array<double, 3> low;
  std::array<double, 3> middle;
  std::array<double, 3> high;
};

// Rainbow: hue 0.67 is 0.02 of the way from blue to magenta (r = 0.02, g = 0, b = 1), and VTK's
// S-curve ramp bends each channel as s(c) = (1 + cos((1 - c) pi)) / 2, so r = s(0.02) = 0.001;
// hue 0 is red, the middle entry's hue 0.333 green. Viridis: its published samples at 0, 0.5 and
// 1. Grey: the ramp's own values. Cool to warm: the diverging map's published ends and its
// light grey middle, 0.865 in each channel.
const MapCase MapCases[] = {
  { ColourMaps::Rainbow, "Rainbow", 150, { 0.001, 0, 1 }, { 0, 1, 0 }, { 1, 0, 0 } },
  { ColourMaps::Viridis, "Viridis", 256, { 0.267004, 0.004874, 0.329415 },
    { 0.127568, 0.566949, 0.550556 }, { 0.993248, 0.906157, 0.143936 } },
  { ColourMaps::Grey, "Grey", 256, { 0, 0, 0 }, { 0.5, 0.5, 0.5 }, { 1, 1, 1 } },
  { ColourMaps::CoolWarm, "Cool to warm", 256, { 0.230, 0.299, 0.754 }, { 0.865, 0.865, 0.865 },
    { 0.706, 0.016, 0.150 } },
};

void PrintTo(const MapCase& c, std::ostream* os)
{
  *os << c.name;
}

class ColourMapFill : public ::testing::TestWithParam<MapCase>
{
};

void expectColour(vtkLookupTable* table, double value, const std::array<double, 3>& expected,
  double tolerance, const char* where)
{
  double rgb[3];
  table->GetColor(value, rgb);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_NEAR(rgb[k], expected[k], tolerance) << where << " channel " << k;
  }
}

TEST_P(ColourMapFill, EndsAndMiddleAreTheMapsColoursOverTheKeptRange)
{
  const MapCase& c = GetParam();
  vtkNew<vtkLookupTable> table;
  table->SetTableRange(-3, 5);
  // A table filled with another map first: the fill must replace every colour it had.
  ASSERT_TRUE(
    ColourMaps::Fill(c.map == ColourMaps::Grey ? ColourMaps::Viridis : ColourMaps::Grey, table));
  ASSERT_TRUE(ColourMaps::Fill(c.map, table));
  EXPECT_EQ(table->GetNumberOfTableValues(), c.colours);
  double range[2];
  table->GetTableRange(range);
  EXPECT_EQ(range[0], -3);
  EXPECT_EQ(range[1], 5);
  // The ends are exact table entries, read back as bytes (half of 1/255 off at most); a middle
  // value falls on the entry half a step above the middle, so it is as near as a step allows.
  expectColour(table, -3, c.low, 0.5 / 255 + 1e-9, "low");
  expectColour(table, 5, c.high, 0.5 / 255 + 1e-9, "high");
  expectColour(table, 1, c.middle, 0.03, "middle");
  for (vtkIdType i = 0; i < table->GetNumberOfTableValues(); ++i)
  {
    ASSERT_EQ(table->GetTableValue(i)[3], 1.0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMap, ColourMapFill, ::testing::ValuesIn(MapCases),
  [](const ::testing::TestParamInfo<MapCase>& info)
  {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
  });

TEST(ColourMapNames, NamesTurnBackIntoTheirMapsWhateverTheCase)
{
  const auto names = ColourMaps::Names();
  ASSERT_EQ(names.size(), std::size(MapCases));
  for (const MapCase& c : MapCases)
  {
    EXPECT_EQ(names[static_cast<size_t>(c.map)], c.name);
    ColourMaps::Map map = ColourMaps::Rainbow;
    std::string shouted = c.name;
    for (char& ch : shouted)
    {
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    ASSERT_TRUE(ColourMaps::FromName(shouted, map)) << shouted;
    EXPECT_EQ(map, c.map);
  }
}

TEST(ColourMapNames, UnknownNamesMapsAndTablesAreRefused)
{
  ColourMaps::Map map = ColourMaps::Viridis;
  for (const char* name : { "", "jet", "Viridis ", "grey2" })
  {
    EXPECT_FALSE(ColourMaps::FromName(name, map)) << name;
    EXPECT_EQ(map, ColourMaps::Viridis);
  }
  EXPECT_FALSE(ColourMaps::Fill(ColourMaps::Grey, nullptr));
  vtkNew<vtkLookupTable> table;
  ASSERT_TRUE(ColourMaps::Fill(ColourMaps::Grey, table));
  EXPECT_FALSE(ColourMaps::Fill(static_cast<ColourMaps::Map>(17), table));
  // The refused fill left the grey table alone.
  EXPECT_EQ(table->GetNumberOfTableValues(), 256);
  EXPECT_NEAR(table->GetTableValue(255)[1], 1.0, 1e-12);
}

} // namespace

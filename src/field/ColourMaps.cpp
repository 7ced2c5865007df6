/*
 * Looks up a colour map by name and writes its colours into a caller's vtkLookupTable. The rainbow
 * is built by the table itself from a hue ramp; the other maps are given as control points to a
 * vtkColorTransferFunction, which is then sampled into 256 table entries. A name's position in
 * Names() doubles as its enum value, so the two orders must change together.
 */
#include "ColourMaps.h"

#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace nori
{
namespace
{

// Viridis sampled at ninths of its range, from its published table; linear in RGB between
// them, as its own listed map is.
constexpr std::array<std::array<double, 4>, 9> ViridisPoints = { {
  { 0.000, 0.267004, 0.004874, 0.329415 },
  { 0.125, 0.282623, 0.140926, 0.457517 },
  { 0.250, 0.229739, 0.322361, 0.545706 },
  { 0.375, 0.172719, 0.448791, 0.557885 },
  { 0.500, 0.127568, 0.566949, 0.550556 },
  { 0.625, 0.134692, 0.658636, 0.517649 },
  { 0.750, 0.369214, 0.788888, 0.382914 },
  { 0.875, 0.741388, 0.873449, 0.149561 },
  { 1.000, 0.993248, 0.906157, 0.143936 },
} };

std::string lower(std::string text)
{
  // tolower is undefined for negative values, and a plain char above 127 may be negative, hence
  // the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void fromTransferFunction(vtkColorTransferFunction* colours, vtkLookupTable* table)
{
  constexpr int count = 256;
  table->SetNumberOfTableValues(count);
  for (int i = 0; i < count; ++i)
  {
    double rgb[3];
    // Dividing by 255 rather than 256 puts entry 0 at 0.0 and entry 255 at exactly 1.0, so both
    // end colours appear in the table.
    colours->GetColor(static_cast<double>(i) / (count - 1), rgb);
    table->SetTableValue(i, rgb[0], rgb[1], rgb[2], 1.0);
  }
}

} // namespace

std::vector<std::string> ColourMaps::Names()
{
  return { "Rainbow", "Viridis", "Grey", "Cool to warm" };
}

bool ColourMaps::FromName(const std::string& name, Map& map)
{
  const std::vector<std::string> names = Names();
  for (size_t i = 0; i < names.size(); ++i)
  {
    if (lower(names[i]) == lower(name))
    {
      // The index is the enum value: "cool to warm" matches entry 3, which is CoolWarm.
      map = static_cast<Map>(i);
      return true;
    }
  }
  return false;
}

bool ColourMaps::Fill(Map map, vtkLookupTable* table)
{
  if (!table)
  {
    return false;
  }
  double range[2];
  table->GetTableRange(range);
  vtkNew<vtkColorTransferFunction> colours;
  switch (map)
  {
    case Rainbow:
      table->SetNumberOfColors(150);
      // Hue 0.67 is blue and 0.0 is red, so the ramp runs downwards to put blue at the lowest
      // value.
      table->SetHueRange(0.67, 0.0);
      table->SetSaturationRange(1.0, 1.0);
      table->SetValueRange(1.0, 1.0);
      table->SetAlphaRange(1.0, 1.0);
      table->SetRampToSCurve();
      // Build() keeps table values set by hand; the hues must replace them.
      table->ForceBuild();
      break;
    case Viridis:
      for (const auto& p : ViridisPoints)
      {
        colours->AddRGBPoint(p[0], p[1], p[2], p[3]);
      }
      fromTransferFunction(colours, table);
      break;
    case Grey:
      colours->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
      colours->AddRGBPoint(1.0, 1.0, 1.0, 1.0);
      fromTransferFunction(colours, table);
      break;
    case CoolWarm:
      // The diverging map's published end points, blended through its own colour space.
      colours->SetColorSpaceToDiverging();
      colours->AddRGBPoint(0.0, 0.230, 0.299, 0.754);
      colours->AddRGBPoint(1.0, 0.706, 0.016, 0.150);
      fromTransferFunction(colours, table);
      break;
    // Reached only by a number cast to Map from outside the enum; the table has not been changed
    // at this point.
    default:
      return false;
  }
  table->SetTableRange(range);
  return true;
}

} // namespace nori

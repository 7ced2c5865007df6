#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

class vtkLookupTable;

namespace nori
{

// The colour maps a field can be drawn with, and the one rule that fills a lookup table with
// each, so that every host (the viewer, nori-render) shows a map the same way.
//
// A host lists Names() in a chooser, turns a name back with FromName() and calls Fill() on the
// field's lookup table; the table's range is left as it was.
class NORI_EXPORT ColourMaps
{
public:
  // The order of Names().
  enum Map
  {
    Rainbow = 0,  // blue to red through the hues: the field display's default
    Viridis = 1,  // perceptually uniform, dark blue to yellow
    Grey = 2,     // black to white
    CoolWarm = 3, // diverging, blue through light grey to red
  };

  // "Rainbow", "Viridis", "Grey", "Cool to warm".
  static std::vector<std::string> Names();
  // The map named NAME (as Names() spells it, case ignored); false leaves MAP as it was.
  static bool FromName(const std::string& name, Map& map);
  // Fills TABLE with MAP's colours, opaque, lowest value first; its range is kept. The rainbow
  // has the field display's 150 colours, the other maps 256. A null table or an unknown map
  // does nothing and gives false.
  static bool Fill(Map map, vtkLookupTable* table);
};

} // namespace nori

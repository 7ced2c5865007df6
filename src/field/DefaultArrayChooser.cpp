/*
 * Picks the array a dataset is coloured by. Each point and cell array is classified by its type,
 * its active role and its name, then given a rank tuple, and the smallest rank wins. Normals, ids
 * and texture coordinates are ranked lower rather than dropped, so one of them can still win when
 * there is no plain field. The resulting Choice also says which component to show and builds the
 * title for it.
 */
#include "DefaultArrayChooser.h"

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDataSetAttributes.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

namespace nori
{

namespace
{

bool endsWith(const std::string& text, const std::string& tail)
{
  // The size test must come first: the subtraction is unsigned and would wrap for a text shorter
  // than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Values the same to about single precision: unit normals read from a file vary by 1e-8.
bool isConstant(vtkDataArray* array)
{
  if (array->GetNumberOfTuples() < 2)
  {
    return true;
  }
  double range[2];
  // Component -1 asks VTK for the range of the magnitude, so vectors of equal length count as
  // constant even when their directions differ.
  array->GetRange(range, array->GetNumberOfComponents() > 1 ? -1 : 0);
  const double scale = std::max(std::fabs(range[0]), std::fabs(range[1]));
  // The tolerance is relative: 0.99999999 to 1 is constant, 5 to 5.1 is not. All zeros compare 0 >
  // 0 and are constant, and the negated test makes a NaN or inverted range constant too.
  return !(range[1] - range[0] > 1e-6 * scale);
}

} // namespace

std::string DefaultArrayChooser::Choice::title(int shownComponent) const
{
  if (this->components < 2)
  {
    return this->name;
  }
  return shownComponent < 0 ? "|" + this->name + "|"
                            : this->name + "[" + std::to_string(shownComponent) + "]";
}

bool DefaultArrayChooser::IsIdName(const std::string& name)
{
  const std::string low = lower(name);
  // A capital I keeps "Solid" and "Fluid" out; lower-case ids need a separator ("node_id").
  return endsWith(name, "Id") || endsWith(name, "Ids") || endsWith(name, "ID") ||
         endsWith(name, "IDs") || low == "id" || low == "ids" || endsWith(low, "_id") ||
         endsWith(low, "_ids") || name.rfind("vtkOriginal", 0) == 0 || low == "vtkghosttype" ||
         low == "vtkvalidpointmask";
}

DefaultArrayChooser::Kind DefaultArrayChooser::Classify(vtkDataSetAttributes* data, int index)
{
  if (!data || index < 0 || index >= data->GetNumberOfArrays())
  {
    return NotNumeric;
  }
  vtkDataArray* array = vtkDataArray::SafeDownCast(data->GetAbstractArray(index));
  if (!array)
  {
    return NotNumeric;
  }
  const std::string name = array->GetName() ? array->GetName() : "";
  const std::string low = lower(name);
  const int components = array->GetNumberOfComponents();
  // The order of the tests settles names that fit several kinds: a three-component
  // "texture_normal" stops here as Normals.
  if (array == data->GetNormals() || (components == 3 && low.find("normal") != std::string::npos))
  {
    return Normals;
  }
  if (array == data->GetTCoords() ||
      (components <= 3 &&
        (low == "tcoords" || low == "uv" || low == "st" ||
          low.find("texture") != std::string::npos || low.find("texcoord") != std::string::npos)))
  {
    return TextureCoordinates;
  }
  if (array == data->GetGlobalIds() || array == data->GetPedigreeIds() || IsIdName(name))
  {
    return Ids;
  }
  return Field;
}

DefaultArrayChooser::Choice DefaultArrayChooser::Choose(
  vtkDataSet* data, Association where, bool vectorsOnly)
{
  Choice best;
  if (!data)
  {
    return best;
  }
  // Smaller is better: (not a field, constant, not a vector, in the cells, position).
  using Rank = std::tuple<bool, bool, bool, bool, int>;
  // Means nothing until best.found(): a default tuple is all false and zero, which no array could
  // beat, so found() is tested before any comparison.
  Rank bestRank;
  for (bool cells : { false, true })
  {
    if ((cells && where == PointDataOnly) || (!cells && where == CellDataOnly))
    {
      continue;
    }
    vtkDataSetAttributes* attributes =
      cells ? static_cast<vtkDataSetAttributes*>(data->GetCellData()) : data->GetPointData();
    for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
    {
      const Kind kind = Classify(attributes, i);
      vtkDataArray* array = attributes->GetArray(i);
      if (kind == NotNumeric || !array || array->GetNumberOfTuples() == 0)
      {
        continue;
      }
      const int components = array->GetNumberOfComponents();
      if (vectorsOnly && components != 3)
      {
        continue;
      }
      const bool constant = isConstant(array);
      // Tuples compare from the left and false sorts before true. A varying point scalar at 0
      // ranks (0,0,1,0,0) and a varying cell vector at 1 ranks (0,0,0,1,1); the third place
      // decides for the vector.
      const Rank rank{ kind != Field, constant, components != 3, cells, i };
      if (best.found() && !(rank < bestRank))
      {
        continue;
      }
      bestRank = rank;
      best.index = i;
      best.cells = cells;
      best.name =
        array->GetName() && *array->GetName() ? array->GetName() : "#" + std::to_string(i);
      best.components = components;
      best.component = components > 1 ? -1 : 0;
      best.constant = constant;
    }
  }
  return best;
}

} // namespace nori

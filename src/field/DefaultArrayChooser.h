#pragma once

#include "noriExport.h"

#include <string>

class vtkDataSet;
class vtkDataSetAttributes;

namespace nori
{

// The array a first picture of a dataset is coloured by, as a person would choose it. Every host
// (nori-render, the viewer, the gallery, a program calling the library) asks this class rather
// than taking the first array, so that they all show the same first picture.
//
// The rule, in order: numeric arrays only; normals, ids and texture coordinates only when no
// other numeric array is there; arrays that vary before constant ones; among them vector fields
// (three components, shown by magnitude) before other arrays; point data before cell data; then
// the order of the file. No numeric array at all means the geometry view.
class NORI_EXPORT DefaultArrayChooser
{
public:
  // What an array is to the rule.
  enum Kind
  {
    Field = 0,              // a quantity worth colouring by
    Normals = 1,            // the active normals, or a three-component array named "*normal*"
    Ids = 2,                // "*Id", "*Ids", "vtkOriginal*", global and pedigree ids, ghost marks
    TextureCoordinates = 3, // the active texture coordinates, or one named like them
    NotNumeric = 4          // strings, variants: nothing to colour by
  };

  // Which data the choice may come from.
  enum Association
  {
    AnyData = 0,
    PointDataOnly = 1,
    CellDataOnly = 2
  };

  // The choice; index -1 when there is none (the geometry view).
  struct Choice
  {
    int index = -1;     // position in the point or cell data
    bool cells = false; // in the cell data
    std::string name;   // the array's name, "#INDEX" for an unnamed one
    int components = 0; // components per tuple
    // The component shown: -1 (the magnitude) for an array of several components, else 0.
    int component = 0;
    // The array's values (of the magnitude for several components) are all the same.
    bool constant = false;

    // False when there is nothing to colour by: the geometry view.
    bool found() const { return this->index >= 0; }
    // The scalar bar's title: the name, "|name|" for a magnitude, "name[c]" for one component.
    std::string title(int shownComponent) const;
  };

  // The kind of the array at INDEX of DATA (NotNumeric for a position out of range).
  static Kind Classify(vtkDataSetAttributes* data, int index);
  // True for a name the rule takes for an id array.
  static bool IsIdName(const std::string& name);

  // The array to colour DATA by, from WHERE; VECTORSONLY keeps three-component arrays only (for
  // arrows). Null DATA gives no choice.
  static Choice Choose(vtkDataSet* data, Association where = AnyData, bool vectorsOnly = false);
};

} // namespace nori

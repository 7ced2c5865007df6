#pragma once

#include "noriExport.h"

#include <vtkWeakPointer.h>

#include <functional>

class vtkDataArray;
class vtkDataSetAttributes;
class vtkDoubleArray;

namespace nori
{

// The steps of a scalar activation that the field display and the cutter share; each class keeps
// its own messages around them.

// Fills OUTPUT with one component (or the magnitude, -1) of SOURCE; false when it cannot.
using ComponentExtractor =
  std::function<bool(vtkDataArray* source, int component, vtkDoubleArray* output)>;

// The numeric array at INDEX of DATA. Null, writing "Error! Index illegal!", for a position out of
// range, a string array (which is no field) or a null DATA.
NORI_EXPORT vtkDataArray* FindDataArray(vtkDataSetAttributes* data, int index);

// Makes ARRAY, the array at INDEX of DATA, the active scalars. For a multi-component array
// COMPONENT picks one component (0..n-1) or the magnitude (-1): EXTRACT fills a new array, which
// is appended to DATA under a name no array there has yet and made active; EXTRACTED and
// EXTRACTEDINDEX then remember it and its position (untouched otherwise). Returns the array now
// active (ARRAY or the new one), or null with one line on standard output for a component out of
// range or a failed extraction.
NORI_EXPORT vtkDataArray* ActivateScalars(vtkDataSetAttributes* data, int index,
  vtkDataArray* array, int component, const ComponentExtractor& extract,
  vtkWeakPointer<vtkDataArray>& extracted, int& extractedIndex);

// The steps of SetActiveScalarAttribute after earlier extractions are removed: KNOWNTYPE false
// (neither points nor cells) writes "Wrong structure type"; otherwise the array at INDEX of DATA
// (FindDataArray) becomes the active scalars (ActivateScalars with COMPONENT, EXTRACT, EXTRACTED
// and EXTRACTEDINDEX). Returns the array now active, or null; FOUND is the array at INDEX, or null.
NORI_EXPORT vtkDataArray* ActivateScalarAttribute(bool knownType, vtkDataSetAttributes* data,
  int index, int component, const ComponentExtractor& extract,
  vtkWeakPointer<vtkDataArray>& extracted, int& extractedIndex, vtkDataArray*& found);

// Removes ARRAY from DATA, looked up by identity: a remembered position may by now hold one of the
// host's arrays. Returns the position it had, or -1 when it is not there (or either is null).
NORI_EXPORT int RemoveArrayByIdentity(vtkDataSetAttributes* data, vtkDataArray* array);

} // namespace nori

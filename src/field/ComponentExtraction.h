#pragma once

#include "noriExport.h"

class vtkDataArray;
class vtkDoubleArray;

namespace nori
{

// Fills OUTPUT with one component of SOURCE as a one-component double array, or with the
// Euclidean norm of every tuple when COMPONENT is -1. The array is named "X", "Y", "Z" for
// components 0 to 2, the decimal number for higher ones and "Magnitude" for -1. Progress lines
// (" nComponents = ", " nTuples = ", "extract comp =  " or "magnitude ") go to standard output.
// Returns false, leaving OUTPUT untouched, for a null array or a component outside -1 .. n-1.
// SOURCE may be any numeric array; OUTPUT may even be SOURCE itself.
NORI_EXPORT bool ExtractSingleComponent(
  vtkDataArray* source, int component, vtkDoubleArray* output);

} // namespace nori

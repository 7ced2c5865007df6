#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkDataObject;
class vtkDataSet;

namespace nori
{

/**
 * Merges the pieces of a partitioned or multiblock file into one dataset, keeping every array
 * the first piece has, in its order. Unstructured grids and poly data are appended into
 * preallocated arrays, piece by piece on several threads, and each piece's arrays are released
 * as soon as they are copied, so the merge needs little more memory than the result. Image
 * data, rectilinear and structured grids are assembled by their extents into one dataset over
 * the whole extent. DatasetFileReader uses it; a host that reads pieces itself may too.
 */
class NORI_EXPORT DatasetPieceMerger
{
public:
  /// Appends PIECES (emptied on return) into one vtkPolyData when every piece is poly data,
  /// otherwise one vtkUnstructuredGrid; THREADS copy at the same time (0: one per hardware
  /// thread). False with ERROR when a piece lacks an array of the first one.
  static bool Append(std::vector<vtkSmartPointer<vtkDataSet>>& pieces, int threads,
    vtkSmartPointer<vtkDataObject>& merged, std::string& error);

  /// Assembles structured PIECES of one type (vtkImageData, vtkRectilinearGrid or
  /// vtkStructuredGrid) over WHOLE (i0, i1, j0, j1, k0, k1). False with ERROR when a piece lies
  /// outside it or lacks an array of the first one.
  static bool Assemble(const std::vector<vtkSmartPointer<vtkDataSet>>& pieces, const int whole[6],
    vtkSmartPointer<vtkDataObject>& merged, std::string& error);
};

} // namespace nori

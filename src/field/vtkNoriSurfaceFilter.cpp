#include "vtkNoriSurfaceFilter.h"

#include <vtkGeometryFilter.h>
#include <vtkObjectFactory.h>
#include <vtkUnstructuredGrid.h>

#include <memory>

namespace nori
{

vtkStandardNewMacro(vtkNoriSurfaceFilter);

int vtkNoriSurfaceFilter::UnstructuredGridExecute(vtkDataSet* input, vtkPolyData* output)
{
  if (input->GetDataObjectType() != VTK_UNSTRUCTURED_GRID)
  {
    return this->Superclass::UnstructuredGridExecute(input, output);
  }
  // With the description given, the filter extracts the surface itself, as it does for such a
  // grid without delegation.
  std::unique_ptr<vtkGeometryFilterHelper> info(
    vtkGeometryFilterHelper::CharacterizeUnstructuredGrid(
      vtkUnstructuredGrid::SafeDownCast(input)));
  return this->Superclass::UnstructuredGridExecute(input, output, info.get());
}

} // namespace nori

#pragma once

#include "noriExport.h"

#include <vtkDataSetSurfaceFilter.h>

namespace nori
{

// vtkDataSetSurfaceFilter, except that the description of an unstructured grid it works from is
// built and released here: VTK 9.1 builds it inside the filter and, unless it hands the grid on
// to vtkGeometryFilter, never deletes it. vtkNoriDataSetMapper draws through it; a host that
// extracts a surface to draw elsewhere uses it too, so both surfaces are the same.
class NORI_EXPORT vtkNoriSurfaceFilter : public vtkDataSetSurfaceFilter
{
public:
  // A new filter with a reference count of one, the VTK way; the caller owns that reference.
  static vtkNoriSurfaceFilter* New();
  vtkTypeMacro(vtkNoriSurfaceFilter, vtkDataSetSurfaceFilter);

  // The surface of INPUT, an unstructured grid, from a description of it built and freed here;
  // any other input as vtkDataSetSurfaceFilter does it.
  int UnstructuredGridExecute(vtkDataSet* input, vtkPolyData* output) override;

protected:
  vtkNoriSurfaceFilter() = default;
  ~vtkNoriSurfaceFilter() override = default;

private:
  vtkNoriSurfaceFilter(const vtkNoriSurfaceFilter&) = delete;
  void operator=(const vtkNoriSurfaceFilter&) = delete;
};

} // namespace nori

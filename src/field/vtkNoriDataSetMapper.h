#pragma once

#include "noriExport.h"

#include <vtkDataSetMapper.h>

namespace nori
{

// A vtkDataSetMapper for the field displays. It draws exactly what vtkDataSetMapper draws; its
// surface extraction of unstructured grids releases the grid description it builds, which VTK
// 9.1's vtkDataSetSurfaceFilter keeps (a leak on every extraction).
class NORI_EXPORT vtkNoriDataSetMapper : public vtkDataSetMapper
{
public:
  // A new mapper with a reference count of one, the VTK way; the caller owns that reference.
  static vtkNoriDataSetMapper* New();
  vtkTypeMacro(vtkNoriDataSetMapper, vtkDataSetMapper);

protected:
  vtkNoriDataSetMapper();
  ~vtkNoriDataSetMapper() override = default;

private:
  vtkNoriDataSetMapper(const vtkNoriDataSetMapper&) = delete;
  void operator=(const vtkNoriDataSetMapper&) = delete;
};

} // namespace nori

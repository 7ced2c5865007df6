#include "vtkNoriDataSetMapper.h"

#include <vtkDataSetSurfaceFilter.h>
#include <vtkGeometryFilter.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkUnstructuredGrid.h>

#include <memory>

namespace nori
{
namespace
{

// vtkDataSetSurfaceFilter, except that the description of an unstructured grid it works from is
// built and released here: VTK 9.1 builds it inside the filter and, unless it hands the grid on to
// vtkGeometryFilter, never deletes it. With the description given, the filter extracts the surface
// itself, as it does for such a grid without delegation.
class SurfaceFilter : public vtkDataSetSurfaceFilter
{
public:
  static SurfaceFilter* New();
  vtkTypeMacro(SurfaceFilter, vtkDataSetSurfaceFilter);

  int UnstructuredGridExecute(vtkDataSet* input, vtkPolyData* output) override
  {
    if (input->GetDataObjectType() != VTK_UNSTRUCTURED_GRID)
    {
      return this->Superclass::UnstructuredGridExecute(input, output);
    }
    std::unique_ptr<vtkGeometryFilterHelper> info(
      vtkGeometryFilterHelper::CharacterizeUnstructuredGrid(
        vtkUnstructuredGrid::SafeDownCast(input)));
    return this->Superclass::UnstructuredGridExecute(input, output, info.get());
  }

protected:
  SurfaceFilter() = default;
  ~SurfaceFilter() override = default;
};

vtkStandardNewMacro(SurfaceFilter);

} // namespace

vtkStandardNewMacro(vtkNoriDataSetMapper);

vtkNoriDataSetMapper::vtkNoriDataSetMapper()
{
  // vtkDataSetMapper::Render builds its extractor and poly-data mapper only when they are missing,
  // so providing them here is enough for it to use the filter above.
  SurfaceFilter* filter = SurfaceFilter::New();
  vtkPolyDataMapper* mapper = vtkPolyDataMapper::New();
  mapper->SetInputConnection(filter->GetOutputPort());
  this->GeometryExtractor = filter;
  this->PolyDataMapper = mapper;
}

} // namespace nori

#include "vtkNoriDataSetMapper.h"

#include "vtkNoriSurfaceFilter.h"

#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>

namespace nori
{

vtkStandardNewMacro(vtkNoriDataSetMapper);

vtkNoriDataSetMapper::vtkNoriDataSetMapper()
{
  // vtkDataSetMapper::Render builds its extractor and poly-data mapper only when they are missing,
  // so providing them here is enough for it to use vtkNoriSurfaceFilter.
  vtkNoriSurfaceFilter* filter = vtkNoriSurfaceFilter::New();
  vtkPolyDataMapper* mapper = vtkPolyDataMapper::New();
  mapper->SetInputConnection(filter->GetOutputPort());
  this->GeometryExtractor = filter;
  this->PolyDataMapper = mapper;
}

} // namespace nori

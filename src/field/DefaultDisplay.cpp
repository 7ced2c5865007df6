/*
 * Works out from a dataset's cells and bounds how a first picture draws it. The constructor does
 * this once: it finds the flat axis and the shape, and for line and volume images it builds the
 * geometry to show. The other methods only read those results. Frame combines the view direction,
 * the flat axis behind it and the space left by overlays into one call to ModelFraming.
 */
#include "DefaultDisplay.h"

#include "ModelFraming.h"

#include <vtkActor.h>
#include <vtkCellTypes.h>
#include <vtkDataSet.h>
#include <vtkExtractVOI.h>
#include <vtkGenericCell.h>
#include <vtkImageData.h>
#include <vtkImageDataGeometryFilter.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>

namespace nori
{

const double DefaultDisplay::LineColour[3] = { 0.1, 0.2, 0.55 };

namespace
{

// The front right and above, z up: the usual view of a simulation model.
const double obliqueDirection[3] = { -1.0, 1.4, -0.9 };

// The largest dimension of DATA's cells, -1 without cells.
int largestCellDimension(vtkDataSet* data)
{
  // Poly data is judged by its cell counts, highest dimension first, so a surface that also
  // carries lines counts as 2.
  if (auto* poly = vtkPolyData::SafeDownCast(data))
  {
    return poly->GetNumberOfPolys() + poly->GetNumberOfStrips() > 0 ? 2
           : poly->GetNumberOfLines() > 0                           ? 1
           : poly->GetNumberOfVerts() > 0                           ? 0
                                                                    : -1;
  }
  // GetCellTypes lists each distinct type once, so the loop asks a generic cell for the dimension
  // of each type rather than visiting every cell.
  vtkNew<vtkCellTypes> types;
  data->GetCellTypes(types);
  vtkNew<vtkGenericCell> cell;
  int largest = -1;
  for (vtkIdType t = 0; t < types->GetNumberOfTypes(); ++t)
  {
    const unsigned char type = types->GetCellType(static_cast<int>(t));
    if (type == VTK_EMPTY_CELL)
    {
      continue;
    }
    cell->SetCellType(type);
    largest = std::max(largest, cell->GetCellDimension());
  }
  return largest;
}

} // namespace

DefaultDisplay::DefaultDisplay(vtkDataSet* input)
  : data(input)
  , shown(input)
{
  if (!input)
  {
    return;
  }
  double bounds[6];
  input->GetBounds(bounds);
  double largest = 0;
  for (int c = 0; c < 3; ++c)
  {
    // An empty dataset has inverted bounds, whose differences are negative; the largest then stays
    // 0 and no axis is taken as flat.
    largest = std::max(largest, bounds[2 * c + 1] - bounds[2 * c]);
  }
  for (int c : { 2, 1, 0 })
  {
    // Thickness is judged against the largest side, so the units do not matter. The first hit is
    // kept: a line along x is flat in both y and z and gives 2.
    if (largest > 0 && this->flatAxis < 0 && bounds[2 * c + 1] - bounds[2 * c] <= 1e-6 * largest)
    {
      this->flatAxis = c;
    }
  }

  auto* image = vtkImageData::SafeDownCast(input);
  const int dimension = largestCellDimension(input);
  if (image && image->GetDataDimension() == 1)
  {
    this->shape = ImageLine;
    vtkNew<vtkImageDataGeometryFilter> line;
    line->SetInputData(image);
    line->Update();
    this->shown = line->GetOutput();
  }
  else if (image && image->GetDataDimension() == 3)
  {
    this->shape = ImageSlice;
    int extent[6];
    image->GetExtent(extent);
    // The slice across the axis whose face the view sees best: face area times how squarely the
    // view looks at it.
    double best = -1;
    for (int c = 0; c < 3; ++c)
    {
      // For a box of 4 x 2 x 1 the scores are 2 x 1.0 = 2 across x, 4 x 1.4 = 5.6 across y and 8 x
      // 0.9 = 7.2 across z, so the slice is cut across z.
      const double face = (bounds[2 * ((c + 1) % 3) + 1] - bounds[2 * ((c + 1) % 3)]) *
                          (bounds[2 * ((c + 2) % 3) + 1] - bounds[2 * ((c + 2) % 3)]);
      const double seen = face * std::fabs(obliqueDirection[c]);
      if (seen > best)
      {
        best = seen;
        this->sliceAxis = c;
      }
    }
    // The indices are the image's own, which need not start at 0: 10 to 20 gives 15, and 0 to 9
    // rounds down to 4. Equal ends make the extracted volume one sample thick.
    const int middle = (extent[2 * this->sliceAxis] + extent[2 * this->sliceAxis + 1]) / 2;
    extent[2 * this->sliceAxis] = extent[2 * this->sliceAxis + 1] = middle;
    vtkNew<vtkExtractVOI> slice;
    slice->SetInputData(image);
    slice->SetVOI(extent);
    slice->Update();
    this->shown = slice->GetOutput();

    vtkNew<vtkOutlineFilter> box;
    box->SetInputData(image);
    box->Update();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(box->GetOutput());
    this->outline = vtkSmartPointer<vtkActor>::New();
    this->outline->SetMapper(mapper);
    this->outline->GetProperty()->SetColor(0.2, 0.2, 0.2);
    this->outline->GetProperty()->SetLineWidth(LineWidth);
  }
  else if (dimension == 1)
  {
    this->shape = Lines;
  }
  else if (dimension <= 0)
  {
    // A dimension of -1, a dataset without cells, lands here as well as one of vertices only.
    this->shape = Points;
  }
}

DefaultDisplay::~DefaultDisplay() = default;

vtkDataSet* DefaultDisplay::GetShownData() const
{
  return this->shown;
}

vtkActor* DefaultDisplay::GetOutlineActor() const
{
  return this->outline;
}

void DefaultDisplay::GetViewDirection(double direction[3], double up[3]) const
{
  std::copy(obliqueDirection, obliqueDirection + 3, direction);
  up[0] = up[1] = 0;
  up[2] = 1;
  if (this->flatAxis < 0)
  {
    return;
  }
  // Down onto the plane; y up for a plane across z, z up otherwise.
  direction[0] = direction[1] = direction[2] = 0;
  // The signs keep the picture the usual way round: looking along +y with z up puts x to the
  // right, as does looking along -z with y up, and looking along -x with z up puts y to the right.
  direction[this->flatAxis] = this->flatAxis == 1 ? 1 : -1;
  if (this->flatAxis == 2)
  {
    up[1] = 1;
    up[2] = 0;
  }
}

void DefaultDisplay::StyleActor(vtkActor* actor, bool coloured) const
{
  if (!actor)
  {
    return;
  }
  vtkProperty* property = actor->GetProperty();
  const bool lines = this->shape == Lines || this->shape == ImageLine;
  const bool points = this->shape == Points;
  // A line coloured by an array needs more width than a plain one for its colours to read.
  const double width = lines && coloured ? ColouredLineWidth : LineWidth;
  // The maximum keeps a wider line or larger point the host has already set.
  property->SetLineWidth(std::max<float>(property->GetLineWidth(), static_cast<float>(width)));
  property->SetPointSize(std::max<float>(property->GetPointSize(), PointSize));
  if (!coloured && (lines || points))
  {
    property->SetColor(LineColour[0], LineColour[1], LineColour[2]);
  }
}

void DefaultDisplay::Frame(vtkRenderer* renderer) const
{
  if (!renderer || !this->data)
  {
    return;
  }
  double direction[3];
  double up[3];
  this->GetViewDirection(direction, up);
  double region[4];
  ModelFraming::FreeRegion(renderer, region);
  ModelFraming::FrameDataSet(renderer, this->data, direction, up, region);
}

} // namespace nori

#include "ModelFraming.h"

#include <vtkActor.h>
#include <vtkMapper.h>

#include <vtkCamera.h>
#include <vtkDataSet.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkProp3D.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace nori
{

namespace
{

// Positions across one screen axis: the camera's lateral offset S must satisfy
// LO <= (x - S) / (scale (D + z)) <= HI for every point (x, z), D the camera's distance.
struct Axis
{
  std::vector<double> x;
  std::vector<double> z;
  double lo;
  double hi;
  double scale; // tan(half view angle), times the aspect ratio across the width

  // The interval of offsets that fit at distance D; empty when first > second.
  std::pair<double, double> offsets(double d) const
  {
    double lowest = -std::numeric_limits<double>::infinity();
    double highest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < this->x.size(); ++k)
    {
      const double reach = this->scale * (d + this->z[k]);
      lowest = std::max(lowest, this->x[k] - this->hi * reach);
      highest = std::min(highest, this->x[k] - this->lo * reach);
    }
    return { lowest, highest };
  }
  // The shortest distance at which some offset fits: offsets fit at D when, for every pair of
  // corners j and k, x_j - hi s (D + z_j) <= x_k - lo s (D + z_k); the pairs separate, so
  // D = (max_j (x_j - hi s z_j) - min_k (x_k - lo s z_k)) / (s (hi - lo)), in one pass.
  double closest() const
  {
    double upper = -std::numeric_limits<double>::infinity();
    double lower = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < this->x.size(); ++k)
    {
      upper = std::max(upper, this->x[k] - this->hi * this->scale * this->z[k]);
      lower = std::min(lower, this->x[k] - this->lo * this->scale * this->z[k]);
    }
    return (upper - lower) / (this->scale * (this->hi - this->lo));
  }
};

// Renders RENDERER's window with only the 3D props (MODEL) or only the others visible and
// returns the box of the pixels that differ from the background.
ModelFraming::PixelBox measure(vtkRenderer* renderer, bool model)
{
  ModelFraming::PixelBox box;
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  // A window embedded in a widget that is not shown yet cannot render.
  auto* embedded = vtkGenericOpenGLRenderWindow::SafeDownCast(window);
  if (!window || (embedded && !embedded->GetReadyForRendering()))
  {
    return box;
  }
  vtkPropCollection* props = renderer->GetViewProps();
  std::vector<std::pair<vtkProp*, vtkTypeBool>> kept;
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    kept.emplace_back(prop, prop->GetVisibility());
    if ((vtkProp3D::SafeDownCast(prop) != nullptr) != model)
    {
      prop->SetVisibility(false);
    }
  }
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->ShouldRerenderOff();
  grab->Update();
  for (const auto& entry : kept)
  {
    entry.first->SetVisibility(entry.second);
  }

  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  const int* size = window->GetSize();
  const double* viewport = renderer->GetViewport();
  const int vx0 = static_cast<int>(std::lround(viewport[0] * size[0]));
  const int vy0 = static_cast<int>(std::lround(viewport[1] * size[1]));
  const int vx1 = std::min(dims[0], static_cast<int>(std::lround(viewport[2] * size[0])));
  const int vy1 = std::min(dims[1], static_cast<int>(std::lround(viewport[3] * size[1])));
  double background[3];
  renderer->GetBackground(background);
  int back[3];
  for (int c = 0; c < 3; ++c)
  {
    back[c] = static_cast<int>(std::lround(255 * background[c]));
  }
  box.x0 = box.y0 = std::numeric_limits<int>::max();
  box.x1 = box.y1 = std::numeric_limits<int>::min();
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  const int components = image->GetNumberOfScalarComponents();
  for (int y = vy0; pixels && y < vy1; ++y)
  {
    for (int x = vx0; x < vx1; ++x)
    {
      const unsigned char* p = pixels + (static_cast<size_t>(y) * dims[0] + x) * components;
      // A step of 2 or less is the rounding of the background itself.
      if (std::abs(p[0] - back[0]) > 2 || std::abs(p[1] - back[1]) > 2 ||
          std::abs(p[2] - back[2]) > 2)
      {
        ++box.count;
        box.x0 = std::min(box.x0, x - vx0);
        box.y0 = std::min(box.y0, y - vy0);
        box.x1 = std::max(box.x1, x - vx0 + 1);
        box.y1 = std::max(box.y1, y - vy0 + 1);
      }
    }
  }
  if (box.count == 0)
  {
    box = ModelFraming::PixelBox();
  }
  return box;
}

} // namespace

namespace
{

// Frames BOUNDS, or the points of DATA when it is given.
void frame(vtkRenderer* renderer, const double bounds[6], vtkDataSet* data,
  const double direction[3], const double up[3], const double region[4], double margin)
{
  double d[3] = { direction[0], direction[1], direction[2] };
  if (vtkMath::Normalize(d) == 0.0)
  {
    d[1] = 1.0;
  }
  // The view's up, made square to the direction; any square one when they are parallel.
  double u[3] = { up[0], up[1], up[2] };
  const double along = vtkMath::Dot(u, d);
  for (int c = 0; c < 3; ++c)
  {
    u[c] -= along * d[c];
  }
  if (vtkMath::Normalize(u) < 1e-9)
  {
    double any[3];
    vtkMath::Perpendiculars(d, u, any, 0.0);
  }
  double r[3];
  vtkMath::Cross(d, u, r);

  double box[6];
  std::copy(bounds, bounds + 6, box);
  double centre[3];
  double size = 0;
  bool onePoint = false;
  for (int c = 0; c < 3; ++c)
  {
    if (!(box[2 * c] <= box[2 * c + 1]))
    {
      box[2 * c] = box[2 * c + 1] = 0;
    }
    centre[c] = 0.5 * (box[2 * c] + box[2 * c + 1]);
    size = std::max(size, box[2 * c + 1] - box[2 * c]);
  }
  if (size == 0)
  {
    // The points of a dataset on one spot say nothing of a distance: its unit box does, and
    // the spot is put in the region's middle.
    data = nullptr;
    onePoint = true;
    for (int c = 0; c < 3; ++c)
    {
      box[2 * c] = centre[c] - 0.5;
      box[2 * c + 1] = centre[c] + 0.5;
    }
    size = 1;
  }

  int pixels[2] = { 1, 1 };
  if (renderer->GetRenderWindow())
  {
    const int* windowSize = renderer->GetRenderWindow()->GetSize();
    const double* viewport = renderer->GetViewport();
    pixels[0] =
      std::max(1, static_cast<int>(std::lround((viewport[2] - viewport[0]) * windowSize[0])));
    pixels[1] =
      std::max(1, static_cast<int>(std::lround((viewport[3] - viewport[1]) * windowSize[1])));
  }
  const double aspect = static_cast<double>(pixels[0]) / pixels[1];

  vtkCamera* camera = renderer->GetActiveCamera();
  const bool parallel = camera->GetParallelProjection() != 0;
  const double halfAngle = vtkMath::RadiansFromDegrees(camera->GetViewAngle()) / 2;
  // The view angle spans the height unless the camera says the width.
  const double tangent = std::tan(halfAngle);
  const double acrossTangent = camera->GetUseHorizontalViewAngle() ? tangent : tangent * aspect;
  const double upTangent = camera->GetUseHorizontalViewAngle() ? tangent / aspect : tangent;

  // The region in normalised device coordinates (-1 .. 1), less the margins; never inverted.
  auto ndc = [margin](double from, double to)
  {
    double lo = 2 * std::min(from, to) - 1 + 2 * margin;
    double hi = 2 * std::max(from, to) - 1 - 2 * margin;
    if (hi - lo < 0.1)
    {
      const double middle = 0.5 * (lo + hi);
      lo = middle - 0.05;
      hi = middle + 0.05;
    }
    return std::make_pair(lo, hi);
  };
  const auto acrossRange = ndc(region[0], region[2]);
  const auto upRange = ndc(region[1], region[3]);
  Axis across{ {}, {}, acrossRange.first, acrossRange.second, acrossTangent };
  Axis upward{ {}, {}, upRange.first, upRange.second, upTangent };
  double nearest = -std::numeric_limits<double>::infinity();
  const vtkIdType count = data ? data->GetNumberOfPoints() : 8;
  for (Axis* axis : { &across, &upward })
  {
    axis->x.reserve(static_cast<size_t>(count));
    axis->z.reserve(static_cast<size_t>(count));
  }
  for (vtkIdType k = 0; k < count; ++k)
  {
    double p[3];
    if (data)
    {
      data->GetPoint(k, p);
    }
    else
    {
      p[0] = box[k & 1 ? 1 : 0];
      p[1] = box[k & 2 ? 3 : 2];
      p[2] = box[k & 4 ? 5 : 4];
    }
    for (int c = 0; c < 3; ++c)
    {
      p[c] -= centre[c];
    }
    const double depth = vtkMath::Dot(p, d);
    across.x.push_back(vtkMath::Dot(p, r));
    across.z.push_back(depth);
    upward.x.push_back(vtkMath::Dot(p, u));
    upward.z.push_back(depth);
    // The camera stays in front of every corner.
    nearest = std::max(nearest, -depth);
  }
  nearest += 1e-3 * size;

  double distance = 0;
  double shift[2] = { 0, 0 };
  if (parallel)
  {
    // Under parallel projection the reach is the scale for every depth: the scale that fits.
    double scale = 0;
    for (const Axis* axis : { &across, &upward })
    {
      const auto extent = std::minmax_element(axis->x.begin(), axis->x.end());
      const double ratio = axis == &across ? aspect : 1.0;
      scale = std::max(scale, (*extent.second - *extent.first) / ((axis->hi - axis->lo) * ratio));
    }
    scale = std::max(scale, 1e-9 * size);
    camera->SetParallelScale(scale);
    for (int k = 0; k < 2; ++k)
    {
      const Axis& axis = k == 0 ? across : upward;
      const auto extent = std::minmax_element(axis.x.begin(), axis.x.end());
      const double reach = scale * (k == 0 ? aspect : 1.0);
      shift[k] = 0.5 * (*extent.first + *extent.second) - 0.5 * (axis.lo + axis.hi) * reach;
    }
    distance = nearest + size;
  }
  else
  {
    distance = std::max({ nearest, across.closest(), upward.closest() });
    for (int k = 0; k < 2; ++k)
    {
      const auto range = (k == 0 ? across : upward).offsets(distance);
      shift[k] = 0.5 * (range.first + range.second);
    }
  }
  if (onePoint)
  {
    const double reach[2] = { (parallel ? camera->GetParallelScale() : distance * acrossTangent) *
                                (parallel ? aspect : 1.0),
      parallel ? camera->GetParallelScale() : distance * upTangent };
    shift[0] = -0.5 * (across.lo + across.hi) * reach[0];
    shift[1] = -0.5 * (upward.lo + upward.hi) * reach[1];
  }
  double focal[3];
  double position[3];
  for (int c = 0; c < 3; ++c)
  {
    focal[c] = centre[c] + shift[0] * r[c] + shift[1] * u[c];
    position[c] = focal[c] - distance * d[c];
  }
  camera->SetFocalPoint(focal);
  camera->SetPosition(position);
  camera->SetViewUp(u);
  camera->SetWindowCenter(0, 0);
  renderer->ResetCameraClippingRange(box);
}

} // namespace

void ModelFraming::Frame(vtkRenderer* renderer, const double bounds[6], const double direction[3],
  const double up[3], const double region[4], double margin)
{
  frame(renderer, bounds, nullptr, direction, up, region, margin);
}

void ModelFraming::FrameDataSet(vtkRenderer* renderer, vtkDataSet* data, const double direction[3],
  const double up[3], const double region[4], double margin)
{
  double bounds[6];
  data->GetBounds(bounds);
  frame(renderer, bounds, data->GetNumberOfPoints() <= MostPointsFramed ? data : nullptr, direction,
    up, region, margin);
}

void ModelFraming::FramePattern(vtkRenderer* renderer, vtkActor* surface, double margin)
{
  if (!renderer || !surface)
  {
    return;
  }
  // From (5, -7, 4) towards the origin: the front right and above of an antenna on the z axis.
  const double direction[3] = { -5.0, 7.0, -4.0 };
  const double up[3] = { 0.0, 0.0, 1.0 };
  double region[4];
  FreeRegion(renderer, region);
  vtkMapper* mapper = surface->GetMapper();
  vtkDataSet* data = mapper ? mapper->GetInput() : nullptr;
  if (data && data->GetNumberOfPoints() > 0)
  {
    FrameDataSet(renderer, data, direction, up, region, margin);
    return;
  }
  double bounds[6];
  surface->GetBounds(bounds);
  Frame(renderer, bounds, direction, up, region, margin);
}

void ModelFraming::FreeRegion(vtkRenderer* renderer, double region[4])
{
  region[0] = region[1] = 0;
  region[2] = region[3] = 1;
  const PixelBox overlay = OverlayPixels(renderer);
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  if (overlay.empty() || !window)
  {
    return;
  }
  const int* size = window->GetSize();
  const double* viewport = renderer->GetViewport();
  const double width = std::max(1.0, (viewport[2] - viewport[0]) * size[0]);
  const double height = std::max(1.0, (viewport[3] - viewport[1]) * size[1]);
  // Left, right, below, above the overlays: the strip of the largest area.
  const std::array<std::array<double, 4>, 4> strips = { { { 0, 0, overlay.x0 / width, 1 },
    { overlay.x1 / width, 0, 1, 1 }, { 0, 0, 1, overlay.y0 / height },
    { 0, overlay.y1 / height, 1, 1 } } };
  double best = -1;
  for (const auto& strip : strips)
  {
    const double area = (strip[2] - strip[0]) * (strip[3] - strip[1]);
    if (area > best)
    {
      best = area;
      std::copy(strip.begin(), strip.end(), region);
    }
  }
}

ModelFraming::PixelBox ModelFraming::ModelPixels(vtkRenderer* renderer)
{
  return measure(renderer, true);
}

ModelFraming::PixelBox ModelFraming::OverlayPixels(vtkRenderer* renderer)
{
  return measure(renderer, false);
}

} // namespace nori

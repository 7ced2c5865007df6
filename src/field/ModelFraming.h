#pragma once

#include "noriExport.h"

class vtkActor;
class vtkDataSet;
class vtkRenderer;

namespace nori
{

// How a first picture frames a model: the whole of its bounds in view with a margin, whatever the
// picture's aspect ratio, and beside the 2D overlays (scalar bars, titles) rather than under them.
// Every host frames its default view with Frame (or DefaultDisplay::Frame, which calls it), and
// checks a picture for content with ModelPixels, which counts the model and not the bar.
class NORI_EXPORT ModelFraming
{
public:
  // The margin kept free on each side, as a fraction of the viewport's width and height.
  static constexpr double DefaultMargin = 0.05;

  // A box of the renderer's viewport in pixels, [x0, x1) x [y0, y1), row 0 at the bottom; COUNT
  // is the number of pixels found inside it. Empty when nothing was found.
  struct PixelBox
  {
    int x0 = 0;          // first column
    int y0 = 0;          // first row
    int x1 = 0;          // one past the last column
    int y1 = 0;          // one past the last row
    long long count = 0; // pixels found
    // Nothing found.
    bool empty() const { return this->count == 0; }
  };

  // Points the renderer's camera along DIRECTION (from the camera towards the model) with UP as
  // near the view's up as it can be, and places it so that the eight corners of BOUNDS all fall
  // inside REGION (x0, y0, x1, y1 in normalised viewport coordinates) less MARGIN on each side.
  // The camera's view angle (or, under parallel projection, its scale) is the one changed; the
  // model's centre moves sideways when the region is off centre. Bounds of zero size are framed
  // as a unit box around their point. Resets the clipping range.
  static void Frame(vtkRenderer* renderer, const double bounds[6], const double direction[3],
    const double up[3], const double region[4], double margin = DefaultMargin);

  // Frame for the points of DATA, which fit tighter than its bounds (a sphere fills the view,
  // not its box): by its points when it has at most MostPointsFramed of them, by its bounds
  // otherwise, which keeps the cost of a big dataset to eight corners.
  static void FrameDataSet(vtkRenderer* renderer, vtkDataSet* data, const double direction[3],
    const double up[3], const double region[4], double margin = DefaultMargin);
  // The most points FrameDataSet frames by.
  static constexpr long long MostPointsFramed = 1000000;

  // The view of a 3D pattern surface (GainGraphGenerator3D's actor): seen from the front right
  // and above, z up, its points fitted as FrameDataSet fits them, in the region FreeRegion leaves
  // beside the overlays (the surface's scalar bar). The one pattern camera of every host.
  static void FramePattern(vtkRenderer* renderer, vtkActor* surface, double margin = DefaultMargin);

  // The largest strip of the viewport (left, right, below or above the 2D overlays, in
  // normalised viewport coordinates) that no 2D overlay covers: renders the overlays alone once.
  // The whole viewport when no overlay draws anything, or when the window cannot render yet.
  static void FreeRegion(vtkRenderer* renderer, double region[4]);

  //@{
  // The pixels that differ from the background when only the 3D props (ModelPixels) or only the
  // 2D overlays (OverlayPixels) are shown, with their bounding box. Renders the window once with
  // the others hidden and puts their visibility back. Empty when the window cannot render yet (a
  // widget's window before the widget is shown).
  static PixelBox ModelPixels(vtkRenderer* renderer);
  static PixelBox OverlayPixels(vtkRenderer* renderer);
  //@}
};

} // namespace nori

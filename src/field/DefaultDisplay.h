#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkDataSet;
class vtkRenderer;

namespace nori
{

// The default way a dataset is drawn in a first picture, the same for every host: surfaces as
// they are; lines at least 2 pixels wide and points at least 5 pixels across, in a colour that
// reads on a white background; image data of one non-trivial dimension as a line; a 3D image as
// its outline and its middle slice (the slice the view sees best), coloured by the array; and a
// flat dataset (no thickness along an axis) seen along its normal, anything else from the front
// right and above with z up.
//
// A host builds one for the dataset it read, feeds GetShownData() to its field display (the
// arrays keep their positions), passes the display's actors to StyleActor, adds the outline when
// there is one, and frames with Frame once its overlays are in the renderer.
class NORI_EXPORT DefaultDisplay
{
public:
  // How the dataset is drawn.
  enum Shape
  {
    Surfaces = 0,  // cells of two or three dimensions
    Lines = 1,     // no cell above one dimension
    Points = 2,    // vertices only, or points without cells
    ImageLine = 3, // image data of one non-trivial dimension
    ImageSlice = 4 // image data of three: outline and middle slice
  };

  // DATA is not owned; the host keeps it alive while the display is used. Null gives an empty
  // Surfaces display.
  explicit DefaultDisplay(vtkDataSet* data);
  ~DefaultDisplay();
  DefaultDisplay(const DefaultDisplay&) = delete;
  DefaultDisplay& operator=(const DefaultDisplay&) = delete;

  // How the dataset is drawn.
  Shape GetShape() const { return this->shape; }
  // What the field display draws: the dataset itself, the line of a 1-D image or the middle
  // slice of a 3-D image (owned here, with the dataset's arrays in their positions).
  vtkDataSet* GetShownData() const;
  // The 3-D image's outline, dark grey; null for the other shapes. Owned here.
  vtkActor* GetOutlineActor() const;
  // The axis (0, 1, 2) along which the dataset has no thickness, -1 when none; of several, z
  // before y before x.
  int GetFlatAxis() const { return this->flatAxis; }
  // For ImageSlice, the axis across which the middle slice is cut.
  int GetSliceAxis() const { return this->sliceAxis; }
  // The direction the camera looks along and the view's up.
  void GetViewDirection(double direction[3], double up[3]) const;

  // Line width and point size for this shape; for an actor drawn without colours by an array
  // (COLOURED false) and a shape of lines or points, also the line colour.
  void StyleActor(vtkActor* actor, bool coloured) const;
  // Frames the whole dataset (not only the shown slice) in RENDERER along the view direction,
  // beside the overlays already in the renderer (see ModelFraming).
  void Frame(vtkRenderer* renderer) const;

  // The colour of lines and points drawn without an array: a dark blue.
  static const double LineColour[3];
  //@{
  // The smallest line width (of a line shape coloured by an array, and of any other line) and
  // point size, in pixels.
  static constexpr double ColouredLineWidth = 3.0;
  static constexpr double LineWidth = 2.0;
  static constexpr double PointSize = 5.0;
  //@}

private:
  vtkDataSet* data = nullptr;
  vtkSmartPointer<vtkDataSet> shown;
  vtkSmartPointer<vtkActor> outline;
  Shape shape = Surfaces;
  int flatAxis = -1;
  int sliceAxis = -1;
};

} // namespace nori

#pragma once

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <sstream>
#include <string>
#include <vector>

class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkUnstructuredGrid;

namespace nori::gallery
{

class Gallery;

// Keeps the library's progress lines out of the gallery's own output while it lives; text() gives
// what was held back.
class QuietStdout
{
public:
  QuietStdout();
  ~QuietStdout();
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

  std::string text() const { return this->Sink.str(); }

private:
  std::ostringstream Sink;
  std::streambuf* Previous;
};

// Position of the array NAME in LIST (the array records of a field class), or -1.
template<typename ArrayInformation>
int arrayIndex(const std::vector<ArrayInformation>& list, const char* name)
{
  for (const ArrayInformation& info : list)
  {
    if (info.name == name)
    {
      return info.index;
    }
  }
  return -1;
}

// data/field_sample.vtk as an unstructured grid. Null, reported as a failure of SECTION, when the
// file is missing or holds no points.
vtkSmartPointer<vtkUnstructuredGrid> readFieldSample(Gallery& gallery, const std::string& section);

// An offscreen window (640 x 520 unless told) with a white renderer and an interactor for the
// widgets and bars.
// Declared before the field objects, so that it outlives the widgets that use its interactor.
struct WidgetScene
{
  explicit WidgetScene(int width = 640, int height = 520);
  ~WidgetScene();

  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;
};

} // namespace nori::gallery

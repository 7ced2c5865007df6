/*
 * Supplies what gallery pages share: a guard that diverts std::cout, a checked reader for the
 * sample field and a ready offscreen scene.
 */
#include "GallerySupport.h"

#include "Gallery.h"

#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>
#include <vtksys/SystemTools.hxx>

#include <iostream>

namespace nori::gallery
{

// rdbuf swaps the buffer and returns the old one. Sink is declared before Previous, so it already
// exists when this initialiser uses it.
QuietStdout::QuietStdout()
  : Previous(std::cout.rdbuf(this->Sink.rdbuf()))
{
}

QuietStdout::~QuietStdout()
{
  // Runs before Sink is destroyed, so std::cout is not left pointing at a dead buffer.
  std::cout.rdbuf(this->Previous);
}

vtkSmartPointer<vtkUnstructuredGrid> readFieldSample(Gallery& gallery, const std::string& section)
{
  const std::string path = gallery.dataPath("field_sample.vtk");
  if (!vtksys::SystemTools::FileExists(path, true))
  {
    gallery.fail(section + ": missing field_sample.vtk");
    return nullptr;
  }
  vtkNew<vtkUnstructuredGridReader> reader;
  reader->SetFileName(path.c_str());
  reader->Update();
  // The smart pointer keeps the grid alive after the local reader is gone.
  vtkSmartPointer<vtkUnstructuredGrid> grid = reader->GetOutput();
  if (grid->GetNumberOfPoints() == 0)
  {
    gallery.fail(section + ": cannot read field_sample.vtk");
    return nullptr;
  }
  return grid;
}

WidgetScene::WidgetScene(int width, int height)
{
  this->window->SetSize(width, height);
  this->window->SetMultiSamples(0);
  this->window->OffScreenRenderingOn();
  this->renderer->SetBackground(1.0, 1.0, 1.0);
  this->window->AddRenderer(this->renderer);
  this->interactor->SetRenderWindow(this->window);
}

WidgetScene::~WidgetScene() = default;

} // namespace nori::gallery

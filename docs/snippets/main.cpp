// Runs the README's tour on the sample files in DATA_DIR, named as the tour names them
// (sweep.csv, pattern.csv, load.csv, filter.s2p, model.vtk, part.stl); exit status 0 when every
// check holds.
#include "SharedDisplay.h"
#include "Tour.h"

#include <QApplication>
#include <QDir>

#include <vtkPointSet.h>
#include <vtkTable.h>

#include <iostream>

#ifdef NORI_PIN_GL_DRIVER
#include "GLDriverPin.h"
#endif

int main(int argc, char** argv)
{
#ifdef NORI_PIN_GL_DRIVER
  // Built in the sanitizer tree: Mesa's lifetime allocations stay reachable for the leak check.
  nori::test::keepGLDriverLoaded();
#endif
  if (argc != 2)
  {
    std::cerr << "usage: nori-tour DATA_DIR" << std::endl;
    return 2;
  }
  QApplication app(argc, argv);
  // One X connection for all the tour's windows, asked for again while a busy server is full.
  nori::SharedDisplay::ShareWithNewRenderWindows();
  if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
  {
    std::cerr << "nori-tour: error: cannot enter " << argv[1] << std::endl;
    return 1;
  }
  vtkSmartPointer<vtkTable> lines = tour::tabular();
  tour::chart(lines);
  tour::pattern();
  tour::smith();
  tour::network();
  tour::smithNetwork();
  vtkSmartPointer<vtkPointSet> data = tour::dataset();
  if (tour::expect(data != nullptr, "the dataset step returns the dataset"))
  {
    tour::field(data);
    tour::firstPicture(data);
  }
  std::cout << "tour: " << tour::failures() << " failed" << std::endl;
  return tour::failures() == 0 ? 0 : 1;
}

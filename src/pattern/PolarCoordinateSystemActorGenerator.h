#pragma once

#include "noriExport.h"

class vtkCamera;
class vtkPolarAxesActor;

namespace nori
{

// Black polar axes over a full circle, for the polar pattern cuts. The host adds the actor to its
// renderer, gives it the camera and the bounds of the drawn points, sets the range shown along the
// polar axis, and calls Update before rendering.
class NORI_EXPORT PolarCoordinateSystemActorGenerator
{
public:
  PolarCoordinateSystemActorGenerator();
  //@{
  // A copy drives the same actor; each copy holds its own reference, so copies may be destroyed in
  // any order.
  PolarCoordinateSystemActorGenerator(const PolarCoordinateSystemActorGenerator& other);
  PolarCoordinateSystemActorGenerator& operator=(const PolarCoordinateSystemActorGenerator& other);
  //@}
  ~PolarCoordinateSystemActorGenerator();

  // Owned by the generator.
  vtkPolarAxesActor* getCoordinatePolarSystemActor();
  // Six values: xmin, xmax, ymin, ymax, zmin, zmax. Null is ignored.
  void setBoundary(double* bounds);
  // The camera of the renderer that shows the axes; the actor keeps a reference to it.
  void setCamera(vtkCamera* camera);
  // Values shown along the polar axis, from MIN at the pole to MAX at the outer arc.
  void setCustomPolarAxisRange(double min, double max);
  // Maximum radius 1, range 0 to 10.
  void resetPolarSystemActor();
  // Marks the actor modified so that the next render rebuilds it.
  void Update();

private:
  void initCoordinateSystemActor();

  vtkPolarAxesActor* polarAxesActor;
};

} // namespace nori

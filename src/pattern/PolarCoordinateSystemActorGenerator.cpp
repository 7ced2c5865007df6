/*
 * Sets up one polar axes actor and passes the host's bounds, camera and range on to it. The
 * constructor creates and styles the actor once, and the setters then change that same object in
 * place. Copies share the actor, so a setting made through one shows in all of them, and reference
 * counting decides when it goes away.
 */
#include "PolarCoordinateSystemActorGenerator.h"

#include <vtkCamera.h>
#include <vtkPolarAxesActor.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>

namespace nori
{

PolarCoordinateSystemActorGenerator::PolarCoordinateSystemActorGenerator()
  : polarAxesActor(vtkPolarAxesActor::New())
{
  // New() leaves one reference, which this object owns. The copy constructor skips this call,
  // since styling a shared actor again would overwrite its current settings.
  this->initCoordinateSystemActor();
}

PolarCoordinateSystemActorGenerator::PolarCoordinateSystemActorGenerator(
  const PolarCoordinateSystemActorGenerator& other)
  : polarAxesActor(other.polarAxesActor)
{
  // Each destructor gives back one reference, so the copy must take its own: an original and one
  // copy count 2, then 1, then 0.
  this->polarAxesActor->Register(nullptr);
}

PolarCoordinateSystemActorGenerator& PolarCoordinateSystemActorGenerator::operator=(
  const PolarCoordinateSystemActorGenerator& other)
{
  // New reference first, so self-assignment stays safe.
  other.polarAxesActor->Register(nullptr);
  this->polarAxesActor->Delete();
  this->polarAxesActor = other.polarAxesActor;
  return *this;
}

PolarCoordinateSystemActorGenerator::~PolarCoordinateSystemActorGenerator()
{
  this->polarAxesActor->Delete();
}

vtkPolarAxesActor* PolarCoordinateSystemActorGenerator::getCoordinatePolarSystemActor()
{
  return this->polarAxesActor;
}

void PolarCoordinateSystemActorGenerator::setBoundary(double* bounds)
{
  if (bounds)
  {
    this->polarAxesActor->SetBounds(bounds);
  }
}

void PolarCoordinateSystemActorGenerator::setCamera(vtkCamera* camera)
{
  this->polarAxesActor->SetCamera(camera);
}

void PolarCoordinateSystemActorGenerator::setCustomPolarAxisRange(double min, double max)
{
  this->polarAxesActor->SetRange(min, max);
}

void PolarCoordinateSystemActorGenerator::resetPolarSystemActor()
{
  // Only radius and range go back; bounds, camera and styling stay as they were.
  this->polarAxesActor->SetMaximumRadius(1.0);
  this->polarAxesActor->SetRange(0.0, 10.0);
}

void PolarCoordinateSystemActorGenerator::Update()
{
  this->polarAxesActor->Modified();
}

void PolarCoordinateSystemActorGenerator::initCoordinateSystemActor()
{
  vtkPolarAxesActor* axes = this->polarAxesActor;
  axes->SetPole(0.0, 0.0, 0.0);
  axes->SetMinimumAngle(0.0);
  axes->SetMaximumAngle(360.0);
  // Lines, title, labels and arcs each have their own property object, so black has to be set on
  // every one.
  axes->GetPolarAxisProperty()->SetColor(0.0, 0.0, 0.0);
  axes->SetAxisTickVisibility(0);
  axes->GetPolarAxisTitleTextProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetPolarAxisLabelTextProperty()->SetColor(0.0, 0.0, 0.0);
  axes->SetPolarLabelVisibility(1);
  axes->SetPolarLabelFormat("%6.2f");
  axes->SetAutoSubdividePolarAxis(true);
  axes->SetArcTickVisibility(0);
  axes->GetPolarArcsProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetSecondaryPolarArcsProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetSecondaryRadialAxesProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetSecondaryRadialAxesTextProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetLastRadialAxisProperty()->SetColor(0.0, 0.0, 0.0);
  axes->GetLastRadialAxisTextProperty()->SetColor(0.0, 0.0, 0.0);
  axes->SetUse2DMode(1);
  axes->SetScreenSize(50.0);
  // Mouse picks pass through the axes to the props behind them.
  axes->SetPickable(0);
}

} // namespace nori

#pragma once

#include "noriExport.h"

#include <QObject>

#include <vtkContextInteractorStyle.h>

namespace nori
{

// Interactor style for the host's context view showing a ChartXYPlot chart: a
// vtkContextInteractorStyle that drops middle-button presses so they never reach the chart.
// When the pointer leaves the view the charts' tooltips hide.
class NORI_EXPORT MouseInteractorStyle
  : public QObject
  , public vtkContextInteractorStyle
{
  Q_OBJECT

public:
  vtkTypeMacro(MouseInteractorStyle, vtkContextInteractorStyle);
  // A new style with a reference count of one, the VTK way; the caller owns that reference.
  static MouseInteractorStyle* New();

  // For New() and Qt parents; VTK code creates the style with New().
  explicit MouseInteractorStyle(QObject* parent = nullptr);
  ~MouseInteractorStyle() override;

  MouseInteractorStyle(const MouseInteractorStyle&) = delete;
  MouseInteractorStyle& operator=(const MouseInteractorStyle&) = delete;

  // Does nothing: the press is not forwarded to the scene. Release and double click still are.
  void OnMiddleButtonDown() override;
  // The pointer left the view: the scene's chart tooltips hide, as nothing is under it.
  void OnLeave() override;
};

} // namespace nori

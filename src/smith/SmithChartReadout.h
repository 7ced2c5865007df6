#pragma once

#include "SmithChartReadoutValues.h"
#include "noriExport.h"

#include <QObject>

#include <vtkSmartPointer.h>

#include <vector>

class vtkActor;
class vtkCallbackCommand;
class vtkObject;
class vtkRenderer;
class vtkRenderWindowInteractor;
class vtkTextActor;

namespace nori
{

class SmithChartNetworkProvider;

/// Marker readouts on a Smith chart. Installed on the host's interactor, it watches the mouse
/// presses there: a left press within the pick tolerance of a data marker of an attached curve
/// selects the nearest one and shows a caption beside it, opening towards the middle of the view
/// (frequency, |Gamma| and angle, Z in ohms, Y in siemens, VSWR, return loss) with a dark halo
/// behind the marker; a left press on another marker moves the readout there; a right press
/// anywhere removes it. Each change is also handed to the host through readoutChanged /
/// readoutCleared. Presses it acts on do not reach the interactor style (the camera does not move);
/// all others do.
///
/// Host sequence: setRenderer (the caption and halo are added to it), addCurve for every
/// SmithChartNetworkProvider shown, then setInteractor. The renderer and interactor are
/// referenced until replaced or until this object dies; the curves are not owned and must stay
/// alive while attached (removeCurves detaches them). A readout keeps the values it showed when
/// its curve's data change; the next press reads the new data.
class NORI_EXPORT SmithChartReadout : public QObject
{
  Q_OBJECT

public:
  /// No renderer, interactor or curves; pick tolerance 6 pixels, no readout shown.
  explicit SmithChartReadout(QObject* parent = nullptr);
  ~SmithChartReadout() override;
  SmithChartReadout(const SmithChartReadout&) = delete;
  SmithChartReadout& operator=(const SmithChartReadout&) = delete;

  /// The renderer that shows the chart; the caption and halo move from the previous one to it.
  void setRenderer(vtkRenderer* renderer);
  /// The interactor whose presses are watched (null stops watching).
  void setInteractor(vtkRenderWindowInteractor* interactor);
  /// Attaches a curve whose markers can be picked; curve numbers follow the order of the calls.
  void addCurve(SmithChartNetworkProvider* curve);
  /// Detaches every curve and removes the readout.
  void removeCurves();

  /// Distance in pixels within which a press selects a marker (default 6).
  void setPickTolerance(double pixels);

  /// Selects the marker nearest to the display position (x, y), as a left press there does;
  /// false, with the readout unchanged, when none lies within the tolerance.
  bool selectAt(int x, int y);
  /// Removes the readout, as a right press does; false when there was none.
  bool clear();

  /// Whether a readout is shown.
  bool hasReadout() const;
  /// The values of the readout shown (those of the last one after clear()).
  const SmithChartReadoutValues& currentReadout() const;

  /// The caption (a 2D text actor beside the marker); owned by this object.
  vtkTextActor* getCaptionActor();
  /// The dark halo behind the selected marker; owned by this object.
  vtkActor* getHighlightActor();

Q_SIGNALS:
  /// A marker was selected, or the readout moved to another one.
  void readoutChanged(const nori::SmithChartReadoutValues& values);
  /// The readout was removed.
  void readoutCleared();

private:
  static void onPress(vtkObject* caller, unsigned long event, void* self, void* data);
  // Shows VALUES at the chart point (x, y); the caption opens to the left when RIGHT (the marker
  // is in the right half of the renderer) and downwards when TOP.
  void show(const SmithChartReadoutValues& values, double x, double y, bool right, bool top);

  vtkSmartPointer<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkCallbackCommand> pressCommand;
  vtkSmartPointer<vtkTextActor> caption;
  vtkSmartPointer<vtkActor> highlight;
  std::vector<SmithChartNetworkProvider*> curves;
  double tolerance;
  bool shown;
  SmithChartReadoutValues values;
};

} // namespace nori

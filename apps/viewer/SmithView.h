#pragma once
// The viewer's Smith chart view: the chart, its data and a marker caption.

#include "FileView.h"

#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"

#include "ChartXYPlot.h"
#include "NetworkData.h"
#include <vtkNew.h>

#include <vtkSmartPointer.h>
#include <vtkTable.h>

class QCheckBox;
class QComboBox;
class QLabel;
class vtkContextView;
class vtkCaptionActor2D;
class vtkObject;

namespace nori::viewer
{

// Smith chart data (a header line, then frequency and the reflection coefficient's real and
// imaginary parts): the chart with its grid, the data curve and points, and a marker readout:
// a left press near a data point puts a caption on it with the row's values. When the library
// has the network curves, the reflection against frequency in dB, phase or VSWR beside it.
class SmithView : public FileView
{
  Q_OBJECT
public:
  explicit SmithView(const QString& path, QWidget* parent = nullptr);
  ~SmithView() override;

  QString kindName() const override { return "Smith chart data"; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;
  // The chart's grids (the coordinate actor's rim and impedance grid), then the curves' chart.
  void describe(SceneDescription& description) override;

  // Marks the data point nearest the display position (X, Y) (VTK's, from the bottom left),
  // when one is within 12 pixels; the row marked, or -1 (and the marker hidden).
  int markAt(int x, int y);
  // The row under the marker, or -1.
  int markedRow() const { return this->Marked; }
  // The caption's text: one "name: value" line per column of the marked row.
  QString readout() const;
  vtkCaptionActor2D* caption() { return this->Caption; }
  SmithChartDataProvider& data() { return this->Data; }
  QCheckBox* gridBox() const { return this->Grid; }
  // The chart's quantity: 0 dB, 1 phase, 2 VSWR.
  QComboBox* quantityChooser() const { return this->Quantity; }
  // Frequency (GHz), then the chosen quantity of the reflection; null when the frequency column
  // is not in hertz, kHz, MHz or GHz.
  // The chart of the curves against frequency.
  ChartXYPlot& plot() { return this->Plot; }
  vtkTable* curves() { return this->CurveTable; }

Q_SIGNALS:
  void markerChanged(int row);

protected:
  void reframe() override;

private:
  void onPress(vtkObject* caller, unsigned long event, void* data);
  void rebuildCurves();

  SmithChartDataProvider Data;
  SmithChartCoordinateActor Chart;
  vtkNew<vtkCaptionActor2D> Caption;
  unsigned long PressTag = 0;
  int Marked = -1;
  QCheckBox* Grid = nullptr;
  QLabel* Readout = nullptr;
  NetworkData Reflection;
  ChartXYPlot Plot;
  vtkNew<vtkContextView> ContextView;
  vtkSmartPointer<vtkTable> CurveTable;
  QComboBox* Quantity = nullptr;
};

} // namespace nori::viewer

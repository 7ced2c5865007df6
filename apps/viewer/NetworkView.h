#pragma once
// The viewer's network view: Smith chart with marker readouts, dB / phase / VSWR chart.

#include "FileView.h"

#include "ChartXYPlot.h"
#include "NetworkFileReader.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "SmithChartReadout.h"
#include "SmithChartReadoutValues.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class vtkActor;
class vtkContextView;
class vtkPlot;
class vtkPolyData;
class vtkTextActor;

namespace nori::viewer
{

// A network parameter file: its reflections on the Smith chart with the impedance grid (the
// admittance and VSWR grids on demand) and a marker readout: a left press near a marker puts
// the library's caption on it. Beside it, the parameters checked in the panel against
// frequency, in dB, phase or VSWR. Markers kept in a table sit on both charts: each on a sample
// of a reflection, read on the port's reference.
class NetworkView : public FileView
{
  Q_OBJECT
public:
  // The chart's quantity; the order of the chooser.
  enum Curves
  {
    Decibels = 0,
    Phase = 1,
    Vswr = 2
  };

  explicit NetworkView(const QString& path, QWidget* parent = nullptr);
  ~NetworkView() override;

  QString kindName() const override { return "network"; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;
  // The Smith chart's grids and the marker read out on it, then the chart of the other pane.
  void describe(SceneDescription& description) override;
  // --view picks the chart beside the Smith chart (smith: the default, dB); --param the
  // parameters checked.
  std::vector<std::string> honouredOptions() const override
  {
    return { "--kind", "--view", "--param" };
  }

  const NetworkData& network() const { return this->Reader.network(); }
  // The network as drawn: the file's, or renormalised to the reference typed in the panel.
  const NetworkData& shownNetwork() const { return this->Shown; }
  // Redraws every port on REFERENCE ohms (the file's network renormalised; the markers read on
  // it); false, with a note and nothing changed, when the network has no form there.
  bool setReferenceImpedance(double ohms);
  SmithChartReadout& readout() { return this->Readout; }
  SmithChartGrid& grid() { return this->Grid; }
  ChartXYPlot& plot() { return this->Plot; }
  // The reflections on the chart, in the order of the parameter list.
  const std::vector<std::unique_ptr<SmithChartNetworkProvider>>& reflections() const
  {
    return this->Reflections;
  }
  // The curve table the chart draws: frequency, then one column per checked parameter.
  vtkTable* curves() { return this->CurveTable; }
  ChartXYPlot& chart() { return this->Plot; }
  RenderPane* smithPane() const { return this->panes().at(0).get(); }
  RenderPane* chartPane() const { return this->panes().at(1).get(); }

  // The side panel's choices.
  QListWidget* parameterList() const { return this->Parameters; }
  QComboBox* quantityChooser() const { return this->Quantity; }
  QCheckBox* admittanceBox() const { return this->Admittance; }
  QCheckBox* vswrCirclesBox() const { return this->VswrCircles; }
  // The reference of every port in ohms; at first the file's reference of port 1.
  QDoubleSpinBox* referenceBox() const { return this->Reference; }
  // A two-port's noise parameters, one row a noise frequency (frequency, NFmin, |Gamma_opt|
  // and angle on the chart's reference, Rn in ohms); null without noise data.
  QTableWidget* noiseTable() const { return this->NoiseTable; }
  // Gamma_opt drawn on the Smith chart; null without noise data.
  QCheckBox* gammaOptBox() const { return this->GammaOptBox; }
  vtkPolyData* gammaOptPoints() const { return this->GammaOptPoints; }
  // The XY chart's frequency axis on a log scale (off by default).
  QCheckBox* logFrequencyBox() const { return this->LogFrequency; }
  // The readout's text, as the caption shows it; empty without a marker.
  QLabel* readoutLabel() const { return this->ReadoutText; }

  // The kept markers: a reflection chosen, a frequency typed (in GHz; the marker lands on the
  // nearest sample), Add; Remove drops the marker of the table's current column, or the last.
  QComboBox* markerParameterChooser() const { return this->MarkerParameter; }
  QDoubleSpinBox* markerFrequencyBox() const { return this->MarkerFrequency; }
  QPushButton* addMarkerButton() const { return this->AddMarker; }
  QPushButton* removeMarkerButton() const { return this->RemoveMarker; }
  // One column a marker ("M1", ...), one row a quantity (parameter, frequency, |Gamma|, angle,
  // Z, Y, VSWR, return loss).
  QTableWidget* markerTable() const { return this->MarkerTable; }
  // The kept markers' readouts, in the table's order.
  const std::vector<SmithChartReadoutValues>& markers() const { return this->Markers; }
  // Keeps a marker on reflection S(PORT, PORT) at the sample nearest to HERTZ; false for a port
  // the file does not have.
  bool addMarker(int port, double hertz);
  // Drops the marker in column COLUMN of the table; false when there is none.
  bool removeMarker(int column);
  // The markers on the Smith chart (one vertex each) and on the chart beside it (the markers of
  // the parameters it draws; null while it draws none).
  vtkPolyData* smithMarkerPoints() const { return this->MarkerPoints; }
  vtkPlot* chartMarkerPlot() const;

protected:
  void reframe() override;

private:
  void rebuild();
  // Redraws the kept markers on both charts and in the table.
  void updateMarkers();
  // The noise table and Gamma_opt on the chart, on the chart's reference.
  void updateNoise();

  NetworkFileReader Reader;
  NetworkData Shown;
  SmithChartGrid Grid;
  std::vector<std::unique_ptr<SmithChartNetworkProvider>> Reflections;
  SmithChartReadout Readout;
  ChartXYPlot Plot;
  vtkNew<vtkContextView> ContextView;
  vtkSmartPointer<vtkTable> CurveTable;
  // The parameter (to, from) of each curve column after the frequency.
  std::vector<std::pair<int, int>> CurveParameters;
  // The port of each reflection on the Smith chart.
  std::vector<int> ReflectionPorts;
  std::vector<SmithChartReadoutValues> Markers;
  vtkNew<vtkPolyData> MarkerPoints;
  vtkNew<vtkActor> MarkerActor;
  std::vector<vtkSmartPointer<vtkTextActor>> MarkerLabels;
  vtkSmartPointer<vtkPlot> ChartMarkers;
  vtkNew<vtkPolyData> GammaOptPoints;
  vtkNew<vtkActor> GammaOptActor;

  QListWidget* Parameters = nullptr;
  QComboBox* Quantity = nullptr;
  QCheckBox* Admittance = nullptr;
  QCheckBox* VswrCircles = nullptr;
  QCheckBox* LogFrequency = nullptr;
  QLabel* ReadoutText = nullptr;
  QComboBox* MarkerParameter = nullptr;
  QDoubleSpinBox* MarkerFrequency = nullptr;
  QPushButton* AddMarker = nullptr;
  QPushButton* RemoveMarker = nullptr;
  QTableWidget* MarkerTable = nullptr;
  QDoubleSpinBox* Reference = nullptr;
  QTableWidget* NoiseTable = nullptr;
  QCheckBox* GammaOptBox = nullptr;
};

} // namespace nori::viewer

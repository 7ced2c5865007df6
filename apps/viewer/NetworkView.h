#pragma once
// The viewer's network view: Smith chart with marker readouts, dB / phase / VSWR chart.

#include "FileView.h"

#include "ChartXYPlot.h"
#include "NetworkFileReader.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "SmithChartReadout.h"

#include <vtkNew.h>
#include <vtkTable.h>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class vtkContextView;

namespace nori::viewer
{

// A network parameter file: its reflections on the Smith chart with the impedance grid (the
// admittance and VSWR grids on demand) and a marker readout: a left press near a marker puts
// the library's caption on it. Beside it, the parameters checked in the panel against
// frequency, in dB, phase or VSWR.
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
  // The XY chart's frequency axis on a log scale (off by default).
  QCheckBox* logFrequencyBox() const { return this->LogFrequency; }
  // The readout's text, as the caption shows it; empty without a marker.
  QLabel* readoutLabel() const { return this->ReadoutText; }

protected:
  void reframe() override;

private:
  void rebuild();

  NetworkFileReader Reader;
  SmithChartGrid Grid;
  std::vector<std::unique_ptr<SmithChartNetworkProvider>> Reflections;
  SmithChartReadout Readout;
  ChartXYPlot Plot;
  vtkNew<vtkContextView> ContextView;
  vtkSmartPointer<vtkTable> CurveTable;

  QListWidget* Parameters = nullptr;
  QComboBox* Quantity = nullptr;
  QCheckBox* Admittance = nullptr;
  QCheckBox* VswrCircles = nullptr;
  QCheckBox* LogFrequency = nullptr;
  QLabel* ReadoutText = nullptr;
};

} // namespace nori::viewer

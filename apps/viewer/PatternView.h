#pragma once
// The viewer's pattern view: 3D surface, polar cuts and metrics of a pattern table.

#include "FileView.h"

#include "DelimitedTextReader.h"
#include "GainGraphGenerator3D.h"
#include "PolarCuts.h"

#include "PatternMetrics.h"

#include <QTemporaryDir>

#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace nori::viewer
{

// A pattern table (theta, then name=phi columns), or the first pattern of a NEC-2 output or an
// openEMS far field (SolverPatterns): the 3D gain surface and the polar cuts side
// by side, with the phi list, the log view and its dynamic range in the side panel, and the
// pattern's metrics (peak, directivity, and per chosen cut its beamwidths, side lobe and
// front-to-back ratio) when the library has them.
class PatternView : public FileView
{
  Q_OBJECT
public:
  explicit PatternView(const QString& path, QWidget* parent = nullptr);
  ~PatternView() override;

  QString kindName() const override { return "pattern"; }
  std::string describedKind() const override { return "pattern"; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;
  // The surface and the cuts are always both shown, so --view picks no pane.
  std::vector<std::string> honouredOptions() const override
  {
    return { "--kind", "--view", "--phi", "--log", "--range", "--metrics" };
  }

  GainGraphGenerator3D& surface() { return this->Surface; }
  const app::PolarCuts& cuts() const { return this->Cuts; }
  RenderPane* surfacePane() const { return this->panes().at(0).get(); }
  RenderPane* polarPane() const { return this->panes().at(1).get(); }

  // The side panel's choices.
  QListWidget* phiList() const { return this->PhiList; }
  QCheckBox* logBox() const { return this->Log; }
  // The dynamic range of the log view, dB below the peak (default 40), of the surface and the
  // cuts.
  QDoubleSpinBox* rangeBox() const { return this->Range; }
  // One row per chosen cut: phi, peak angle, peak (dB), HPBW, FNBW, SLL (dB), F/B (dB), fitting
  // the panel's width; null when the library has no pattern metrics.
  QTableWidget* metricsTable() const { return this->MetricsTable; }
  // The peak of the table's values (linear and in dB) and the directivity above the table, or
  // why there are no metrics.
  QLabel* metricsSummary() const { return this->MetricsSummary; }

protected:
  void reframe() override;

private:
  void rebuild();
  void fillMetrics(const std::vector<double>& phis);

  GainGraphGenerator3D Surface;
  DelimitedTextReader Table;
  // The pattern table read: the file itself, or for a solver's far field the table of its first
  // pattern, written into SolverTable.
  QString TablePath;
  std::unique_ptr<QTemporaryDir> SolverTable;
  app::PolarCuts Cuts;
  bool SurfaceShown = false;
  // The view the surface's camera was last framed for: a new log view or dynamic range changes
  // the surface's size, so the camera frames it again.
  bool FramedLog = false;
  double FramedRange = 0;
  // The surface's table with a dynamic range is a clamped copy written here; the file the
  // surface was last read from.
  double SurfaceRange = 0; // the dynamic range the surface shows; 0 the whole table
  QListWidget* PhiList = nullptr;
  QCheckBox* Log = nullptr;
  QDoubleSpinBox* Range = nullptr;
  QTableWidget* MetricsTable = nullptr;
  QLabel* MetricsSummary = nullptr;
  PatternMetrics Metrics;
  bool MetricsReady = false;
};

} // namespace nori::viewer

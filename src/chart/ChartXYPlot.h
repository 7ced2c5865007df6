#pragma once

#include "noriExport.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <vtkSmartPointer.h>
#include <vtkVector.h>

#include <array>
#include <map>
#include <vector>

class vtkContextMouseEvent;
class vtkPlotPoints;
class vtkTable;

namespace nori
{

class MouseInteractorStyle;
class vtkMyChartXY;

// XY chart facade. The host hands it a table (column 0 the X values, every further column one
// curve's Y values), calls UpdatePlot, and puts GetChartXY() into its own context view with
// GetInteractorStyle() installed on that view's interactor. Curve c (its column index) is drawn
// by chart plot 2c - 1 (line) and 2c (markers); plot 0 shows the points the user picked.
//
// Indices that name no column or no plot are ignored: the call does nothing.
class NORI_EXPORT ChartXYPlot : public QObject
{
  Q_OBJECT

public:
  // Values are vtkPen line types.
  enum LineShapeType
  {
    NoLine = 0,
    SolidLine = 1,
    DashLine = 2,
    DotLine = 3,
    DashDotLine = 4,
    DashDotDotLine = 5,
    DenseDotLine = 6
  };

  // Values are vtkPlotPoints marker styles.
  enum PointShapeType
  {
    NoPoint = 0,
    CrossPoint = 1,
    PlusPoint = 2,
    SquarePoint = 3,
    CirclePoint = 4,
    DiamondPoint = 5
  };

  // An empty chart with the chosen-point plot, the colour table and the interactor style.
  explicit ChartXYPlot(QObject* parent = nullptr);
  virtual ~ChartXYPlot();

  ChartXYPlot(const ChartXYPlot&) = delete;
  ChartXYPlot& operator=(const ChartXYPlot&) = delete;

  // Deep-copies TABLE (ignored when null); neither view is applied and no plot is rebuilt.
  void SetInputTable(vtkTable* table);
  // The copy of the host's table (no new reference).
  vtkTable* GetInputTable();
  // Rebuilds the working table from the input copy with the chosen views (normalised first, then
  // the log view), then recalculates the chart's bounds.
  void UpdateInnerData();
  // Rebuilds every plot from the working table and empties the chosen points; false, with a
  // message on standard output, when the table has fewer than two columns.
  bool UpdatePlot();
  // Shows the curves whose column indices are listed and hides the others; shown curves take
  // colour entry c mod 14.
  void UpdatePlotToShow(const std::vector<long long>& plotIndices);
  // Minimum, maximum and mean of a column of the working table. An empty or missing column gives
  // { 1e299, -1e299, NaN }.
  std::array<double, 3> CalculateStatisticsValue(long long column);
  // Column index to column name, for the value columns of the working table.
  std::map<int, QString> GetPlotIndexAndName();

  //@{
  // The view flags and the log factor (default 10) take effect at the next UpdateInnerData.
  void SetLogTheData(bool on);
  bool GetLogTheData();
  void SetNormalizeTheData(bool on);
  bool GetNormalizeTheData();
  void SetLogFactory(double factor);
  double GetLogFactory();
  //@}

  //@{
  // Neither getter passes ownership.
  vtkMyChartXY* GetChartXY();
  MouseInteractorStyle* GetInteractorStyle();
  //@}
  // Lays the chart out again (vtkChartXY::Update) after settings changed.
  void RefreshTheChart();

  // Chosen points: picking changes the table only while the marker is enabled (off by default).
  void setMarkerEnable(bool on);
  // Empties the chosen-point table; plot 0 shows the change at the next render.
  void clearChosenTable();
  // Plot 0, the diamonds at the chosen points (no new reference).
  vtkPlotPoints* GetChosenPointPlot();
  // Columns "num" (running number), "x", "y" (no new reference).
  vtkTable* GetChosenPointTable();

  // Appearance. Colours given as doubles range 0 to 1, as unsigned chars 0 to 255.
  void SetChartTitle(const QString& title);
  // Font size of the title.
  void ChangeTitlSize(int size);
  // Colour of the title.
  void ChangeTitleColor(double r, double g, double b);
  // Draws the title with the font file at PATH.
  void SetChartTitlefontPath(const QString& path);

  // Title of the X axis.
  void ChangeXAxisTitle(const QString& title);
  // Colour of the X axis title.
  void ChangeXAxisTitleColor(double r, double g, double b);
  // Colour of the X axis labels.
  void ChangeXAxisLabelColor(double r, double g, double b);
  // Draws the X axis title with the font file at PATH.
  void SetXAxisTitlefontPath(const QString& path);
  // Draws the X axis labels with the font file at PATH.
  void SetXAxisLabelfontPath(const QString& path);
  //@{
  // Only the minimum or maximum; an automatic axis replaces it at the next bounds recalculation.
  void SetXAxisLabelRangeMin(double value);
  void SetXAxisLabelRangeMax(double value);
  //@}

  // Title of the Y axis.
  void ChangeYAxisTitle(const QString& title);
  // Colour of the Y axis title.
  void ChangeYAxisTitleColor(double r, double g, double b);
  // Colour of the Y axis labels.
  void ChangeYAxisLabelColor(double r, double g, double b);
  // Draws the Y axis title with the font file at PATH.
  void SetYAxisTitlefontPath(const QString& path);
  // Draws the Y axis labels with the font file at PATH.
  void SetYAxisLabelfontPath(const QString& path);
  //@{
  // Only the minimum or maximum; an automatic axis replaces it at the next bounds recalculation.
  void SetYAxisLabelRangeMin(double value);
  void SetYAxisLabelRangeMax(double value);
  //@}

  //@{
  // Off by default: the left axis labels keep fixed notation with 4 decimals. On, they carry as
  // many significant digits as the visible curves' range needs to tell neighbouring ticks apart
  // (a range of 1e-11 reads -6e-12 ... 6e-12, not 0.0000), applied at UpdatePlot and
  // UpdatePlotToShow.
  void SetYAxisLabelsFollowRange(bool on);
  bool GetYAxisLabelsFollowRange();
  //@}
  // The significant digits that tell ticks of the range LOW to HIGH apart, about ten ticks.
  static int SignificantDigitsForRange(double low, double high);

  //@{
  // A floor for level data (dB): when a visible curve reaches further than RANGE below the
  // highest visible value, the left axis is fixed from that peak less RANGE to the peak, so one
  // deep notch or a near-zero sample does not squash the rest. 0 (the default) sets no floor.
  // Applied at UpdatePlot and UpdatePlotToShow; IsYAxisFloored says whether it held the axis.
  void SetYAxisFloorBelowPeak(double range);
  double GetYAxisFloorBelowPeak();
  bool IsYAxisFloored();
  //@}

  // Shows or hides the legend (shown, top right, by default).
  void SetLegendOn(bool on);
  // Font size of the legend's entries (default 20).
  void SetLegendFontSizeTitle(int size);
  // Draws the legend's entries with the font file at PATH.
  void SetLegendFontPath(const QString& path);
  // PLOTINDEX is the chart's own plot index: the legend entry of curve i is plot 2i - 1.
  void ChangeLegendTitle(int plotIndex, const QString& title);

  //@{
  // Per-curve settings act on the plots of curve I (I = 0 addresses the chosen-point markers in
  // the point setters); UpdatePlot replaces the plots, so they must be set again after it.
  void SetLineColor(int i, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
  void SetLineType(int i, const LineShapeType& type);
  void SetPointColor(int i, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
  void SetPointType(int i, const PointShapeType& type, float size);
  //@}

Q_SIGNALS:
  // The chosen points changed (also emitted when UpdatePlot empties them).
  void sig_chartChanged();

public Q_SLOTS:
  // Left button adds POINT, right button removes it; only while the marker is enabled.
  void slotAddRemoveChosenPoints(
    const vtkVector2f& point, const vtkVector2f& clikedPoint, const vtkContextMouseEvent& mouse);

private:
  void DecideYAxisPlotStyle(long long column);
  // Once the axis is fixed: frees it if a visible curve varies, else widens the range to hold
  // every visible curve.
  void HoldVisibleCurvesOnFixedAxis();
  void SetYAxisPlotStyle();
  // The label notation and the floor of the left axis, as the options above ask.
  void ApplyYAxisOptions();
  void LogAllTheTableData();
  void NormalizeTheTableData();
  void InitColorTable();
  void InitChosenPlot();
  bool removeDataFromTable(const vtkVector2f& point, vtkTable* table);
  void InitChartXYProperty();

  vtkTable* innerTable;
  vtkTable* inputTable;
  vtkTable* chosenPointTable;
  vtkSmartPointer<vtkMyChartXY> chartXY;
  vtkSmartPointer<MouseInteractorStyle> interactorStyle;
  vtkSmartPointer<vtkPlotPoints> chosenPointPlot;
  bool yAxisFixed;
  QList<QColor> colorTable;
  bool markerEnable;
  bool logTheData;
  bool normalizeTheData;
  double logFactory;
  bool yLabelsFollowRange = false;
  double yFloorRange = 0;
  bool yFloored = false;
};

} // namespace nori

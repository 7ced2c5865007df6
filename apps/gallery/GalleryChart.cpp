/*
 * Turns a parsed sweep table into XY charts, picks three points on each with simulated mouse
 * presses, and saves each picture together with a text list of its picks. runChartGallery selects
 * the curves once and passes the same table to drawChart twice, for the linear and the log view.
 * Inside drawChart the order matters: the chart is rendered so that its axes have window
 * positions, data values are converted to those positions and clicked, and only then is the
 * chosen-point table read.
 */
#include "ChartView.h"
#include "Gallery.h"
#include "ReadableText.h"

#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "TextFileParser.h"
#include "vtkMyChartXY.h"

#include <vtkAxis.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkNew.h>
#include <vtkPlot.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <QList>
#include <QString>

#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace nori::gallery
{
namespace
{

// Window position of the data point (x, y) of a drawn chart, from its axes.
std::pair<int, int> screenOf(vtkMyChartXY* chart, double x, double y)
{
  // Interpolates linearly between the axis ends: with an axis from pixel 100 to 700 and a range of
  // 0 to 180, x = 90 gives 100 + 0.5 * 600 = 400. The ends and ranges are those of the last
  // layout, so render first. An axis whose minimum equals its maximum would divide by zero.
  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  vtkAxis* left = chart->GetAxis(vtkAxis::LEFT);
  const double sx = bottom->GetPoint1()[0] + (x - bottom->GetMinimum()) /
                                               (bottom->GetMaximum() - bottom->GetMinimum()) *
                                               (bottom->GetPoint2()[0] - bottom->GetPoint1()[0]);
  const double sy = left->GetPoint1()[1] + (y - left->GetMinimum()) /
                                             (left->GetMaximum() - left->GetMinimum()) *
                                             (left->GetPoint2()[1] - left->GetPoint1()[1]);
  return { static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)) };
}

// A left press and release at the window position, as the user's mouse delivers it.
void leftClick(vtkRenderWindowInteractor* interactor, std::pair<int, int> at)
{
  // Handlers read the position from the interactor, so it must be set before the events. The
  // release ends the press, so the next click starts fresh.
  interactor->SetEventPosition(at.first, at.second);
  interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent);
  interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
}

std::string chosenText(vtkTable* table)
{
  std::string text = "num,x,y\n";
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    text += std::to_string(table->GetValue(r, 0).ToInt()) + "," +
            QString::number(table->GetValue(r, 1).ToDouble(), 'g', 6).toStdString() + "," +
            QString::number(table->GetValue(r, 2).ToDouble(), 'g', 6).toStdString() + "\n";
  }
  return text;
}

// One view of the lines: the chart in a host's context view, three points of the first curve
// picked with the mouse, rendered into FILE.
bool drawChart(Gallery& gallery, vtkTable* lines, bool logView, const std::string& file)
{
  constexpr int width = 800;
  constexpr int height = 520;
  ChartXYPlot plot;
  plot.SetInputTable(lines);
  // View kind and factor are set before the update calls below. Gain is a power ratio, hence the
  // factor 10: a gain of 2 is about 3 dBi.
  plot.SetLogTheData(logView);
  plot.SetLogFactory(10.0);
  plot.UpdateInnerData();
  if (!plot.UpdatePlot())
  {
    gallery.fail("ChartXYPlot: UpdatePlot refused the chosen lines");
    return false;
  }
  plot.SetChartTitle(logView ? "Gain, log view" : "Gain, linear");
  plot.ChangeYAxisTitle(logView ? "Gain(dBi)" : "Gain(linear)");
  plot.ChangeXAxisTitle("Theta(deg)");
  plot.SetLegendFontSizeTitle(app::readableFontSize(width) - 4);
  // The picture's caption speaks of magenta diamonds, so a change of colour or shape here needs
  // the same change there.
  plot.SetPointColor(0, 255, 0, 255, 255);
  plot.SetPointType(0, ChartXYPlot::DiamondPoint, 20.0f);
  plot.setMarkerEnable(true);

  vtkNew<vtkContextView> view;
  app::makeChartAxesReadable(plot.GetChartXY(), width);
  app::showChart(plot, view, width, height);
  // This render lays out the axes; screenOf has no usable positions before it.
  view->GetRenderWindow()->Render();

  // Picks at theta 30, 60 and 90 degrees on the first curve, read from the drawn table.
  vtkTable* drawn = plot.GetChartXY()->GetPlot(1)->GetInput();
  // The y to click comes from the plot's own input because the chosen lines hold linear gain, not
  // the values shown in the log view.
  for (vtkIdType r = 0; r < drawn->GetNumberOfRows(); ++r)
  {
    const double theta = drawn->GetValue(r, 0).ToDouble();
    // The comparison is exact, so the sweep must contain these angles. With steps of 20 degrees
    // only 60 would match, and the count below would report one pick.
    if (theta == 30 || theta == 60 || theta == 90)
    {
      leftClick(view->GetInteractor(),
        screenOf(plot.GetChartXY(), theta, drawn->GetValue(r, 1).ToDouble()));
      // Redraws after each press, so the next position is computed from the axes as they then
      // stand.
      view->GetRenderWindow()->Render();
    }
  }
  const vtkIdType picked = plot.GetChosenPointTable()->GetNumberOfRows();
  // A wrong count is reported without returning, so the picture and the table are still written
  // and show what was picked.
  if (picked != 3)
  {
    gallery.fail("ChartXYPlot: expected three picked points, got " + std::to_string(picked));
  }

  const std::string curve = lines->GetColumnName(1);
  bool ok = gallery.addRender(view->GetRenderWindow(), file,
    logView ? "XY chart, log view" : "XY chart, linear view",
    "TextFileParser::getChosenLinesFromKey, ChartXYPlot::SetInputTable, SetLogTheData(" +
      std::string(logView ? "true" : "false") +
      "), UpdateInnerData, UpdatePlot; three left presses through MouseInteractorStyle",
    "Linear gain of the bundled sweep along theta, at two frequencies and two phi cuts. " +
      std::string(logView ? "The log view shows 10 log10 of each value, in dBi. "
                          : "Curves are drawn as lines with circle markers. ") +
      "The magenta diamonds are the three points picked with the mouse on \"" + curve + "\".");
  // addText stands left of the && so that it runs even when the render failed. Dropping the four
  // characters of ".png" turns chart_xy_log.png into chart_xy_log_chosen.txt, whose prefix keeps
  // it in the chart family.
  ok = gallery.addText(file.substr(0, file.size() - 4) + "_chosen.txt",
         chosenText(plot.GetChosenPointTable()), "Chosen points of " + file,
         "ChartXYPlot::GetChosenPointTable",
         "The chosen-point table after the three presses: running number, x, y.") &&
       ok;
  return ok;
}

} // namespace

// Theta cuts of data/sweep_sample.csv as XY charts, linear and in the log view, with points
// picked through the chart's interactor style.
void runChartGallery(Gallery& gallery)
{
  TextFileParser parser;
  parser.SetFileName(QString::fromStdString(gallery.dataPath("sweep_sample.csv")));
  if (!parser.Update())
  {
    gallery.fail(
      "TextFileParser: cannot read sweep_sample.csv: " + parser.getErrorMessage().toStdString());
    return;
  }
  const int gainLinear = parser.getEachColNameOfValue().indexOf("GainLinear");
  // indexOf gives -1 for a name that is not in the list.
  if (gainLinear < 0)
  {
    gallery.fail("TextFileParser: sweep_sample.csv has no GainLinear column");
    return;
  }
  // Theta is the scan parameter; Freq held at 2.4 and 2.45 GHz, Phi at 0 and 90 degrees.
  parser.setScanParameterIndex(1);
  parser.setOtherKeyParameter({ { 2.4, 2.45 }, { 0, 90 } });
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey({ gainLinear }, lines);
  // Two frequencies times two phi cuts make four curves, plus the theta column: five in all.
  if (lines->GetNumberOfColumns() != 5)
  {
    gallery.fail("TextFileParser: expected four chosen lines of GainLinear");
    return;
  }
  // The results are not needed here because failures are recorded in the gallery, and the log view
  // is drawn even if the linear one failed.
  drawChart(gallery, lines, false, "chart_xy_linear.png");
  drawChart(gallery, lines, true, "chart_xy_log.png");
}

} // namespace nori::gallery

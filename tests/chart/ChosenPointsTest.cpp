// Point picking through the real interactor: interactor, style, scene, chart, signal, slot.
#include "ChartPickList.h"
#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"

#include <vtkAxis.h>
#include <vtkCommand.h>
#include <vtkContextInteractorStyle.h>
#include <vtkContextMouseEvent.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPlot.h>
#include <vtkPlotPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTooltipItem.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

// X 0..4; curve A and curve B are far apart everywhere (more than five pixels).
vtkSmartPointer<vtkTable> makeTable()
{
  // x holds whole numbers equal to the row index, so a sample's x value also serves as its row
  // number. PressBesideASegmentPicksItsNearerSample relies on this.
  vtkNew<vtkDoubleArray> x;
  x->SetName("X");
  vtkNew<vtkDoubleArray> a;
  a->SetName("A");
  vtkNew<vtkDoubleArray> b;
  b->SetName("B");
  const double xs[] = { 0, 1, 2, 3, 4 };
  const double as[] = { 1, 3, 2, 5, 4 };
  // The highest value of A is 5 and the lowest of B is 7. Over both curves the data runs from 1 to
  // 10 in y; those extremes, and x = 0 and x = 4, sit on the border of the plot area.
  const double bs[] = { 8, 9, 7, 10, 9.5 };
  for (int i = 0; i < 5; ++i)
  {
    x->InsertNextValue(xs[i]);
    a->InsertNextValue(as[i]);
    b->InsertNextValue(bs[i]);
  }
  auto table = vtkSmartPointer<vtkTable>::New();
  // Column order matters to the tests: 0 is x, 1 is A and 2 is B. These numbers are passed to
  // UpdatePlotToShow and setUnits, and used to read or change the table by position.
  table->AddColumn(x);
  table->AddColumn(a);
  table->AddColumn(b);
  return table;
}

// No plot of CHART highlights a sample.
void expectNoSelection(nori::vtkMyChartXY* chart)
{
  // Goes through the plots by index from 0, so the chosen-point plot is checked along with the
  // lines and markers of the curves.
  for (vtkIdType i = 0; i < chart->GetNumberOfPlots(); ++i)
  {
    vtkIdTypeArray* selection = chart->GetPlot(i)->GetSelection();
    // A plot may have no selection array at all or an empty one; both count as no highlight.
    EXPECT_TRUE(!selection || selection->GetNumberOfValues() == 0) << "plot " << i;
  }
}

// One line of the chosen-point table as plain values: the running number and the data point.
struct Row
{
  int num;
  double x;
  double y;
};

// Reads the columns by position (num, x, y) and copies them out, so the result stays as it was
// when the table changes later.
std::vector<Row> rows(vtkTable* table)
{
  std::vector<Row> result;
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    result.push_back({ table->GetValue(r, 0).ToInt(), table->GetValue(r, 1).ToDouble(),
      table->GetValue(r, 2).ToDouble() });
  }
  return result;
}

// The host: a context view showing the chart, with the library's style on its interactor.
class ChosenPointsTest : public ::testing::Test
{
protected:
  // The order counts. The plot is built before the signals are connected, so what UpdatePlot sends
  // here is not counted and Changed starts at 0. The render comes last because screenOf needs axes
  // that have been laid out.
  void SetUp() override
  {
    this->Table = makeTable();
    this->Plot.SetInputTable(this->Table);
    ASSERT_TRUE(this->Plot.UpdatePlot());
    this->View->GetRenderWindow()->SetSize(640, 480);
    this->View->GetRenderWindow()->SetMultiSamples(0);
    this->View->GetRenderWindow()->OffScreenRenderingOn();
    this->View->GetScene()->AddItem(this->Plot.GetChartXY());
    this->useStyle(this->Plot.GetInteractorStyle());
    QObject::connect(
      &this->Plot, &nori::ChartXYPlot::sig_chartChanged, [this] { ++this->Changed; });
    // Records each emission of the chart itself, whether or not the slot of the plot acts on it.
    // Comparing Emitted with Changed tells a press that missed from one that hit but was ignored.
    QObject::connect(this->Plot.GetChartXY(), &nori::vtkMyChartXY::currentChosenPoint,
      [this](const vtkVector2f& p, const vtkVector2f&, const vtkContextMouseEvent& mouse) {
        this->Emitted.push_back({ mouse.GetButton(), p });
      });
    this->render();
  }

  // Gives the style the scene before it is installed, so events from the interactor have somewhere
  // to go. Called again by a test that swaps in another style on the same view.
  void useStyle(vtkContextInteractorStyle* style)
  {
    style->SetScene(this->View->GetScene());
    this->View->GetInteractor()->SetInteractorStyle(style);
  }

  void render() { this->View->GetRenderWindow()->Render(); }

  // Window position of the data point (x, y), from the axes as drawn.
  std::pair<int, int> screenOf(double x, double y)
  {
    // Interpolates linearly between the two end points of each axis. With a bottom axis from 0 to
    // 4 drawn from pixel 60 to pixel 620, x = 1 gives 60 + 1/4 * 560 = 200. The axes must have
    // been rendered since the last change of data or visible curves, or the position is stale.
    vtkAxis* bottom = this->Plot.GetChartXY()->GetAxis(vtkAxis::BOTTOM);
    vtkAxis* left = this->Plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
    const double sx = bottom->GetPoint1()[0] + (x - bottom->GetMinimum()) /
                                                 (bottom->GetMaximum() - bottom->GetMinimum()) *
                                                 (bottom->GetPoint2()[0] - bottom->GetPoint1()[0]);
    const double sy = left->GetPoint1()[1] + (y - left->GetMinimum()) /
                                               (left->GetMaximum() - left->GetMinimum()) *
                                               (left->GetPoint2()[1] - left->GetPoint1()[1]);
    return { static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)) };
  }

  // A press and release of BUTTON at the window position, then a render as the host would do.
  void click(int button, std::pair<int, int> at)
  {
    vtkRenderWindowInteractor* interactor = this->View->GetInteractor();
    // The position is set first because the events carry none of their own; the style reads it
    // from the interactor. Press and release share it, so the click is not a drag.
    interactor->SetEventPosition(at.first, at.second);
    // Left is the default: a button value that is neither middle nor right sends the left events.
    unsigned long press = vtkCommand::LeftButtonPressEvent;
    unsigned long release = vtkCommand::LeftButtonReleaseEvent;
    if (button == vtkContextMouseEvent::MIDDLE_BUTTON)
    {
      press = vtkCommand::MiddleButtonPressEvent;
      release = vtkCommand::MiddleButtonReleaseEvent;
    }
    else if (button == vtkContextMouseEvent::RIGHT_BUTTON)
    {
      press = vtkCommand::RightButtonPressEvent;
      release = vtkCommand::RightButtonReleaseEvent;
    }
    interactor->InvokeEvent(press);
    interactor->InvokeEvent(release);
    // The render brings the axes up to date before the next call of screenOf.
    this->render();
  }

  // A pointer move to the window position, no button held.
  void move(std::pair<int, int> at)
  {
    vtkRenderWindowInteractor* interactor = this->View->GetInteractor();
    interactor->SetEventPosition(at.first, at.second);
    interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
    this->render();
  }

  // Data extremes lie on the border of the plot area, where presses do not count (the test is
  // strict), so presses on them are aimed a couple of pixels inside.
  void clickPoint(int button, double x, double y, int dx = 0, int dy = 0)
  {
    // The offsets are in window pixels, with y growing upwards as in VTK, so a negative dy aims
    // below the point. (3, 10) is the top of the data and is pressed with dy = -2.
    auto at = this->screenOf(x, y);
    this->click(button, { at.first + dx, at.second + dy });
  }

  // What one currentChosenPoint signal carried: the button and the first vector, which is the data
  // point that was hit and not the place of the press.
  struct Emission
  {
    int button;
    vtkVector2f point;
  };

  // The same table the plot was given, kept so that tests can change a value or look up the
  // expected one.
  vtkSmartPointer<vtkTable> Table;
  // Declared before View, so it is destroyed after it: the view lets go of the scene while the
  // plot is still there.
  nori::ChartXYPlot Plot;
  vtkNew<vtkContextView> View;
  // Number of sig_chartChanged signals since the end of SetUp.
  int Changed = 0;
  std::vector<Emission> Emitted;
};

TEST_F(ChosenPointsTest, LeftPressesAppendDataPointsWithRunningNumbers)
{
  // Picking is off until this call; without it the presses would still emit but add no rows.
  this->Plot.setMarkerEnable(true);
  // Three pixels off the data point still picks it, and the row holds the data point itself.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 3, 3, -2);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 10, 0, -2);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 2, 2);
  // Pressing an already chosen point adds it once more.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 2, 2);

  const std::vector<Row> got = rows(this->Plot.GetChosenPointTable());
  ASSERT_EQ(got.size(), 4u);
  // The last two rows hold the same point under different numbers, since a repeated left press is
  // not treated as a duplicate.
  const Row want[] = { { 0, 1, 3 }, { 1, 3, 10 }, { 2, 2, 2 }, { 3, 2, 2 } };
  for (size_t i = 0; i < got.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].num, want[i].num);
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x);
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y);
  }
  // One signal from the plot and one from the chart for each of the four presses.
  EXPECT_EQ(this->Changed, 4);
  EXPECT_EQ(this->Emitted.size(), 4u);
}

TEST_F(ChosenPointsTest, RightPressOnChosenPointRemovesItAndRenumbers)
{
  this->Plot.setMarkerEnable(true);
  // (0, 1) is the lower left corner of the data, so the press is moved two pixels right and up.
  // (4, 4) below lies on the right border and is moved left.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 0, 1, 2, 2);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 9);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 4, 4, -2, 0);
  ASSERT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 3);

  this->clickPoint(vtkContextMouseEvent::RIGHT_BUTTON, 1, 9);

  // The middle row, number 1, is gone and (4, 4) has moved up from number 2 to 1, so the numbers
  // stay equal to the row indices.
  const std::vector<Row> got = rows(this->Plot.GetChosenPointTable());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].num, 0);
  EXPECT_DOUBLE_EQ(got[0].x, 0);
  EXPECT_DOUBLE_EQ(got[0].y, 1);
  EXPECT_EQ(got[1].num, 1);
  EXPECT_DOUBLE_EQ(got[1].x, 4);
  EXPECT_DOUBLE_EQ(got[1].y, 4);
  // Three additions and one removal, each signalled once.
  EXPECT_EQ(this->Changed, 4);
}

TEST_F(ChosenPointsTest, RightPressOnUnchosenPointKeepsTableButSignals)
{
  this->Plot.setMarkerEnable(true);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 0, 1, 2, 2);
  // (2, 7) is a sample of curve B, so the chart finds it and the slot runs, but no row holds it.
  this->clickPoint(vtkContextMouseEvent::RIGHT_BUTTON, 2, 7);

  const std::vector<Row> got = rows(this->Plot.GetChosenPointTable());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].num, 0);
  EXPECT_DOUBLE_EQ(got[0].y, 1);
  // One signal for the addition and one for the right press that found nothing to remove.
  EXPECT_EQ(this->Changed, 2);
}

TEST_F(ChosenPointsTest, PressesAwayFromPointsChangeNothing)
{
  // Picking is on, so an empty table afterwards means the presses hit nothing and not that the
  // slot ignored them.
  this->Plot.setMarkerEnable(true);
  // Seven pixels above curve A's peak at x = 1, whose segments both fall away from it.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 3, 0, 7);
  // Midway between the curves at x = 2, far from both.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 2, 4.5);
  // Outside the plot area: the window's corner.
  this->click(vtkContextMouseEvent::LEFT_BUTTON, { 2, 2 });

  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  EXPECT_TRUE(this->Emitted.empty());
  EXPECT_EQ(this->Changed, 0);
}

TEST_F(ChosenPointsTest, HiddenCurvesAreNeverHit)
{
  this->Plot.setMarkerEnable(true);
  // Shows just table column 2, curve B.
  this->Plot.UpdatePlotToShow({ 2 });
  // Hiding a curve may change the range of the axes, so they are drawn again before screenOf reads
  // them.
  this->render();
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 5);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  // The counterpart: a sample of the curve still shown is picked, so the empty table above is not
  // due to picking having stopped.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 10, 0, -2);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 1);
}

TEST_F(ChosenPointsTest, MiddlePressIsDroppedByTheStyle)
{
  this->Plot.setMarkerEnable(true);
  this->clickPoint(vtkContextMouseEvent::MIDDLE_BUTTON, 1, 3);
  EXPECT_TRUE(this->Emitted.empty());
  EXPECT_EQ(this->Changed, 0);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);

  // VTK's own style forwards the same press to the chart, which then finds the point.
  vtkNew<vtkContextInteractorStyle> plain;
  // Interactor, scene and chart stay the same; with the style as the one difference, the emission
  // that follows shows where the earlier press was dropped.
  this->useStyle(plain);
  this->clickPoint(vtkContextMouseEvent::MIDDLE_BUTTON, 1, 3);
  ASSERT_EQ(this->Emitted.size(), 1u);
  EXPECT_EQ(this->Emitted[0].button, vtkContextMouseEvent::MIDDLE_BUTTON);
  // Neither left nor right: the slot changes nothing but still reports.
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  EXPECT_EQ(this->Changed, 1);
}

TEST_F(ChosenPointsTest, PickingOffStillSignalsAndSelectsButKeepsTable)
{
  // No setMarkerEnable here, so this runs with picking in its initial state, off.
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 5);
  ASSERT_EQ(this->Emitted.size(), 1u);
  EXPECT_FLOAT_EQ(this->Emitted[0].point.GetX(), 3.0f);
  EXPECT_FLOAT_EQ(this->Emitted[0].point.GetY(), 5.0f);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  // The slot returns before signalling when picking is off, although the chart has emitted.
  EXPECT_EQ(this->Changed, 0);
  // Curve A's line (plot 1) passes within a pixel of the press, as close as its markers (2).
  vtkIdTypeArray* selection = this->Plot.GetChartXY()->GetPlot(1)->GetSelection();
  // Either plot of curve A may be the one that was hit, so the markers are looked at when the line
  // has no selection.
  if (!selection)
  {
    selection = this->Plot.GetChartXY()->GetPlot(2)->GetSelection();
  }
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->GetNumberOfValues(), 1);
  // The selection holds row indices: row 3 is the sample (3, 5).
  EXPECT_EQ(selection->GetValue(0), 3);
}

TEST_F(ChosenPointsTest, NearestCurveWinsAndTheTooltipNamesIt)
{
  // Curve B passes three pixels above curve A's point at x = 2; a press right on B's point is
  // within five pixels of A's too, but B's is nearer.
  vtkTable* table = this->Table;
  // Data units per pixel times three. If y = 1 and y = 10 are 360 pixels apart, one pixel is 9 /
  // 360 = 0.025 and the gap is 0.075, which puts B's sample at 2.075.
  const double gap =
    3.0 * (10.0 - 1.0) / (this->screenOf(0, 10).second - this->screenOf(0, 1).second);
  // Row 2, column 2: B's sample at x = 2 drops from 7 to just above A's. The extremes of the data,
  // 1 and 10, are untouched, so the scale the gap was worked out from still holds.
  table->SetValue(2, 2, vtkVariant(2.0 + gap));
  this->Plot.SetInputTable(table);
  ASSERT_TRUE(this->Plot.UpdatePlot());
  this->render();
  this->Plot.setMarkerEnable(true);
  nori::ChartPickList picks(this->Plot);
  // Each pair is the y that is pressed and the y expected to be picked. Both presses are within
  // reach of both samples, so only the distance can decide between A and B.
  const std::pair<double, double> cases[] = { { 2.0 + gap, 2.0 + gap }, { 2.0, 2.0 } };
  for (const auto& [pressAt, picked] : cases)
  {
    SCOPED_TRACE(pressAt);
    // The pointer move sets the tooltip, so it has to come before the press whose pick it is
    // compared with.
    this->move(this->screenOf(2, pressAt));
    vtkTooltipItem* tooltip = this->Plot.GetChartXY()->GetTooltip();
    ASSERT_TRUE(tooltip->GetVisible());
    // The curve names are single letters and the tooltip text begins with the name, so its first
    // character is enough.
    const std::string named = tooltip->GetText().substr(0, 1);
    this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 2, pressAt);
    ASSERT_FALSE(this->Emitted.empty());
    EXPECT_FLOAT_EQ(this->Emitted.back().point.GetY(), static_cast<float>(picked));
    ASSERT_GE(picks.table()->GetNumberOfRows(), 1);
    // The pick is of the curve the tooltip named.
    EXPECT_EQ(
      picks.table()->GetValueByName(picks.table()->GetNumberOfRows() - 1, "curve").ToString(),
      named);
    // picked comes straight from the literal 2.0 in the second case, so the exact comparison is
    // sound.
    EXPECT_EQ(named, picked == 2.0 ? "A" : "B");
  }
  ASSERT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 2);
  // A right press on a pick drops it.
  this->clickPoint(vtkContextMouseEvent::RIGHT_BUTTON, 2, 2.0 + gap);
  // Both rows have x = 2 and differ in y by the gap alone; the removal takes B's and leaves A's in
  // both tables.
  ASSERT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 1);
  EXPECT_DOUBLE_EQ(this->Plot.GetChosenPointTable()->GetValue(0, 2).ToDouble(), 2.0);
  ASSERT_EQ(picks.table()->GetNumberOfRows(), 1);
  EXPECT_EQ(picks.table()->GetValueByName(0, "curve").ToString(), "A");
}

TEST_F(ChosenPointsTest, PressBesideASegmentPicksItsNearerSample)
{
  this->Plot.setMarkerEnable(true);
  // Curve A's segment from (2, 2) to (3, 5), in window pixels, and its unit normal.
  const auto a = this->screenOf(2, 2);
  const auto b = this->screenOf(3, 5);
  // The segment as a vector in pixels. It rises to the right, so dx and dy are both positive.
  const double dx = b.first - a.first;
  const double dy = b.second - a.second;
  const double length = std::hypot(dx, dy);
  struct Case
  {
    double along;  // 0 at (2, 2), 1 at (3, 5)
    double beside; // pixels along the normal
    int row;       // the sample picked, -1 for none
  };
  // The first two presses lie 3 and 4 pixels off the line and the last two lie 9 off. Rounding to
  // whole pixels shifts a press by less than one pixel, so each stays on its side of the five
  // pixel limit. At 0.45 along, the nearer end is still (2, 2), hence row 2.
  const Case cases[] = { { 0.3, 3, 2 }, { 0.7, -4, 3 }, { 0.45, 0, 2 }, { 0.5, 9, -1 },
    { 0.5, -9, -1 } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.along << " " << c.beside);
    const size_t before = this->Emitted.size();
    // Walks along the segment, then sideways by the unit normal (-dy, dx) / length, so a positive
    // beside lies to the upper left. For dx = 30, dy = 40, along 0.5 and beside 10 the offset from
    // the start is 15 - 8 = 7 across and 20 + 6 = 26 up.
    const int x = static_cast<int>(std::lround(a.first + c.along * dx - c.beside * dy / length));
    const int y = static_cast<int>(std::lround(a.second + c.along * dy + c.beside * dx / length));
    this->click(vtkContextMouseEvent::LEFT_BUTTON, { x, y });
    if (c.row < 0)
    {
      EXPECT_EQ(this->Emitted.size(), before);
      continue;
    }
    ASSERT_EQ(this->Emitted.size(), before + 1);
    // The row index doubles as the expected x, because x is 0, 1, 2 and so on.
    EXPECT_FLOAT_EQ(this->Emitted.back().point.GetX(), static_cast<float>(c.row));
    EXPECT_FLOAT_EQ(this->Emitted.back().point.GetY(),
      static_cast<float>(this->Table->GetValue(c.row, 1).ToDouble()));
  }
}

TEST_F(ChosenPointsTest, DroppedPickLeavesNoHighlightAndLeavingHidesTheTooltip)
{
  this->Plot.setMarkerEnable(true);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 5);
  ASSERT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 1);
  // The right press hits the sample too, so the highlight it would leave has to be gone along with
  // the row.
  this->clickPoint(vtkContextMouseEvent::RIGHT_BUTTON, 3, 5);
  ASSERT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  expectNoSelection(this->Plot.GetChartXY());

  // Brings the tooltip up first; otherwise the check after the leave event would pass without
  // anything having been hidden.
  this->move(this->screenOf(3, 5));
  ASSERT_TRUE(this->Plot.GetChartXY()->GetTooltip()->GetVisible());
  this->View->GetInteractor()->InvokeEvent(vtkCommand::LeaveEvent);
  EXPECT_FALSE(this->Plot.GetChartXY()->GetTooltip()->GetVisible());
}

TEST_F(ChosenPointsTest, PickListCarriesCurveAndUnits)
{
  nori::ChartPickList picks(this->Plot);
  // The units of y are keyed by table column: 1 is curve A in V, 2 is curve B in A. The x unit is
  // shared by both curves.
  picks.setUnits("s", { { 1, "V" }, { 2, "A" } });
  this->Plot.setMarkerEnable(true);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 3);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 9);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 3, 5);
  // Drops the first of the three picks, so the remaining two must be renumbered and keep their own
  // curve and unit.
  this->clickPoint(vtkContextMouseEvent::RIGHT_BUTTON, 1, 3);
  vtkTable* table = picks.table();
  ASSERT_EQ(table->GetNumberOfColumns(), 6);
  const char* names[] = { "num", "curve", "x", "x unit", "y", "y unit" };
  for (int c = 0; c < 6; ++c)
  {
    EXPECT_STREQ(table->GetColumnName(c), names[c]);
  }
  struct Want
  {
    const char* curve;
    double x;
    double y;
    const char* unit;
  };
  // The unit "A" of the first row is that of curve B, and the curve "A" of the second row has unit
  // "V".
  const Want want[] = { { "B", 1, 9, "A" }, { "A", 3, 5, "V" } };
  ASSERT_EQ(table->GetNumberOfRows(), 2);
  for (vtkIdType r = 0; r < 2; ++r)
  {
    SCOPED_TRACE(r);
    EXPECT_EQ(table->GetValue(r, 0).ToInt(), r);
    EXPECT_EQ(table->GetValue(r, 1).ToString(), want[r].curve);
    EXPECT_DOUBLE_EQ(table->GetValue(r, 2).ToDouble(), want[r].x);
    EXPECT_EQ(table->GetValue(r, 3).ToString(), "s");
    EXPECT_DOUBLE_EQ(table->GetValue(r, 4).ToDouble(), want[r].y);
    EXPECT_EQ(table->GetValue(r, 5).ToString(), want[r].unit);
  }
  // The delta marker: the last pick (3, 5) less the one before (1, 9).
  double dx = 0;
  double dy = 0;
  ASSERT_TRUE(picks.lastDelta(dx, dy));
  // x: 3 - 1 = 2, and y: 5 - 9 = -4, so the sign runs from the earlier pick to the later one.
  EXPECT_DOUBLE_EQ(dx, 2.0);
  EXPECT_DOUBLE_EQ(dy, -4.0);
  // Emptied with the plot's chosen points; no delta without two picks.
  ASSERT_TRUE(this->Plot.UpdatePlot());
  // Read through the pointer taken before UpdatePlot: the pick list empties its table in place and
  // does not swap in another.
  EXPECT_EQ(table->GetNumberOfRows(), 0);
  EXPECT_FALSE(picks.lastDelta(dx, dy));
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 1, 3);
  // One pick is not enough either; the outputs keep the values of the last successful call, so
  // callers must test the result.
  EXPECT_FALSE(picks.lastDelta(dx, dy));
  EXPECT_DOUBLE_EQ(dx, 2.0); // untouched
}

TEST_F(ChosenPointsTest, UpdatePlotEmptiesChosenPointsAndSignals)
{
  this->Plot.setMarkerEnable(true);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 0, 1, 2, 2);
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 0, 8, 2, 0);
  ASSERT_EQ(this->Changed, 2);

  ASSERT_TRUE(this->Plot.UpdatePlot());
  // The two additions and one signal for the rebuild.
  EXPECT_EQ(this->Changed, 3);
  vtkTable* chosen = this->Plot.GetChosenPointTable();
  EXPECT_EQ(chosen->GetNumberOfRows(), 0);
  ASSERT_EQ(chosen->GetNumberOfColumns(), 3);
  EXPECT_STREQ(chosen->GetColumnName(0), "num");
  EXPECT_STREQ(chosen->GetColumnName(1), "x");
  EXPECT_STREQ(chosen->GetColumnName(2), "y");
  // The running number is an int column and the coordinates are double columns; SafeDownCast gives
  // null for another type.
  EXPECT_NE(vtkIntArray::SafeDownCast(chosen->GetColumn(0)), nullptr);
  EXPECT_NE(vtkDoubleArray::SafeDownCast(chosen->GetColumn(1)), nullptr);
  EXPECT_NE(vtkDoubleArray::SafeDownCast(chosen->GetColumn(2)), nullptr);
  // The new chosen-point plot is plot 0 and draws the table.
  EXPECT_EQ(this->Plot.GetChartXY()->GetPlot(0), this->Plot.GetChosenPointPlot());
  EXPECT_EQ(this->Plot.GetChosenPointPlot()->GetInput(), chosen);

  // Picking goes on working on the rebuilt chart.
  this->render();
  this->clickPoint(vtkContextMouseEvent::LEFT_BUTTON, 2, 7);
  // The table obtained before this pick receives the new row, and numbering starts again at 0.
  ASSERT_EQ(chosen->GetNumberOfRows(), 1);
  EXPECT_EQ(chosen->GetValue(0, 0).ToInt(), 0);
  EXPECT_DOUBLE_EQ(chosen->GetValue(0, 2).ToDouble(), 7);
}

// The slot called directly, for what the mouse cannot reach exactly.
class ChosenPointSlotTest : public ::testing::Test
{
protected:
  // An event with nothing but the button set, which is enough for the slot to choose between
  // adding and removing.
  static vtkContextMouseEvent press(int button)
  {
    vtkContextMouseEvent mouse;
    mouse.SetButton(button);
    return mouse;
  }
  // Calls the slot as the chart's signal would, but with a point that need not belong to a curve.
  // The second vector is left at zero.
  void add(float x, float y)
  {
    this->Plot.slotAddRemoveChosenPoints(
      vtkVector2f(x, y), vtkVector2f(0, 0), press(vtkContextMouseEvent::LEFT_BUTTON));
  }
  void remove(float x, float y)
  {
    this->Plot.slotAddRemoveChosenPoints(
      vtkVector2f(x, y), vtkVector2f(0, 0), press(vtkContextMouseEvent::RIGHT_BUTTON));
  }
  nori::ChartXYPlot Plot;
};

TEST_F(ChosenPointSlotTest, RemovalMatchesExactlyAndRenumbersLaterRows)
{
  this->Plot.setMarkerEnable(true);
  // Floats that have no exact binary form, so the test covers the way from the float vector into
  // the double columns and back to the comparison.
  const float values[] = { 0.1f, 0.2f, 0.3f, 0.4f };
  for (float v : values)
  {
    this->add(v, -v);
  }
  // A near miss removes nothing: the match is exact.
  this->remove(0.2f + 1e-6f, -0.2f);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 4);
  // Leaves 0.1, 0.3 and 0.4. The duplicate of 0.4 then makes four rows, and removing it once must
  // leave three.
  this->remove(0.2f, -0.2f);
  // Only the first of two equal rows goes.
  this->add(0.4f, -0.4f);
  this->remove(0.4f, -0.4f);

  const std::vector<Row> got = rows(this->Plot.GetChosenPointTable());
  ASSERT_EQ(got.size(), 3u);
  const float want[] = { 0.1f, 0.3f, 0.4f };
  for (size_t i = 0; i < got.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].num, static_cast<int>(i));
    // The float is widened to double on both sides. Comparing with the double literal 0.1 would
    // fail, since 0.1f is about 0.1000000015.
    EXPECT_DOUBLE_EQ(got[i].x, want[i]);
    EXPECT_DOUBLE_EQ(got[i].y, -want[i]);
  }
}

TEST_F(ChosenPointSlotTest, DisabledSlotChangesNothingAndStaysSilent)
{
  int changed = 0;
  QObject::connect(&this->Plot, &nori::ChartXYPlot::sig_chartChanged, [&] { ++changed; });
  this->add(1, 2);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  EXPECT_EQ(changed, 0);
  this->Plot.setMarkerEnable(true);
  this->add(1, 2);
  this->Plot.clearChosenTable();
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfRows(), 0);
  // Clearing neither signals nor loses the columns.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(this->Plot.GetChosenPointTable()->GetNumberOfColumns(), 3);
}

TEST_F(ChosenPointSlotTest, ChosenPlotSettings)
{
  vtkPlotPoints* plot = this->Plot.GetChosenPointPlot();
  // No input table was set, so the chosen-point plot stands alone and is already at index 0, where
  // it also is after UpdatePlot.
  EXPECT_EQ(this->Plot.GetChartXY()->GetNumberOfPlots(), 1);
  EXPECT_EQ(this->Plot.GetChartXY()->GetPlot(0), plot);
  EXPECT_EQ(plot->GetMarkerStyle(), vtkPlotPoints::DIAMOND);
  EXPECT_FLOAT_EQ(plot->GetWidth(), 10.0f);
  // Kept out of the legend, which is for the curves.
  EXPECT_FALSE(plot->GetLegendVisibility());
  EXPECT_EQ(plot->GetInput(), this->Plot.GetChosenPointTable());
  EXPECT_EQ(this->Plot.GetChartXY()->GetSelectionMethod(), vtkChart::SELECTION_PLOTS);
  EXPECT_NE(this->Plot.GetChartXY()->GetAnnotationLink(), nullptr);
}

// Both classes are QObjects first and VTK objects second.
TEST(ChartClassesTest, TypeAndMetaObjectInformation)
{
  // New returns an object that already has one reference. Take adopts it without adding another,
  // so the count below is 1.
  vtkSmartPointer<nori::vtkMyChartXY> chart =
    vtkSmartPointer<nori::vtkMyChartXY>::Take(nori::vtkMyChartXY::New());
  EXPECT_EQ(chart->GetReferenceCount(), 1);
  EXPECT_STREQ(chart->GetClassName(), "vtkMyChartXY");
  EXPECT_TRUE(chart->IsA("vtkChartXY"));
  EXPECT_EQ(chart->parent(), nullptr);
  vtkChartXY* base = chart;
  EXPECT_EQ(nori::vtkMyChartXY::SafeDownCast(base), chart.GetPointer());
  // With QObject as the first base, the vtkChartXY part starts at another address than the object.
  // The cast by name must return that adjusted address, so it is compared with the pointer the
  // compiler converted.
  EXPECT_EQ(
    static_cast<QObject*>(chart.GetPointer())->qt_metacast("vtkChartXY"), static_cast<void*>(base));
  EXPECT_STREQ(chart->metaObject()->className(), "nori::vtkMyChartXY");
  // Qt looks signals up by their normalized signature, without const and reference; indexOfSignal
  // gives -1 when there is no match.
  EXPECT_GE(chart->metaObject()->indexOfSignal(
              "currentChosenPoint(vtkVector2f,vtkVector2f,vtkContextMouseEvent)"),
    0);

  vtkSmartPointer<nori::MouseInteractorStyle> style =
    vtkSmartPointer<nori::MouseInteractorStyle>::Take(nori::MouseInteractorStyle::New());
  EXPECT_STREQ(style->GetClassName(), "MouseInteractorStyle");
  EXPECT_TRUE(style->IsA("vtkContextInteractorStyle"));
  vtkContextInteractorStyle* styleBase = style;
  EXPECT_EQ(static_cast<QObject*>(style.GetPointer())->qt_metacast("vtkContextInteractorStyle"),
    static_cast<void*>(styleBase));
  // NewInstance is the virtual way to create an object of the same class, and it also hands over
  // one reference, hence Take.
  vtkSmartPointer<vtkObjectBase> other = vtkSmartPointer<vtkObjectBase>::Take(style->NewInstance());
  EXPECT_STREQ(other->GetClassName(), "MouseInteractorStyle");
}

// A chart held by the host outlives the facade, and a press then reaches no dead slot.
TEST(ChartLifetimeTest, ChartOutlivesFacade)
{
  // Declared outside the block so that its reference keeps the chart alive when plot is destroyed
  // at the closing brace.
  vtkSmartPointer<nori::vtkMyChartXY> chart;
  {
    nori::ChartXYPlot plot;
    plot.SetInputTable(makeTable());
    ASSERT_TRUE(plot.UpdatePlot());
    chart = plot.GetChartXY();
  }
  vtkNew<vtkContextView> view;
  view->GetRenderWindow()->SetSize(400, 300);
  view->GetRenderWindow()->OffScreenRenderingOn();
  view->GetScene()->AddItem(chart);
  view->GetRenderWindow()->Render();
  // Counts through a connection of the test's own, made after the facade has gone, so the chart is
  // shown to go on emitting.
  int emitted = 0;
  QObject::connect(chart.GetPointer(), &nori::vtkMyChartXY::currentChosenPoint,
    [&](const vtkVector2f&, const vtkVector2f&, const vtkContextMouseEvent&) { ++emitted; });
  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  vtkAxis* left = chart->GetAxis(vtkAxis::LEFT);
  // Just inside the plot area's corner, two pixels from the first data point of curve A, (0, 1).
  const double sx = bottom->GetPoint1()[0] + (0 - bottom->GetMinimum()) /
                                               (bottom->GetMaximum() - bottom->GetMinimum()) *
                                               (bottom->GetPoint2()[0] - bottom->GetPoint1()[0]);
  const double sy = left->GetPoint1()[1] + (1 - left->GetMinimum()) /
                                             (left->GetMaximum() - left->GetMinimum()) *
                                             (left->GetPoint2()[1] - left->GetPoint1()[1]);
  // (0, 1) is the minimum of both axes in the data, so the press is moved two pixels right and up
  // to get inside the border.
  view->GetInteractor()->SetEventPosition(
    static_cast<int>(std::lround(sx)) + 2, static_cast<int>(std::lround(sy)) + 2);
  view->GetInteractor()->InvokeEvent(vtkCommand::LeftButtonPressEvent);
  view->GetInteractor()->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
  // The press was picked and signalled by the chart alone, with the slot of the destroyed plot no
  // longer connected.
  EXPECT_EQ(emitted, 1);
}

} // namespace

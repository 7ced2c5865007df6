// NetworkCurves: the curve table against closed forms, its refusals, parameter names, and
// ChartXYPlot drawing and picking it unchanged.
#include "NetworkCurves.h"

#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "NetworkData.h"
#include "vtkMyChartXY.h"

#include <vtkAbstractArray.h>
#include <vtkAxis.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
// One step of 1 GHz turns the phase by -360 * 0.3 = -108 degrees, less than half a turn, so the
// unwrapped phase has one reading. A delay above 0.5 ns would make it ambiguous at this spacing.
constexpr double kTau = 0.3e-9; // delay of S21, seconds

// A 2-port at 1..4 GHz: S11 = 0.5 (VSWR 3, Zin 150 ohm at 50), S21 = 0.1 e^(-j 2 pi f tau)
// (-20 dB, phase -108 f/GHz degrees, group delay 0.3 ns), S12 = S21, S22 = -0.25j.
nori::NetworkData delayNetwork()
{
  std::vector<double> f = { 1e9, 2e9, 3e9, 4e9 };
  std::vector<C> s;
  for (double v : f)
  {
    const C t = std::polar(0.1, -2 * kPi * v * kTau);
    // Row-major order S11, S12, S21, S22 for each frequency, the frequencies one after another.
    s.insert(s.end(), { 0.5, t, t, C(0, -0.25) });
  }
  nori::NetworkData net;
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns one.
  EXPECT_TRUE(net.assign(2, f, s, { 50, 50 }));
  return net;
}

TEST(NetworkCurves, ColumnsFollowTheClosedForms)
{
  using NC = nori::NetworkCurves;
  // A curve is { to, from, quantity } with ports counted from zero, so { 1, 0 } is S21 and { 1, 1
  // } is S22. The order here fixes the columns read below.
  const std::vector<NC::Curve> curves = { { 1, 0, NC::MagnitudeDb }, { 1, 0, NC::Magnitude },
    { 1, 0, NC::PhaseDeg }, { 1, 0, NC::UnwrappedPhaseDeg }, { 1, 0, NC::GroupDelayNs },
    { 1, 0, NC::Real }, { 1, 0, NC::Imaginary }, { 0, 0, NC::Vswr }, { 0, 0, NC::ReturnLossDb },
    { 0, 0, NC::ResistanceOhm }, { 0, 0, NC::ReactanceOhm }, { 0, 0, NC::ConductanceS },
    { 1, 1, NC::SusceptanceS } };
  std::string error;
  const auto table = NC::makeTable(delayNetwork(), curves, error);
  ASSERT_NE(table, nullptr) << error;
  // 13 curves and the frequency column. The size checks are ASSERTs since the loops below read
  // cells by fixed row and column.
  ASSERT_EQ(table->GetNumberOfColumns(), 14);
  ASSERT_EQ(table->GetNumberOfRows(), 4);
  EXPECT_STREQ(table->GetColumnName(0), "Frequency (GHz)");
  const std::vector<std::string> names = { "|S21| dB", "|S21|", "S21 phase (deg)",
    "S21 unwrapped phase (deg)", "S21 group delay (ns)", "Re S21", "Im S21", "S11 VSWR",
    "S11 return loss (dB)", "S11 R (ohm)", "S11 X (ohm)", "S11 G (S)", "S22 B (S)" };
  for (size_t c = 0; c < names.size(); ++c)
  {
    EXPECT_EQ(table->GetColumnName(static_cast<vtkIdType>(c + 1)), names[c]);
  }
  // S22 = -0.25j: Zin = 50 (1 - 0.25j) / (1 + 0.25j), Yin = (1 + 0.25j) / (50 (1 - 0.25j)),
  // Im Yin = (1/50) * 2 * 0.25 / (1 + 0.0625) = 0.5 / 53.125.
  const double wrapped[] = { -108, 144, 36, -72 }; // -108 f wrapped to (-180, 180]
  for (vtkIdType r = 0; r < 4; ++r)
  {
    const double ghz = r + 1.0;
    auto at = [&](int c) { return table->GetValue(r, c).ToDouble(); };
    EXPECT_DOUBLE_EQ(at(0), ghz);
    EXPECT_NEAR(at(1), -20.0, 1e-12);
    EXPECT_NEAR(at(2), 0.1, 1e-15);
    EXPECT_NEAR(at(3), wrapped[r], 1e-9);
    // Keeps falling to -432 at 4 GHz, where the wrapped curve of the column before jumps from -108
    // to 144.
    EXPECT_NEAR(at(4), -108.0 * ghz, 1e-9);
    // Delay is -phase / 360 per hertz: 108 / 360 / 1e9 = 0.3 ns. The phase is linear, so the first
    // and last rows, with a neighbour on one side only, must give the same value.
    EXPECT_NEAR(at(5), 0.3, 1e-12);
    EXPECT_NEAR(at(6), 0.1 * std::cos(-108.0 * ghz * kPi / 180), 1e-15);
    EXPECT_NEAR(at(7), 0.1 * std::sin(-108.0 * ghz * kPi / 180), 1e-15);
    EXPECT_NEAR(at(8), 3.0, 1e-14);
    // Return loss is positive for a passive reflection: -20 log10(0.5) = 6.02 dB.
    EXPECT_NEAR(at(9), 20 * std::log10(2.0), 1e-13);
    EXPECT_NEAR(at(10), 150.0, 1e-12);
    EXPECT_NEAR(at(11), 0.0, 1e-12);
    EXPECT_NEAR(at(12), 1.0 / 150, 1e-15);
    EXPECT_NEAR(at(13), 0.5 / 53.125, 1e-15);
  }
}

// References that change with frequency: a load Z_L behind ports of impedance Zp(f) reflects
// S = (Z_L - Zp*) / (Z_L + Zp), and its R and X curves give Z_L back at every frequency.
TEST(NetworkCurves, ImpedanceCurvesUseEachFrequencysReference)
{
  using NC = nori::NetworkCurves;
  const C load(30, -45);
  // One port impedance per frequency. The two complex ones make the conjugate in S matter, which a
  // real reference would not show.
  const std::vector<C> ports = { C(376.5, 0), C(50, 8), C(120, -30) };
  std::vector<C> s;
  for (const C& zp : ports)
  {
    s.push_back((load - std::conj(zp)) / (load + zp));
  }
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(1, { 1e9, 2e9, 3e9 }, s, { 50 }));
  // Replaces the fixed 50 ohm given to assign, and comes after it because it needs one reference
  // per port and frequency. Read against 50 ohm, the first point would give 50 / 376.5 of the
  // load, about 4 - 6j instead of 30 - 45j.
  ASSERT_TRUE(net.setFrequencyReferences(ports));
  std::string error;
  const auto table =
    NC::makeTable(net, { { 0, 0, NC::ResistanceOhm }, { 0, 0, NC::ReactanceOhm } }, error);
  ASSERT_NE(table, nullptr) << error;
  for (vtkIdType r = 0; r < 3; ++r)
  {
    EXPECT_NEAR(table->GetValue(r, 1).ToDouble(), load.real(), 1e-12) << r;
    EXPECT_NEAR(table->GetValue(r, 2).ToDouble(), load.imag(), 1e-12) << r;
  }
}

// A mixed-mode network's curves are named by their modes, as its CSV columns are.
TEST(NetworkCurves, MixedModeCurvesAreNamedByTheirModes)
{
  using NC = nori::NetworkCurves;
  nori::NetworkData net;
  // Nine equal entries fill the 3x3 matrix; this test looks at names only, so their values do not
  // matter.
  const std::vector<C> s(9, C(0.1, 0));
  ASSERT_TRUE(net.assign(3, { 1e9 }, s, { 50, 50, 50 }));
  // The position in this list is the matrix index: 0 is D1, 1 is C1, 2 is S3. Curve { 1, 0 }
  // therefore goes to C1 from D1 and is named SC1D1.
  ASSERT_TRUE(net.setModes({ { nori::NetworkMode::Kind::Differential, 1, 2 },
    { nori::NetworkMode::Kind::Common, 1, 2 }, { nori::NetworkMode::Kind::SingleEnded, 3, 0 } }));
  std::string error;
  const auto table = NC::makeTable(
    net, { { 1, 0, NC::MagnitudeDb }, { 2, 2, NC::Vswr }, { 0, 2, NC::PhaseDeg } }, error);
  ASSERT_NE(table, nullptr) << error;
  EXPECT_STREQ(table->GetColumnName(1), "|SC1D1| dB");
  EXPECT_STREQ(table->GetColumnName(2), "SS3S3 VSWR");
  EXPECT_STREQ(table->GetColumnName(3), "SD1S3 phase (deg)");
  EXPECT_EQ(NC::parameterName(net, 1, 0), "SC1D1");
  // Single-ended networks keep the port numbers.
  nori::NetworkData plain;
  ASSERT_TRUE(plain.assign(3, { 1e9 }, s, { 50, 50, 50 }));
  EXPECT_EQ(NC::parameterName(plain, 1, 0), "S21");
}

TEST(NetworkCurves, RefusesPortsBeyondTheNetworkAndReflectionQuantitiesOfTransmissions)
{
  using NC = nori::NetworkCurves;
  std::string error;
  // Index 2 means port 3, one past the last port of the two-port.
  EXPECT_EQ(NC::makeTable(delayNetwork(), { { 2, 0, NC::MagnitudeDb } }, error), nullptr);
  EXPECT_NE(error.find("names a port beyond the 2"), std::string::npos) << error;
  EXPECT_EQ(NC::makeTable(delayNetwork(), { { 1, 0, NC::Vswr } }, error), nullptr);
  EXPECT_NE(error.find("S21 VSWR is a quantity of a reflection"), std::string::npos) << error;
  // An empty curve list is no refusal: the table comes back with the frequency column alone.
  const auto empty = NC::makeTable(delayNetwork(), {}, error);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetNumberOfColumns(), 1);
}

// One parsing case: the text, the port count it is read against, and the outcome. The ports to and
// from count from zero and are compared only when ok is true.
struct Name
{
  const char* text;
  int ports;
  bool ok;
  int to, from;
};

class ParameterNames : public ::testing::TestWithParam<Name>
{
};

TEST_P(ParameterNames, ParseOrRefuse)
{
  const Name& n = GetParam();
  // -7 is no port index, so an accepted name that left either output unwritten would fail the
  // comparisons below.
  int to = -7, from = -7;
  std::string error;
  EXPECT_EQ(nori::NetworkCurves::parseParameter(n.text, n.ports, to, from, error), n.ok) << error;
  if (n.ok)
  {
    EXPECT_EQ(to, n.to);
    EXPECT_EQ(from, n.from);
    EXPECT_TRUE(error.empty());
    // The name a curve gets parses back to the same ports.
    const std::string name =
      nori::NetworkCurves::curveName({ to, from, nori::NetworkCurves::Real });
    // substr(3) drops the "Re " that the Real quantity puts in front, leaving for example "S21"
    // from "Re S21".
    EXPECT_TRUE(nori::NetworkCurves::parseParameter(name.substr(3), n.ports, to, from, error));
    EXPECT_EQ(to, n.to);
  }
  else
  {
    EXPECT_FALSE(error.empty());
  }
}

// Ports in names count from 1, so "S10_2" gives 9 and 1 with 12 ports and is refused with 9. Ports
// of two digits need the underscore: "S123" could split as 1 and 23 or as 12 and 3, and is refused
// even with 20 ports.
INSTANTIATE_TEST_SUITE_P(NetworkCurves, ParameterNames,
  ::testing::Values(Name{ "S21", 2, true, 1, 0 }, Name{ "s12", 2, true, 0, 1 },
    Name{ "S11", 1, true, 0, 0 }, Name{ "S10_2", 12, true, 9, 1 }, Name{ "S1_12", 12, true, 0, 11 },
    Name{ "S31", 2, false, 0, 0 }, Name{ "S10_2", 9, false, 0, 0 }, Name{ "X21", 2, false, 0, 0 },
    Name{ "S2", 2, false, 0, 0 }, Name{ "S0_1", 2, false, 0, 0 }, Name{ "S_1", 2, false, 0, 0 },
    Name{ "S2x", 2, false, 0, 0 }, Name{ "S123", 20, false, 0, 0 }));

// ChartXYPlot takes the table as it is: the curves are its plots, and a left press on a data
// point of the curve lists the frequency and the value in its chosen-point table.
TEST(NetworkCurves, ChartXYPlotDrawsAndPicksTheTable)
{
  using NC = nori::NetworkCurves;
  std::string error;
  const auto table = NC::makeTable(delayNetwork(), { { 1, 0, NC::UnwrappedPhaseDeg } }, error);
  ASSERT_NE(table, nullptr) << error;
  nori::ChartXYPlot plot;
  plot.SetInputTable(table);
  plot.UpdateInnerData();
  ASSERT_TRUE(plot.UpdatePlot());
  const auto names = plot.GetPlotIndexAndName();
  // Must hold before begin() is dereferenced on the next line.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names.begin()->second.toStdString(), "S21 unwrapped phase (deg)");
  plot.setMarkerEnable(true);

  vtkNew<vtkContextView> view;
  view->GetRenderWindow()->SetSize(640, 480);
  view->GetRenderWindow()->SetMultiSamples(0);
  view->GetRenderWindow()->OffScreenRenderingOn();
  view->GetScene()->AddItem(plot.GetChartXY());
  // The style gets the scene that the view draws and is then set on the view's interactor, so that
  // the events invoked below reach this chart.
  plot.GetInteractorStyle()->SetScene(view->GetScene());
  view->GetInteractor()->SetInteractorStyle(plot.GetInteractorStyle());
  // The chart is laid out while rendering. The axis end points and ranges that screen() reads are
  // not settled before this call.
  view->GetRenderWindow()->Render();

  vtkAxis* bottom = plot.GetChartXY()->GetAxis(vtkAxis::BOTTOM);
  vtkAxis* left = plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
  // Pixel of value v on an axis, by linear interpolation between its end points; k is 0 for x and
  // 1 for y. On an axis from 0 to 4 drawn from pixel 100 to 500, v = 3 gives 100 + 0.75 * 400 =
  // 400. The axis range must not be zero.
  auto screen = [](vtkAxis* axis, double v, int k)
  {
    return static_cast<int>(std::lround(
      axis->GetPoint1()[k] + (v - axis->GetMinimum()) / (axis->GetMaximum() - axis->GetMinimum()) *
                               (axis->GetPoint2()[k] - axis->GetPoint1()[k])));
  };
  vtkRenderWindowInteractor* interactor = view->GetInteractor();
  // The third data point: 3 GHz and -108 * 3 = -324 degrees.
  interactor->SetEventPosition(screen(bottom, 3.0, 0), screen(left, -324.0, 1));
  // Invoked directly on the interactor, so no event loop has to run; the position must be set
  // first, since the handlers read it from there.
  interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent);
  interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
  view->GetRenderWindow()->Render();

  vtkTable* chosen = plot.GetChosenPointTable();
  // One press must choose exactly one point; the ASSERT also guards the cell reads of row 0 below.
  ASSERT_EQ(chosen->GetNumberOfRows(), 1);
  EXPECT_NEAR(chosen->GetValue(0, 1).ToDouble(), 3.0, 1e-6);
  EXPECT_NEAR(chosen->GetValue(0, 2).ToDouble(), -324.0, 1e-3);
}

} // namespace

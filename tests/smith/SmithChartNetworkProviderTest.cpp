// The provider's data from arrays and from networks, and what it hands to the renderer.
#include "SmithChartNetworkProvider.h"
#include "NetworkData.h"
#include "SmithChartReadoutValues.h"
#include "TouchstoneReader.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using nori::NetworkData;
using nori::SmithChartNetworkProvider;
using Complex = std::complex<double>;

namespace
{

// Returns what the actor's mapper is fed on its first connection of port 0, or null when that is
// not poly data, so callers assert on the result before using it. The actor must already have a
// mapper, as that pointer is followed unchecked.
vtkPolyData* inputOf(vtkActor* actor)
{
  return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

TEST(SmithChartNetworkProvider, RejectsMismatchedOrNonFiniteDataAndKeepsThePrevious)
{
  SmithChartNetworkProvider provider;
  ASSERT_TRUE(provider.setReflection({ 1.0, 2.0, 3.0 }, { 0.1, Complex(0.0, 0.5), -0.2 }));
  // Two frequencies against one reflection: the lengths must agree. The next two calls have
  // matching lengths, so only the NaN reflection or the infinite frequency can be what gets them
  // refused.
  EXPECT_FALSE(provider.setReflection({ 1.0, 2.0 }, { 0.1 }));
  EXPECT_FALSE(provider.setReflection({ 1.0 }, { Complex(std::nan(""), 0.0) }));
  EXPECT_FALSE(provider.setReflection({ INFINITY }, { 0.0 }));
  // Three points, as in the first call, show that none of the refused calls replaced or emptied
  // the data.
  ASSERT_EQ(provider.getPoints()->GetNumberOfPoints(), 3);
  double p[3];
  provider.getPoints()->GetPoint(1, p);
  // The real part becomes x, the imaginary part y, and z stays 0. Exact comparison works because
  // 0.5 has an exact binary form.
  EXPECT_EQ(p[0], 0.0);
  EXPECT_EQ(p[1], 0.5);
  EXPECT_EQ(p[2], 0.0);
  EXPECT_EQ(provider.getFrequencies(), (std::vector<double>{ 1.0, 2.0, 3.0 }));
  // An empty reflection is valid and leaves nothing to draw.
  EXPECT_TRUE(provider.setReflection({}, {}));
  EXPECT_EQ(provider.getPoints()->GetNumberOfPoints(), 0);
}

TEST(SmithChartNetworkProvider, CurveJoinsTheMarkersInFrequencyOrder)
{
  SmithChartNetworkProvider provider;
  // Each value is a quarter turn further round a circle of radius 0.5, so all four positions
  // differ and any swap in the order shows.
  const std::vector<Complex> gamma = { 0.5, Complex(0.0, 0.5), -0.5, Complex(0.0, -0.5) };
  ASSERT_TRUE(provider.setReflection({ 1.0, 2.0, 3.0, 4.0 }, gamma));
  vtkPolyData* curve = inputOf(provider.getCurveActor());
  vtkPolyData* markers = inputOf(provider.getMarkersActor());
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(curve->GetNumberOfLines(), 1);
  vtkNew<vtkIdList> ids;
  // The ids of the single polyline give the order in which it is drawn, which need not be the
  // order the points are stored in; the loop therefore looks each point up through its id.
  curve->GetLines()->GetCellAtId(0, ids);
  ASSERT_EQ(ids->GetNumberOfIds(), 4);
  for (vtkIdType k = 0; k < 4; ++k)
  {
    double p[3];
    curve->GetPoint(ids->GetId(k), p);
    EXPECT_EQ(Complex(p[0], p[1]), gamma[static_cast<size_t>(k)]) << k;
  }
  // One vertex cell for each marker; points without cells would not be drawn.
  EXPECT_EQ(markers->GetNumberOfVerts(), 4);
  // Only the markers can be picked; colours and sizes are the host's to set.
  EXPECT_EQ(provider.getCurveActor()->GetPickable(), 0);
  // Curve and markers get different colours, so a setter that reached the wrong actor would fail
  // the checks below.
  provider.setCurveColor(0.0, 1.0, 0.0);
  provider.setMarkerColor(0.0, 0.0, 1.0);
  provider.setMarkerSize(12.0);
  provider.setCurveWidth(1.5);
  EXPECT_EQ(provider.getCurveActor()->GetProperty()->GetColor()[1], 1.0);
  EXPECT_EQ(provider.getMarkersActor()->GetProperty()->GetColor()[2], 1.0);
  EXPECT_EQ(provider.getMarkersActor()->GetProperty()->GetPointSize(), 12.0f);
  EXPECT_EQ(provider.getCurveActor()->GetProperty()->GetLineWidth(), 1.5f);
  // One call recolours both actors, replacing the separate green and blue set above.
  provider.setColor(0.5, 0.25, 0.75);
  for (vtkActor* actor : { provider.getCurveActor(), provider.getMarkersActor() })
  {
    const double* c = actor->GetProperty()->GetColor();
    EXPECT_EQ(c[0], 0.5);
    EXPECT_EQ(c[1], 0.25);
    EXPECT_EQ(c[2], 0.75);
  }
}

TEST(SmithChartNetworkProvider, NetworkGivesTheReflectionOfThePortAndItsReference)
{
  // Two ports referenced to 50 and 75 ohm; S22 at the two frequencies is 0.1j and -0.3.
  NetworkData network;
  // Four entries per frequency, so S11 sits at indices 0 and 4 and S22 at 3 and 7.
  ASSERT_TRUE(network.assign(2, { 1.0e9, 2.0e9 },
    { 0.5, 0.01, 0.02, Complex(0.0, 0.1), 0.4, 0.03, 0.04, -0.3 }, { 50.0, 75.0 }));
  SmithChartNetworkProvider provider;
  // Ports count from zero: 1 selects S22 and the 75 ohm reference.
  ASSERT_TRUE(provider.setNetwork(network, 1));
  EXPECT_EQ(provider.getReflections(), (std::vector<Complex>{ Complex(0.0, 0.1), -0.3 }));
  EXPECT_EQ(provider.getFrequencies(), (std::vector<double>{ 1.0e9, 2.0e9 }));
  EXPECT_EQ(provider.getReferenceImpedance(), 75.0);
  ASSERT_TRUE(provider.setNetwork(network, 0));
  EXPECT_EQ(provider.getReflections(), (std::vector<Complex>{ 0.5, 0.4 }));
  EXPECT_EQ(provider.getReferenceImpedance(), 50.0);
  // No such port: nothing changes.
  EXPECT_FALSE(provider.setNetwork(network, 2));
  EXPECT_FALSE(provider.setNetwork(network, -1));
  EXPECT_FALSE(provider.setNetwork(NetworkData(), 0));
  EXPECT_EQ(provider.getReflections(), (std::vector<Complex>{ 0.5, 0.4 }));
}

TEST(SmithChartNetworkProvider, OnePortFileReadsOutWithItsOwnReference)
{
  // 100 MHz: G = 0.2 + 0.4j, z = 1 + j, so Z = 75 + j75 ohm on the file's 75 ohm reference.
  const std::string text = "# MHz S RI R 75\n100 0.2 0.4\n200 0 0\n";
  nori::TouchstoneReader reader;
  ASSERT_TRUE(reader.ReadBuffer(text.data(), text.size(), "load.s1p")) << reader.errorMessage();
  SmithChartNetworkProvider provider;
  ASSERT_TRUE(provider.setNetwork(reader.GetNetwork(), 0));
  ASSERT_EQ(provider.getFrequencies().size(), 2u);
  // The file's 100 is in MHz, so 100 * 1e6 gives 1e8 Hz.
  EXPECT_DOUBLE_EQ(provider.getFrequencies()[0], 1.0e8);
  // (1.2 + 0.4j) / (0.8 - 0.4j) = (0.8 + 0.8j) / 0.8 = 1 + j, scaled by 75. A reference of 50
  // would give 50 + j50 instead, so this also proves that the file's reference came through the
  // provider.
  const nori::SmithChartReadoutValues v = nori::makeSmithChartReadout(
    provider.getFrequencies()[0], provider.getReflections()[0], provider.getReferenceImpedance());
  EXPECT_NEAR(v.impedance.real(), 75.0, 1e-9);
  EXPECT_NEAR(v.impedance.imag(), 75.0, 1e-9);
}

} // namespace

#pragma once

#include "TwoPortFigures.h"
#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <array>
#include <complex>
#include <vector>

class vtkAssembly;
class vtkPolyData;

namespace nori
{

/// The design circles of a two-port over a Smith chart: its input and output stability circles,
/// constant available-gain circles and constant noise-figure circles (TwoPortFigures gives the
/// formulas), one colour per family, each circle clipped to the rim. Like SmithChartGrid it lies
/// in the plane z = 0 with the rim as the unit circle, so it draws over any chart of this library
/// framed by SmithChartGrid::frameChart. Nothing is pickable.
///
/// Host sequence: set the circles from the device's S (and noise parameters), then add
/// getAssembly() to the renderer; a later change rebuilds the same assembly at the next
/// getAssembly() call.
class NORI_EXPORT SmithChartCircles
{
public:
  /// The circle families.
  enum Family
  {
    InputStability = 0, ///< source plane, where |Gamma out| = 1; red by default
    OutputStability,    ///< load plane, where |Gamma in| = 1; blue by default
    AvailableGain,      ///< source plane, constant available gain; green by default
    NoiseFigure,        ///< source plane, constant noise figure; orange by default
    FamilyCount         ///< the number of families (not a family)
  };

  /// No circles.
  SmithChartCircles();
  ~SmithChartCircles();
  SmithChartCircles(const SmithChartCircles&) = delete;
  SmithChartCircles& operator=(const SmithChartCircles&) = delete;

  /// The input and output stability circles of the two-port S (s11, s12, s21, s22, row-major).
  void setStability(const std::vector<std::complex<double>>& s);
  /// Circles of available gain GAINSDB (dB) of the two-port S; a level no source reaches is left
  /// out.
  void setAvailableGain(
    const std::vector<std::complex<double>>& s, const std::vector<double>& gainsDb);
  /// Circles of noise figure NFSDB (dB) for the noise parameters NFmin (dB), Gopt and
  /// rn = Rn / Z0 (Z0 the reference Gopt is given at); levels below NFmin are left out.
  void setNoiseFigure(
    double nfminDb, std::complex<double> gammaOpt, double rn, const std::vector<double>& nfsDb);
  /// Circles of noise figure NFSDB (dB) for noise point INDEX of NETWORK (NetworkData::noise());
  /// nothing for an index beyond them.
  void setNoiseFigure(const NetworkData& network, size_t index, const std::vector<double>& nfsDb);
  /// Removes a family's circles.
  void clear(Family family);

  /// The circles of a family as set (before clipping), in the order given.
  const std::vector<GammaCircle>& getCircles(Family family) const;

  /// Colour (0 to 1) and opacity of a family's lines.
  void setFamilyColor(Family family, double r, double g, double b, double opacity);
  /// Line width in pixels of every family, default 2.
  void setLineWidth(double pixels);
  /// Short ticks along each stability circle pointing into its unstable side, so a reader sees
  /// which side of the line to keep the termination on; on by default.
  void setUnstableSideTicks(bool on);

  /// The circles; ownership stays with this object. Rebuilt here when anything changed since the
  /// last call.
  vtkAssembly* getAssembly();
  /// The lines of a family in chart coordinates after clipping to the rim, one poly-line cell per
  /// circle part on the chart; owned by this object, valid until the next rebuild.
  vtkPolyData* getFamilyLines(Family family);
  /// The unstable-side ticks of a stability family, one two-point cell per tick from the circle
  /// into the unstable side; empty for the other families or with the ticks off. Owned by this
  /// object, valid until the next rebuild.
  vtkPolyData* getUnstableSideTicks(Family family);

private:
  struct Style
  {
    std::array<double, 3> colour;
    double opacity;
  };

  void rebuild();

  vtkSmartPointer<vtkAssembly> assembly;
  std::array<std::vector<GammaCircle>, FamilyCount> circles;
  // Per stability family: whether the inside of its circle is the stable side.
  std::array<bool, FamilyCount> stableInside;
  std::array<vtkSmartPointer<vtkPolyData>, FamilyCount> lines;
  std::array<vtkSmartPointer<vtkPolyData>, FamilyCount> ticks;
  std::array<Style, FamilyCount> styles;
  double lineWidth;
  bool unstableTicks;
  bool dirty;
};

} // namespace nori

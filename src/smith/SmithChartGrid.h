#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <array>
#include <string>
#include <vector>

class vtkActor;
class vtkAssembly;
class vtkPolyData;
class vtkRenderer;

namespace nori
{

/// A configurable Smith chart grid as one assembly for the host's renderer, beside the fixed
/// grid of SmithChartCoordinateActor. The host picks the families it wants (impedance grid,
/// admittance grid, either or both; constant-VSWR circles; constant-Q arcs), their values,
/// colours and labels, and the reference impedance the labels are given for. The chart lies in
/// the plane z = 0 with the rim as the unit circle, the plane of the reflection coefficient, so
/// SmithChartDataProvider and SmithChartNetworkProvider draw on it unchanged. Nothing is
/// pickable.
///
/// Host sequence: set the options, then add getAssembly() to the renderer; a later change of an
/// option rebuilds the same assembly at the next getAssembly() call.
class NORI_EXPORT SmithChartGrid
{
public:
  /// The line families of the grid.
  enum Family
  {
    /// The rim (|Gamma| = 1) and the real axis; shown by default.
    Frame = 0,
    /// Circles of constant normalised resistance r and arcs of constant reactance +-x; shown by
    /// default.
    Impedance,
    /// Circles of constant normalised conductance g and arcs of constant susceptance +-b: the
    /// impedance grid turned by 180 degrees about the centre. Hidden by default.
    Admittance,
    /// Circles |Gamma| = (VSWR - 1) / (VSWR + 1) about the centre. Hidden by default.
    Vswr,
    /// Arcs of constant Q = |x| / r, through Gamma = -1 and 1 with centre (0, -+1/Q) and radius
    /// sqrt(1 + 1/Q^2), one in each half. Hidden by default.
    ConstantQ,
    /// The number of families (not a family).
    FamilyCount
  };

  /// "frame", "impedance", "admittance", "vswr", "constant_q"; empty for FamilyCount.
  static const char* familyName(Family family);
  /// The names of the families shown, in the order of Family.
  std::vector<std::string> visibleFamilyNames() const;

  /// Frame and impedance grid shown, normalised labels, reference 50 ohms.
  SmithChartGrid();
  ~SmithChartGrid();
  SmithChartGrid(const SmithChartGrid&) = delete;
  SmithChartGrid& operator=(const SmithChartGrid&) = delete;

  /// Shows or hides a family of lines with its labels.
  void setFamilyVisible(Family family, bool visible);
  /// Whether a family is shown (false for a value outside the enumeration).
  bool isFamilyVisible(Family family) const;

  /// Normalised values of the impedance and admittance circles (r and g), default
  /// 0.2, 0.5, 1, 2, 5. Values that are not finite and positive are skipped.
  void setCircleValues(const std::vector<double>& values);
  /// Normalised values of the reactance and susceptance arcs, each drawn with both signs,
  /// default 0.2, 0.5, 1, 2, 5. Values that are not finite and positive are skipped.
  void setArcValues(const std::vector<double>& values);
  /// Standing-wave ratios of the VSWR circles, default 1.5, 2, 3; values must exceed 1.
  void setVswrValues(const std::vector<double>& values);
  /// Quality factors of the constant-Q arcs, default 0.5, 1, 2; values must be positive.
  void setQValues(const std::vector<double>& values);

  /// Reference impedance in ohms for the labels in ohms (default 50); a value that is not finite
  /// and positive is ignored.
  void setReferenceImpedance(double ohms);
  /// The reference impedance of the labels, ohms.
  double getReferenceImpedance() const;
  /// Off (the default): labels give normalised values (1, j2). On: impedance labels in ohms
  /// (r Z0, jx Z0) and admittance labels in millisiemens (g / Z0), for the reference impedance.
  void setLabelsInOhms(bool on);
  /// Labels of every family on or off (default on).
  void setLabelsVisible(bool on);
  /// Height of the labels' characters in chart units (the unit circle's radius is 1; default
  /// 0.04) and whether they are drawn in their family's colour at full opacity (default off: a
  /// little more opaque than the lines). A host showing the chart small makes them larger and
  /// opaque so that they read.
  void setLabelStyle(double height, bool opaque);

  /// Colour (0 to 1) and opacity of a family's lines; its labels take the same colour, a little
  /// more opaque. Defaults: frame black 0.3, impedance black 0.2, admittance red 0.35, VSWR
  /// green 0.5, Q purple 0.5.
  void setFamilyColor(Family family, double r, double g, double b, double opacity);

  /// The grid; ownership stays with this object (Register it to keep it longer). Built here the
  /// first time; after that every option change rebuilds it in place, so the assembly a host added
  /// to its renderer shows the change at the next render.
  vtkAssembly* getAssembly();

  /// The lines of a family in chart coordinates, one poly-line cell per circle or arc; null
  /// while the family is hidden. Owned by the grid, valid until the next rebuild.
  vtkPolyData* getFamilyLines(Family family);
  /// The label texts of a family in the order they are drawn (empty while hidden or labels off).
  std::vector<std::string> getFamilyLabels(Family family);

  /// Points RENDERER's active camera at the chart face on (parallel projection, +y up, from +z)
  /// so that the unit circle with MARGIN - 1 chart radii round it fits the renderer's viewport,
  /// whatever its shape; the window size must be set before. Any chart of this library, this
  /// grid's or SmithChartCoordinateActor's, is framed this way.
  static void frameChart(vtkRenderer* renderer, double margin = 1.12);

private:
  struct Style
  {
    std::array<double, 3> colour;
    double opacity;
  };
  struct Label
  {
    std::string text;
    double x;
    double y;
  };

  void rebuild();
  void changed();
  void buildFamily(Family family, vtkPolyData* lines, std::vector<Label>& labels) const;
  std::string circleLabel(double value, bool admittance) const;
  std::string arcLabel(double value, bool admittance) const;

  vtkSmartPointer<vtkAssembly> assembly;
  std::array<vtkSmartPointer<vtkPolyData>, FamilyCount> familyLines;
  std::array<std::vector<Label>, FamilyCount> familyLabels;
  std::array<bool, FamilyCount> visible;
  std::array<Style, FamilyCount> styles;
  std::vector<double> circleValues;
  std::vector<double> arcValues;
  std::vector<double> vswrValues;
  std::vector<double> qValues;
  double referenceOhms;
  bool labelsInOhms;
  bool labelsVisible;
  double labelHeight = 0.04;
  bool labelsOpaque = false;
  bool dirty;
  bool handedOut = false;
};

} // namespace nori

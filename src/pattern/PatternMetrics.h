#pragma once

#include "noriExport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <complex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class vtkTable;

namespace nori
{

/// What an antenna engineer reads off a far-field pattern, exact to the sampled data: the peak
/// direction and level, the directivity, the beamwidths, side-lobe level and front-to-back ratio
/// of cuts, and the axial ratio and sense of a complex field.
///
/// The samples lie on a theta x phi grid in degrees (theta within 0..180, phi over one turn with
/// or without a repeated 360 column; uneven steps and a partial sphere are allowed). Between
/// samples the pattern is the cubic spline of the linear power along each cut, periodic in phi
/// and along the great circles through the poles, so seams are interior points; peaks, crossings
/// and minima are found exactly on these splines, and the directivity integrates them exactly.
///
/// Host sequence: one of the set or read calls, setComponent / setLudwig3Reference (optional),
/// update (check the result), then getPeak, getDirectivityDbi, computeCut as often as wanted and
/// getPolarization. A failed call returns false and leaves its reason in errorMessage(), which
/// each of those calls clears first.
class NORI_EXPORT PatternMetrics
{
public:
  /// How scalar sample values read: linear power (radiation intensity or gain, the default),
  /// linear field magnitude (power = value squared) or 10 log10 of the power.
  enum Quantity
  {
    Power, ///< Linear power.
    Field, ///< Linear field magnitude: power = value squared.
    Db     ///< 10 log10 of the power.
  };

  /// The pattern the metrics are computed on. Everything but Total needs complex field samples.
  /// Right and Left are the circular components E_R = (E_theta + j E_phi) / sqrt(2) and
  /// E_L = (E_theta - j E_phi) / sqrt(2) (time dependence exp(+j w t)); Co and Cross are the
  /// Ludwig-3 components for the reference set by setLudwig3Reference.
  enum Component
  {
    Total, ///< |E_theta|^2 + |E_phi|^2 (or the scalar power).
    Theta, ///< |E_theta|^2.
    Phi,   ///< |E_phi|^2.
    Right, ///< |E_R|^2, right-hand circular.
    Left,  ///< |E_L|^2, left-hand circular.
    Co,    ///< Ludwig-3 co-polar.
    Cross  ///< Ludwig-3 cross-polar.
  };

  /// Reference polarisation of the Ludwig-3 components: along x (co = E_theta cos phi - E_phi sin
  /// phi) or along y (co = E_theta sin phi + E_phi cos phi); cross is the other one.
  enum Ludwig3Reference
  {
    ReferenceX, ///< Reference polarisation along x.
    ReferenceY  ///< Reference polarisation along y.
  };

  /// A cut: phi = P (the great circle through the poles made of the half-planes P and P + 180,
  /// its angle in (-180, 180], +theta on the P half) or theta = T (the cone at T, its angle phi).
  enum CutKind
  {
    PhiCut,  ///< The great circle phi = P / P + 180.
    ThetaCut ///< The cone theta = T.
  };

  /// Which columns of a result file make the pattern (readResultFile).
  struct ResultSelection
  {
    /// The VALUE column of a scalar pattern, read as QUANTITY; ignored when FIELDCOLUMNS is set.
    /// Empty: the file's only VALUE column (an error when it has several).
    QString value;
    /// How VALUE reads. Default Power.
    Quantity quantity = Power;
    /// Complex field columns, real then imaginary part of each component: four names for
    /// E_theta, E_phi or six for E_x, E_y, E_z. Empty for a scalar pattern.
    QStringList fieldColumns;
    /// Held value of every key other than theta and phi (key name, matched case-insensitively,
    /// and value). A key with a single value in the file needs none.
    QList<QPair<QString, double>> hold;
  };

  /// The peak of the pattern: power (the linear unit of the samples), its level 10 log10 in dB
  /// and its direction in degrees (theta in 0..180, phi in [0, 360)).
  struct Peak
  {
    double power = 0; ///< Peak power, in the linear unit of the samples.
    double db = 0;    ///< 10 log10 of the peak power.
    double theta = 0; ///< Theta of the peak direction, degrees.
    double phi = 0;   ///< Phi of the peak direction, degrees.
  };

  /// The metrics of one cut; angles in degrees, levels in dB. A metric the pattern does not have
  /// is empty.
  struct Cut
  {
    CutKind kind = PhiCut; ///< Which kind of cut.
    /// The P or T of the cut.
    double at = 0;
    /// Angle of the cut's maximum: in (-180, 180] for a phi cut, [0, 360) for a theta cut.
    double peakAngle = 0;
    /// Level of the cut's maximum, dB.
    double peakDb = 0;
    /// Width between the half-power points either side of the maximum.
    std::optional<double> hpbw;
    /// The half-power points as cut angles, unwrapped around the maximum: low < peakAngle < high.
    std::optional<double> halfPowerLow;
    /// See halfPowerLow.
    std::optional<double> halfPowerHigh;
    /// Width between the first minima either side of the main lobe.
    std::optional<double> fnbw;
    /// Highest lobe other than the main one, relative to the cut's peak (negative dB).
    std::optional<double> sllDb;
    /// Peak level minus the level 180 degrees away along the cut; empty when that is zero power
    /// (at most 1e-12 of the peak) or off the samples.
    std::optional<double> fbDb;
  };

  /// Sense of the polarisation at the peak.
  enum Sense
  {
    RightHand, ///< |E_R| > |E_L|.
    LeftHand,  ///< |E_L| > |E_R|.
    Linear     ///< |E_R| = |E_L|.
  };

  /// Polarisation at the peak direction of the chosen pattern.
  struct Polarization
  {
    /// 20 log10 (|E_R| + |E_L|) / ||E_R| - |E_L||; +infinity for a linear field.
    double axialRatioDb = 0;
    /// Right when |E_R| > |E_L|, left when smaller, linear when equal.
    Sense sense = Linear;
  };

  /// No samples; the component Total, the reference ReferenceX.
  PatternMetrics();
  /// Releases the samples and splines.
  ~PatternMetrics();
  /// Not copyable: it holds the samples and their splines.
  PatternMetrics(const PatternMetrics&) = delete;
  /// Not copyable.
  PatternMetrics& operator=(const PatternMetrics&) = delete;

  /// Scalar samples: VALUES[i * PHI.size() + j] at (THETA[i], PHI[j]), in degrees, read as
  /// QUANTITY. Theta and phi may come in any order; a phi column repeated one turn later is
  /// dropped. False for sizes that do not match, repeated angles, theta outside 0..180, phi
  /// spanning more than a turn, or values that are not finite.
  bool setSamples(const std::vector<double>& theta, const std::vector<double>& phi,
    const std::vector<double>& values, Quantity quantity = Power);
  /// Complex E_theta and E_phi on the same grid layout.
  bool setFieldSamples(const std::vector<double>& theta, const std::vector<double>& phi,
    const std::vector<std::complex<double>>& eTheta, const std::vector<std::complex<double>>& ePhi);
  /// Complex cartesian components, turned into E_theta and E_phi at every direction.
  bool setCartesianFieldSamples(const std::vector<double>& theta, const std::vector<double>& phi,
    const std::vector<std::complex<double>>& ex, const std::vector<std::complex<double>>& ey,
    const std::vector<std::complex<double>>& ez);

  /// A pattern table as GainGraphGenerator3D reads it: column 0 theta, then one column per phi
  /// named name=phi. The table is only read.
  bool setPatternTable(vtkTable* table, Quantity quantity = Power);
  /// The same from a comma-separated file with a header line.
  bool readPatternFile(const QString& fileName, Quantity quantity = Power);
  /// A result file read through TextFileParser: the keys named theta and phi (case-insensitive)
  /// span the grid, every other key is held at a chosen value.
  bool readResultFile(const QString& fileName, const ResultSelection& selection);

  /// The pattern the metrics are computed on; default Total. Takes effect at the next update.
  void setComponent(Component component);
  /// The pattern the metrics are computed on.
  Component getComponent() const;
  /// Default ReferenceX. Takes effect at the next update.
  void setLudwig3Reference(Ludwig3Reference reference);
  /// The Ludwig-3 reference.
  Ludwig3Reference getLudwig3Reference() const;
  /// True when the samples hold complex field components.
  bool hasFieldSamples() const;

  /// Builds the splines of the chosen pattern and finds its peak and directivity. False without
  /// samples, or for a component other than Total without field samples.
  bool update();

  /// Valid after a successful update.
  Peak getPeak() const;
  /// Directivity in dBi (4 pi U_max over the integral of the total U over the sphere; for a
  /// component its partial directivity). Empty when the samples do not cover the sphere or when
  /// linear power samples are negative (dB values read as power), with the reason in
  /// getDirectivityReason().
  std::optional<double> getDirectivityDbi() const;
  /// Why there is no directivity; empty when there is one.
  QString getDirectivityReason() const;
  /// The metrics of a cut at AT degrees. False, with the reason, when the samples do not hold it
  /// (no phi = P column, T outside the theta range) or before a successful update.
  bool computeCut(CutKind kind, double at, Cut& cut);
  /// Axial ratio and sense at the peak direction; empty without field samples.
  std::optional<Polarization> getPolarization() const;
  /// The chosen pattern's power at a direction (degrees), on the splines; 0 before update.
  double valueAt(double theta, double phi) const;

  /// The grid as held: theta and phi ascending, the repeated phi column dropped.
  const std::vector<double>& getThetaSamples() const;
  /// See getThetaSamples.
  const std::vector<double>& getPhiSamples() const;

  /// Why the last failed call failed.
  const std::string& errorMessage() const;

private:
  class Private;
  std::unique_ptr<Private> d;
};

} // namespace nori

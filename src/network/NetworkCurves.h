#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkTable;

namespace nori
{

class NetworkData;
struct TimeDomainOptions;

/**
 * XY curves of a network's scattering parameters against frequency, as a vtkTable that
 * ChartXYPlot draws, picks and lists unchanged: column 0 is "Frequency (GHz)", then one double
 * column per requested curve, named after the parameter and the quantity ("|S21| dB",
 * "S21 phase (deg)", "S21 group delay (ns)", "S11 VSWR", ...).
 *
 * A host asks for curves with Curve values (ports 0-based, as NetworkData::s), or parses names
 * such as "S21" with parseParameter().
 */
class NORI_EXPORT NetworkCurves
{
public:
  /// What a curve shows of S(to+1)(from+1).
  enum Quantity
  {
    MagnitudeDb,       ///< 20 log10 |S|, column "|Sij| dB"
    Magnitude,         ///< |S|, column "|Sij|"
    PhaseDeg,          ///< phase wrapped to (-180, 180], column "Sij phase (deg)"
    UnwrappedPhaseDeg, ///< phase without the jumps of whole turns, "Sij unwrapped phase (deg)"
    GroupDelayNs,      ///< -d(phase)/d(omega) in nanoseconds, column "Sij group delay (ns)"
    Real,              ///< real part, column "Re Sij"
    Imaginary,         ///< imaginary part, column "Im Sij"
    Vswr,              ///< reflection only: (1 + |S|) / (1 - |S|), column "Sii VSWR"
    ReturnLossDb,      ///< reflection only: -20 log10 |S|, column "Sii return loss (dB)"
    ResistanceOhm,     ///< reflection only: Re of the port's input impedance, "Sii R (ohm)"
    ReactanceOhm,      ///< reflection only: Im of the input impedance, "Sii X (ohm)"
    ConductanceS,      ///< reflection only: Re of the input admittance, "Sii G (S)"
    SusceptanceS       ///< reflection only: Im of the input admittance, "Sii B (S)"
  };

  /// One curve: the quantity of S(to+1)(from+1) (0-based ports).
  struct Curve
  {
    int to;            ///< 0-based port the wave leaves (i of Sij, less one)
    int from;          ///< 0-based port the wave enters (j of Sij, less one)
    Quantity quantity; ///< what the curve shows
  };

  /// Name of the frequency column, "Frequency (GHz)".
  static const char* frequencyColumnName();

  /// Name of the parameter S(to+1)(from+1) (0-based ports): "S21", or "S1_12" with an underscore
  /// once a port number has two digits.
  static std::string parameterName(int to, int from);
  /// The same entry of NETWORK: by its modes when the network is mixed-mode ("SD1D2", "SC1D2",
  /// "SS5S6", as the file orders them), otherwise as parameterName(to, from).
  static std::string parameterName(const NetworkData& network, int to, int from);

  /// Column name of CURVE (see Quantity).
  static std::string curveName(const Curve& curve);
  /// Column name of CURVE of NETWORK, its entry named by parameterName(network, ...): the name
  /// makeTable gives its column.
  static std::string curveName(const NetworkData& network, const Curve& curve);
  /// Column name of the QUANTITY of the entry named ENTRY: "|S21| dB", "S11 VSWR", ...
  static std::string quantityName(const std::string& entry, Quantity quantity);

  /// Reads a parameter name "Sij" (for example "S21", or "S1_12" / "S12_1" with an underscore
  /// between the ports for networks of ten ports or more; case-insensitive) into 0-based TO and
  /// FROM. False, with a reason in ERROR, when the name is malformed or names a port beyond PORTS.
  static bool parseParameter(
    const std::string& name, int ports, int& to, int& from, std::string& error);

  /// A figure of merit of a two-port against frequency (see TwoPortFigures for the formulas).
  enum Figure
  {
    RollettK,        ///< Rollett K, column "K"
    DeltaMagnitude,  ///< |s11 s22 - s12 s21|, column "|Delta|"
    Mu,              ///< mu of the load side, column "mu"
    MuPrime,         ///< mu' of the source side, column "mu'"
    MaximumGainDb,   ///< MAG where K >= 1, MSG elsewhere, in dB, column "MAG/MSG (dB)"
    UnilateralFigure ///< unilateral figure of merit U, column "U"
  };

  /// Column name of FIGURE (see Figure).
  static std::string figureName(Figure figure);

  /// The curve table of NETWORK: one row per frequency. Null, with a reason in ERROR, when a curve
  /// names a port the network lacks or asks a reflection quantity of a transmission. The caller
  /// owns the table. Group delay of a single frequency is NaN; VSWR of a full reflection +inf.
  static vtkSmartPointer<vtkTable> makeTable(
    const NetworkData& network, const std::vector<Curve>& curves, std::string& error);

  /// The figure table of a two-port NETWORK: column 0 "Frequency (GHz)", then one column per
  /// figure, computed from S at the network's references. Null, with a reason in ERROR, when the
  /// network is not a two-port.
  static vtkSmartPointer<vtkTable> makeFigureTable(
    const NetworkData& network, const std::vector<Figure>& figures, std::string& error);

  /// The time response of S(to+1)(from+1) (TimeDomain::transform): columns "Time (ns)",
  /// "Distance (m)", then "Sij impulse" and, in low-pass mode, "Sij step". The distance is half
  /// the round trip for a reflection (TO == FROM) and the whole path for a transmission, whatever
  /// OPTIONS.reflection says. Null, with a reason in ERROR, for a port the network lacks or a
  /// band the transform refuses.
  static vtkSmartPointer<vtkTable> makeTimeDomainTable(const NetworkData& network, int to, int from,
    const TimeDomainOptions& options, std::string& error);
};

} // namespace nori

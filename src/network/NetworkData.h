#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace nori
{

/// The parameter kind a network file holds its data in.
enum class NetworkParameter
{
  S,    ///< scattering parameters
  Y,    ///< admittance parameters (siemens)
  Z,    ///< impedance parameters (ohms)
  H,    ///< hybrid parameters of a two-port: [V1; I2] = H [I1; V2]
  G,    ///< inverse hybrid parameters of a two-port: [I1; V2] = G [V1; I2]
  ABCD, ///< chain parameters of a two-port: [V1; I1] = ABCD [V2; -I2] (never a file's kind)
  T     ///< transfer parameters of a two-port: [a1; b1] = T [b2; a2] (never a file's kind)
};

/// The number format a network file holds its data in.
enum class NetworkFormat
{
  RI, ///< real and imaginary parts
  MA, ///< magnitude and angle in degrees
  DB  ///< magnitude in dB (20 log10) and angle in degrees
};

/// Letters of a parameter kind ("S", "Y", ..., "ABCD", "T").
NORI_EXPORT const char* parameterName(NetworkParameter parameter);

/// Letters of a number format ("RI", "MA", "DB").
NORI_EXPORT const char* formatName(NetworkFormat format);

/// One port of a mixed-mode network: the differential or common mode of a pair of single-ended
/// ports, or one single-ended port (1-based port numbers, as a file's [Mixed-Mode Order] gives).
struct NetworkMode
{
  /// What the port carries.
  enum class Kind
  {
    SingleEnded,  ///< the wave of port `first`
    Differential, ///< (a_first - a_second) / sqrt 2
    Common        ///< (a_first + a_second) / sqrt 2
  };
  Kind kind = Kind::SingleEnded; ///< what the port carries
  int first = 0;                 ///< the single-ended port, or the pair's first port
  int second = 0;                ///< the pair's second port (0 for a single-ended port)
};

/**
 * An N-port network sampled over frequency: one complex N x N scattering matrix per frequency,
 * referenced to per-port reference impedances, and the noise parameters of a two-port.
 *
 * TouchstoneReader fills it; a host may also build one from its own matrices with assign(). The
 * value is a plain copyable value; every accessor returns a reference to data the object owns.
 */
class NORI_EXPORT NetworkData
{
public:
  /// One noise point of a two-port.
  struct NoisePoint
  {
    double frequency;              ///< hertz
    double nfminDb;                ///< minimum noise figure, dB
    std::complex<double> gammaOpt; ///< optimum source reflection coefficient
    /// Effective noise resistance in ohms, whatever the file's version (version 1 files give it
    /// normalised to their R; version 2 files in ohms).
    double rn;
    /// |gammaOpt| as the file writes it (NaN when not read from a file), so that printing it
    /// gives the file's digits back.
    double gammaOptMagnitude = std::numeric_limits<double>::quiet_NaN();
    /// The angle of gammaOpt in degrees as the file writes it (NaN when not read from a file).
    double gammaOptAngleDeg = std::numeric_limits<double>::quiet_NaN();
  };

  /// An empty network: no ports, no frequencies.
  NetworkData() = default;

  /**
   * Sets the whole network at once. FREQUENCIES in hertz; SMATRICES holds one row-major
   * PORTS x PORTS matrix per frequency (element (i, j) of matrix f at f*P*P + i*P + j);
   * REFERENCES one impedance per port in ohms. Returns false, and changes nothing, when the
   * sizes do not agree or PORTS is below 1.
   */
  bool assign(int ports, std::vector<double> frequencies,
    std::vector<std::complex<double>> sMatrices, std::vector<std::complex<double>> references);

  /// Number of ports (0 when empty).
  int portCount() const { return this->Ports; }
  /// Number of frequencies of the network data.
  size_t frequencyCount() const { return this->Frequencies.size(); }
  /// The frequencies in hertz, increasing.
  const std::vector<double>& frequencies() const { return this->Frequencies; }
  /// S(i+1)(j+1) at frequency F (0-based ports): the wave into port I from a wave incident on
  /// port J, referenced to references(). Unchecked indices.
  std::complex<double> s(size_t f, int i, int j) const
  {
    return this->SData[(f * this->Ports + i) * this->Ports + j];
  }
  /// All scattering matrices, row-major, one after another (see assign()).
  const std::vector<std::complex<double>>& sData() const { return this->SData; }
  /// The scattering matrix at frequency F, row-major.
  std::vector<std::complex<double>> sMatrix(size_t f) const;
  /// Reference impedance of each port, ohms. When the references change with frequency (see
  /// frequencyReferences()) these are the ones of the first frequency.
  const std::vector<std::complex<double>>& references() const { return this->References; }

  /**
   * References that change with frequency: one row of PORTS impedances (ohms, positive real parts)
   * per frequency, as solvers write when their data is not renormalised. Replaces references();
   * an empty vector returns to the per-port ones. False, with nothing changed, when the size is
   * not frequencyCount() x portCount() or a real part is not positive.
   */
  bool setFrequencyReferences(std::vector<std::complex<double>> references);
  /// The per-frequency references, frequency by frequency; empty when they do not change.
  const std::vector<std::complex<double>>& frequencyReferences() const
  {
    return this->FrequencyReferences;
  }
  /// The reference impedance of each port at frequency F, ohms.
  std::vector<std::complex<double>> referencesAt(size_t f) const;

  /// The matrix of kind KIND at frequency F, row-major, converted from S at referencesAt(F): ohms
  /// for Z, siemens for Y, the mixed units of H and G. Entries are non-finite where the kind does
  /// not exist (Z of a series element, Y of a shunt one); empty for H or G of a network that is not
  /// a two-port.
  std::vector<std::complex<double>> parameters(NetworkParameter kind, size_t f) const;

  /**
   * Re-references every scattering matrix to REFERENCES (one per port, ohms, each with a positive
   * real part). False, with nothing changed, when the count is wrong, a reference has no positive
   * resistance or a matrix has no finite form at the new references.
   */
  bool renormalise(const std::vector<std::complex<double>>& references);

  /// Noise parameters (two-ports only; empty when the file holds none).
  const std::vector<NoisePoint>& noise() const { return this->Noise; }
  /// Replaces the noise parameters.
  void setNoise(std::vector<NoisePoint> noise) { this->Noise = std::move(noise); }
  /// The option line's R of the file the noise came from, ohms (default 50); NoisePoint::rn is
  /// already in ohms.
  double noiseReference() const { return this->NoiseReference; }
  /// Sets noiseReference().
  void setNoiseReference(double ohms) { this->NoiseReference = ohms; }

  /// The parameter kind the source held (the data is always stored as S); default S.
  NetworkParameter sourceParameter() const { return this->SourceParameter; }
  /// The number format the source held; default MA.
  NetworkFormat sourceFormat() const { return this->SourceFormat; }
  /// The file format version the source held: 1 or 2 (0 when not read from a file).
  int sourceVersion() const { return this->SourceVersion; }
  /// Records where the data came from (for summaries).
  void setSource(NetworkParameter parameter, NetworkFormat format, int version);

  /**
   * The ports of a mixed-mode network in their order (one per port), or none for single-ended
   * ports. False, with nothing changed, unless MODES has one entry per port, every single-ended
   * port of 1..N appears exactly once (alone, or in one pair with both its differential and its
   * common mode) and N is the port count.
   */
  bool setModes(std::vector<NetworkMode> modes);
  /// The mixed-mode ports (empty for a single-ended network).
  const std::vector<NetworkMode>& modes() const { return this->Modes; }
  /// Label of port I (0-based): "1", "2", ... for single-ended networks; for mixed-mode ones "D1",
  /// "C1" for the modes of the first pair in the mode order, "D2" for the second pair, and "S5"
  /// for single-ended port 5.
  std::string portLabel(int i) const;
  /// Name of entry (I, J) (0-based) of the KIND matrix: "S2_1" for single-ended ports (into port
  /// 2 from port 1), "SD1D2", "SC1D2", "SS5S6" for mixed-mode ones; "A", "B", "C", "D" for ABCD.
  std::string entryName(NetworkParameter kind, int i, int j) const;
  /**
   * The single-ended network of a mixed-mode one: S_se = M^T S_mm M, with M the orthogonal map
   * from single-ended to mode waves (a_d = (a_p - a_n) / sqrt 2, a_c = (a_p + a_n) / sqrt 2).
   * Port p of a pair gets the reference Z with Zd = 2 Z and Zc = Z / 2. False, with OUT unchanged,
   * for a single-ended network or when a pair's mode references are not 2 Z and Z / 2 of one Z
   * (renormalise first).
   */
  bool toSingleEnded(NetworkData& out) const;

private:
  int Ports = 0;
  std::vector<double> Frequencies;
  std::vector<std::complex<double>> SData;
  std::vector<std::complex<double>> References;
  std::vector<std::complex<double>> FrequencyReferences;
  std::vector<NetworkMode> Modes;
  std::vector<NoisePoint> Noise;
  double NoiseReference = 50.0;
  NetworkParameter SourceParameter = NetworkParameter::S;
  NetworkFormat SourceFormat = NetworkFormat::MA;
  int SourceVersion = 0;
};

} // namespace nori

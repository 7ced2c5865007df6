#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace nori
{

/// The parameter kind a network file holds its data in.
enum class NetworkParameter
{
  S, ///< scattering parameters
  Y, ///< admittance parameters (siemens)
  Z, ///< impedance parameters (ohms)
  H, ///< hybrid parameters of a two-port: [V1; I2] = H [I1; V2]
  G  ///< inverse hybrid parameters of a two-port: [I1; V2] = G [V1; I2]
};

/// The number format a network file holds its data in.
enum class NetworkFormat
{
  RI, ///< real and imaginary parts
  MA, ///< magnitude and angle in degrees
  DB  ///< magnitude in dB (20 log10) and angle in degrees
};

/// Letters of a parameter kind ("S", "Y", ...).
NORI_EXPORT const char* parameterName(NetworkParameter parameter);

/// Letters of a number format ("RI", "MA", "DB").
NORI_EXPORT const char* formatName(NetworkFormat format);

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
    /// Effective noise resistance as the file gives it: normalised to noiseReference() ohms.
    double rn;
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
  /// Reference impedance of each port, ohms.
  const std::vector<std::complex<double>>& references() const { return this->References; }

  /// The matrix of kind KIND at frequency F, row-major, converted from S at references(): ohms for
  /// Z, siemens for Y, the mixed units of H and G. Entries are non-finite where the kind does not
  /// exist (Z of a series element, Y of a shunt one); empty for H or G of a network that is not a
  /// two-port.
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
  /// The resistance, in ohms, that NoisePoint::rn is normalised to (the file's option-line R;
  /// default 50).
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

private:
  int Ports = 0;
  std::vector<double> Frequencies;
  std::vector<std::complex<double>> SData;
  std::vector<std::complex<double>> References;
  std::vector<NoisePoint> Noise;
  double NoiseReference = 50.0;
  NetworkParameter SourceParameter = NetworkParameter::S;
  NetworkFormat SourceFormat = NetworkFormat::MA;
  int SourceVersion = 0;
};

} // namespace nori

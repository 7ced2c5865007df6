#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class vtkTable;

namespace nori
{

enum class FileKind;
class PatternMetrics;

/**
 * The far-field patterns a solver's output holds, as one list every host chooses from: each
 * radiation pattern of a NEC-2 output (NecOutputReader, levels in dBi of power gain) or each
 * frequency of an openEMS far-field file (OpenEmsFarFieldReader, levels in dBi of directivity).
 * The kind is the one FileKindDetector tells.
 *
 * Host sequence: read (check the result), then count / label / frequency, find to choose one by
 * frequency, and setMetrics or patternTable for the chosen one.
 */
class NORI_EXPORT SolverPatterns
{
public:
  /// One pattern of the list.
  struct Pattern
  {
    double hertz = 0;                         ///< Its frequency.
    std::string label;                        ///< "300 MHz", or "300 MHz, pattern 2" for a second.
    std::vector<double> theta;                ///< Degrees, ascending.
    std::vector<double> phi;                  ///< Degrees, ascending.
    std::vector<std::complex<double>> eTheta; ///< At [i * phi.size() + j].
    std::vector<std::complex<double>> ePhi;   ///< See eTheta.
    /// The solver's own directivity figure in dBi, when it states one: NEC's peak gain over its
    /// average power gain (averaged over the whole sphere), openEMS's Dmax.
    std::optional<double> statedDirectivityDbi;
    /// Where statedDirectivityDbi comes from ("NEC average power gain", "openEMS Dmax").
    std::string statedBy;
    /// What 10 log10 (|E_theta|^2 + |E_phi|^2) reads as: NEC's "dBi of power gain"; for openEMS
    /// "dBi of directivity" (the field scaled by the sphere integral of its power, or by the
    /// file's Prad for a partial grid), or its raw "dB of |E|^2 in V^2/m^2" when neither exists.
    std::string levels;
  };

  /// Reads PATH, a NEC-2 output or an openEMS far-field file. False, with a one-line reason
  /// naming the file in errorMessage(), for another kind or when its reader refuses it; the
  /// earlier list is kept.
  bool read(const std::string& path);
  /// See read().
  const std::string& errorMessage() const { return this->ErrorMessage; }
  /// True for the file kinds read() takes (FileKind NecOutput and FarField).
  static bool holdsPatterns(FileKind kind);

  /// The patterns in file order.
  const std::vector<Pattern>& patterns() const { return this->Patterns; }
  /// The first pattern at HERTZ (within 1e-6 of it); empty when none is.
  std::optional<size_t> find(double hertz) const;

  /// Gives pattern K's field samples to METRICS (setFieldSamples); false for K out of range or
  /// when METRICS refuses them.
  bool setMetrics(size_t k, PatternMetrics& metrics) const;
  /// Pattern K as a pattern table (column 0 "Theta", one column "Gain=PHI" per phi) of the
  /// linear power |E_theta|^2 + |E_phi|^2, as levels says. TABLE is cleared first.
  void patternTable(size_t k, vtkTable* table) const;
  /// The same table as a comma-separated file, for hosts that draw a pattern file.
  bool writePatternTable(size_t k, const std::string& path, std::string& error) const;

private:
  std::string ErrorMessage;
  std::vector<Pattern> Patterns;
};

} // namespace nori

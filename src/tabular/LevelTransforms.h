#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

class vtkTable;

namespace nori
{

/// The level transforms hosts apply to a table before drawing it, in memory: the dynamic range
/// of a pattern (values far below the peak raised to a floor) and the normalisation to the peak.
/// Column 0 (theta, or the scan key of chart lines) is copied as it is; every further column is
/// a value column. Only finite values make a peak; NaN stays NaN (no sample), and an infinite
/// value is neither a peak nor changed, except that -inf is raised to a floor like any value
/// below it.
class NORI_EXPORT LevelTransforms
{
public:
  /// How values are levels.
  enum class Scale
  {
    Linear,  ///< a power or amplitude: normalised by division
    Decibel, ///< a level in dB (dBi, dBm, dBsm, ...): normalised by subtraction
  };

  /// The scale of values of UNIT, as a result file's header gives it: "dB" followed by nothing,
  /// letters or a bracket ("dB", "dBi", "dBm", "dBsm", "dB(V)"), in any case and trimmed, is
  /// Decibel; anything else, an empty unit included, is Linear.
  static Scale ScaleOfUnit(const std::string& unit);

  /// The largest finite value of the value columns of TABLE; false when there is none.
  static bool Peak(vtkTable* table, double& peak);

  /// OUT becomes a copy of IN (double columns under the same names) with every value below the
  /// floor raised to it: the floor is RANGEDB below the peak, peak * 10^(-RANGEDB / 10) for
  /// Linear (power) values, peak - RANGEDB for Decibel ones. False, with OUT unchanged, when
  /// RANGEDB is not positive, the table has no finite value or a Linear peak is not positive.
  static bool ClampBelowPeak(vtkTable* in, double rangeDb, Scale scale, vtkTable* out);

  /// OUT becomes a copy of IN with every value column normalised to its own peak: the peak
  /// subtracted for Decibel values, divided for Linear ones. SCALES gives the scale of the
  /// columns in turn, repeated across the table (column c has SCALES[(c - 1) % size]), as the
  /// chosen lines of several value columns are laid out. A column without a finite peak, or a
  /// Linear one whose peak is zero, is copied as it is. False, with OUT unchanged, when SCALES
  /// is empty.
  static bool NormaliseColumns(vtkTable* in, const std::vector<Scale>& scales, vtkTable* out);

  /// OUT becomes a copy of IN with every value normalised to the peak of the whole table, by
  /// SCALE. False, with OUT unchanged, when the table has no finite value or a Linear peak is 0.
  static bool NormaliseToPeak(vtkTable* in, Scale scale, vtkTable* out);
};

} // namespace nori

#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace nori
{

/**
 * Reads the printed output of a NEC-2 run (method of moments for wire antennas): for every
 * frequency block, the antenna input parameters of each source and every radiation pattern with
 * its complex far field, and the average power gain where the run asked for it.
 *
 * A pattern is a theta x phi grid in degrees (theta within 0..180; any order in the file, held
 * ascending) with complex E_theta and E_phi scaled so that |E_theta|^2 + |E_phi|^2 is the linear
 * gain NEC's TOTAL column gives. The level comes from the five-digit field columns rather than the
 * 0.01 dB columns: one scale per pattern, fitted in dB to every row above NEC's -999.99 floor, so
 * that power gain, directive gain and normalised gain all read as NEC printed them. Pass theta,
 * phi, eTheta and ePhi to PatternMetrics::setFieldSamples for peak, directivity, cuts and
 * polarisation.
 *
 * Host sequence: setFileName, update (check the result), then frequencies(). On failure
 * errorMessage() is one line "FILE:LINE: reason" and the earlier result is kept. The file is read
 * line by line; a line longer than any NEC-2 line is refused rather than held.
 */
class NORI_EXPORT NecOutputReader
{
public:
  /// One row of ANTENNA INPUT PARAMETERS: a voltage source on a segment.
  struct Source
  {
    int tag = 0;                     ///< Tag number of the wire.
    int segment = 0;                 ///< Segment number of the source.
    std::complex<double> voltage;    ///< Volts.
    std::complex<double> current;    ///< Amperes.
    std::complex<double> impedance;  ///< Input impedance, ohms.
    std::complex<double> admittance; ///< Input admittance, siemens.
    double power = 0;                ///< Input power, watts.
  };

  /// Polarisation sense as NEC prints it; None where the field is below NEC's floor.
  enum Sense
  {
    None,
    Linear,
    Right,
    Left
  };

  /// One RADIATION PATTERNS table.
  struct Pattern
  {
    /// Grid in degrees, ascending; the samples below are at [i * phi.size() + j] for
    /// (theta[i], phi[j]).
    std::vector<double> theta;
    /// See theta. A phi = 360 column is kept as printed.
    std::vector<double> phi;
    /// Complex far field scaled to the linear gain (see the class comment).
    std::vector<std::complex<double>> eTheta;
    /// See eTheta.
    std::vector<std::complex<double>> ePhi;
    /// The printed columns, same layout: TOTAL in dB, and the two component gains in dB
    /// (vertical and horizontal, or major and minor axis when majorMinor).
    std::vector<double> totalDb;
    /// See totalDb.
    std::vector<double> firstDb;
    /// See totalDb.
    std::vector<double> secondDb;
    /// True when the component gains are MAJOR / MINOR, false for VERTC / HORIZ.
    bool majorMinor = false;
    /// NEC's axial ratio (minor over major axis, 0 for linear) and tilt in degrees.
    std::vector<double> axialRatio;
    /// See axialRatio.
    std::vector<double> tiltDeg;
    /// NEC's SENSE column.
    std::vector<Sense> sense;
    /// The AVERAGE POWER GAIN line after the table, when printed, and the solid angle it was
    /// averaged over in steradians.
    std::optional<double> averageGain;
    /// See averageGain.
    std::optional<double> averagingSolidAngle;
    /// 1-based line of the table's heading.
    long line = 0;
  };

  /// One FREQUENCY block.
  struct Frequency
  {
    double hertz = 0;              ///< The frequency of the block.
    std::vector<Source> sources;   ///< Input parameters, one per source (empty when not printed).
    std::vector<Pattern> patterns; ///< Radiation patterns in the order printed.
    long line = 0;                 ///< 1-based line of the block's heading.
  };

  NecOutputReader();
  ~NecOutputReader();
  /// Not copyable: copy frequencies() instead.
  NecOutputReader(const NecOutputReader&) = delete;
  /// Not copyable.
  NecOutputReader& operator=(const NecOutputReader&) = delete;

  /// The file update() reads.
  void setFileName(const std::string& fileName);
  /// The file set by setFileName().
  const std::string& fileName() const { return this->FileName; }

  /// Reads the file. False on any error, with the earlier result kept.
  bool update();
  /// Reads SIZE bytes at DATA as the content of a file called NAME (used in messages). Same
  /// result and errors as update().
  bool readBuffer(const char* data, size_t size, const std::string& name);

  /// "FILE:LINE: reason" of the last failure ("FILE: reason" without a line); empty after a
  /// success.
  const std::string& errorMessage() const { return this->ErrorMessage; }

  /// The frequency blocks of the last successful read, in file order.
  const std::vector<Frequency>& frequencies() const { return this->Frequencies; }

private:
  bool read(std::istream& in, const std::string& name);

  std::string FileName;
  std::string ErrorMessage;
  std::vector<Frequency> Frequencies;
};

} // namespace nori

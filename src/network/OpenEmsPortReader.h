#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <complex>
#include <string>
#include <vector>

namespace nori
{

/**
 * Reads the voltage and current openEMS records at a port (port_ut_N and port_it_N: '%' heading
 * lines, then time in seconds and value, tab-separated; the current sampled half a step later,
 * as its own time column says) and turns them into the port's one-port network over a band: the
 * spectra U(f) and I(f) by Fourier sums over each file's own times, the input impedance
 * Z = U / I, and S11 against a real reference.
 *
 * The band is where the excitation put power into the port: by default the frequencies where the
 * incident wave (U + R I) / 2 is within 20 dB of its strongest, sampled at 201 points; setBand
 * chooses it instead.
 *
 * Host sequence: setFileName (either of the two files; the other is found beside it),
 * setReference / setBand (optional), update (check the result), network(). A failure leaves one
 * line "FILE:LINE: reason" (or "FILE: reason") in errorMessage() and the earlier result in place.
 */
class NORI_EXPORT OpenEmsPortReader
{
public:
  OpenEmsPortReader();
  ~OpenEmsPortReader();
  /// Not copyable: copy network() instead.
  OpenEmsPortReader(const OpenEmsPortReader&) = delete;
  /// Not copyable.
  OpenEmsPortReader& operator=(const OpenEmsPortReader&) = delete;

  /// port_ut_N or port_it_N; the other file of the pair is the same name with ut and it swapped.
  void setFileName(const std::string& fileName);
  /// The file set by setFileName().
  const std::string& fileName() const { return this->FileName; }
  /// Reference resistance of S11 in ohms; default 50. Takes effect at the next update.
  void setReference(double ohms) { this->Reference = ohms; }
  /// The reference set by setReference().
  double reference() const { return this->Reference; }
  /// COUNT frequencies from START to STOP hertz (COUNT >= 1, START <= STOP); a COUNT of 0 (the
  /// default) takes the band from the excitation. Takes effect at the next update.
  void setBand(double start, double stop, int count);

  /// Reads both files. False on any error, with the earlier result kept.
  bool update();
  /// Reads the two files' contents from memory, named VOLTAGENAME and CURRENTNAME in messages.
  bool readBuffers(const std::string& voltage, const std::string& voltageName,
    const std::string& current, const std::string& currentName);

  /// One line naming the file (and the line) of the last failure; empty after a success.
  const std::string& errorMessage() const { return this->ErrorMessage; }
  /// The port's one-port network of the last successful read.
  const NetworkData& network() const { return this->Network; }
  /// The input impedance at each of network()'s frequencies, ohms.
  const std::vector<std::complex<double>>& impedances() const { return this->Impedances; }
  /// The time samples of the last successful read: seconds and volts.
  const std::vector<double>& voltageTimes() const { return this->VoltageTimes; }
  /// See voltageTimes.
  const std::vector<double>& voltages() const { return this->Voltages; }
  /// Seconds and amperes.
  const std::vector<double>& currentTimes() const { return this->CurrentTimes; }
  /// See currentTimes.
  const std::vector<double>& currents() const { return this->Currents; }

  /// The file holding the other signal of the port of FILENAME (port_ut_N and port_it_N swapped);
  /// empty when the name is neither.
  static std::string partnerFile(const std::string& fileName);

private:
  std::string FileName;
  double Reference = 50.0;
  double BandStart = 0;
  double BandStop = 0;
  int BandCount = 0;
  std::string ErrorMessage;
  NetworkData Network;
  std::vector<std::complex<double>> Impedances;
  std::vector<double> VoltageTimes;
  std::vector<double> Voltages;
  std::vector<double> CurrentTimes;
  std::vector<double> Currents;
};

} // namespace nori

#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nori
{

/**
 * Reads the far-field file openEMS writes from its near-field to far-field transform (HDF5):
 * the theta x phi grid of /Mesh, and for every frequency of the /nf2ff Frequency attribute the
 * complex E_theta and E_phi and the radiated power density P_rad, with the Dmax and Prad
 * attributes openEMS states beside them.
 *
 * The samples are held at [i * phi().size() + j] for (theta()[i], phi()[j]), in degrees (the file
 * stores radians, each array [phi][theta]); pass theta, phi, eTheta and ePhi to
 * PatternMetrics::setFieldSamples, or P_rad to setSamples. A file with one phi is a cut: a
 * pattern on a partial grid.
 *
 * Host sequence: setFileName, update (check the result), then the accessors. Every declared
 * shape and type is checked against the file before anything is read; a failure leaves one line
 * "FILE: reason" in errorMessage() and the earlier result in place.
 */
class NORI_EXPORT OpenEmsFarFieldReader
{
public:
  /// The far field at one frequency.
  struct Frequency
  {
    double hertz = 0;                         ///< The frequency.
    std::vector<std::complex<double>> eTheta; ///< Complex E_theta, V/m at the file's radius.
    std::vector<std::complex<double>> ePhi;   ///< Complex E_phi.
    std::vector<double> radiatedPower;        ///< P_rad, W/m^2 at the file's radius.
    std::optional<double> dmax;               ///< The file's Dmax (linear), when stated.
    std::optional<double> prad;               ///< The file's Prad in watts, when stated.
  };

  OpenEmsFarFieldReader();
  ~OpenEmsFarFieldReader();
  /// Not copyable: copy the results instead.
  OpenEmsFarFieldReader(const OpenEmsFarFieldReader&) = delete;
  /// Not copyable.
  OpenEmsFarFieldReader& operator=(const OpenEmsFarFieldReader&) = delete;

  /// The file update() reads.
  void setFileName(const std::string& fileName);
  /// The file set by setFileName().
  const std::string& fileName() const { return this->FileName; }

  /// Reads the file. False on any error, with the earlier result kept.
  bool update();
  /// Reads SIZE bytes at DATA as the content of a file called NAME (used in messages). Same
  /// result and errors as update().
  bool readBuffer(const char* data, size_t size, const std::string& name);

  /// "FILE: reason" of the last failure; empty after a success.
  const std::string& errorMessage() const { return this->ErrorMessage; }

  /// Theta of the grid in degrees, ascending as the file holds it, rounded to 1e-4 degree (the
  /// file's float32 radians hold no more).
  const std::vector<double>& theta() const { return this->Theta; }
  /// Phi of the grid in degrees.
  const std::vector<double>& phi() const { return this->Phi; }
  /// The radius of the far-field sphere in metres.
  double radius() const { return this->Radius; }
  /// One entry per frequency, in the file's order.
  const std::vector<Frequency>& frequencies() const { return this->Frequencies; }

private:
  struct Result;
  bool conclude(bool ok, Result& result, const std::string& error);

  std::string FileName;
  std::string ErrorMessage;
  std::vector<double> Theta;
  std::vector<double> Phi;
  double Radius = 0;
  std::vector<Frequency> Frequencies;
};

} // namespace nori

#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

namespace nori
{

// Static helpers shared by the header readers and the data providers: splitting and trimming
// header text, and turning polar and spherical coordinates in degrees into rectangular ones.
class NORI_EXPORT CommonFunction
{
public:
  // The class holds no state: construction, copies and assignments do nothing.
  CommonFunction() = default;
  // Copies nothing.
  CommonFunction(const CommonFunction&) = default;
  // Assigns nothing.
  CommonFunction& operator=(const CommonFunction&) { return *this; }
  // Assigns nothing.
  CommonFunction& operator=(CommonFunction&&) noexcept { return *this; }

  // Splits STR at every occurrence of DELIMITER (matched as a whole). Fields are not trimmed;
  // empty fields are kept. An empty STR leaves FIELDS untouched; an empty DELIMITER gives STR
  // as the only field.
  static void Stringsplit(
    const std::string& str, const std::string& delimiter, std::vector<std::string>& fields);

  // STR without leading and trailing space characters (0x20 only; tabs and new lines stay).
  static std::string trim(const std::string& str);

  // ANGLE in degrees, counter-clockwise from the positive x axis.
  static void PolarToRectangularCoorSys(double angle, double radius, double& x, double& y);

  // THETA from the positive z axis, PHI in the x-y plane from the positive x axis, in degrees.
  static void SphereToRectangularCoorSys(
    double theta, double phi, double radius, double& x, double& y, double& z);
};

} // namespace nori

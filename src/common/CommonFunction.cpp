#include "CommonFunction.h"

// Each of these module headers carries VTK's auto-initialisation: including them here registers
// the OpenGL2, context OpenGL2, FreeType and interaction-style overrides when the library loads,
// whichever classes a host uses.
#include <vtkRenderingContext2DModule.h>
#include <vtkRenderingCoreModule.h>

#include <cmath>

namespace nori
{
namespace
{
constexpr double degreesToRadians = 0.017453292519943295;
}

void CommonFunction::Stringsplit(
  const std::string& str, const std::string& delimiter, std::vector<std::string>& fields)
{
  if (str.empty())
  {
    return;
  }
  fields.clear();
  if (delimiter.empty())
  {
    // Outside the splitting contract; one field keeps callers that index field 0 safe.
    fields.push_back(str);
    return;
  }
  // Scanning with an offset gives the same fields as repeatedly cutting the front of a working
  // copy of STR + DELIMITER, without the quadratic copying.
  const std::string rest = str + delimiter;
  std::string::size_type start = 0;
  std::string::size_type found = rest.find(delimiter, start);
  while (found != std::string::npos)
  {
    fields.emplace_back(rest, start, found - start);
    start = found + delimiter.size();
    found = rest.find(delimiter, start);
  }
}

std::string CommonFunction::trim(const std::string& str)
{
  std::string copy = str;
  if (copy.empty())
  {
    return copy;
  }
  const std::string::size_type first = copy.find_first_not_of(' ');
  if (first == std::string::npos)
  {
    return std::string();
  }
  const std::string::size_type last = copy.find_last_not_of(' ');
  return copy.substr(first, last - first + 1);
}

void CommonFunction::PolarToRectangularCoorSys(double angle, double radius, double& x, double& y)
{
  const double a = angle * degreesToRadians;
  x = std::cos(a) * radius;
  y = std::sin(a) * radius;
}

void CommonFunction::SphereToRectangularCoorSys(
  double theta, double phi, double radius, double& x, double& y, double& z)
{
  const double t = theta * degreesToRadians;
  const double p = phi * degreesToRadians;
  const double s = std::sin(t) * radius;
  x = std::cos(p) * s;
  y = std::sin(p) * s;
  z = std::cos(t) * radius;
}

} // namespace nori

#pragma once

// Pattern tables written by the tests: the text the pattern readers take.

#include <functional>
#include <sstream>
#include <string>

namespace nori::test
{

// A pattern table on a grid STEP degrees apart: a "Theta,Phi=0,...,Phi=360" header, then one row
// per theta from 0 to 180 with value(theta, phi) for every phi (degrees).
inline std::string patternTableText(int step, const std::function<double(int, int)>& value)
{
  std::ostringstream text;
  text << "Theta";
  for (int p = 0; p <= 360; p += step)
  {
    text << ",Phi=" << p;
  }
  text << "\n";
  for (int t = 0; t <= 180; t += step)
  {
    text << t;
    for (int p = 0; p <= 360; p += step)
    {
      text << "," << value(t, p);
    }
    text << "\n";
  }
  return text.str();
}

} // namespace nori::test

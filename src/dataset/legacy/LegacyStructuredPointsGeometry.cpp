/*
 * Reads the dimensions, origin and spacing of image data and computes from them what other dataset
 * types read from the file: the point count and the box the points span. The lines may come in any
 * order, so this waits for Done. Only DIMENSIONS is required; without the other lines the origin
 * is 0 and the spacing 1 on each axis.
 */
#include "LegacyStructuredPointsGeometry.h"

#include "LegacyCursor.h"
#include "LegacyValueTypes.h"

#include <algorithm>
#include <cmath>

namespace nori
{

LegacyStructuredPointsGeometry::LegacyStructuredPointsGeometry(
  LegacyArrayReader& reader, std::size_t scanStart)
  : LegacyStructuredGeometry(
      reader, "structured_points", scanStart, { "structured-points", false, "point_data" })
{
}

bool LegacyStructuredPointsGeometry::Section(
  const std::string& key, const std::string&, std::size_t at, bool& known)
{
  if (key == "dimensions")
  {
    return this->DimensionsSection(at);
  }
  if (key == "origin")
  {
    return this->Vector(this->HaveOrigin, this->Origin, "ORIGIN");
  }
  // Both keywords share one flag, so a file that has both fails as having a second SPACING line.
  if (key == "spacing" || key == "aspect_ratio")
  {
    return this->Vector(this->HaveSpacing, this->Spacing, "SPACING");
  }
  known = false;
  return false;
}

// Three finite numbers, as VTK's reader extracts them into doubles.
bool LegacyStructuredPointsGeometry::Vector(
  bool& seen, double values[3], const std::string& section)
{
  if (seen)
  {
    return this->At.Fail("second " + section + " line");
  }
  seen = true;
  for (int i = 0; i < 3; ++i)
  {
    std::string word;
    if (!this->At.Expect(word, "a value of " + section))
    {
      return false;
    }
    if (!LegacyValueTypes::ParseReal(word, false, values[i]))
    {
      return this->At.Fail(section + ": '" + word.substr(0, 40) + "' is not a finite number");
    }
  }
  return true;
}

bool LegacyStructuredPointsGeometry::Done()
{
  if (!this->HaveDimensions())
  {
    return this->At.Fail("structured points without DIMENSIONS");
  }
  long long points = 0;
  // Dimensions are within int range, but the product of three can still overflow 64 bits.
  if (__builtin_mul_overflow(this->Dims[0], this->Dims[1], &points) ||
      __builtin_mul_overflow(points, this->Dims[2], &points))
  {
    return this->At.Fail("DIMENSIONS overflow the point count");
  }
  double low[3];
  double high[3];
  for (int i = 0; i < 3; ++i)
  {
    // Low above high marks an axis with no points, which BoxFits skips; it stays so when the
    // dimension is 0.
    low[i] = 1.0;
    high[i] = 0.0;
    if (this->Dims[i] > 0)
    {
      // The last point on the axis: origin 1, spacing 0.5 and 5 points end at 1 + 4 * 0.5 = 3.
      const double end =
        this->Origin[i] + static_cast<double>(this->Dims[i] - 1) * this->Spacing[i];
      if (!std::isfinite(end))
      {
        return this->At.Fail("ORIGIN and SPACING put points beyond the range of a double");
      }
      // Spacing may be negative, which puts the last point below the origin: origin 0, spacing -2
      // and 4 points run from -6 to 0.
      low[i] = std::min(this->Origin[i], end);
      high[i] = std::max(this->Origin[i], end);
    }
  }
  if (!this->BoxFits(low, high))
  {
    return false;
  }
  this->NumPoints = points;
  this->StructuredCells(this->Dims);
  return true;
}

} // namespace nori

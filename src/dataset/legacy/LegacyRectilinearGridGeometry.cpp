/*
 * Checks that a rectilinear grid has dimensions and a coordinate array of matching length for each
 * axis, then derives its point and cell counts. The sections may come in any order, so each array
 * only records its length and value range when read, and Done compares them with the dimensions.
 */
#include "LegacyRectilinearGridGeometry.h"

#include "LegacyArrayReader.h"
#include "LegacyCursor.h"

#include <limits>

namespace nori
{
namespace
{

// Indexed by axis, in the same order as Dims, Counts, Low and High.
const char* const CoordinateSections[] = { "X_COORDINATES", "Y_COORDINATES", "Z_COORDINATES" };

} // namespace

LegacyRectilinearGridGeometry::LegacyRectilinearGridGeometry(
  LegacyArrayReader& reader, std::size_t scanStart)
  : LegacyStructuredGeometry(
      reader, "rectilinear_grid", scanStart, { "rectilinear-grid", false, nullptr })
{
}

bool LegacyRectilinearGridGeometry::Section(
  const std::string& key, const std::string&, std::size_t at, bool& known)
{
  if (key == "dimensions")
  {
    return this->DimensionsSection(at);
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    // Picks the axis letter by index, so axis 1 gives "y_coordinates".
    if (key == "xyz"[axis] + std::string("_coordinates"))
    {
      return this->Coordinates(axis);
    }
  }
  known = false;
  return false;
}

bool LegacyRectilinearGridGeometry::Coordinates(int axis)
{
  const std::string section = CoordinateSections[axis];
  // Counts starts at -1, so even an array of zero values counts as seen.
  if (this->Counts[axis] >= 0)
  {
    return this->At.Fail("second " + section + " section");
  }
  long long n = 0;
  if (!this->At.Count(n, "the number of " + section))
  {
    return false;
  }
  // VTK reads the count through an int.
  if (n > std::numeric_limits<int>::max())
  {
    return this->At.Fail(section + ": count too large");
  }
  const LegacyValueType* type = this->Reader.Type(section);
  if (!type || !this->Reader.Values(*type, n, 1, section, LegacyArrayReader::Use::Coordinates))
  {
    return false;
  }
  this->Counts[axis] = n;
  // Kept per axis, since the box can be judged only once all three arrays are there.
  this->Reader.CoordinateRange(0, this->Low[axis], this->High[axis]);
  return true;
}

bool LegacyRectilinearGridGeometry::Done()
{
  if (!this->HaveDimensions())
  {
    return this->At.Fail("rectilinear grid without DIMENSIONS");
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    // An axis that was not read still holds -1 and is reported as missing. Dimensions 3 4 5 need 3
    // x, 4 y and 5 z values.
    if (this->Counts[axis] != this->Dims[axis])
    {
      return this->At.Fail(
        std::string(CoordinateSections[axis]) +
        (this->Counts[axis] < 0 ? " missing"
                                : " has " + std::to_string(this->Counts[axis]) + " values") +
        " where DIMENSIONS give " + std::to_string(this->Dims[axis]));
    }
  }
  // VTK's reader multiplies the dimensions in an int.
  int points = 0;
  // Dimensions 50000 50000 1 give 2500000000, which a 64-bit product would hold but an int does
  // not, so they fail here.
  if (__builtin_mul_overflow(
        static_cast<int>(this->Dims[0]), static_cast<int>(this->Dims[1]), &points) ||
      __builtin_mul_overflow(points, static_cast<int>(this->Dims[2]), &points))
  {
    return this->At.Fail("DIMENSIONS overflow the point count VTK's reader computes");
  }
  if (!this->BoxFits(this->Low, this->High))
  {
    return false;
  }
  this->NumPoints = points;
  this->StructuredCells(this->Dims);
  return true;
}

} // namespace nori

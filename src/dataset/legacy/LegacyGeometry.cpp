/*
 * Drives the reading of a dataset's geometry: one loop takes keyword after keyword, handles FIELD
 * blocks itself, hands the rest to the subclass's Section and finally lets Done judge the sections
 * together. The remaining methods are steps that subclasses call from those two hooks. They share
 * the cursor, which moves on through the file, and the point and cell counts.
 */
#include "LegacyGeometry.h"

#include "LegacyArrayReader.h"
#include "LegacyCursor.h"
#include "LegacyFieldSection.h"
#include "LegacyValueTypes.h"

#include <vtkStructuredData.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nori
{

LegacyGeometry::LegacyGeometry(LegacyArrayReader& reader, std::string typeName)
  : Reader(reader)
  , At(reader.Cursor())
  , TypeName(std::move(typeName))
{
}

long long LegacyGeometry::Points() const
{
  // Hides the -1 that ReadPoints needs to tell a missing section from one with zero points.
  return std::max(this->NumPoints, 0LL);
}

bool LegacyGeometry::Read(std::string& attributes)
{
  attributes.clear();
  std::string word;
  while (this->At.Word(word))
  {
    const std::string key = LegacyValueTypes::Lower(word);
    bool known = true;
    bool ok = false;
    if (key == "field")
    {
      ok = LegacyFieldSection::Read(this->Reader, -1, "FIELD");
    }
    else if (key == "point_data" || key == "cell_data")
    {
      attributes = key;
      return this->Done();
    }
    else
    {
      ok = this->Section(key, word, this->At.ErrorPos, known);
    }
    // Tested before the result: a subclass returns false for a foreign keyword without setting an
    // error, so the other order would fail with no message.
    if (!known)
    {
      return this->At.Fail("unexpected keyword '" + word.substr(0, 40) + "' in " + this->TypeName);
    }
    if (!ok)
    {
      return false;
    }
  }
  return this->Done();
}

bool LegacyGeometry::ReadPoints()
{
  // An empty section counts as read too: NumPoints is then 0, and another POINTS fails.
  if (this->NumPoints >= 0)
  {
    return this->At.Fail("second POINTS section");
  }
  long long n = 0;
  if (!this->At.Count(n, "the number of points"))
  {
    return false;
  }
  const LegacyValueType* type = this->Reader.Type("POINTS");
  if (!type || !this->Reader.Values(*type, n, 3, "POINTS", LegacyArrayReader::Use::Coordinates))
  {
    return false;
  }
  double low[3];
  double high[3];
  for (int i = 0; i < 3; ++i)
  {
    this->Reader.CoordinateRange(i, low[i], high[i]);
  }
  if (!this->BoxFits(low, high))
  {
    return false;
  }
  this->NumPoints = n;
  return true;
}

bool LegacyGeometry::ReadDimensions(long long dims[3])
{
  for (int i = 0; i < 3; ++i)
  {
    if (!this->At.Count(dims[i], "a dimension"))
    {
      return false;
    }
    // Keeps the casts to int in StructuredCells exact.
    if (dims[i] > std::numeric_limits<int>::max())
    {
      return this->At.Fail("dimension too large");
    }
  }
  return true;
}

bool LegacyGeometry::DimensionsMatch(const long long dims[3], long long points)
{
  long long product = 0;
  // Each multiplication is checked, since three dimensions in the int range can exceed 64 bits and
  // a wrapped product could equal the point count by chance.
  if (__builtin_mul_overflow(dims[0], dims[1], &product) ||
      __builtin_mul_overflow(product, dims[2], &product) || product != points)
  {
    return this->At.Fail("DIMENSIONS " + std::to_string(dims[0]) + " " + std::to_string(dims[1]) +
                         " " + std::to_string(dims[2]) + " do not match the " +
                         std::to_string(points) + " points");
  }
  return true;
}

bool LegacyGeometry::BoxFits(const double low[3], const double high[3])
{
  double squares = 0.0;
  for (int i = 0; i < 3; ++i)
  {
    // An empty axis adds nothing. Sides of 3, 4 and 0 give 25 and pass; a side of 1e200 is finite
    // itself, but its square is infinite and fails.
    if (low[i] <= high[i])
    {
      const double side = high[i] - low[i];
      squares += side * side;
    }
  }
  // The cutters' search structures and the camera work from the diagonal: an infinite one
  // crashes vtkPlaneCutter.
  return std::isfinite(squares) ||
         this->At.Fail("the " + this->TypeName + "'s points span more than VTK can measure");
}

void LegacyGeometry::StructuredCells(const long long dims[3])
{
  // Extents hold the first and last point index per axis: dimensions 3 4 5 become 0..2, 0..3,
  // 0..4, which is 2 * 3 * 4 = 24 cells.
  int extent[6] = { 0, static_cast<int>(dims[0]) - 1, 0, static_cast<int>(dims[1]) - 1, 0,
    static_cast<int>(dims[2]) - 1 };
  this->NumCells = vtkStructuredData::GetNumberOfCells(extent);
}

} // namespace nori

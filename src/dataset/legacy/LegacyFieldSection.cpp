/*
 * Walks through a FIELD block: a name and an array count, then for each array its name, component
 * count, tuple count, type and values. Read keeps no state of its own and moves the reader's
 * cursor, stopping at the first failure.
 */
#include "LegacyFieldSection.h"

#include "LegacyArrayReader.h"
#include "LegacyCursor.h"

#include <limits>

namespace nori
{

bool LegacyFieldSection::Read(
  LegacyArrayReader& reader, long long tuples, const std::string& section)
{
  LegacyCursor& at = reader.Cursor();
  std::string name;
  long long arrays = 0;
  if (!at.Expect(name, "the " + section + " name") ||
      !at.Count(arrays, "the array count of " + section))
  {
    return false;
  }
  // VTK allocates the array list before reading it.
  if (arrays > static_cast<long long>(at.Size - at.Pos))
  {
    // Each array needs at least one byte for its name, so 500 arrays cannot come from 100
    // remaining bytes.
    return at.Fail(section + ": " + std::to_string(arrays) + " arrays cannot fit the file");
  }
  if (arrays > std::numeric_limits<int>::max())
  {
    return at.Fail(section + ": VTK reads the array count as an int");
  }
  for (long long i = 0; i < arrays; ++i)
  {
    if (!at.Expect(name, "the name of array " + std::to_string(i) + " of " + section))
    {
      return false;
    }
    if (name == "NULL_ARRAY")
    {
      // This name stands alone, with no counts, type or values after it, yet uses up one of the
      // declared arrays.
      continue;
    }
    const std::string array = section + " array '" + name.substr(0, 40) + "'";
    long long components = 0;
    long long count = 0;
    if (!at.Count(components, "the component count of " + array) ||
        !at.Count(count, "the tuple count of " + array))
    {
      return false;
    }
    // A negative TUPLES accepts any tuple count.
    if (tuples >= 0 && count != tuples)
    {
      return at.Fail(array + ": " + std::to_string(count) + " tuples where " +
                     std::to_string(tuples) + " are needed");
    }
    const LegacyValueType* type = reader.Type(array);
    if (!type || !reader.Values(*type, count, components, array))
    {
      return false;
    }
  }
  return true;
}

} // namespace nori

#include "LegacyMetaData.h"

#include "LegacyCursor.h"
#include "LegacyValueTypes.h"

#include <vtkInformationDoubleKey.h>
#include <vtkInformationIdTypeKey.h>
#include <vtkInformationIntegerKey.h>
#include <vtkInformationKeyLookup.h>
#include <vtkInformationStringKey.h>
#include <vtkInformationUnsignedLongKey.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace nori
{

using Types = LegacyValueTypes;

// The optional METADATA block after an array: lines up to an empty line. VTK's reader first
// drops the blank lines after the data, skipping only spaces and carriage returns in a window
// of 256 bytes, and takes the block for metadata only when its line starts with "METADATA";
// anything else, a "METADATA" after a space included, is left for the next keyword.
bool LegacyMetaData::Read(LegacyCursor& file, long long components, const std::string& section)
{
  constexpr std::size_t MaxWord = LegacyCursor::MaxWord;
  const char* d = file.Data;
  std::size_t at = file.Pos;
  while (true)
  {
    const std::size_t window = std::min(file.Size - at, MaxWord + 1);
    std::size_t i = 0;
    while (i < window && (d[at + i] == ' ' || d[at + i] == '\r'))
    {
      ++i;
    }
    if (i < window && d[at + i] == '\n')
    {
      at += i + 1;
      continue;
    }
    if (i == window && window == MaxWord + 1)
    {
      // The window never moves without a new line in it.
      file.ErrorPos = at;
      return file.Fail(
        section + ": 256 blanks without a new line after the data make VTK's reader hang");
    }
    break;
  }
  if (file.Size - at < 8 || Types::Lower(std::string(d + at, 8)) != "metadata")
  {
    return true;
  }
  file.Pos = at;
  std::string line;
  if (!file.Line(line, "METADATA"))
  {
    return false;
  }
  while (true)
  {
    if (file.Pos >= file.Size)
    {
      return true;
    }
    if (!file.Line(line, section + " METADATA"))
    {
      return false;
    }
    // VTK reads the line into a C string: a zero byte ends it.
    line.resize(std::min(line.size(), line.find('\0')));
    const std::string key = Types::Lower(line);
    if (line.empty())
    {
      return true;
    }
    if (key.rfind("component_names", 0) == 0)
    {
      for (long long i = 0; i < components; ++i)
      {
        if (!file.Line(line, section + " component name"))
        {
          return false;
        }
      }
    }
    else if (key.rfind("information", 0) == 0)
    {
      // The count as VTK's reader takes it.
      int keys = 0;
      if (std::sscanf(key.c_str(), "information %d", &keys) != 1 || keys < 0)
      {
        return file.Fail(section + ": bad INFORMATION count");
      }
      for (int i = 0; i < keys; ++i)
      {
        if (!InformationKey(file, section))
        {
          return false;
        }
      }
    }
    else
    {
      return file.Fail(section + ": unexpected METADATA line '" + line.substr(0, 40) + "'");
    }
  }
}

// One NAME line and one DATA line. How many lines VTK's reader takes for a key depends on the
// key being registered in the process and on its type and data; out of step, it reads on into
// the file and crashes. Only keys it reads exactly two lines for pass.
bool LegacyMetaData::InformationKey(LegacyCursor& file, const std::string& section)
{
  std::string line;
  if (!file.Line(line, section + " information key"))
  {
    return false;
  }
  line.resize(std::min(line.size(), line.find('\0')));
  char name[256] = {};
  char location[256] = {};
  if (line.compare(0, 5, "NAME ") != 0 ||
      std::sscanf(line.c_str(), "NAME %255s LOCATION %255s", name, location) != 2)
  {
    return file.Fail(section + ": bad INFORMATION key line '" + line.substr(0, 40) + "'");
  }
  vtkInformationKey* key = vtkInformationKeyLookup::Find(name, location);
  if (!key)
  {
    return file.Fail(section + ": unknown INFORMATION key " + location + "::" + name);
  }
  if (!file.Line(line, section + " information data"))
  {
    return false;
  }
  line.resize(std::min(line.size(), line.find('\0')));
  std::istringstream words(line);
  std::string data;
  std::string value;
  words >> data >> value;
  if (data != "DATA" || value.empty())
  {
    return file.Fail(section + ": bad INFORMATION data for " + location + "::" + name);
  }
  bool ok = true;
  long long number = 0;
  if (vtkInformationIntegerKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::Int(), number);
  }
  else if (vtkInformationIdTypeKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::Int64(), number);
  }
  else if (vtkInformationUnsignedLongKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::UnsignedLong(), number);
  }
  else if (vtkInformationDoubleKey::SafeDownCast(key))
  {
    ok = Types::ParseReal(value, false);
  }
  else if (!vtkInformationStringKey::SafeDownCast(key))
  {
    return file.Fail(section + ": INFORMATION key " + location + "::" + name +
                     " is of a type that is not supported");
  }
  return ok || file.Fail(section + ": bad INFORMATION data for " + location + "::" + name);
}

} // namespace nori

/*
 * Reads the opening of a legacy file in its fixed order: version line, title, encoding word, then
 * DATASET with its type, or FIELD. On the way it stores the major version and the encoding in the
 * cursor. The first step that fails ends the read.
 */
#include "LegacyHeader.h"

#include "LegacyCursor.h"
#include "LegacyValueTypes.h"

#include <cstdio>
#include <cstring>

namespace nori
{

bool LegacyHeader::StartsWithVersion(const char* data, std::size_t size)
{
  const std::size_t length = std::strlen(VersionPrefix);
  // The size is compared first, so memcmp does not read past the end of data shorter than the
  // prefix; a null pointer simply does not match.
  return data && size >= length && std::memcmp(data, VersionPrefix, length) == 0;
}

bool LegacyHeader::Read(LegacyCursor& at, std::string& type)
{
  std::string line;
  if (at.Size == 0)
  {
    at.Error = "file is empty";
    return false;
  }
  if (!at.Line(line, "version"))
  {
    return false;
  }
  const std::string prefix = VersionPrefix;
  if (!StartsWithVersion(line.data(), line.size()))
  {
    // The cursor is already past the line, so the error is placed at the start of the file by
    // hand.
    at.ErrorPos = 0;
    return at.Fail("not a legacy VTK file: the first line must start with '" + prefix + "'");
  }
  int major = 0;
  int minor = 0;
  char dot = 0;
  const std::string version = line.substr(prefix.size());
  // A rest of " 5.1" scans as 5, '.' and 1 and passes; "5.2", "6.0" and "5,1" fail. Text after the
  // minor number is ignored.
  if (std::sscanf(version.c_str(), " %d%c%d", &major, &dot, &minor) != 3 || dot != '.' ||
      major < 1 || major > 5 || (major == 5 && minor > 1) || minor < 0)
  {
    at.ErrorPos = 0;
    return at.Fail("unsupported file version '" + version + "'");
  }
  at.Major = major;
  if (!at.Line(line, "title"))
  {
    return false;
  }
  std::string word;
  if (!at.Expect(word, "ASCII or BINARY"))
  {
    return false;
  }
  const std::string mode = LegacyValueTypes::Lower(word);
  if (mode != "ascii" && mode != "binary")
  {
    return at.Fail("expected ASCII or BINARY, found '" + word + "'");
  }
  at.Binary = mode == "binary";
  if (!at.Expect(word, "DATASET"))
  {
    return false;
  }
  // A file of field data alone has its FIELD block where a dataset file has DATASET.
  if (LegacyValueTypes::Lower(word) == "field")
  {
    type.clear();
    return true;
  }
  if (LegacyValueTypes::Lower(word) != "dataset")
  {
    return at.Fail("expected DATASET, found '" + word + "'");
  }
  if (!at.Expect(word, "the dataset type"))
  {
    return false;
  }
  type = word;
  return true;
}

} // namespace nori

/*
 * Follows the search a VTK reader would make through the raw bytes and refuses the file when that
 * search would settle on something other than the real DIMENSIONS keyword. Run splits the words
 * itself, passes "field" words to LegacyFieldSection, and compares offsets with dimensionsAt. The
 * caller's Pos stays where it was; a failure changes its error members.
 */
#include "LegacyExtentScan.h"

#include "LegacyArrayReader.h"
#include "LegacyCursor.h"
#include "LegacyFieldSection.h"
#include "LegacyValueTypes.h"

#include <cctype>
#include <cstring>
#include <string>

namespace nori
{
namespace
{

// WORD fit for a message: bytes of binary data shown as '?'.
std::string printable(std::string_view word)
{
  std::string text(word.substr(0, 40));
  for (char& c : text)
  {
    // isprint is undefined for negative values, which a plain char may hold, hence the cast.
    if (!std::isprint(static_cast<unsigned char>(c)))
    {
      c = '?';
    }
  }
  return text;
}

} // namespace

bool LegacyExtentScan::StartsWith(std::string_view word, const char* prefix)
{
  const std::size_t length = std::strlen(prefix);
  if (word.size() < length)
  {
    return false;
  }
  // Only WORD is folded to lower case, so a capital in PREFIX would not match.
  for (std::size_t i = 0; i < length; ++i)
  {
    const char c =
      word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
    if (c != prefix[i])
    {
      return false;
    }
  }
  return true;
}

bool LegacyExtentScan::Run(
  LegacyCursor& file, std::size_t start, std::size_t dimensionsAt, const Options& options)
{
  const std::string reader = std::string("VTK's ") + options.reader + " reader";
  const char* d = file.Data;
  std::size_t pos = start;
  bool extentRead = false;
  while (true)
  {
    while (pos < file.Size && LegacyValueTypes::IsSpace(d[pos]))
    {
      ++pos;
    }
    if (pos >= file.Size)
    {
      break;
    }
    const std::size_t wordStart = pos;
    // A run of 300 characters gives a word of 255 and then one of 45, and both are tested.
    while (pos < file.Size && pos - wordStart < LegacyCursor::MaxWord &&
           !LegacyValueTypes::IsSpace(d[pos]))
    {
      ++pos;
    }
    const std::string_view word(d + wordStart, pos - wordStart);
    if (options.readsFields && StartsWith(word, "field"))
    {
      // A second cursor reads the block, so the caller's position is untouched. The -1 lifts the
      // tuple count rule, as no geometry count applies here.
      LegacyCursor block(file.Data, file.Size);
      block.Binary = file.Binary;
      block.Major = file.Major;
      block.Pos = pos;
      LegacyArrayReader blockReader(block);
      if (!LegacyFieldSection::Read(blockReader, -1, "FIELD"))
      {
        file.ErrorPos = wordStart;
        return file.Fail(reader + " takes the word '" + printable(word) +
                         "' for the start of a FIELD block and would crash on what follows");
      }
      // Resumes after the block, so names and values inside it are not tested as words.
      pos = block.Pos;
      continue;
    }
    if (!extentRead && (StartsWith(word, "dimensions") || StartsWith(word, "extent")))
    {
      if (wordStart != dimensionsAt)
      {
        file.ErrorPos = wordStart;
        return file.Fail(
          reader + " takes the word '" + printable(word) + "' for the grid's DIMENSIONS");
      }
      extentRead = true;
    }
    if (options.stopPrefix && StartsWith(word, options.stopPrefix))
    {
      break;
    }
  }
  // Reached when, for example, a FIELD block swallowed the real keyword or the stop word came
  // before it.
  if (dimensionsAt != std::string::npos && !extentRead)
  {
    file.ErrorPos = dimensionsAt;
    return file.Fail(
      reader + " misses the DIMENSIONS keyword while it looks for the grid's extent");
  }
  return true;
}

} // namespace nori

/*
 * Consumes the attribute part of a legacy file word by word, through the cursor that the array
 * reader hands out. Read loops over the sections and holds each tuple count against the geometry,
 * Attribute picks the layout a keyword calls for, and Scalars deals with the longer SCALARS
 * header. Each step leaves the cursor just past what it took, so the calls must follow file order.
 * False from a step ends the reading.
 */
#include "LegacyAttributeSections.h"

#include "LegacyArrayReader.h"
#include "LegacyCursor.h"
#include "LegacyFieldSection.h"
#include "LegacyValueTypes.h"

namespace nori
{

using Types = LegacyValueTypes;

LegacyAttributeSections::LegacyAttributeSections(
  LegacyArrayReader& reader, long long points, long long cells)
  : Reader(reader)
  , Points(points)
  , Cells(cells)
{
}

// KEY is taken by value because the inner loop overwrites it with each keyword, and the outer loop
// then reads it to tell which section begins.
bool LegacyAttributeSections::Read(std::string key)
{
  LegacyCursor& at = this->Reader.Cursor();
  while (true)
  {
    const bool pointData = key == "point_data";
    const std::string section = pointData ? "POINT_DATA" : "CELL_DATA";
    long long n = 0;
    if (!at.Count(n, "the tuple count of " + section))
    {
      return false;
    }
    const long long wanted = pointData ? this->Points : this->Cells;
    // With 8 points, "POINT_DATA 9" is refused here even if no attribute follows. Past this test n
    // is the geometry's own count and sizes the attributes below.
    if (n != wanted)
    {
      return at.Fail(section + " " + std::to_string(n) + " does not match the " +
                     std::to_string(wanted) + (pointData ? " points" : " cells"));
    }
    std::string word;
    while (true)
    {
      // Word rather than Expect: the file may end after any complete attribute, so running out of
      // words is success.
      if (!at.Word(word))
      {
        return true;
      }
      key = Types::Lower(word);
      if (key == "point_data" || key == "cell_data")
      {
        // The section keyword is already consumed, so the outer loop goes straight to the count
        // after it.
        break;
      }
      if (!this->Attribute(key, word, n))
      {
        return false;
      }
    }
  }
}

bool LegacyAttributeSections::Attribute(
  const std::string& key, const std::string& word, long long n)
{
  LegacyCursor& at = this->Reader.Cursor();
  std::string name;
  if (key == "field")
  {
    return LegacyFieldSection::Read(this->Reader, n, "FIELD");
  }
  if (key == "lookup_table")
  {
    long long size = 0;
    if (!at.Expect(name, "the LOOKUP_TABLE name") || !at.Count(size, "the LOOKUP_TABLE size"))
    {
      return false;
    }
    // The table has its own length, so n plays no part: "LOOKUP_TABLE t 256" asks for 256 tuples
    // of 4 values, bytes in a binary file and floats in an ASCII one.
    const LegacyValueType& type = at.Binary ? Types::UnsignedChar() : Types::Float();
    return this->Reader.Values(type, size, 4, "LOOKUP_TABLE");
  }
  if (key == "color_scalars")
  {
    long long components = 0;
    if (!at.Expect(name, "the COLOR_SCALARS name") ||
        !at.Count(components, "the COLOR_SCALARS component count"))
    {
      return false;
    }
    const LegacyValueType& type = at.Binary ? Types::UnsignedChar() : Types::Float();
    return this->Reader.Values(type, n, components, "COLOR_SCALARS");
  }
  if (key == "scalars")
  {
    return this->Scalars(n);
  }
  long long components = 0;
  // Word sets no length limit, so the keyword is cut to keep messages short.
  const std::string section = word.substr(0, 40);
  if (key == "vectors" || key == "normals")
  {
    components = 3;
  }
  else if (key == "tensors")
  {
    components = 9;
  }
  else if (key == "tensors6")
  {
    components = 6;
  }
  else if (key == "global_ids" || key == "pedigree_ids" || key == "edge_flags")
  {
    components = 1;
  }
  else if (key == "texture_coordinates")
  {
    if (!at.Expect(name, "the TEXTURE_COORDINATES name") ||
        !at.Count(components, "the TEXTURE_COORDINATES dimension"))
    {
      return false;
    }
    if (components < 1 || components > 3)
    {
      return at.Fail("TEXTURE_COORDINATES dimension must be 1, 2 or 3");
    }
    const LegacyValueType* type = this->Reader.Type(section);
    return type && this->Numeric(*type, section) &&
           this->Reader.Values(*type, n, components, section);
  }
  else
  {
    return at.Fail("unexpected keyword '" + section + "' in attribute data");
  }
  if (!at.Expect(name, "the " + section + " name"))
  {
    return false;
  }
  const LegacyValueType* type = this->Reader.Type(section);
  // Pedigree ids are the one attribute VTK keeps as any array.
  return type && (key == "pedigree_ids" || this->Numeric(*type, section)) &&
         this->Reader.Values(*type, n, components, section);
}

// VTK's attribute readers take only numeric arrays; they read a string array in full, cannot
// use it and leak it.
bool LegacyAttributeSections::Numeric(const LegacyValueType& type, const std::string& section)
{
  // Fail returns false, so a string type records the message and yields false in one expression.
  return type.kind != LegacyValueKind::String ||
         this->Reader.Cursor().Fail(section + ": data type '" + type.name +
                                    "' is not numeric, and VTK cannot use it as an attribute");
}

bool LegacyAttributeSections::Scalars(long long n)
{
  LegacyCursor& at = this->Reader.Cursor();
  std::string name;
  if (!at.Expect(name, "the SCALARS name"))
  {
    return false;
  }
  const LegacyValueType* type = this->Reader.Type("SCALARS");
  if (!type)
  {
    return false;
  }
  if (!this->Numeric(*type, "SCALARS"))
  {
    return false;
  }
  std::string word;
  if (!at.Expect(word, "LOOKUP_TABLE of SCALARS"))
  {
    return false;
  }
  // The component count is optional. "SCALARS s float 3" sets 3 and needs LOOKUP_TABLE next;
  // without a number, the word just read must be LOOKUP_TABLE itself and the count stays 1.
  long long components = 1;
  if (Types::Lower(word) != "lookup_table")
  {
    if (!Types::ParseInteger(word, Types::Int(), components) || components < 1 || components > 4)
    {
      return at.Fail("SCALARS: number of components '" + word.substr(0, 40) + "' must be 1 to 4");
    }
    if (!at.Keyword("LOOKUP_TABLE", "SCALARS"))
    {
      return false;
    }
  }
  // The name is read just to bring the cursor to the values; it is not matched against any table.
  if (!at.Expect(word, "the lookup table name of SCALARS"))
  {
    return false;
  }
  return this->Reader.Values(*type, n, components, "SCALARS");
}

} // namespace nori

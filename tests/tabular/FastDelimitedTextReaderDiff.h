/*
 * Turns two VTK tables into a verdict that a test can print: an empty string for a match,
 * otherwise the first place where they part. tableDifference walks both tables in step and settles
 * the name, array class and size of a column before reading its values, since the value loops rely
 * on those checks. Column names and string values pass through quoted, which keeps control bytes
 * and broken UTF-8 legible in a failure message. No state is kept between calls.
 */
#pragma once

// Cell-by-cell comparison of two tables, shared by the differential test and the fuzz target.

#include <vtkAbstractArray.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace nori::test
{

inline std::string quoted(const std::string& text)
{
  std::ostringstream out;
  out << '"';
  // As unsigned char, bytes from 0x80 up stay positive; a negative value would make hex[c >> 4]
  // read before the digits.
  for (unsigned char c : text)
  {
    // Quotes and backslashes are escaped too, so the text reads back without doubt: a quote
    // becomes \x22, and byte 0xEF becomes \xef through hex[14] and hex[15].
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
    {
      const char* hex = "0123456789abcdef";
      out << "\\x" << hex[c >> 4] << hex[c & 15];
    }
    else
    {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

// Empty when the tables have the same columns (count, order, names, array classes, component and
// tuple counts) and the same values (doubles bit for bit, any NaN equal to any NaN); otherwise a
// description of the first difference.
inline std::string tableDifference(vtkTable* expected, vtkTable* actual)
{
  std::ostringstream out;
  if (!expected || !actual)
  {
    return expected == actual ? std::string() : std::string("one table is null");
  }
  if (expected->GetNumberOfColumns() != actual->GetNumberOfColumns())
  {
    out << "column count " << expected->GetNumberOfColumns() << " vs "
        << actual->GetNumberOfColumns();
    return out.str();
  }
  for (vtkIdType c = 0; c < expected->GetNumberOfColumns(); ++c)
  {
    vtkAbstractArray* e = expected->GetColumn(c);
    vtkAbstractArray* a = actual->GetColumn(c);
    const std::string en = e->GetName() ? e->GetName() : "(null)";
    const std::string an = a->GetName() ? a->GetName() : "(null)";
    out << "column " << c << " " << quoted(en) << ": ";
    if (en != an)
    {
      out << "name " << quoted(en) << " vs " << quoted(an);
      return out.str();
    }
    // With the same class on both sides, a downcast that works for e below works for a as well, so
    // the results for a go without a null check.
    if (std::strcmp(e->GetClassName(), a->GetClassName()) != 0)
    {
      out << "type " << e->GetClassName() << " vs " << a->GetClassName();
      return out.str();
    }
    if (e->GetNumberOfComponents() != a->GetNumberOfComponents() ||
        e->GetNumberOfTuples() != a->GetNumberOfTuples())
    {
      out << "size " << e->GetNumberOfTuples() << "x" << e->GetNumberOfComponents() << " vs "
          << a->GetNumberOfTuples() << "x" << a->GetNumberOfComponents();
      return out.str();
    }
    const vtkIdType values = e->GetNumberOfValues();
    if (auto* es = vtkStringArray::SafeDownCast(e))
    {
      auto* as = vtkStringArray::SafeDownCast(a);
      for (vtkIdType i = 0; i < values; ++i)
      {
        if (es->GetValue(i) != as->GetValue(i))
        {
          out << "row " << i << " " << quoted(es->GetValue(i)) << " vs " << quoted(as->GetValue(i));
          return out.str();
        }
      }
    }
    else if (auto* ei = vtkIntArray::SafeDownCast(e))
    {
      auto* ai = vtkIntArray::SafeDownCast(a);
      for (vtkIdType i = 0; i < values; ++i)
      {
        if (ei->GetValue(i) != ai->GetValue(i))
        {
          out << "row " << i << " " << ei->GetValue(i) << " vs " << ai->GetValue(i);
          return out.str();
        }
      }
    }
    else if (auto* ed = vtkDoubleArray::SafeDownCast(e))
    {
      auto* ad = vtkDoubleArray::SafeDownCast(a);
      for (vtkIdType i = 0; i < values; ++i)
      {
        const double x = ed->GetValue(i);
        const double y = ad->GetValue(i);
        // memcmp tells 0.0 from -0.0, which == would call equal, while NaNs with different
        // payloads still count as the same.
        const bool same = (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
        if (!same)
        {
          // Seventeen significant digits keep doubles that differ in the last bit apart in the
          // message.
          out.precision(17);
          out << "row " << i << " " << x << " vs " << y;
          return out.str();
        }
      }
    }
    else
    {
      // Arrays the fast parse never builds (pedigree ids, Unicode strings of the VTK reader's own
      // paths): compared through their variants.
      for (vtkIdType i = 0; i < values; ++i)
      {
        const std::string x = e->GetVariantValue(i).ToString();
        const std::string y = a->GetVariantValue(i).ToString();
        if (x != y)
        {
          out << "row " << i << " " << quoted(x) << " vs " << quoted(y);
          return out.str();
        }
      }
    }
    // The column matched, so its prefix is dropped; otherwise a later difference would be reported
    // behind the names of all columns before it.
    out.str(std::string());
  }
  return std::string();
}

} // namespace nori::test

/*
 * Turns a request made of names and values into column positions and key values of one file.
 * Select does the work in order: scanned keys, held keys, the values of every key not scanned,
 * then value columns, with FindColumn matching names and SameValue matching numbers. Later steps
 * rely on the scanned keys being settled first. Results gather in locals and reach the members
 * only once everything has resolved; a refusal goes through Fail, which changes the error text
 * alone.
 */
#include "ResultLineSelection.h"

#include "MessageText.h"
#include "TextFileParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nori
{
namespace
{
std::string joinNames(const QList<QString>& names)
{
  std::vector<std::string> items;
  for (const QString& name : names)
  {
    items.push_back(name.toStdString());
  }
  return MessageText::List(items);
}

std::string joinNumbers(const QList<double>& values)
{
  return MessageText::NumberList(std::vector<double>(values.begin(), values.end()));
}

std::string number(double value)
{
  return MessageText::Number(value);
}
} // namespace

// Names are tried before positions, so a column titled "2" wins over the column at position 2.
// Among equal names the first is returned.
int ResultLineSelection::FindColumn(const QList<QString>& names, const std::string& name)
{
  const QString wanted = QString::fromStdString(name).trimmed();
  for (int k = 0; k < names.size(); ++k)
  {
    if (names[k].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
    {
      return k;
    }
  }
  const std::string text = wanted.toStdString();
  char* end = nullptr;
  const long position = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number, so "2x" is no position. strtol reads empty text as 0 with
  // nothing left over, hence the separate test for it.
  if (!text.empty() && end == text.c_str() + text.size() && position >= 0 &&
      position < names.size())
  {
    return static_cast<int>(position);
  }
  return -1;
}

bool ResultLineSelection::SameValue(double a, double b)
{
  // The tolerance scales with the larger magnitude but never drops below 1e-9: around 1e9 values
  // up to 1 apart match, and near zero values up to 1e-9 apart. NaN matches nothing.
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

bool ResultLineSelection::Fail(const std::string& reason)
{
  this->Error = reason;
  return false;
}

bool ResultLineSelection::SelectFrom(
  TextFileParser& parser, const Request& request, const std::string& source)
{
  return this->Select(parser.getEachColNameOfKey(), parser.getEachColDataOfKey(),
    parser.getEachColNameOfValue(), request, source);
}

bool ResultLineSelection::Select(const QList<QString>& keys, const QList<QList<double>>& keyValues,
  const QList<QString>& values, const Request& request, const std::string& source)
{
  this->Error.clear();
  // Equal sizes here are what make keyValues[k] valid for every key position below.
  if (keys.isEmpty() || values.isEmpty() || keyValues.size() != keys.size())
  {
    return this->Fail(source + " has " + std::to_string(keys.size()) + " key and " +
                      std::to_string(values.size()) +
                      " value columns; lines need at least one "
                      "of each");
  }

  std::vector<int> scanned;
  for (const std::string& name : request.ScanKeys)
  {
    const int k = FindColumn(keys, name);
    if (k < 0)
    {
      return this->Fail(
        "no key column \"" + name + "\" in " + source + "; key columns: " + joinNames(keys));
    }
    scanned.push_back(k);
  }
  if (scanned.empty())
  {
    int most = 0;
    for (int k = 1; k < keys.size(); ++k)
    {
      // Strictly greater, so the earliest key wins a tie: sizes 1, 37, 37 select position 1.
      most = keyValues[k].size() > keyValues[most].size() ? k : most;
    }
    scanned.push_back(most);
  }

  // Every held key must be a key of the file that is not scanned.
  std::vector<int> heldKey;
  // heldKey[h] stays parallel to request.Holds[h]; the value lookup below pairs them by index.
  for (const auto& hold : request.Holds)
  {
    const int k = FindColumn(keys, hold.first);
    if (k < 0)
    {
      return this->Fail("no key column \"" + hold.first + "\" to hold in " + source +
                        "; key columns: " + joinNames(keys));
    }
    // This covers the default scan as well: with no scan keys asked, holding the key that has the
    // most values is refused.
    if (std::find(scanned.begin(), scanned.end(), k) != scanned.end())
    {
      return this->Fail("key column " + keys[k].toStdString() + " is scanned; it cannot be held");
    }
    heldKey.push_back(k);
  }

  QList<QList<double>> held;
  QList<QList<double>> perKey;
  for (int k = 0; k < keys.size(); ++k)
  {
    if (std::find(scanned.begin(), scanned.end(), k) != scanned.end())
    {
      // The empty entry keeps perKey aligned with key positions, while held skips the key.
      // Scanning the first of three keys gives two entries in held and three in perKey.
      perKey.append(QList<double>());
      continue;
    }
    const QList<double>& present = keyValues[k];
    QList<double> wanted;
    bool named = false;
    for (size_t h = 0; h < heldKey.size(); ++h)
    {
      if (heldKey[h] != k)
      {
        continue;
      }
      // Set even when the hold lists no values, so such a key does not fall back to its first
      // value but ends in the refusal below.
      named = true;
      for (double v : request.Holds[h].second)
      {
        const auto at =
          std::find_if(present.begin(), present.end(), [v](double p) { return SameValue(p, v); });
        if (at == present.end())
        {
          return this->Fail("key column " + keys[k].toStdString() + " has no value " + number(v) +
                            "; its values: " + joinNumbers(present));
        }
        // The file's own number is kept, not the requested one, which may differ within the
        // tolerance. A key held twice collects the values of both holds.
        wanted.append(*at);
      }
    }
    if (!named && present.size() > 1 && request.Unheld == UnheldKey::Refuse)
    {
      return this->Fail("key column " + keys[k].toStdString() + " has several values (" +
                        joinNumbers(present) + "); hold it at one");
    }
    if (!named && !present.isEmpty())
    {
      wanted.append(present.front());
    }
    if (wanted.isEmpty())
    {
      return this->Fail("key column " + keys[k].toStdString() + " has no values");
    }
    held.append(wanted);
    perKey.append(wanted);
  }

  QList<int> chosen;
  for (const std::string& name : request.Values)
  {
    const int v = FindColumn(values, name);
    if (v < 0)
    {
      return this->Fail(
        "no value column \"" + name + "\" in " + source + "; value columns: " + joinNames(values));
    }
    chosen.append(v);
  }
  if (chosen.isEmpty())
  {
    // Position 0 exists, since empty value columns were refused at the start.
    chosen.append(0);
  }

  // No step can fail from here on, so the four members always describe the same request.
  this->Scanned = scanned;
  this->HeldValues = held;
  this->HeldPerKey = perKey;
  this->ValueColumns = chosen;
  return true;
}

} // namespace nori

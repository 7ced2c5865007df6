#pragma once

#include "noriExport.h"

#include <QList>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace nori
{

class TextFileParser;

/// The one reading of which lines of a result file a host wants: the key columns that vary along
/// a line (the scan key of a chart; theta and phi of a pattern), the values at which every other
/// key is held, and the value columns drawn. The render scenes, the viewer's result view and the
/// pattern metrics all select through it, so a name means the same column and a refusal reads
/// the same everywhere.
///
/// Names are matched trimmed and case-insensitively, and a column may also be named by its
/// position (from 0). A named key or value column that the file does not have, a held value the
/// key does not take and a held key that is also scanned are errors. A key neither scanned nor
/// held takes its first value, or, with UnheldKey::Refuse, is an error when it takes several.
///
/// Host sequence: Select with the parser's columns (or SelectFrom with a parser that has read its
/// file); when it returns true, ScanKeys, Held (for TextFileParser::setOtherKeyParameter) and
/// Values. When it returns false, errorMessage gives one line and the earlier selection is kept.
class NORI_EXPORT ResultLineSelection
{
public:
  /// What a key that is neither scanned nor held means.
  enum class UnheldKey
  {
    FirstValue, ///< its first value
    Refuse      ///< an error when the key takes several values (a single value is taken)
  };

  /// What a host asks for.
  struct Request
  {
    /// The keys that vary along the selection; empty: the one key with the most values.
    std::vector<std::string> ScanKeys;
    /// Held keys, each with the values it is held at (at least one).
    std::vector<std::pair<std::string, std::vector<double>>> Holds;
    /// The value columns; empty: the first one.
    std::vector<std::string> Values;
    /// See UnheldKey. Default FirstValue.
    UnheldKey Unheld = UnheldKey::FirstValue;
  };

  /// Resolves REQUEST against a file's KEYS (with the distinct values KEYVALUES of each, in file
  /// order) and VALUES columns. SOURCE, the file's name, is named in the messages.
  bool Select(const QList<QString>& keys, const QList<QList<double>>& keyValues,
    const QList<QString>& values, const Request& request, const std::string& source);
  /// Select with the columns of PARSER, which has read its file.
  bool SelectFrom(TextFileParser& parser, const Request& request, const std::string& source);

  /// The scanned keys by position, in the order asked (one for a default scan).
  const std::vector<int>& ScanKeys() const { return this->Scanned; }
  /// For every key that is not scanned, in key order, the values it is held at.
  const QList<QList<double>>& Held() const { return this->HeldValues; }
  /// The same per key position, empty for a scanned key.
  const QList<QList<double>>& HeldByKey() const { return this->HeldPerKey; }
  /// The chosen value columns by position, in the order asked.
  const QList<int>& Values() const { return this->ValueColumns; }

  /// The reason of the last refusal; empty after a success.
  const std::string& errorMessage() const { return this->Error; }

  /// Position of the column NAME among NAMES as selections match it; -1 when there is none.
  static int FindColumn(const QList<QString>& names, const std::string& name);
  /// Whether two key values are the same value of a file (equal to 1e-9 relative).
  static bool SameValue(double a, double b);

private:
  bool Fail(const std::string& reason);

  std::vector<int> Scanned;
  QList<QList<double>> HeldValues;
  QList<QList<double>> HeldPerKey;
  QList<int> ValueColumns;
  std::string Error;
};

} // namespace nori

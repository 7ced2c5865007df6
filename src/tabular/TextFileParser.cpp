/*
 * Loads a comma-separated sweep whose headers mark each column as key or value, and cuts curves
 * out of it as table columns or point lists. Update runs three steps in order: read the file into
 * the reader's table, split the headers into names and units, then map each row's full key to its
 * values. Curve requests come after it: one key column is scanned while the others are held at
 * given values, and each full key is looked up in valueMatrix by exact double equality. A refused
 * request appends its reason to errorMessage and returns.
 */
#include "TextFileParser.h"

#include "TitleRule.h"

#include "CommonFunction.h"
#include "FastDelimitedTextReader.h"

#include <QDebug>
#include <QSet>
#include <QTime>

#include <vtkAOSDataArrayTemplate.h>
#include <vtkDataArray.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace nori
{
namespace
{
// Trims the raw bytes first, then decodes them as UTF-8, so names and units with non-ASCII
// characters survive.
QString trimmedUtf8(const std::string& text)
{
  return QString::fromStdString(CommonFunction::trim(text));
}

// Reads one column of the table as doubles. Numeric columns are read straight from their typed
// storage; anything else (string columns, short or multi-component columns) goes through
// vtkTable::GetValue and vtkVariant::ToDouble, which decide what counts as a number.
class ColumnReader
{
public:
  // Picks the access path once per column, so read() needs no cast per row. The stored pointers
  // lead into the array's own memory: the table must outlive the reader and must not be resized
  // while it is in use.
  ColumnReader(vtkTable* table, vtkIdType column)
    : Table(table)
    , Column(column)
  {
    vtkAbstractArray* array = table->GetColumn(column);
    // Returning here leaves Tuples at 0, which sends every row of this column through the variant
    // path.
    if (!array || array->GetNumberOfComponents() != 1)
    {
      return;
    }
    if (auto* ints = vtkArrayDownCast<vtkAOSDataArrayTemplate<int>>(array))
    {
      this->Ints = ints->GetPointer(0);
    }
    else if (auto* doubles = vtkArrayDownCast<vtkAOSDataArrayTemplate<double>>(array))
    {
      this->Doubles = doubles->GetPointer(0);
    }
    else
    {
      // Covers the other numeric array types; a string array gives null here and stays on the
      // variant path.
      this->Data = vtkArrayDownCast<vtkDataArray>(array);
    }
    if (this->Ints || this->Doubles || this->Data)
    {
      this->Tuples = array->GetNumberOfTuples();
    }
  }

  // True when every one of ROWS rows is read straight from typed storage.
  bool direct(vtkIdType rows) const { return this->Tuples >= rows; }

  // Returns false when the cell is not a number; VALUE is overwritten even then, so callers must
  // test the result first.
  bool read(vtkIdType row, double& value) const
  {
    if (row < this->Tuples)
    {
      if (this->Ints)
      {
        value = this->Ints[row];
        return true;
      }
      if (this->Doubles)
      {
        value = this->Doubles[row];
        return true;
      }
      // Data cannot be null here: Tuples is above 0 only when one of the three pointers was set,
      // and the other two were tested above.
      value = this->Data->GetComponent(row, 0);
      return true;
    }
    bool valid = false;
    value = this->Table->GetValue(row, this->Column).ToDouble(&valid);
    return valid;
  }

private:
  vtkTable* Table;
  vtkIdType Column;
  const int* Ints = nullptr;
  const double* Doubles = nullptr;
  vtkDataArray* Data = nullptr;
  // Rows below this count are read from typed storage; 0 means none are.
  vtkIdType Tuples = 0;
};

// The distinct values of one key column in first-appearance order. Sweep files repeat a value for
// many rows in a row, so the last value is checked before the hash set.
class DistinctValues
{
public:
  // Appends to the caller's list through a reference, so that list must stay at the same address
  // for the lifetime of this object.
  explicit DistinctValues(QList<double>& values)
    : Values(values)
  {
  }

  void add(double value)
  {
    if (this->HasLast && value == this->Last)
    {
      return;
    }
    // The size before and after the insert tells whether the value was new, which saves a separate
    // lookup. For 0, 0, 10, 0 the list becomes 0, 10: the second 0 stops at the Last check, the
    // final one at the set.
    const int before = this->Seen.size();
    this->Seen.insert(value);
    if (this->Seen.size() != before)
    {
      this->Values.append(value);
    }
    this->Last = value;
    this->HasLast = true;
  }

private:
  QList<double>& Values;
  QSet<double> Seen;
  double Last = 0.0;
  bool HasLast = false;
};

// Inserting millions of keys into a hash far larger than the caches waits, per row, on two loads
// from memory: the bucket slot and the first node of its chain. Both are known rows ahead (the
// hash of a key depends only on the row's numbers and the hash's seed), so they are prefetched
// a few rows early. Only this hint looks at the QHashData layout, and only after checking it
// against the public view of the hash; the inserts themselves go through QHash, so a wrong
// guess could cost speed, never change the matrix.
class BucketPrefetcher
{
public:
  using Matrix = QHash<QList<double>, QList<double>>;

  // MATRIX must already have its buckets reserved, and must not be detached while the prefetcher
  // lives, because Data is a plain copy of its internal pointer. If a check fails, Data stays null
  // and ahead() does nothing.
  BucketPrefetcher(
    const Matrix& matrix, const std::vector<ColumnReader>& keyReaders, vtkIdType rows)
    : KeyReaders(keyReaders)
    , Key(keyReaders.size())
  {
    this->Ring.fill(NoBucket);
    // Keys read through variants cost far more than the misses saved.
    for (const ColumnReader& reader : keyReaders)
    {
      if (!reader.direct(rows))
      {
        return;
      }
    }
    static_assert(sizeof(Matrix) == sizeof(QHashData*), "QHash is one pointer to its data");
    QHashData* data = nullptr;
    // Copying the bytes reads the hash's single pointer without a cast between unrelated types.
    std::memcpy(&data, &matrix, sizeof data);
    // Bucket count and size must both agree with the public view before the pointer is believed.
    if (data && matrix.capacity() > 0 && data->numBuckets == matrix.capacity() &&
        data->size == matrix.size())
    {
      this->Data = data;
    }
  }

  // Called once per row R before row R is inserted.
  void ahead(vtkIdType row, vtkIdType rows)
  {
    if (!this->Data)
    {
      return;
    }
    const vtkIdType first = row + SlotDistance;
    uint& slot = this->Ring[static_cast<std::size_t>(first) % RingSize];
    // Clears what an earlier row left in this ring slot. Near the end of the table, where FIRST is
    // past the last row, the slot stays at NoBucket and no stale bucket is used.
    slot = NoBucket;
    if (first < rows && this->bucketOf(first, slot))
    {
      __builtin_prefetch(&this->Data->buckets[slot]);
    }
    // The slot of this row was prefetched rows ago; now its first node can be.
    const uint second = this->Ring[static_cast<std::size_t>(row + NodeDistance) % RingSize];
    // Unlike a prefetch, reading buckets[second] is a real load, so the index is checked against
    // the current bucket count first. During the first 8 rows the ring still holds NoBucket here,
    // since rows 8 to 15 were never hashed ahead.
    if (second != NoBucket && second < static_cast<uint>(this->Data->numBuckets))
    {
      __builtin_prefetch(this->Data->buckets[second]);
    }
  }

private:
  // At row 100 the bucket of row 116 is computed and stored at ring index 116 % 32 = 20; at row
  // 108 the lookup for 108 + 8 finds it at the same index. The ring must hold more entries than
  // the 8 rows between the two steps, or a bucket would be overwritten before its use.
  static constexpr vtkIdType SlotDistance = 16;
  static constexpr vtkIdType NodeDistance = 8;
  static constexpr std::size_t RingSize = 32;
  static constexpr uint NoBucket = std::numeric_limits<uint>::max();

  // Leaves BUCKET untouched on failure, so the caller's NoBucket remains in the ring.
  bool bucketOf(vtkIdType row, uint& bucket)
  {
    for (std::size_t k = 0; k < this->Key.size(); ++k)
    {
      if (!this->KeyReaders[k].read(row, this->Key[k]))
      {
        return false;
      }
    }
    // The hash QHash computes for a QList<double> key: qHash(QList) is qHashRange over it.
    const double* begin = this->Key.data();
    const uint hash = qHashRange(begin, begin + this->Key.size(), this->Data->seed);
    bucket = hash % static_cast<uint>(this->Data->numBuckets);
    return true;
  }

  const std::vector<ColumnReader>& KeyReaders;
  // Scratch space reused for each row, which avoids an allocation per hash.
  std::vector<double> Key;
  QHashData* Data = nullptr;
  std::array<uint, RingSize> Ring;
};

// 100 gives 20 and 0.5 gives about -3.01; 0 gives minus infinity and a negative value NaN.
double log10Scale(double value)
{
  return 10.0 * std::log10(value);
}
} // namespace

// The scan index starts at -1, which checkChosenRequest refuses, so setScanParameterIndex must be
// called before curves are requested.
TextFileParser::TextFileParser(QObject* parent)
  : QObject(parent)
  , originalTable(nullptr)
  , textReader(vtkDelimitedTextReader::New())
  , keyColumnCount(0)
  , valueColumnCount(0)
  , logTheData(false)
  , normalizeTheData(false)
  , logFactory(10.0)
  , scanParameterIndex(-1)
{
}

// Only the reader is released. The table is the reader's output and is borrowed, so deleting it
// here would drop a reference this class does not hold.
TextFileParser::~TextFileParser()
{
  this->originalTable = nullptr;
  this->textReader->Delete();
}

void TextFileParser::SetFileName(const QString& name)
{
  this->fileName = name;
}

QString TextFileParser::GetFileName()
{
  return this->fileName;
}

// Stops at the first failing step. When the file cannot be found, the results of an earlier Update
// stay in place and errorMessage gets no new text, because the old data is cleared only in
// parseTitleName.
bool TextFileParser::Update()
{
  qDebug() << "post dll read file begin" << QTime::currentTime();
  if (!this->readFile())
  {
    return false;
  }
  qDebug() << "post dll read file end" << QTime::currentTime();
  if (!this->parseTitleName())
  {
    return false;
  }
  return this->generateValueMatrix();
}

// The parser keeps ownership. Settings made on the reader from outside can be overwritten, since
// readFile sets the header, delimiter and numeric detection options again on each Update.
vtkDelimitedTextReader* TextFileParser::getTextReader()
{
  return this->textReader;
}

// Null until a read has succeeded; afterwards it points at the reader's output, which the next
// Update refills.
vtkTable* TextFileParser::getOriginalTable()
{
  return this->originalTable;
}

QList<QString> TextFileParser::getEachColNameOfKey()
{
  return this->eachColNameOfKey;
}

QList<QString> TextFileParser::getEachColUnitOfKey()
{
  return this->eachColUnitOfKey;
}

QList<QString> TextFileParser::getEachColNameOfValue()
{
  return this->eachColNameOfValue;
}

QList<QString> TextFileParser::getEachColUnitOfValue()
{
  return this->eachColUnitOfValue;
}

// One list per key column with its distinct values in order of first appearance, so its lists can
// differ in length, unlike those of getEachColDataOfValue, which hold one entry per row.
QList<QList<double>> TextFileParser::getEachColDataOfKey()
{
  return this->eachColDataOfKey;
}

QList<QList<double>> TextFileParser::getEachColDataOfValue()
{
  return this->eachColDataOfValue;
}

// The returned hash shares its data with the parser until one side changes, so the call is cheap
// and a later Update does not alter the caller's copy.
QHash<QList<double>, QList<double>> TextFileParser::getValueMatrix()
{
  return this->valueMatrix;
}

QString TextFileParser::getErrorMessage() const
{
  return this->errorMessage;
}

// Counts key columns only, from 0. The index is checked when curves are requested, not here, so it
// may be set before the file is read.
void TextFileParser::setScanParameterIndex(int index)
{
  this->scanParameterIndex = index;
}

int TextFileParser::getScanParameterIndex()
{
  return this->scanParameterIndex;
}

// One list per key column except the scanned one, in column order. With three key columns and scan
// index 1, list 0 belongs to column 0 and list 1 to column 2. The values must equal those in the
// file exactly, or the lookup finds no row.
void TextFileParser::setOtherKeyParameter(const QList<QList<double>>& parameters)
{
  this->otherKeyParameter = parameters;
}

QList<QList<double>> TextFileParser::getOtherKeyParameter()
{
  return this->otherKeyParameter;
}

void TextFileParser::SetLogTheData(bool log)
{
  this->logTheData = log;
}

bool TextFileParser::GetLogTheData()
{
  return this->logTheData;
}

void TextFileParser::SetNormalizeTheData(bool normalize)
{
  this->normalizeTheData = normalize;
}

bool TextFileParser::GetNormalizeTheData()
{
  return this->normalizeTheData;
}

void TextFileParser::SetLogFactory(double factor)
{
  this->logFactory = factor;
}

double TextFileParser::GetLogFactory()
{
  return this->logFactory;
}

bool TextFileParser::readFile()
{
  const std::string path = this->fileName.toStdString();
  // The second argument asks for a regular file, so a directory is refused too.
  if (!vtksys::SystemTools::FileExists(path, true))
  {
    return false;
  }
  this->textReader->SetFileName(path.c_str());
  // The header row becomes the column names that parseTitleName splits, and numeric detection
  // yields the typed arrays that ColumnReader reads directly.
  this->textReader->SetHaveHeaders(true);
  this->textReader->SetDetectNumericColumns(true);
  this->textReader->SetFieldDelimiterCharacters(",");
  this->textReader->SetUseStringDelimiter(true);
  // The pipeline would skip the read when only the file's content changed.
  this->textReader->Modified();
  FastDelimitedTextReader::Update(this->textReader);

  vtkTable* table = this->textReader->GetOutput(0);
  if (!table)
  {
    return false;
  }
  this->originalTable = table;
  return true;
}

// Each header must have the form name||unit||type, with spaces around the parts and the letter
// case of the type ignored: "Theta || deg || Key" adds Theta and deg to the key lists. One bad
// header rejects the whole file.
bool TextFileParser::parseTitleName()
{
  this->clearData();
  const vtkIdType columns = this->originalTable->GetNumberOfColumns();
  for (vtkIdType c = 0; c < columns; ++c)
  {
    const char* rawName = this->originalTable->GetColumnName(c);
    const std::string header = CommonFunction::trim(rawName ? std::string(rawName) : std::string());
    std::vector<std::string> parts;
    CommonFunction::Stringsplit(header, "||", parts);
    if (parts.size() != 3)
    {
      qDebug() << " Warning! File format illegal : " << this->fileName;
      this->errorMessage += "File format illegal!";
      return false;
    }
    const std::string type = TitleRule::ToUpperAscii(CommonFunction::trim(parts[2]));
    if (type == "KEY")
    {
      this->eachColNameOfKey.append(trimmedUtf8(parts[0]));
      this->eachColUnitOfKey.append(trimmedUtf8(parts[1]));
    }
    else if (type == "VALUE")
    {
      this->eachColNameOfValue.append(trimmedUtf8(parts[0]));
      this->eachColUnitOfValue.append(trimmedUtf8(parts[1]));
    }
    else
    {
      const QString typeText = QString::fromStdString(type);
      qDebug() << " Warning! File format illegal, type is " << typeText << " in " << this->fileName;
      this->errorMessage += "File format illegal, type is " + typeText;
      return false;
    }
  }
  // Set only once every header has passed, so after a rejected header both counts are still 0 and
  // checkChosenRequest refuses curve requests.
  this->keyColumnCount = this->eachColNameOfKey.size();
  this->valueColumnCount = this->eachColNameOfValue.size();
  return true;
}

// Fills three views in one pass over the rows: distinct values per key column, all values per
// value column, and the full key to row mapping. Rows (0, 0, 1.5) and (0, 90, 2.5) with two keys
// give key lists {0} and {0, 90}, value list {1.5, 2.5}, and the matrix entry {0, 90} to {2.5}.
bool TextFileParser::generateValueMatrix()
{
  this->valueMatrix.clear();
  qDebug() << "generateValueMatrix function ====================begin =============="
           << QTime::currentTime();

  vtkTable* table = this->originalTable;
  const vtkIdType rows = table->GetNumberOfRows();
  const int keys = this->keyColumnCount;
  const int values = this->valueColumnCount;

  // All lists are appended before any reference or pointer to one is taken below, because a later
  // append could move them.
  for (int k = 0; k < keys; ++k)
  {
    this->eachColDataOfKey.append(QList<double>());
  }
  for (int j = 0; j < values; ++j)
  {
    this->eachColDataOfValue.append(QList<double>());
    this->eachColDataOfValue[j].reserve(static_cast<int>(rows));
  }

  std::vector<ColumnReader> keyReaders;
  std::vector<DistinctValues> distinct;
  keyReaders.reserve(keys);
  distinct.reserve(keys);
  for (int k = 0; k < keys; ++k)
  {
    // Key k is read from table column k and value j from column keys + j, so the key columns must
    // precede the value columns in the file.
    keyReaders.emplace_back(table, k);
    distinct.emplace_back(this->eachColDataOfKey[k]);
  }
  std::vector<ColumnReader> valueReaders;
  std::vector<QList<double>*> valueLists;
  valueReaders.reserve(values);
  valueLists.reserve(values);
  for (int j = 0; j < values; ++j)
  {
    valueReaders.emplace_back(table, keys + j);
    valueLists.push_back(&this->eachColDataOfValue[j]);
  }
  // Must come before the prefetcher is built, which needs existing buckets; it also spares the
  // loop repeated rehashing.
  this->valueMatrix.reserve(static_cast<int>(rows));
  BucketPrefetcher prefetcher(this->valueMatrix, keyReaders, rows);

  for (vtkIdType r = 0; r < rows; ++r)
  {
    prefetcher.ahead(r, rows);
    // Reserving the exact sizes keeps every list at one small allocation.
    QList<double> fullKey;
    fullKey.reserve(keys);
    for (int k = 0; k < keys; ++k)
    {
      double number = 0.0;
      // A single cell that is not a number ends the load; the rows handled before it stay in the
      // lists and in the matrix.
      if (!keyReaders[k].read(r, number))
      {
        this->errorMessage += "File format illegal, data contains nonnumerical value ";
        return false;
      }
      fullKey.append(number);
      distinct[k].add(number);
    }
    QList<double> rowValues;
    rowValues.reserve(values);
    for (int j = 0; j < values; ++j)
    {
      double number = 0.0;
      if (!valueReaders[j].read(r, number))
      {
        this->errorMessage += "File format illegal, data contains nonnumerical value ";
        return false;
      }
      rowValues.append(number);
      valueLists[j]->append(number);
    }
    // One lookup, and the row moves in without a copy; a repeated key gets the later row.
    this->valueMatrix[fullKey].swap(rowValues);
  }

  qDebug() << "generateValueMatrix function ====================end =============="
           << QTime::currentTime();
  return true;
}

// Resets what the file provided. The scan index, the held values and errorMessage belong to the
// caller's session and are kept.
void TextFileParser::clearData()
{
  this->eachColNameOfKey.clear();
  this->eachColUnitOfKey.clear();
  this->eachColNameOfValue.clear();
  this->eachColUnitOfValue.clear();
  this->eachColDataOfKey.clear();
  this->eachColDataOfValue.clear();
  this->valueMatrix.clear();
  this->keyColumnCount = 0;
  this->valueColumnCount = 0;
}

// Guards the unchecked list indexing in the curve methods: scan index within the key columns, one
// held list for each remaining key, and every requested column within the value columns. An empty
// column list passes.
bool TextFileParser::checkChosenRequest(const QList<int>& valueColumns)
{
  // The lists are checked as well as the counts: a failed Update may leave them shorter.
  const int keys = std::min({ this->keyColumnCount, static_cast<int>(this->eachColNameOfKey.size()),
    static_cast<int>(this->eachColDataOfKey.size()) });
  if (this->scanParameterIndex < 0 || this->scanParameterIndex >= keys)
  {
    this->errorMessage += QString("Scan parameter index %1 is out of range, the file has %2 key "
                                  "columns! \n")
                            .arg(this->scanParameterIndex)
                            .arg(keys);
    return false;
  }
  if (this->otherKeyParameter.size() != keys - 1)
  {
    this->errorMessage += QString("Held values are given for %1 key columns, %2 expected! \n")
                            .arg(this->otherKeyParameter.size())
                            .arg(keys - 1);
    return false;
  }
  const int values =
    std::min(this->valueColumnCount, static_cast<int>(this->eachColNameOfValue.size()));
  for (int column : valueColumns)
  {
    if (column < 0 || column >= values)
    {
      this->errorMessage +=
        QString("Value column index %1 is out of range, the file has %2 value columns! \n")
          .arg(column)
          .arg(values);
      return false;
    }
  }
  return true;
}

// Counts like an odometer: lists {0, 90} and {1, 2} give (0, 1), (0, 2), (90, 1), (90, 2). An
// empty list gives no combinations at all. With no lists, as for a single key column, the result
// is one empty combination, so that file still yields its curves.
QList<QList<double>> TextFileParser::keyCombinations() const
{
  // Cartesian product, the first list varying slowest.
  QList<QList<double>> combinations;
  const int depth = this->otherKeyParameter.size();
  for (const QList<double>& list : this->otherKeyParameter)
  {
    if (list.isEmpty())
    {
      return combinations;
    }
  }
  std::vector<int> position(depth, 0);
  while (true)
  {
    QList<double> combination;
    combination.reserve(depth);
    for (int d = 0; d < depth; ++d)
    {
      combination.append(this->otherKeyParameter[d][position[d]]);
    }
    combinations.append(combination);
    int d = depth - 1;
    // Advances the last position and carries to the left on overflow; when the carry runs past the
    // first list, all combinations are done.
    while (d >= 0 && ++position[d] == this->otherKeyParameter[d].size())
    {
      position[d] = 0;
      --d;
    }
    if (d < 0)
    {
      return combinations;
    }
  }
}

// Builds the label of the held keys, such as "Phi=90 Freq=1 ", with a trailing space so the value
// name can follow directly. M counts held keys and lags behind K by one once the scanned column is
// passed. Rounding to six significant digits affects the label only, not the lookup.
QString TextFileParser::combinationPrefix(const QList<double>& combination) const
{
  QString prefix;
  int m = 0;
  for (int k = 0; k < this->keyColumnCount; ++k)
  {
    if (k == this->scanParameterIndex)
    {
      continue;
    }
    prefix += this->eachColNameOfKey[k] + "=" + QString::number(combination[m], 'g', 6) + " ";
    ++m;
  }
  return prefix;
}

// Rebuilds TABLE with the scan values in column 0, then one column per combination and requested
// value column. A refused request leaves TABLE as it was, since all checks precede the removal of
// its columns.
void TextFileParser::getChosenLinesFromKey(QList<int> valueColumns, vtkTable* table)
{
  if (!table)
  {
    this->errorMessage += "No table given for the chosen lines! \n";
    return;
  }
  if (!this->checkChosenRequest(valueColumns))
  {
    return;
  }

  const int scan = this->scanParameterIndex;
  const QList<double>& scanValues = this->eachColDataOfKey[scan];
  vtkNew<vtkDoubleArray> scanArray;
  scanArray->SetName(this->eachColNameOfKey[scan].toStdString().c_str());
  scanArray->Allocate(scanValues.size());
  for (double value : scanValues)
  {
    scanArray->InsertNextTuple1(value);
  }

  // vtkTable has no RemoveAllColumns in VTK 9.1; removing from the end moves nothing.
  while (table->GetNumberOfColumns() > 0)
  {
    table->RemoveColumn(table->GetNumberOfColumns() - 1);
  }
  table->AddColumn(scanArray);

  const vtkIdType scanCount = scanArray->GetNumberOfTuples();
  const int curveCount = valueColumns.size();
  // Fills the rows whose full key is absent, so every column keeps the length of the scan column.
  const double missing = std::numeric_limits<double>::quiet_NaN();
  for (const QList<double>& combination : this->keyCombinations())
  {
    std::vector<vtkSmartPointer<vtkDoubleArray>> curves(curveCount);
    for (auto& curve : curves)
    {
      curve = vtkSmartPointer<vtkDoubleArray>::New();
      curve->Allocate(scanCount);
    }
    const QString prefix = this->combinationPrefix(combination);

    QList<double> fullKey = combination;
    // Opens the slot of the scanned column so the key has the file's column order: held values (5,
    // 7) with scan index 1 become (5, 0, 7), and the loop then overwrites the 0.
    fullKey.insert(scan, 0.0);
    for (vtkIdType r = 0; r < scanCount; ++r)
    {
      fullKey[scan] = scanArray->GetValue(r);
      const auto found = this->valueMatrix.constFind(fullKey);
      const QList<double>* row = found == this->valueMatrix.constEnd() ? nullptr : &found.value();
      for (int j = 0; j < curveCount; ++j)
      {
        const int column = valueColumns[j];
        curves[j]->InsertNextTuple1(row && column < row->size() ? row->at(column) : missing);
      }
    }
    for (int j = 0; j < curveCount; ++j)
    {
      const QString name = prefix + this->eachColNameOfValue[valueColumns[j]];
      curves[j]->SetName(name.toStdString().c_str());
      table->AddColumn(curves[j]);
    }
  }
}

// Works in two passes, because a point's radius can depend on the lowest value over all curves.
// The first finds the rows and ranges, the second builds the points. The three output lists are
// appended to, not cleared, and stay in step: one entry per combination and value column, even for
// a curve without points. VALUERANGE must have room for two doubles.
void TextFileParser::getChosenPointsListFromKey(QList<int> valueColumns,
  QList<vtkSmartPointer<vtkPoints>>& polarPointsList,
  QList<vtkSmartPointer<vtkPoints>>& keyValuePointsList, QList<QString>& curveNames,
  double* const valueRange, bool logScale, bool normalize, double customMinimum,
  bool useCustomMinimum)
{
  if (!valueRange)
  {
    this->errorMessage += "No value range given for the chosen points! \n";
    return;
  }
  if (!this->checkChosenRequest(valueColumns))
  {
    return;
  }

  const int scan = this->scanParameterIndex;
  vtkNew<vtkDoubleArray> scanArray;
  scanArray->SetName(this->eachColNameOfKey[scan].toStdString().c_str());
  for (double value : this->eachColDataOfKey[scan])
  {
    scanArray->InsertNextTuple1(value);
  }
  const vtkIdType scanCount = scanArray->GetNumberOfTuples();
  const QList<QList<double>> combinations = this->keyCombinations();
  const int curveCount = valueColumns.size();

  // The full keys found in the matrix and their rows, per combination; an absent full key is
  // skipped so that the other scan values still give points.
  struct Curves
  {
    QList<QList<double>> keys;
    // Point into valueMatrix, so the matrix must not change until the second pass is over.
    std::vector<const QList<double>*> rows;
    std::vector<double> minimum;
    std::vector<double> maximum;
  };
  std::vector<Curves> found(combinations.size());

  // Start values that any ordinary value replaces. If no requested key is in the file, they reach
  // valueRange unchanged, with the minimum above the maximum.
  double rangeMinimum = 1e299;
  double rangeMaximum = -1e299;
  for (int i = 0; i < combinations.size(); ++i)
  {
    if (scanCount == 0)
    {
      // Without scan values there is nothing to draw; valueRange and the lists are left untouched.
      return;
    }
    Curves& curves = found[i];
    QList<double> fullKey = combinations[i];
    fullKey.insert(scan, 0.0);
    for (vtkIdType s = 0; s < scanCount; ++s)
    {
      fullKey[scan] = scanArray->GetValue(s);
      const auto entry = this->valueMatrix.constFind(fullKey);
      if (entry != this->valueMatrix.constEnd())
      {
        curves.keys.append(fullKey);
        curves.rows.push_back(&entry.value());
      }
    }
    curves.minimum.assign(curveCount, 1e299);
    curves.maximum.assign(curveCount, -1e299);
    if (curves.rows.empty())
    {
      // Nothing of this combination is in the file: its curves stay empty and leave the range.
      continue;
    }
    for (int p = 0; p < curveCount; ++p)
    {
      const int column = valueColumns[p];
      for (const QList<double>* row : curves.rows)
      {
        const double value = row->value(column, std::numeric_limits<double>::quiet_NaN());
        // The argument order matters: with the running value first, a NaN compares false and is
        // passed over instead of spoiling the range.
        curves.minimum[p] = std::min(curves.minimum[p], value);
        curves.maximum[p] = std::max(curves.maximum[p], value);
      }
      const double low = curves.minimum[p];
      const double high = curves.maximum[p];
      // Each curve is normalized by its own maximum, so its top becomes 1, or 0 on the log scale.
      // Values from 2 to 8 give a low end of 2 / 8 = 0.25, or about -6.02 in log form; the range
      // keeps the lowest such end over all curves.
      if (normalize && logScale)
      {
        rangeMinimum = std::min(rangeMinimum, log10Scale(low / high));
        rangeMaximum = 0.0;
      }
      else if (normalize)
      {
        rangeMinimum = std::min(rangeMinimum, low / high);
        rangeMaximum = 1.0;
      }
      else if (logScale)
      {
        rangeMinimum = std::min(rangeMinimum, log10Scale(low));
        rangeMaximum = std::max(rangeMaximum, log10Scale(high));
      }
      else
      {
        rangeMinimum = std::min(rangeMinimum, low);
        rangeMaximum = std::max(rangeMaximum, high);
      }
    }
  }
  valueRange[0] = rangeMinimum;
  valueRange[1] = rangeMaximum;

  for (int i = 0; i < combinations.size(); ++i)
  {
    const Curves& curves = found[i];
    const QString prefix = this->combinationPrefix(combinations[i]);
    for (int p = 0; p < curveCount; ++p)
    {
      const int column = valueColumns[p];
      const double untouchedMaximum = curves.maximum[p];
      vtkNew<vtkPoints> polar;
      vtkNew<vtkPoints> keyValue;
      for (size_t r = 0; r < curves.rows.size(); ++r)
      {
        const QList<double>& fullKey = curves.keys[static_cast<int>(r)];
        double value = curves.rows[r]->value(column, std::numeric_limits<double>::quiet_NaN());
        if (normalize)
        {
          // Dividing by a zero maximum would give NaN or infinity, so the point is dropped and a
          // message is added for each one; the curve itself is still listed.
          if (untouchedMaximum == 0.0)
          {
            this->errorMessage += "Max value is zero while nomalizing the data! \n";
            continue;
          }
          value /= untouchedMaximum;
        }
        if (logScale)
        {
          value = log10Scale(value);
        }
        double radius = value;
        // A radius should not be negative. With a custom minimum of -30, a value of -42 is clamped
        // to radius 0 and -10 gives 20. Otherwise a negative range minimum is shifted to 0: with
        // -20, a value of -5 gives 15. A range that starts at 0 or above is used as it is.
        if (useCustomMinimum)
        {
          radius = std::max(value, customMinimum) - customMinimum;
        }
        else if (rangeMinimum < 0.0)
        {
          radius = value - rangeMinimum;
        }
        double x = 0.0;
        double y = 0.0;
        // Only the first two key columns serve as the angle; for a higher scan index the polar
        // points stay at the origin, while the key-value points are still filled.
        if (scan == 0 || scan == 1)
        {
          CommonFunction::PolarToRectangularCoorSys(fullKey[scan], radius, x, y);
        }
        polar->InsertNextPoint(x, y, 0.0);
        // A single key column has no second key value; 0 stands in for it.
        keyValue->InsertNextPoint(fullKey[0], fullKey.size() > 1 ? fullKey[1] : 0.0, value);
      }
      curveNames.append(prefix + this->eachColNameOfValue[column]);
      // The smart pointers take their own references, which keep the points alive after the local
      // vtkNew objects go out of scope.
      polarPointsList.append(vtkSmartPointer<vtkPoints>(polar.GetPointer()));
      keyValuePointsList.append(vtkSmartPointer<vtkPoints>(keyValue.GetPointer()));
    }
  }
}

} // namespace nori

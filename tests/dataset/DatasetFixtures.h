#pragma once

// Small datasets of the three legacy types with attribute arrays of every value type, written
// with VTK's own legacy writers, for the readers' and the checker's tests.

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCharArray.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationIntegerKey.h>
#include <vtkInformationStringKey.h>
#include <vtkIntArray.h>
#include <vtkLongArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkShortArray.h>
#include <vtkSignedCharArray.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkTypeInt64Array.h>
#include <vtkTypeUInt64Array.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedIntArray.h>
#include <vtkUnsignedLongArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include <QDir>
#include <QString>
#include <QStringList>

// Readable failure output for the captured lines.
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& lines, std::ostream* os)
{
  *os << "{";
  for (const QString& line : lines)
  {
    *os << "\n  \"" << line.toStdString() << "\"";
  }
  *os << " }";
}

namespace nori::test
{

enum class Kind
{
  Poly,
  Unstructured,
  Structured
};

inline const char* kindName(Kind kind)
{
  switch (kind)
  {
    case Kind::Poly:
      return "POLYDATA";
    case Kind::Unstructured:
      return "UNSTRUCTURED_GRID";
    case Kind::Structured:
      return "STRUCTURED_GRID";
  }
  return "";
}

template<class ArrayT>
vtkSmartPointer<ArrayT> makeArray(const char* name, int components, vtkIdType tuples, double scale)
{
  auto array = vtkSmartPointer<ArrayT>::New();
  array->SetName(name);
  array->SetNumberOfComponents(components);
  array->SetNumberOfTuples(tuples);
  for (vtkIdType t = 0; t < tuples; ++t)
  {
    for (int c = 0; c < components; ++c)
    {
      array->SetComponent(t, c, static_cast<double>((t * components + c) % 7) * scale);
    }
  }
  return array;
}

// Attributes of every kind the legacy writer knows, on TUPLES entries of DATA.
inline void addAttributes(vtkDataSetAttributes* data, vtkIdType tuples, bool pointData)
{
  auto scalars = makeArray<vtkFloatArray>(pointData ? "temperature" : "pressure", 1, tuples, 0.5);
  if (pointData)
  {
    vtkNew<vtkLookupTable> table;
    table->SetNumberOfTableValues(4);
    table->Build();
    scalars->SetLookupTable(table);
  }
  data->SetScalars(scalars);
  data->SetVectors(makeArray<vtkDoubleArray>("velocity", 3, tuples, 0.25));
  data->SetNormals(makeArray<vtkFloatArray>("normal", 3, tuples, 1.0));
  data->SetTCoords(makeArray<vtkFloatArray>("uv", 2, tuples, 0.125));
  data->SetTensors(makeArray<vtkDoubleArray>("stress", 9, tuples, 2.0));
  data->SetGlobalIds(makeArray<vtkIdTypeArray>("gid", 1, tuples, 1.0));
  // More scalars and vectors, read only by the readers that read all of them.
  data->AddArray(makeArray<vtkCharArray>("char", 1, tuples, 1.0));
  data->AddArray(makeArray<vtkSignedCharArray>("schar", 2, tuples, -1.0));
  data->AddArray(makeArray<vtkUnsignedCharArray>("uchar", 4, tuples, 30.0));
  data->AddArray(makeArray<vtkShortArray>("short", 1, tuples, -100.0));
  data->AddArray(makeArray<vtkUnsignedShortArray>("ushort", 1, tuples, 1000.0));
  data->AddArray(makeArray<vtkIntArray>("int", 3, tuples, -7.0));
  data->AddArray(makeArray<vtkUnsignedIntArray>("uint", 1, tuples, 70000.0));
  data->AddArray(makeArray<vtkLongArray>("long", 1, tuples, -1e9));
  data->AddArray(makeArray<vtkUnsignedLongArray>("ulong", 1, tuples, 3e9));
  data->AddArray(makeArray<vtkTypeInt64Array>("int64", 1, tuples, -5e12));
  data->AddArray(makeArray<vtkTypeUInt64Array>("uint64", 1, tuples, 5e12));
  data->AddArray(makeArray<vtkIdTypeArray>("ids", 1, tuples, 3.0));
  data->AddArray(makeArray<vtkDoubleArray>("second vector", 3, tuples, -0.5));
  auto named = makeArray<vtkDoubleArray>("with names", 2, tuples, 1.5);
  named->SetComponentName(0, "real part");
  named->SetComponentName(1, "imaginary part");
  // Information keys are written in the array's METADATA block too.
  named->GetInformation()->Set(vtkDataArray::UNITS_LABEL(), "V/m");
  named->GetInformation()->Set(vtkAbstractArray::GUI_HIDE(), 1);
  data->AddArray(named);
  auto bits = makeArray<vtkBitArray>("bits", 1, tuples, 1.0);
  data->AddArray(bits);
  vtkNew<vtkStringArray> labels;
  labels->SetName("labels");
  for (vtkIdType t = 0; t < tuples; ++t)
  {
    labels->InsertNextValue(t % 2 ? "odd label" : "even");
  }
  data->AddArray(labels);
}

inline void addFieldData(vtkDataObject* object)
{
  object->GetFieldData()->AddArray(makeArray<vtkDoubleArray>("time", 1, 1, 4.5));
  vtkNew<vtkStringArray> note;
  note->SetName("note");
  note->InsertNextValue("written by the tests");
  note->InsertNextValue(std::string(100, 'x'));
  object->GetFieldData()->AddArray(note);
}

inline vtkSmartPointer<vtkPoints> makePoints(vtkIdType count)
{
  vtkNew<vtkPoints> points;
  for (vtkIdType i = 0; i < count; ++i)
  {
    points->InsertNextPoint(static_cast<double>(i % 3), static_cast<double>((i / 3) % 2),
      static_cast<double>(i / 6) + 0.5 * static_cast<double>(i % 2));
  }
  return points;
}

// Six points; two vertices, one line of three points, a triangle and a quad, one strip.
inline vtkSmartPointer<vtkPolyData> makePolyData(bool attributes = true)
{
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(makePoints(6));
  vtkNew<vtkCellArray> verts;
  verts->InsertNextCell({ 0 });
  verts->InsertNextCell({ 5 });
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell({ 0, 1, 2 });
  vtkNew<vtkCellArray> polys;
  polys->InsertNextCell({ 0, 1, 4 });
  polys->InsertNextCell({ 1, 2, 5, 4 });
  vtkNew<vtkCellArray> strips;
  strips->InsertNextCell({ 0, 3, 1, 4 });
  poly->SetVerts(verts);
  poly->SetLines(lines);
  poly->SetPolys(polys);
  poly->SetStrips(strips);
  if (attributes)
  {
    addAttributes(poly->GetPointData(), poly->GetNumberOfPoints(), true);
    addAttributes(poly->GetCellData(), poly->GetNumberOfCells(), false);
    addFieldData(poly);
  }
  return poly;
}

// Twelve points; a hexahedron, a tetrahedron, a wedge, a triangle, a polyline and a vertex.
inline vtkSmartPointer<vtkUnstructuredGrid> makeUnstructuredGrid(bool attributes = true)
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(makePoints(12));
  const vtkIdType hex[8] = { 0, 1, 4, 3, 6, 7, 10, 9 };
  const vtkIdType tetra[4] = { 1, 2, 5, 8 };
  const vtkIdType wedge[6] = { 0, 1, 3, 6, 7, 9 };
  const vtkIdType triangle[3] = { 2, 5, 11 };
  const vtkIdType polyline[4] = { 0, 2, 8, 11 };
  const vtkIdType vertex[1] = { 10 };
  grid->InsertNextCell(VTK_HEXAHEDRON, 8, hex);
  grid->InsertNextCell(VTK_TETRA, 4, tetra);
  grid->InsertNextCell(VTK_WEDGE, 6, wedge);
  grid->InsertNextCell(VTK_TRIANGLE, 3, triangle);
  grid->InsertNextCell(VTK_POLY_LINE, 4, polyline);
  grid->InsertNextCell(VTK_VERTEX, 1, vertex);
  if (attributes)
  {
    addAttributes(grid->GetPointData(), grid->GetNumberOfPoints(), true);
    addAttributes(grid->GetCellData(), grid->GetNumberOfCells(), false);
    addFieldData(grid);
  }
  return grid;
}

// A 3 x 2 x 2 grid of points.
inline vtkSmartPointer<vtkStructuredGrid> makeStructuredGrid(bool attributes = true)
{
  auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
  grid->SetDimensions(3, 2, 2);
  grid->SetPoints(makePoints(12));
  if (attributes)
  {
    addAttributes(grid->GetPointData(), grid->GetNumberOfPoints(), true);
    addAttributes(grid->GetCellData(), grid->GetNumberOfCells(), false);
    addFieldData(grid);
  }
  return grid;
}

inline vtkSmartPointer<vtkDataSet> makeDataSet(Kind kind, bool attributes = true)
{
  switch (kind)
  {
    case Kind::Poly:
      return makePolyData(attributes);
    case Kind::Unstructured:
      return makeUnstructuredGrid(attributes);
    case Kind::Structured:
      return makeStructuredGrid(attributes);
  }
  return nullptr;
}

template<class WriterT>
bool writeWith(vtkDataSet* data, const std::string& path, bool binary, int version)
{
  vtkNew<WriterT> writer;
  writer->SetInputData(data);
  writer->SetFileName(path.c_str());
  writer->SetFileVersion(version);
  if (binary)
  {
    writer->SetFileTypeToBinary();
  }
  else
  {
    writer->SetFileTypeToASCII();
  }
  return writer->Write() == 1;
}

// Writes DATA with VTK's legacy writer of its type; VERSION 42 or 51.
inline bool writeLegacy(vtkDataSet* data, const std::string& path, bool binary, int version)
{
  if (vtkPolyData::SafeDownCast(data))
  {
    return writeWith<vtkPolyDataWriter>(data, path, binary, version);
  }
  if (vtkUnstructuredGrid::SafeDownCast(data))
  {
    return writeWith<vtkUnstructuredGridWriter>(data, path, binary, version);
  }
  return writeWith<vtkStructuredGridWriter>(data, path, binary, version);
}

// Points and cells (type and point ids) of ACTUAL are those of EXPECTED.
inline void expectSameGeometry(vtkDataSet* expected, vtkDataSet* actual)
{
  ASSERT_NE(actual, nullptr);
  ASSERT_EQ(actual->GetNumberOfPoints(), expected->GetNumberOfPoints());
  for (vtkIdType i = 0; i < expected->GetNumberOfPoints(); ++i)
  {
    double a[3];
    double b[3];
    expected->GetPoint(i, a);
    actual->GetPoint(i, b);
    EXPECT_FLOAT_EQ(a[0], b[0]);
    EXPECT_FLOAT_EQ(a[1], b[1]);
    EXPECT_FLOAT_EQ(a[2], b[2]);
  }
  ASSERT_EQ(actual->GetNumberOfCells(), expected->GetNumberOfCells());
  vtkNew<vtkIdList> a;
  vtkNew<vtkIdList> b;
  for (vtkIdType c = 0; c < expected->GetNumberOfCells(); ++c)
  {
    EXPECT_EQ(actual->GetCellType(c), expected->GetCellType(c)) << "cell " << c;
    expected->GetCellPoints(c, a);
    actual->GetCellPoints(c, b);
    ASSERT_EQ(b->GetNumberOfIds(), a->GetNumberOfIds()) << "cell " << c;
    for (vtkIdType k = 0; k < a->GetNumberOfIds(); ++k)
    {
      EXPECT_EQ(b->GetId(k), a->GetId(k)) << "cell " << c;
    }
  }
}

// The array NAME of ACTUAL holds the values of the one of EXPECTED.
inline void expectSameArray(
  vtkDataSetAttributes* expected, vtkDataSetAttributes* actual, const char* name)
{
  vtkAbstractArray* e = expected->GetAbstractArray(name);
  vtkAbstractArray* a = actual->GetAbstractArray(name);
  ASSERT_NE(e, nullptr) << name;
  ASSERT_NE(a, nullptr) << "array '" << name << "' was not read";
  ASSERT_EQ(a->GetNumberOfComponents(), e->GetNumberOfComponents()) << name;
  ASSERT_EQ(a->GetNumberOfTuples(), e->GetNumberOfTuples()) << name;
  for (vtkIdType v = 0; v < e->GetNumberOfValues(); ++v)
  {
    EXPECT_EQ(a->GetVariantValue(v).ToString(), e->GetVariantValue(v).ToString())
      << name << " value " << v;
  }
}

// Runs BODY in a forked child so that a crash cannot take the test process down. Returns a
// description of how the child ended: "exit 0" when BODY returned normally, "uncaught exception"
// when it threw (a host would abort there), "signal N" when it crashed, "timed out after N s"
// when it ran past SECONDS: a child that hangs ends with a message naming it, well before the
// test's own timeout would stop the whole process without one.
inline std::string runInChild(const std::function<void()>& body, unsigned seconds = 240)
{
  // Only this thread is copied into the child: a lock another thread holds at the fork would
  // stay held there and could hang it. The test host keeps the process to one thread.
  // A thread that was just joined stays listed for a moment after the join returns.
  int threads = 0;
  for (int attempt = 0; attempt < 50; ++attempt)
  {
    threads = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    if (threads <= 1)
    {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  if (threads > 1)
  {
    return "not forked: the process has " + std::to_string(threads) + " threads";
  }
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0)
  {
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
    // Nothing may escape into the test framework's copy in the child.
    try
    {
      body();
    }
    catch (...)
    {
      _exit(120);
    }
    _exit(0);
  }
  int status = 0;
  pid_t waited = -1;
  do
  {
    waited = pid < 0 ? pid : waitpid(pid, &status, 0);
  } while (waited < 0 && pid > 0 && errno == EINTR);
  if (pid < 0 || waited != pid)
  {
    return "fork failed";
  }
  if (WIFSIGNALED(status))
  {
    if (WTERMSIG(status) == SIGALRM)
    {
      return "timed out after " + std::to_string(seconds) + " s";
    }
    return "signal " + std::to_string(WTERMSIG(status));
  }
  if (WEXITSTATUS(status) == 120)
  {
    return "uncaught exception";
  }
  return "exit " + std::to_string(WEXITSTATUS(status));
}

} // namespace nori::test

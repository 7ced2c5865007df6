/*
 * Lets the processes of a parallel run show one dataset of which each holds a share. Bounds, sums
 * and ranges are reduced over all processes, surfaces and cut cells are gathered and appended on
 * process 0, and each process's cut is written as one piece of a partitioned file. Except for Cut,
 * which works on the local share alone, these are collective: every process must make the same
 * calls in the same order, even with nothing to contribute, or the others wait. With a null
 * controller or a single process they use the local data only.
 */
#include "DistributedFieldDisplay.h"

#include "ProcessGroup.h"
#include "vtkNoriSurfaceFilter.h"

#include <vtkAppendFilter.h>
#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkCommunicator.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkExtractCells.h>
#include <vtkIdList.h>
#include <vtkMath.h>
#include <vtkMultiProcessController.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLPPolyDataWriter.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace nori
{
namespace
{

bool together(vtkMultiProcessController* controller)
{
  return controller && controller->GetNumberOfProcesses() > 1;
}

// Every process's DATA on process 0, in process order (the local one alone when not together);
// empty elsewhere.
std::vector<vtkSmartPointer<vtkDataObject>> gatherToFirst(
  vtkMultiProcessController* controller, vtkDataObject* data)
{
  std::vector<vtkSmartPointer<vtkDataObject>> all;
  if (!together(controller))
  {
    all.emplace_back(data);
    return all;
  }
  controller->Gather(data, all, 0);
  return all;
}

} // namespace

void DistributedFieldDisplay::GlobalBounds(
  vtkMultiProcessController* controller, vtkDataSet* share, double bounds[6])
{
  const double big = std::numeric_limits<double>::max();
  // The limits start inverted so that a process without points cannot affect the result. Shares
  // spanning x 0 to 2 and 2 to 5 plus an empty one reduce to min(0, 2, big) = 0 and max(2, 5,
  // -big) = 5.
  double low[3] = { big, big, big };
  double high[3] = { -big, -big, -big };
  if (share && share->GetNumberOfPoints() > 0)
  {
    const double* b = share->GetBounds();
    for (int i = 0; i < 3; ++i)
    {
      low[i] = b[2 * i];
      high[i] = b[2 * i + 1];
    }
  }
  if (together(controller))
  {
    double globalLow[3];
    double globalHigh[3];
    controller->AllReduce(low, globalLow, 3, vtkCommunicator::MIN_OP);
    controller->AllReduce(high, globalHigh, 3, vtkCommunicator::MAX_OP);
    std::copy(globalLow, globalLow + 3, low);
    std::copy(globalHigh, globalHigh + 3, high);
  }
  // Still inverted only when no process had a point.
  if (low[0] > high[0])
  {
    vtkMath::UninitializeBounds(bounds);
    return;
  }
  for (int i = 0; i < 3; ++i)
  {
    bounds[2 * i] = low[i];
    bounds[2 * i + 1] = high[i];
  }
}

vtkIdType DistributedFieldDisplay::GlobalSum(vtkMultiProcessController* controller, vtkIdType count)
{
  if (!together(controller))
  {
    return count;
  }
  vtkIdType sum = 0;
  controller->AllReduce(&count, &sum, 1, vtkCommunicator::SUM_OP);
  return sum;
}

bool DistributedFieldDisplay::GlobalRange(
  vtkMultiProcessController* controller, vtkDataArray* array, int component, double range[2])
{
  // The low end and the negated high end, so that one MIN reduction gives both.
  double local[2] = { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
  if (array && array->GetNumberOfTuples() > 0)
  {
    const int components = array->GetNumberOfComponents();
    double r[2];
    // An array of one component uses component 0 whatever was asked for; otherwise any negative
    // component means the magnitude.
    array->GetRange(r, components == 1 ? 0 : (component < 0 ? -1 : component));
    // An inverted range holds no usable value, so the neutral start values are sent instead.
    if (r[0] <= r[1])
    {
      local[0] = r[0];
      local[1] = -r[1];
    }
  }
  double global[2] = { local[0], local[1] };
  if (together(controller))
  {
    // Ranges 2 to 7 and -1 to 4 are sent as (2, -7) and (-1, -4); the minimum is (-1, -7), which
    // reads back as -1 to 7.
    controller->AllReduce(local, global, 2, vtkCommunicator::MIN_OP);
  }
  // The start value survives only when no process had a value. Every process then gets false, with
  // RANGE left as it was.
  if (global[0] == std::numeric_limits<double>::max())
  {
    return false;
  }
  range[0] = global[0];
  range[1] = -global[1];
  return true;
}

vtkSmartPointer<vtkPolyData> DistributedFieldDisplay::GatherSurface(
  vtkMultiProcessController* controller, vtkDataSet* share)
{
  vtkNew<vtkNoriSurfaceFilter> surface;
  surface->SetInputData(share);
  surface->Update();
  vtkSmartPointer<vtkPolyData> local = surface->GetOutput();
  // The surface is extracted before gathering, so the filter's output travels between processes
  // rather than the whole share.
  const auto all = gatherToFirst(controller, local);
  if (all.empty())
  {
    return nullptr;
  }
  vtkNew<vtkAppendPolyData> append;
  for (const auto& part : all)
  {
    vtkPolyData* poly = vtkPolyData::SafeDownCast(part);
    // An empty part has no arrays, and appending it would drop them from the rest.
    if (poly && poly->GetNumberOfPoints() > 0)
    {
      append->AddInputData(poly);
    }
  }
  // With nothing to append, process 0 returns an empty surface; null is kept for the processes
  // that receive no parts.
  if (append->GetNumberOfInputConnections(0) == 0)
  {
    return vtkSmartPointer<vtkPolyData>::New();
  }
  append->Update();
  return append->GetOutput();
}

vtkSmartPointer<vtkUnstructuredGrid> DistributedFieldDisplay::GatherCutCells(
  vtkMultiProcessController* controller, vtkDataSet* share, const double origin[3],
  const double normal[3], const double bounds[6])
{
  // A cell is kept when its points' signed distances to the plane span zero; the margin, far
  // below any cell's size, keeps cells that merely touch the plane whatever the rounding.
  const double diagonal = std::sqrt((bounds[1] - bounds[0]) * (bounds[1] - bounds[0]) +
                                    (bounds[3] - bounds[2]) * (bounds[3] - bounds[2]) +
                                    (bounds[5] - bounds[4]) * (bounds[5] - bounds[4]));
  const double margin = 1e-9 * diagonal;
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  const vtkIdType points = share ? share->GetNumberOfPoints() : 0;
  // Neighbouring cells share points, so each point's distance is computed once here and looked up
  // per cell below.
  std::vector<double> distance(static_cast<std::size_t>(points));
  for (vtkIdType p = 0; p < points; ++p)
  {
    double x[3];
    share->GetPoint(p, x);
    // This is normal · (x - origin), a true distance only when NORMAL has unit length; a longer
    // normal scales the values but not the margin they are compared with.
    distance[static_cast<std::size_t>(p)] = plane->EvaluateFunction(x);
  }
  vtkNew<vtkIdList> kept;
  vtkNew<vtkIdList> ids;
  const vtkIdType cells = share ? share->GetNumberOfCells() : 0;
  for (vtkIdType c = 0; c < cells; ++c)
  {
    share->GetCellPoints(c, ids);
    // Starting inverted, a cell without points keeps a huge low end and fails the test below.
    double low = std::numeric_limits<double>::max();
    double high = -low;
    for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
    {
      const double d = distance[static_cast<std::size_t>(ids->GetId(i))];
      low = std::min(low, d);
      high = std::max(high, d);
    }
    // Distances from -0.2 to 0.3 cross the plane and are kept, 0 to 0.4 touches it and is kept,
    // and 0.1 to 0.4 lies on one side and is dropped.
    if (low <= margin && high >= -margin)
    {
      kept->InsertNextId(c);
    }
  }
  vtkNew<vtkExtractCells> extract;
  // Stays an empty grid when the plane misses this share, since the process must still take part
  // in the gather.
  vtkSmartPointer<vtkUnstructuredGrid> local = vtkSmartPointer<vtkUnstructuredGrid>::New();
  if (share && kept->GetNumberOfIds() > 0)
  {
    extract->SetInputData(share);
    extract->SetCellList(kept);
    extract->Update();
    local = extract->GetOutput();
  }
  const auto all = gatherToFirst(controller, local);
  if (all.empty())
  {
    return nullptr;
  }
  vtkNew<vtkAppendFilter> append;
  for (const auto& part : all)
  {
    vtkUnstructuredGrid* grid = vtkUnstructuredGrid::SafeDownCast(part);
    // Empty grids are left out for the same reason as the empty parts in GatherSurface.
    if (grid && grid->GetNumberOfCells() > 0)
    {
      append->AddInputData(grid);
    }
  }
  vtkSmartPointer<vtkUnstructuredGrid> slab = vtkSmartPointer<vtkUnstructuredGrid>::New();
  if (append->GetNumberOfInputConnections(0) > 0)
  {
    append->Update();
    slab = append->GetOutput();
  }
  else
  {
    // No cell is cut; the arrays still come from process 0's share, for a display to list them.
    slab->SetPoints(vtkNew<vtkPoints>());
    if (share)
    {
      slab->GetPointData()->CopyAllocate(share->GetPointData(), 0);
      slab->GetCellData()->CopyAllocate(share->GetCellData(), 0);
    }
  }
  if (!slab->GetPoints())
  {
    slab->SetPoints(vtkNew<vtkPoints>());
  }
  // Two unused points at the corners, with values taken from the first point (or zeros), so
  // that the slab's value ranges stay those of its cells.
  const vtkIdType first = slab->GetNumberOfPoints();
  // The slab's points now reach both corners of BOUNDS, however little of the model the cut cells
  // cover.
  slab->GetPoints()->InsertNextPoint(bounds[0], bounds[2], bounds[4]);
  slab->GetPoints()->InsertNextPoint(bounds[1], bounds[3], bounds[5]);
  vtkPointData* data = slab->GetPointData();
  // Point arrays must hold one tuple per point, so each one grows by two along with the points.
  for (int a = 0; a < data->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* array = data->GetAbstractArray(a);
    for (vtkIdType extra = 0; extra < 2; ++extra)
    {
      if (first > 0)
      {
        array->InsertTuple(first + extra, 0, array);
      }
      else if (vtkDataArray* numbers = vtkDataArray::SafeDownCast(array))
      {
        const std::vector<double> zeros(static_cast<std::size_t>(numbers->GetNumberOfComponents()));
        numbers->InsertTuple(first + extra, zeros.data());
      }
      else
      {
        // Arrays that are not numeric, such as strings, have no zero to insert and are only
        // lengthened.
        array->SetNumberOfTuples(first + extra + 1);
      }
    }
  }
  return slab;
}

vtkSmartPointer<vtkPolyData> DistributedFieldDisplay::Cut(
  vtkDataSet* share, const double origin[3], const double normal[3])
{
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  vtkNew<vtkCutter> cutter;
  cutter->SetCutFunction(plane);
  cutter->SetInputData(share);
  cutter->Update();
  vtkSmartPointer<vtkPolyData> cut = cutter->GetOutput();
  if (cut->GetNumberOfPoints() == 0 && share)
  {
    // An empty cut keeps the arrays and point type a cut would have: a partitioned file's summary
    // is written from process 0's piece, whatever that holds.
    vtkNew<vtkPoints> points;
    // Carries over the share's point precision, float or double. Image data is not a point set and
    // keeps the vtkPoints default.
    if (vtkPointSet* set = vtkPointSet::SafeDownCast(share))
    {
      if (set->GetPoints())
      {
        points->SetDataType(set->GetPoints()->GetDataType());
      }
    }
    cut = vtkSmartPointer<vtkPolyData>::New();
    cut->SetPoints(points);
    cut->GetPointData()->CopyAllocate(share->GetPointData(), 0);
    cut->GetCellData()->CopyAllocate(share->GetCellData(), 0);
  }
  return cut;
}

bool DistributedFieldDisplay::WritePartitioned(vtkMultiProcessController* controller,
  vtkPolyData* piece, const std::string& path, std::string& error)
{
  const int ranks = together(controller) ? controller->GetNumberOfProcesses() : 1;
  const int rank = together(controller) ? controller->GetLocalProcessId() : 0;
  vtkNew<vtkXMLPPolyDataWriter> writer;
  writer->SetController(together(controller) ? controller : nullptr);
  writer->SetInputData(piece);
  writer->SetFileName(path.c_str());
  writer->SetNumberOfPieces(ranks);
  // Start and end are both this rank, so each process writes one piece: rank 2 of 4 writes piece
  // 2.
  writer->SetStartPiece(rank);
  writer->SetEndPiece(rank);
  writer->SetCompressorTypeToZLib();
  writer->SetDataModeToAppended();
  bool ok = writer->Write() == 1 && writer->GetErrorCode() == 0;
  // The writer reports no error for a folder that does not exist: look for what it wrote.
  const std::string folder = vtksys::SystemTools::GetFilenamePath(path);
  // Rebuilds the name the writer gives a piece: "out/cut.pvtp" on rank 2 becomes "out/cut_2.vtp".
  const std::string pieceFile = (folder.empty() ? std::string() : folder + "/") +
                                vtksys::SystemTools::GetFilenameWithoutLastExtension(path) + "_" +
                                std::to_string(rank) + ".vtp";
  // Only process 0 looks for the summary file, and a process looks for its piece file only when
  // the piece has points, so an empty piece without a file is no failure.
  ok =
    ok && (rank != 0 || vtksys::SystemTools::FileExists(path, true)) &&
    (!piece || piece->GetNumberOfPoints() == 0 || vtksys::SystemTools::FileExists(pieceFile, true));
  std::string message = ok ? std::string() : "cannot write " + path;
  // No process returns before this call, even after a failed write, so that all of them meet here.
  // ERROR is set only when the agreed result is a failure.
  if (!ProcessGroup::Agree(controller, ok, message))
  {
    error = message;
    return false;
  }
  return true;
}

} // namespace nori

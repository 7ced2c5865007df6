/*
 * Turns the pieces of one dataset into a single dataset in two ways. Assemble places image data,
 * rectilinear and structured grids by their extents, row by row on one thread, while Append lays
 * poly data or unstructured grids end to end. Both size the result from the first piece's arrays
 * before copying, so that every piece writes to a place known in advance. In Append, the start
 * offsets are summed first, then threads take whole pieces and copy bytes into ranges that don't
 * overlap. What can't be copied as bytes, and the cell data of poly data, follows on the calling
 * thread after the join.
 */
#include "DatasetPieceMerger.h"

#include <vtkAppendFilter.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkStructuredData.h>
#include <vtkStructuredGrid.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

namespace nori
{
namespace
{

// A point or cell extent of PIECE, whose tuples go to their places in WHOLE.
void copyStructured(
  vtkDataSetAttributes* from, vtkDataSetAttributes* to, const int piece[6], const int whole[6])
{
  // Tuples along i are contiguous in both extents, so each (j, k) row goes over as one block. With
  // WHOLE 0..8 by 0..4 and PIECE 4..8 by 0..4, row j = 1 copies 5 tuples from source id 5 to
  // target id 13.
  const int rows[2] = { piece[2], piece[3] };
  const int layers[2] = { piece[4], piece[5] };
  const vtkIdType length = piece[1] - piece[0] + 1;
  // An inverted extent means an empty piece, which has no rows to copy.
  if (length <= 0 || rows[1] < rows[0] || layers[1] < layers[0])
  {
    return;
  }
  for (int a = 0; a < to->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* target = to->GetAbstractArray(a);
    vtkAbstractArray* source = from->GetAbstractArray(target->GetName());
    if (!source)
    {
      continue;
    }
    for (int k = layers[0]; k <= layers[1]; ++k)
    {
      for (int j = rows[0]; j <= rows[1]; ++j)
      {
        int ijk[3] = { piece[0], j, k };
        // Cell extents work here too, since the id is only a position within the extent passed in.
        const vtkIdType dst = vtkStructuredData::ComputePointIdForExtent(whole, ijk);
        const vtkIdType src = vtkStructuredData::ComputePointIdForExtent(piece, ijk);
        target->InsertTuples(dst, length, src, source);
      }
    }
  }
}

// Point extent to cell extent (one cell along a flat axis), the indexing VTK uses for cells.
void cellExtent(const int points[6], int cells[6])
{
  // Points 0..4 give cells 0..3. A flat axis such as 2..2 would give 2..1, which copyStructured
  // takes as empty, so the maximum keeps it at 2..2.
  for (int i = 0; i < 3; ++i)
  {
    cells[2 * i] = points[2 * i];
    cells[2 * i + 1] = std::max(points[2 * i], points[2 * i + 1] - 1);
  }
}

// Gives TO an array of the same class, name and component count for each array of FROM, sized for
// TUPLES but not filled. The copy steps must therefore write every tuple.
void allocateLike(vtkDataSetAttributes* from, vtkDataSetAttributes* to, vtkIdType tuples)
{
  for (int a = 0; a < from->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* source = from->GetAbstractArray(a);
    vtkSmartPointer<vtkAbstractArray> target;
    target.TakeReference(source->NewInstance());
    target->SetName(source->GetName());
    target->SetNumberOfComponents(source->GetNumberOfComponents());
    target->SetNumberOfTuples(tuples);
    to->AddArray(target);
    // One array can hold several attribute roles, such as scalars and global ids, so each role is
    // tested. The role is set by name, which works only once the array has been added.
    for (int attribute = 0; attribute < vtkDataSetAttributes::NUM_ATTRIBUTES; ++attribute)
    {
      if (from->GetAbstractAttribute(attribute) == source)
      {
        to->SetActiveAttribute(target->GetName(), attribute);
      }
    }
  }
}

// Builds the dataset over WHOLE, then checks and copies the pieces one at a time. MERGED is
// assigned only at the end, so a refusal halfway leaves the caller's value alone. Where pieces
// share border points, the later piece's values stay.
bool assemble(const std::vector<vtkSmartPointer<vtkDataSet>>& pieces, const int whole[6],
  vtkSmartPointer<vtkDataObject>& merged, std::string& error)
{
  vtkDataSet* first = pieces.front();
  int wholeCells[6];
  // The cell extent must agree with the cell count below. WHOLE 0..8, 0..4, 0..0 has 45 points and
  // 32 cells, and its cell extent is 0..7, 0..3, 0..0.
  cellExtent(whole, wholeCells);
  const vtkIdType points = vtkStructuredData::GetNumberOfPoints(whole);
  const vtkIdType cells = vtkStructuredData::GetNumberOfCells(whole);
  vtkSmartPointer<vtkDataSet> out;
  out.TakeReference(first->NewInstance());
  vtkSmartPointer<vtkDoubleArray> coordinates[3];
  vtkSmartPointer<vtkPoints> gridPoints;
  if (auto* image = vtkImageData::SafeDownCast(out))
  {
    // The geometry comes from the first piece, on the precondition that all pieces share one
    // origin, spacing and direction; only their extents differ.
    auto* from = vtkImageData::SafeDownCast(first);
    image->SetExtent(const_cast<int*>(whole));
    image->SetOrigin(from->GetOrigin());
    image->SetSpacing(from->GetSpacing());
    image->SetDirectionMatrix(from->GetDirectionMatrix());
  }
  else if (auto* grid = vtkRectilinearGrid::SafeDownCast(out))
  {
    grid->SetExtent(const_cast<int*>(whole));
    for (int axis = 0; axis < 3; ++axis)
    {
      coordinates[axis] = vtkSmartPointer<vtkDoubleArray>::New();
      // One coordinate per point along the axis, both ends included: 0..8 needs 9 values.
      coordinates[axis]->SetNumberOfTuples(whole[2 * axis + 1] - whole[2 * axis] + 1);
    }
    grid->SetXCoordinates(coordinates[0]);
    grid->SetYCoordinates(coordinates[1]);
    grid->SetZCoordinates(coordinates[2]);
  }
  else if (auto* sgrid = vtkStructuredGrid::SafeDownCast(out))
  {
    sgrid->SetExtent(const_cast<int*>(whole));
    gridPoints = vtkSmartPointer<vtkPoints>::New();
    // Keeps the value type of the first piece's points, and falls back to float when that piece
    // has none.
    gridPoints->SetDataType(vtkStructuredGrid::SafeDownCast(first)->GetPoints()
                              ? vtkStructuredGrid::SafeDownCast(first)->GetPoints()->GetDataType()
                              : VTK_FLOAT);
    gridPoints->SetNumberOfPoints(points);
    sgrid->SetPoints(gridPoints);
  }
  allocateLike(first->GetPointData(), out->GetPointData(), points);
  allocateLike(first->GetCellData(), out->GetCellData(), cells);
  out->GetFieldData()->ShallowCopy(first->GetFieldData());
  for (std::size_t p = 0; p < pieces.size(); ++p)
  {
    int extent[6];
    vtkDataSet* piece = pieces[p];
    if (auto* image = vtkImageData::SafeDownCast(piece))
    {
      image->GetExtent(extent);
    }
    else if (auto* grid = vtkRectilinearGrid::SafeDownCast(piece))
    {
      grid->GetExtent(extent);
    }
    else
    {
      vtkStructuredGrid::SafeDownCast(piece)->GetExtent(extent);
    }
    // Must come before any copy of this piece: an extent beyond WHOLE would give target ids
    // outside the preallocated arrays.
    for (int i = 0; i < 3; ++i)
    {
      if (extent[2 * i] < whole[2 * i] || extent[2 * i + 1] > whole[2 * i + 1])
      {
        error = "piece " + std::to_string(p) + " lies outside the whole extent";
        return false;
      }
    }
    const std::pair<vtkDataSetAttributes*, vtkDataSetAttributes*> groups[2] = {
      { out->GetPointData(), piece->GetPointData() }, { out->GetCellData(), piece->GetCellData() }
    };
    // copyStructured silently skips a name it can't find, which would leave unfilled tuples in the
    // result, so a missing array is refused here. Arrays that only later pieces have are dropped.
    for (const auto& group : groups)
    {
      vtkDataSetAttributes* data = group.first;
      vtkDataSetAttributes* from = group.second;
      for (int a = 0; a < data->GetNumberOfArrays(); ++a)
      {
        if (!from->GetAbstractArray(data->GetAbstractArray(a)->GetName()))
        {
          error = "piece " + std::to_string(p) + " has no array '" +
                  data->GetAbstractArray(a)->GetName() + "'";
          return false;
        }
      }
    }
    copyStructured(piece->GetPointData(), out->GetPointData(), extent, whole);
    int pieceCells[6];
    cellExtent(extent, pieceCells);
    copyStructured(piece->GetCellData(), out->GetCellData(), pieceCells, wholeCells);
    if (auto* grid = vtkRectilinearGrid::SafeDownCast(piece))
    {
      vtkDataArray* from[3] = { grid->GetXCoordinates(), grid->GetYCoordinates(),
        grid->GetZCoordinates() };
      for (int axis = 0; axis < 3; ++axis)
      {
        // Both coordinate arrays start at their own extent's low end. With WHOLE 0..8 and a piece
        // 4..8, i = 6 reads the piece's value 2 and writes value 6.
        for (int i = extent[2 * axis]; i <= extent[2 * axis + 1]; ++i)
        {
          coordinates[axis]->SetValue(
            i - whole[2 * axis], from[axis]->GetComponent(i - extent[2 * axis], 0));
        }
      }
    }
    else if (auto* sgrid = vtkStructuredGrid::SafeDownCast(piece))
    {
      // Wraps the two coordinate arrays as point data so that copyStructured can place them like
      // any other array. It matches arrays by name, hence the common name on both; the piece's own
      // array keeps that name afterwards.
      vtkNew<vtkPointData> from;
      vtkNew<vtkPointData> to;
      from->AddArray(sgrid->GetPoints()->GetData());
      gridPoints->GetData()->SetName("Points");
      sgrid->GetPoints()->GetData()->SetName("Points");
      to->AddArray(gridPoints->GetData());
      copyStructured(from, to, extent, whole);
    }
  }
  merged = out;
  return true;
}

// --- appending ----------------------------------------------------------------------------------

// Copies SOURCE's tuples to TARGET from tuple START on. Numeric arrays of one value type are
// copied as bytes, which is safe on several threads at once (the target was sized beforehand);
// false for anything else, which is then copied afterwards on one thread.
bool copyBytes(vtkAbstractArray* source, vtkAbstractArray* target, vtkIdType start)
{
  auto* from = vtkDataArray::SafeDownCast(source);
  auto* to = vtkDataArray::SafeDownCast(target);
  // A byte copy needs the same value type, the same tuple width and contiguous memory on both
  // sides. String arrays fail the cast to vtkDataArray and so take the slow path.
  if (!from || !to || from->GetDataType() != to->GetDataType() ||
      !from->HasStandardMemoryLayout() || !to->HasStandardMemoryLayout() ||
      from->GetNumberOfComponents() != to->GetNumberOfComponents())
  {
    return false;
  }
  const vtkIdType values = from->GetNumberOfValues();
  // An empty array counts as copied, without asking for a pointer into it.
  if (values > 0)
  {
    // The target position counts values, not tuples: START 100 with 3 components is value 300.
    std::memcpy(to->GetVoidPointer(start * to->GetNumberOfComponents()), from->GetVoidPointer(0),
      static_cast<std::size_t>(values) * static_cast<std::size_t>(from->GetDataTypeSize()));
  }
  return true;
}

// Copies every array of TARGET from the same-named array of SOURCE, from tuple START on, and
// drops each copied array from SOURCE at once. Arrays that need the slow path stay behind.
void copyAttributes(vtkFieldData* source, vtkFieldData* target, vtkIdType start)
{
  for (int a = 0; a < target->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* to = target->GetAbstractArray(a);
    vtkAbstractArray* from = source->GetAbstractArray(to->GetName());
    if (from && copyBytes(from, to, start))
    {
      // The removal does two jobs: it lets the memory go while other pieces are still being
      // copied, and it marks the array as done for copyRemaining, which handles whatever it still
      // finds.
      source->RemoveArray(to->GetName());
    }
  }
}

// The slow path for what copyAttributes left, on one thread.
void copyRemaining(vtkFieldData* source, vtkFieldData* target, vtkIdType start)
{
  for (int a = 0; a < target->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* to = target->GetAbstractArray(a);
    vtkAbstractArray* from = source->GetAbstractArray(to->GetName());
    for (vtkIdType i = 0; from && i < from->GetNumberOfTuples(); ++i)
    {
      to->SetTuple(start + i, i, from);
    }
  }
}

// Offsets and connectivity of CELLS, whatever their storage width, read through one interface.
template<typename Visit>
void visitCells(vtkCellArray* cells, Visit&& visit)
{
  // The two widths have different pointer types, so VISIT must accept both; CellTarget::Copy
  // passes a generic lambda.
  if (cells->IsStorage64Bit())
  {
    visit(
      cells->GetOffsetsArray64()->GetPointer(0), cells->GetConnectivityArray64()->GetPointer(0));
  }
  else
  {
    visit(
      cells->GetOffsetsArray32()->GetPointer(0), cells->GetConnectivityArray32()->GetPointer(0));
  }
}

// One kind of cells of every piece, concatenated into 64-bit offsets and connectivity.
struct CellTarget
{
  // Call Size once, then Copy for each piece, then Result. CellStart and ConnectivityStart hold
  // one entry per piece, also for empty ones, so that a piece's number indexes them directly.
  vtkNew<vtkTypeInt64Array> Offsets;
  vtkNew<vtkTypeInt64Array> Connectivity;
  std::vector<vtkIdType> CellStart;
  std::vector<vtkIdType> ConnectivityStart;

  void Size(const std::vector<vtkCellArray*>& pieces)
  {
    // Two triangles followed by a quad give CellStart 0, 2 and ConnectivityStart 0, 6, with 4
    // offsets and 10 ids.
    vtkIdType cells = 0;
    vtkIdType ids = 0;
    for (vtkCellArray* c : pieces)
    {
      this->CellStart.push_back(cells);
      this->ConnectivityStart.push_back(ids);
      cells += c ? c->GetNumberOfCells() : 0;
      ids += c ? c->GetNumberOfConnectivityIds() : 0;
    }
    this->Offsets->SetNumberOfValues(cells + 1);
    this->Connectivity->SetNumberOfValues(ids);
    // The closing offset, one past the last cell, belongs to no piece, so Copy doesn't write it
    // and it is set here.
    this->Offsets->SetValue(cells, ids);
  }

  // Writes only this piece's ranges, so different pieces may be copied at the same time. Offsets
  // move by the ids of the earlier pieces and point ids by their points: a quad after 6 ids and 4
  // points gets offset 6 and ids 4 to 7.
  void Copy(std::size_t piece, vtkCellArray* cells, vtkIdType pointStart)
  {
    if (!cells || cells->GetNumberOfCells() == 0)
    {
      return;
    }
    const vtkIdType count = cells->GetNumberOfCells();
    const vtkIdType ids = cells->GetNumberOfConnectivityIds();
    vtkTypeInt64* offsets = this->Offsets->GetPointer(this->CellStart[piece]);
    vtkTypeInt64* connectivity = this->Connectivity->GetPointer(this->ConnectivityStart[piece]);
    const vtkIdType shift = this->ConnectivityStart[piece];
    visitCells(cells,
      [&](const auto* from, const auto* ids0)
      {
        for (vtkIdType c = 0; c < count; ++c)
        {
          offsets[c] = from[c] + shift;
        }
        for (vtkIdType k = 0; k < ids; ++k)
        {
          connectivity[k] = ids0[k] + pointStart;
        }
      });
    // Releases the piece's cells. From here on the piece reports none of this kind, so later steps
    // take cell counts from CellStart.
    cells->Initialize();
  }

  // Valid only after every Copy has finished, since the offsets and ids are unfilled until then.
  vtkSmartPointer<vtkCellArray> Result()
  {
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(this->Offsets, this->Connectivity);
    return cells;
  }
};

// The four cell kinds of poly data, or the one of an unstructured grid.
std::vector<vtkCellArray*> cellsOf(vtkDataSet* data, int kind)
{
  // The order verts, lines, polys, strips is the order in which poly data numbers its cells, and
  // the cell data loop in Append relies on it.
  if (auto* poly = vtkPolyData::SafeDownCast(data))
  {
    vtkCellArray* kinds[4] = { poly->GetVerts(), poly->GetLines(), poly->GetPolys(),
      poly->GetStrips() };
    return { kinds[kind] };
  }
  auto* grid = vtkUnstructuredGrid::SafeDownCast(data);
  return { kind == 0 && grid ? grid->GetCells() : nullptr };
}

} // namespace

// Only the first piece is tested for null. The others must be non-null and of the same structured
// type, because assemble uses them unchecked.
bool DatasetPieceMerger::Assemble(const std::vector<vtkSmartPointer<vtkDataSet>>& pieces,
  const int whole[6], vtkSmartPointer<vtkDataObject>& merged, std::string& error)
{
  if (pieces.empty() || !pieces.front())
  {
    error = "no pieces";
    return false;
  }
  return assemble(pieces, whole, merged, error);
}

// Validates, converts, measures, allocates, copies in parallel and finishes on one thread, in that
// order. PIECES is used up along the way and cleared on success; after a refusal it is still
// filled, though blocks may already have been converted to unstructured grids.
bool DatasetPieceMerger::Append(std::vector<vtkSmartPointer<vtkDataSet>>& pieces, int threads,
  vtkSmartPointer<vtkDataObject>& merged, std::string& error)
{
  if (pieces.empty() || !pieces.front())
  {
    error = "no pieces";
    return false;
  }
  for (std::size_t p = 1; p < pieces.size(); ++p)
  {
    if (!pieces[p])
    {
      error = "piece " + std::to_string(p) + " is missing";
      return false;
    }
  }
  const bool poly = std::all_of(pieces.begin(), pieces.end(),
    [](const vtkSmartPointer<vtkDataSet>& p) { return vtkPolyData::SafeDownCast(p) != nullptr; });
  const std::size_t count = pieces.size();
  for (auto& piece : pieces)
  {
    if (!poly && !vtkUnstructuredGrid::SafeDownCast(piece))
    {
      // Unless every block is poly data the result is an unstructured grid: every other block,
      // poly data included, becomes one first.
      vtkNew<vtkAppendFilter> convert;
      convert->AddInputData(piece);
      convert->Update();
      vtkUnstructuredGrid* grid = convert->GetOutput();
      // The filter drops field data, which the first block lends the result.
      grid->GetFieldData()->ShallowCopy(piece->GetFieldData());
      // The smart pointer takes its own reference before the filter, which owns the grid, goes out
      // of scope.
      piece = grid;
    }
  }
  vtkDataSet* first = pieces.front();
  // Runs after the conversion and before any allocation, comparing each piece with the first by
  // array name and component count. The later steps look arrays up by name and count on finding
  // them.
  for (std::size_t p = 1; p < count; ++p)
  {
    vtkDataSet* piece = pieces[p];
    const std::pair<vtkFieldData*, vtkFieldData*> groups[2] = { { first->GetPointData(),
                                                                  piece->GetPointData() },
      { first->GetCellData(), piece->GetCellData() } };
    for (const auto& group : groups)
    {
      for (int a = 0; a < group.first->GetNumberOfArrays(); ++a)
      {
        vtkAbstractArray* wanted = group.first->GetAbstractArray(a);
        vtkAbstractArray* there = group.second->GetAbstractArray(wanted->GetName());
        if (!there || there->GetNumberOfComponents() != wanted->GetNumberOfComponents())
        {
          error = "piece " + std::to_string(p) + " has no array '" + wanted->GetName() + "' of " +
                  std::to_string(wanted->GetNumberOfComponents()) + " components";
          return false;
        }
      }
    }
  }
  // Running sums give each piece its first point and cell in the result: pieces of 100 and 50
  // points start at 0 and 100, with 150 in total. They are taken now because the copy empties the
  // pieces.
  std::vector<vtkIdType> pointStart;
  std::vector<vtkIdType> cellStart;
  vtkIdType points = 0;
  vtkIdType cells = 0;
  for (const auto& p : pieces)
  {
    pointStart.push_back(points);
    cellStart.push_back(cells);
    points += p->GetNumberOfPoints();
    cells += p->GetNumberOfCells();
  }
  const int kinds = poly ? 4 : 1;
  CellTarget targets[4];
  for (int kind = 0; kind < kinds; ++kind)
  {
    std::vector<vtkCellArray*> each;
    for (const auto& p : pieces)
    {
      each.push_back(cellsOf(p, kind)[0]);
    }
    targets[kind].Size(each);
  }
  vtkNew<vtkPoints> outPoints;
  auto* firstSet = vtkPointSet::SafeDownCast(first);
  outPoints->SetDataType(
    firstSet && firstSet->GetPoints() ? firstSet->GetPoints()->GetDataType() : VTK_FLOAT);
  outPoints->SetNumberOfPoints(points);
  vtkNew<vtkUnsignedCharArray> types;
  // Only an unstructured grid needs a type per cell; poly data tells its cells apart by the array
  // they are in.
  types->SetNumberOfValues(poly ? 0 : cells);
  vtkSmartPointer<vtkDataSet> out;
  if (poly)
  {
    out = vtkSmartPointer<vtkPolyData>::New();
  }
  else
  {
    out = vtkSmartPointer<vtkUnstructuredGrid>::New();
  }
  allocateLike(first->GetPointData(), out->GetPointData(), points);
  allocateLike(first->GetCellData(), out->GetCellData(), cells);
  out->GetFieldData()->ShallowCopy(first->GetFieldData());

  // Poly data numbers its cells kind after kind; within a kind, piece after piece.
  std::vector<vtkIdType> polyCellStart(count, 0);
  // Hands out piece numbers. Each increment yields a different number, so a piece is worked on by
  // one thread alone and large pieces don't hold up the rest. No lock is needed, as the ranges
  // written don't overlap.
  std::atomic<std::size_t> next(0);
  const auto work = [&]
  {
    for (std::size_t i = next++; i < count; i = next++)
    {
      vtkDataSet* piece = pieces[i];
      auto* set = vtkPointSet::SafeDownCast(piece);
      if (set && set->GetPoints())
      {
        vtkDataArray* from = set->GetPoints()->GetData();
        vtkDataArray* to = outPoints->GetData();
        if (!copyBytes(from, to, pointStart[i]))
        {
          // Points of another value type than the first block's (image data made into a grid
          // has float points) are converted one by one.
          double point[3];
          for (vtkIdType p = 0; p < from->GetNumberOfTuples(); ++p)
          {
            from->GetTuple(p, point);
            to->SetTuple(pointStart[i] + p, point);
          }
        }
        // Drops the coordinates as soon as they are copied, to keep the memory peak low.
        set->SetPoints(nullptr);
      }
      copyAttributes(piece->GetPointData(), out->GetPointData(), pointStart[i]);
      if (!poly)
      {
        auto* grid = vtkUnstructuredGrid::SafeDownCast(piece);
        // Must precede the Copy call below, which empties the cells and would make this count
        // zero. Types are one byte each, so the cell count is also the byte count.
        if (grid->GetCellTypesArray() && grid->GetNumberOfCells() > 0)
        {
          std::memcpy(types->GetPointer(cellStart[i]), grid->GetCellTypesArray()->GetPointer(0),
            static_cast<std::size_t>(grid->GetNumberOfCells()));
        }
        copyAttributes(piece->GetCellData(), out->GetCellData(), cellStart[i]);
      }
      for (int kind = 0; kind < kinds; ++kind)
      {
        targets[kind].Copy(i, cellsOf(piece, kind)[0], pointStart[i]);
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  // More threads than pieces would find nothing to do: 3 pieces on 16 hardware threads use 3
  // workers, two in the pool and the calling thread.
  const std::size_t workers =
    std::min<std::size_t>(count, threads > 0 ? static_cast<std::size_t>(threads) : hardware);
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < workers; ++t)
  {
    pool.emplace_back(work);
  }
  work();
  // The steps below read the targets and the pieces, so all copying has to be over first.
  for (std::thread& t : pool)
  {
    t.join();
  }
  for (std::size_t i = 0; i < count; ++i)
  {
    copyRemaining(pieces[i]->GetPointData(), out->GetPointData(), pointStart[i]);
    if (!poly)
    {
      copyRemaining(pieces[i]->GetCellData(), out->GetCellData(), cellStart[i]);
    }
  }
  if (poly)
  {
    // Cell data follows the cell order of poly data: all verts, then lines, polys, strips.
    vtkIdType start = 0;
    for (int kind = 0; kind < 4; ++kind)
    {
      for (std::size_t i = 0; i < count; ++i)
      {
        auto* p = vtkPolyData::SafeDownCast(pieces[i]);
        // The cell count of this kind in piece i is the distance to the next piece's start. The
        // last piece has no next start, so the total is used: the number of offsets less the
        // closing one.
        const vtkIdType n =
          targets[kind].CellStart.size() > i + 1
            ? targets[kind].CellStart[i + 1] - targets[kind].CellStart[i]
            : targets[kind].Offsets->GetNumberOfValues() - 1 - targets[kind].CellStart[i];
        // Cell data of piece I: its verts first, then lines, polys and strips.
        vtkIdType before = 0;
        for (int k = 0; k < kind; ++k)
        {
          const vtkIdType m =
            targets[k].CellStart.size() > i + 1
              ? targets[k].CellStart[i + 1] - targets[k].CellStart[i]
              : targets[k].Offsets->GetNumberOfValues() - 1 - targets[k].CellStart[i];
          before += m;
        }
        vtkFieldData* from = p->GetCellData();
        vtkFieldData* to = out->GetCellData();
        for (int a = 0; a < to->GetNumberOfArrays(); ++a)
        {
          vtkAbstractArray* target = to->GetAbstractArray(a);
          vtkAbstractArray* source = from->GetAbstractArray(target->GetName());
          // Say piece 0 has 1 vert and 2 polys, and piece 1 has 3 polys. For polys, piece 0 copies
          // 2 tuples from its tuple 1 to 1, then piece 1 copies 3 tuples from its tuple 0 to 3.
          // The source exists, because the arrays were checked above and the workers leave poly
          // cell data in place.
          target->InsertTuples(start, n, before, source);
        }
        start += n;
      }
    }
    auto* result = vtkPolyData::SafeDownCast(out);
    result->SetPoints(outPoints);
    result->SetVerts(targets[0].Result());
    result->SetLines(targets[1].Result());
    result->SetPolys(targets[2].Result());
    result->SetStrips(targets[3].Result());
  }
  else
  {
    auto* result = vtkUnstructuredGrid::SafeDownCast(out);
    result->SetPoints(outPoints);
    result->SetCells(types, targets[0].Result());
  }
  pieces.clear();
  merged = out;
  return true;
}

} // namespace nori

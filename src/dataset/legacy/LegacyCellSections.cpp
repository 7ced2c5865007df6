/*
 * Checks cell lists, cell types and point ids as the array reader feeds in the values one at a
 * time. ReadCells and ReadCellTypes choose a Mode and pass this object to the reader, whose Begin,
 * Take and End callbacks then work as a state machine on the shared members. Whether a cell is a
 * polyhedron is known only from CELL_TYPES, so both readings of its ids are kept until then.
 * CheckPointIds settles them, and so belongs after the sections have been read.
 */
#include "LegacyCellSections.h"

#include "CellTypeRules.h"

#include "LegacyCursor.h"
#include "LegacyValueTypes.h"

#include <algorithm>

namespace nori
{

LegacyCellSections::LegacyCellSections(LegacyArrayReader& reader)
  : Reader(reader)
{
}

bool LegacyCellSections::ReadCells(const std::string& section, long long& cells, bool polyhedra)
{
  // The face stream state starts afresh for each section, but MaxPointId is left alone, so ids
  // from earlier sections still count in CheckPointIds.
  this->Polyhedra = polyhedra;
  this->StreamCell = 0;
  this->StreamLeft = 0;
  this->Faults.clear();
  this->WholeStreams.clear();
  LegacyCursor& at = this->Reader.Cursor();
  long long first = 0;
  long long second = 0;
  if (!at.Count(first, "the cell count of " + section) ||
      !at.Count(second, "the size of " + section))
  {
    return false;
  }
  this->CellSizes.clear();
  if (at.Major < 5)
  {
    cells = first;
    this->CellsDeclared = first;
    this->Remaining = second;
    // Each cell takes at least one value, its size. Two triangles are declared as "2 8": two sizes
    // and six ids.
    if (first > second)
    {
      return at.Fail(section + ": more cells than values");
    }
    return this->Ids(LegacyValueTypes::Int(), second, section, Mode::LegacyCells);
  }
  // Version 5: the number of offsets (cells + 1, or 0 for none) and the connectivity size.
  if (first == 0 && second != 0)
  {
    return at.Fail(section + ": connectivity without offsets");
  }
  // Offsets mark cell boundaries, one more than there are cells: 0 3 6 describes two cells of
  // three ids.
  cells = first > 0 ? first - 1 : 0;
  this->ConnectivityDeclared = second;
  if (!at.Keyword("OFFSETS", section))
  {
    return false;
  }
  const LegacyValueType* type = this->Reader.Type(section + " OFFSETS");
  // Offsets come first because they fill CellSizes, which the connectivity pass uses to split its
  // ids into cells.
  if (!type || !this->Ids(*type, first, section + " OFFSETS", Mode::Offsets))
  {
    return false;
  }
  if (!at.Keyword("CONNECTIVITY", section))
  {
    return false;
  }
  type = this->Reader.Type(section + " CONNECTIVITY");
  return type && this->Ids(*type, second, section + " CONNECTIVITY", Mode::Connectivity);
}

bool LegacyCellSections::ReadCellTypes(long long count, const std::vector<long long>& sizes)
{
  this->CellSizes = sizes;
  return this->Ids(LegacyValueTypes::Int(), count, "CELL_TYPES", Mode::CellTypes);
}

bool LegacyCellSections::CheckPointIds(long long points)
{
  // A whole face stream's ids count by how CELL_TYPES makes its cell; both lists are in cell
  // order.
  auto whole = this->WholeStreams.begin();
  for (long long cell : this->PolyhedronCells)
  {
    const std::size_t c = static_cast<std::size_t>(cell);
    // Faults is filled only when cells are read as face streams; a cell beyond its end counts as
    // having no fault.
    const auto fault =
      c < this->Faults.size() ? this->Faults[c] : PolyhedronFaceStream::Fault::None;
    if (fault != PolyhedronFaceStream::Fault::None)
    {
      return this->Reader.Cursor().Fail("CELLS: cell " + std::to_string(cell) +
                                        " is a polyhedron with " +
                                        PolyhedronFaceStream::Describe(fault));
    }
    // Steps through two ascending lists together. With whole streams for cells 0, 1 and 2 and a
    // polyhedron at 2, cells 0 and 1 add PlainMax and cell 2 adds FaceMax, because the counts
    // inside a face stream are not point ids.
    for (; whole != this->WholeStreams.end() && whole->Cell <= cell; ++whole)
    {
      this->MaxPointId =
        std::max(this->MaxPointId, whole->Cell == cell ? whole->FaceMax : whole->PlainMax);
    }
  }
  // Streams after the last polyhedron belong to plain cells, where every value is a point id.
  for (; whole != this->WholeStreams.end(); ++whole)
  {
    this->MaxPointId = std::max(this->MaxPointId, whole->PlainMax);
  }
  this->WholeStreams.clear();
  // Ids start at 0, so 8 points allow at most id 7. The initial -1 passes even with no points.
  if (this->MaxPointId >= points)
  {
    return this->Reader.Cursor().Fail("a cell refers to point " + std::to_string(this->MaxPointId) +
                                      " of " + std::to_string(points) + " points");
  }
  return true;
}

bool LegacyCellSections::Ids(
  const LegacyValueType& type, long long count, const std::string& section, Mode mode)
{
  // Take and End choose their rules by this member, so it must be set before Values runs.
  this->Reading = mode;
  return this->Reader.Values(type, count, 1, section, LegacyArrayReader::Use::Ids, this);
}

void LegacyCellSections::Begin()
{
  // Previous at -1 means no offset has been seen, which differs from a first offset of 0.
  // Remaining is not reset here, since ReadCells has already set it from the header.
  this->Expecting = 0;
  this->Previous = -1;
  this->CellIndex = 0;
}

bool LegacyCellSections::Take(long long v, const std::string& section)
{
  LegacyCursor& at = this->Reader.Cursor();
  switch (this->Reading)
  {
    case Mode::LegacyCells:
      // With Expecting at 0 the value is a cell size, otherwise an id of the open cell. For "2 8"
      // and the values 3 0 1 2 3 1 2 3, Remaining goes from 8 to 4 to 0.
      if (this->Expecting == 0)
      {
        // Compares with Remaining - 1 instead of adding 1 to v, which could overflow for a huge
        // size.
        if (v < 0 || v > this->Remaining - 1)
        {
          return at.Fail(
            section + ": cell of " + std::to_string(v) + " points does not fit the declared size");
        }
        this->Expecting = v;
        this->Remaining -= v + 1;
        this->CellSizes.push_back(v);
        ++this->CellIndex;
        if (this->CellIndex > this->CellsDeclared)
        {
          return at.Fail(section + ": more cells than declared");
        }
        this->OpenCell(v);
        // No id will follow to close an empty cell, so it is closed at once.
        if (v == 0)
        {
          this->CloseCell();
        }
        return true;
      }
      --this->Expecting;
      if (!this->PointId(v, section))
      {
        return false;
      }
      if (this->Expecting == 0)
      {
        this->CloseCell();
      }
      return true;
    case Mode::Offsets:
      if ((this->Previous < 0 && v != 0) || (this->Previous >= 0 && v < this->Previous))
      {
        return at.Fail(section + ": offsets must start at 0 and never decrease");
      }
      // The first offset only opens the first cell; from then on each difference is a size, so 0 3
      // 7 gives 3 and 4.
      if (this->Previous >= 0)
      {
        this->CellSizes.push_back(v - this->Previous);
      }
      this->Previous = v;
      return true;
    case Mode::Connectivity:
      if (this->Polyhedra)
      {
        this->OpenEmptyCells();
        // A cell opens when its first id arrives. With sizes 0, 4 and 3, the empty cell is passed
        // over, the first value sets StreamLeft to 4 and the fifth opens the last cell.
        if (this->StreamLeft == 0 && this->StreamCell < this->CellSizes.size())
        {
          this->StreamLeft = this->CellSizes[this->StreamCell++];
          this->OpenCell(this->StreamLeft);
        }
      }
      if (!this->PointId(v, section))
      {
        return false;
      }
      if (this->Polyhedra && --this->StreamLeft == 0)
      {
        this->CloseCell();
      }
      return true;
    case Mode::CellTypes:
    {
      const std::size_t i = static_cast<std::size_t>(this->CellIndex++);
      if (CellTypeRules::Of(v).Kind == CellTypeRules::Size::Polyhedron)
      {
        this->PolyhedronCells.push_back(static_cast<long long>(i));
      }
      std::string why;
      if (i < this->CellSizes.size())
      {
        return CellTypeRules::CheckSize(static_cast<long long>(i), v, this->CellSizes[i], why) ||
               at.Fail(section + ": " + why);
      }
      // Before CELLS only the type itself is judged.
      return CellTypeRules::Of(v).Kind != CellTypeRules::Size::Unknown ||
             at.Fail(section + ": unknown cell type " + std::to_string(v));
    }
  }
  return true;
}

bool LegacyCellSections::End(const std::string& section)
{
  LegacyCursor& at = this->Reader.Cursor();
  // Empty cells at the end have no later value to trigger them; without this call they would get
  // no entry in Faults.
  if (this->Reading == Mode::Connectivity && this->Polyhedra)
  {
    this->OpenEmptyCells();
  }
  // Two triangles declared as "3 8" use up all eight values but leave CellIndex at 2, and are
  // refused here.
  if (this->Reading == Mode::LegacyCells &&
      (this->Expecting != 0 || this->Remaining != 0 || this->CellIndex != this->CellsDeclared))
  {
    return at.Fail(section + ": cell sizes do not add up to the declared counts");
  }
  // An empty OFFSETS array (last offset -1) is refused too: VTK's cell array needs the 0.
  if (this->Reading == Mode::Offsets && this->Previous != this->ConnectivityDeclared)
  {
    return at.Fail(section + ": last offset " + std::to_string(this->Previous) +
                   " is not the connectivity size " + std::to_string(this->ConnectivityDeclared));
  }
  return true;
}

bool LegacyCellSections::PointId(long long id, const std::string& section)
{
  if (id < 0)
  {
    return this->Reader.Cursor().Fail(section + ": negative point id");
  }
  // Plain ids count at once. In a possible face stream a value may be a count instead, so it goes
  // to CellMax and the stream until the cell's type is known.
  if (!this->Polyhedra)
  {
    this->MaxPointId = std::max(this->MaxPointId, id);
    return true;
  }
  this->CellMax = std::max(this->CellMax, id);
  this->Stream.Take(id);
  return true;
}

void LegacyCellSections::OpenCell(long long size)
{
  if (this->Polyhedra)
  {
    this->CellMax = -1;
    this->Stream.Begin(size);
  }
}

void LegacyCellSections::CloseCell()
{
  if (!this->Polyhedra)
  {
    return;
  }
  const PolyhedronFaceStream::Fault fault = this->Stream.End();
  // One entry per closed cell, empty ones included, keeps the index in Faults equal to the cell
  // number.
  this->Faults.push_back(fault);
  if (fault == PolyhedronFaceStream::Fault::None)
  {
    this->WholeStreams.push_back(WholeStream{
      static_cast<long long>(this->Faults.size() - 1), this->CellMax, this->Stream.MaxId() });
  }
  else
  {
    // A broken stream can only stand as a plain cell, so its ids count now; if CELL_TYPES makes it
    // a polyhedron, CheckPointIds refuses it by its fault.
    this->MaxPointId = std::max(this->MaxPointId, this->CellMax);
  }
}

// Cells of no ids hold no connectivity value: they are passed over before the next value and at
// the end.
void LegacyCellSections::OpenEmptyCells()
{
  while (this->StreamLeft == 0 && this->StreamCell < this->CellSizes.size() &&
         this->CellSizes[this->StreamCell] == 0)
  {
    ++this->StreamCell;
    this->OpenCell(0);
    this->CloseCell();
  }
}

} // namespace nori

/*
 * Turns a table of values over theta rows and phi columns into a coloured 3D surface with a scalar
 * bar. A table comes from a file or from the caller and lands in the text reader's output;
 * update() then converts it to levels if the log view is on, to X, Y, Z, Color rows, to a
 * structured grid, and hands that to the mapper. An input must therefore be set before update(),
 * and settings changed later show only after another update(). The grid step relies on the theta
 * and phi counts stored by the step before it. One lookup table serves both the surface and the
 * bar, so their colours agree.
 */
#include "GainGraphGenerator3D.h"

#include "CommonFunction.h"
#include "FastDelimitedTextReader.h"
#include "PhiTitle.h"
#include "TitleRule.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkDataSetMapper.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>
#include <vtkTable.h>
#include <vtkTableToStructuredGrid.h>
#include <vtkTextProperty.h>
#include <vtkVariant.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace nori
{
namespace
{
// Pi / 180, since the table's angles are in degrees and the trigonometric functions take radians.
constexpr double degreesToRadians = 0.017453292519943295;
// Values closer to zero than this count as zero in the log view.
constexpr double zeroLevel = 1e-8;

// Reads a column as doubles whatever its array type; text that is not a number reads as 0.
class ColumnReader
{
public:
  // A null column is accepted and behaves as an empty one. The downcast gives null for text
  // columns, which selects the slower per-cell conversion in operator().
  explicit ColumnReader(vtkAbstractArray* column)
    : Column(column)
    , Numeric(vtkDataArray::SafeDownCast(column))
  {
  }
  vtkIdType size() const { return this->Column ? this->Column->GetNumberOfTuples() : 0; }
  // Rows past the end of a short column read as 0.
  double operator()(vtkIdType i) const
  {
    // This also covers a null column, whose size is 0, so Column is never dereferenced below when
    // it is null.
    if (i >= this->size())
    {
      return 0.0;
    }
    if (this->Numeric)
    {
      return this->Numeric->GetComponent(i, 0);
    }
    // The conversion reports failure through this flag, which tells an unreadable cell apart from
    // a real 0, though both end as 0.
    bool valid = false;
    const double value = this->Column->GetVariantValue(i).ToDouble(&valid);
    return valid ? value : 0.0;
  }

private:
  // Both pointers refer to the same array and hold no reference to it, so the table must outlive
  // the reader.
  vtkAbstractArray* Column;
  vtkDataArray* Numeric;
};
// True when the phi columns go round the circle short of a closing column: ascending, at least
// three of them, and the gap from the last one back to the first one turn later no wider than
// their widest step (phi 0 ... 355, as solvers write by default). The surface then needs the first
// column again at phi + 360, or it shows a seam where it does not close.
bool spansTheCircleOpen(const std::vector<double>& phis)
{
  // With fewer columns there is no step pattern to judge the gap by: 0 and 180 alone would count
  // as a full circle.
  if (phis.size() < 3)
  {
    return false;
  }
  double widest = 0.0;
  for (size_t j = 1; j < phis.size(); ++j)
  {
    const double step = phis[j] - phis[j - 1];
    // Written as a negated comparison so that a NaN angle is rejected along with equal or
    // descending ones.
    if (!(step > 0.0))
    {
      return false;
    }
    widest = std::max(widest, step);
  }
  // For 0, 5 ... 355 the gap is 0 + 360 - 355 = 5, equal to the widest step, so the circle is
  // open. For 0 ... 360 it is 0, already closed, and for 0 ... 180 in steps of 5 it is 180, a
  // partial cut that must stay open.
  const double gap = phis.front() + 360.0 - phis.back();
  // The small tolerances keep rounding in the angles from turning an equal gap into a wider one,
  // or a closed circle into one with a sliver left.
  return gap > 1e-9 && gap <= widest * (1.0 + 1e-9) + 1e-12;
}

} // namespace

// Each New() gives this object one reference, which releaseObjects() gives back. inputTable starts
// null and is never counted here, as it only points into the reader's output.
GainGraphGenerator3D::GainGraphGenerator3D()
  : thetaCount(0)
  , phiCount(0)
  , inputTable(nullptr)
  , rectangularTable(vtkTable::New())
  , logRectangularTable(vtkTable::New())
  , logTheData(false)
  , dataContainsZero(false)
  , scalarBarActor(vtkScalarBarActor::New())
  , scalarBarWidget(vtkScalarBarWidget::New())
  , gainGraphActor(vtkActor::New())
  , dataSetMapper(vtkDataSetMapper::New())
  , lookupTable(vtkLookupTable::New())
  , textReader(vtkDelimitedTextReader::New())
  , readSucceeded(false)
  , structuredGrid(vtkStructuredGrid::New())
  , logTable(vtkTable::New())
  , logFactory(10.0)
{
  this->initDefaultLookupTable();
  this->initScalarBarPipeLine();
  this->initMapperPipeLine();
}

// A copy is shallow: both generators share the same VTK objects, so an update() of one changes
// what the other shows. The flags, counts and file name are separate. The copied inputTable stays
// valid because the reader that owns it is shared too.
GainGraphGenerator3D::GainGraphGenerator3D(const GainGraphGenerator3D& other)
  : inputFileName(other.inputFileName)
  , thetaCount(other.thetaCount)
  , phiCount(other.phiCount)
  , inputTable(other.inputTable)
  , rectangularTable(other.rectangularTable)
  , logRectangularTable(other.logRectangularTable)
  , logTheData(other.logTheData)
  , dataContainsZero(other.dataContainsZero)
  , scalarBarActor(other.scalarBarActor)
  , scalarBarWidget(other.scalarBarWidget)
  , gainGraphActor(other.gainGraphActor)
  , dataSetMapper(other.dataSetMapper)
  , lookupTable(other.lookupTable)
  , textReader(other.textReader)
  , readSucceeded(other.readSucceeded)
  , structuredGrid(other.structuredGrid)
  , logTable(other.logTable)
  , logFactory(other.logFactory)
{
  // The pointers were copied without counting, so this adds the references that the copy's
  // destructor will drop.
  this->registerObjects();
}

GainGraphGenerator3D& GainGraphGenerator3D::operator=(const GainGraphGenerator3D& other)
{
  // Without this check, self-assignment could destroy the objects in releaseObjects() and then
  // register dangling pointers.
  if (this == &other)
  {
    return *this;
  }
  // The old objects go before their pointers are overwritten. If OTHER already shares them, they
  // survive through its own references.
  this->releaseObjects();
  this->inputFileName = other.inputFileName;
  this->thetaCount = other.thetaCount;
  this->phiCount = other.phiCount;
  this->inputTable = other.inputTable;
  this->rectangularTable = other.rectangularTable;
  this->logRectangularTable = other.logRectangularTable;
  this->logTheData = other.logTheData;
  this->dataContainsZero = other.dataContainsZero;
  this->scalarBarActor = other.scalarBarActor;
  this->scalarBarWidget = other.scalarBarWidget;
  this->gainGraphActor = other.gainGraphActor;
  this->dataSetMapper = other.dataSetMapper;
  this->lookupTable = other.lookupTable;
  this->textReader = other.textReader;
  this->readSucceeded = other.readSucceeded;
  this->structuredGrid = other.structuredGrid;
  this->logTable = other.logTable;
  this->logFactory = other.logFactory;
  this->registerObjects();
  return *this;
}

GainGraphGenerator3D::~GainGraphGenerator3D()
{
  this->releaseObjects();
}

// Takes one reference on every owned VTK object. The list must match the one in releaseObjects():
// an object missing here would be freed too early, one missing there would leak.
void GainGraphGenerator3D::registerObjects()
{
  this->rectangularTable->Register(nullptr);
  this->logRectangularTable->Register(nullptr);
  this->scalarBarActor->Register(nullptr);
  this->scalarBarWidget->Register(nullptr);
  this->gainGraphActor->Register(nullptr);
  this->dataSetMapper->Register(nullptr);
  this->lookupTable->Register(nullptr);
  this->textReader->Register(nullptr);
  this->structuredGrid->Register(nullptr);
  this->logTable->Register(nullptr);
}

// Delete() drops one reference only, so an object still held by a copy or by a renderer lives on.
void GainGraphGenerator3D::releaseObjects()
{
  // inputTable belongs to the reader.
  this->rectangularTable->Delete();
  this->logRectangularTable->Delete();
  this->scalarBarActor->Delete();
  this->scalarBarWidget->Delete();
  this->gainGraphActor->Delete();
  this->dataSetMapper->Delete();
  this->lookupTable->Delete();
  this->textReader->Delete();
  this->structuredGrid->Delete();
  this->logTable->Delete();
}

void GainGraphGenerator3D::setInputFileName(const QString& fileName)
{
  this->inputFileName = fileName;
}

QString GainGraphGenerator3D::getInputFileName()
{
  return this->inputFileName;
}

bool GainGraphGenerator3D::readerDelimitedTextFromLocal()
{
  const std::string path = this->inputFileName.toStdString();
  // The second argument asks for a regular file, so a directory is refused as well. A failed read
  // leaves inputTable as it was, but the cleared flag makes update() refuse to draw.
  if (!vtksys::SystemTools::FileExists(path, true))
  {
    this->readSucceeded = false;
    return false;
  }
  this->textReader->SetFileName(path.c_str());
  // The first line holds the column titles, from which ExtractPhiNum() later reads the phi angles.
  this->textReader->SetHaveHeaders(true);
  // Without this the columns would stay text and each cell would go through the string conversion
  // in ColumnReader.
  this->textReader->DetectNumericColumnsOn();
  this->textReader->SetFieldDelimiterCharacters(",");
  this->textReader->SetUseStringDelimiter(true);
  // Setting the same file name again does not mark the reader modified; without this a second read
  // of a file that changed on disk would return the old table.
  this->textReader->Modified();
  FastDelimitedTextReader::Update(this->textReader);

  this->inputTable = this->textReader->GetOutput(0);
  this->readSucceeded = this->inputTable != nullptr;
  return this->readSucceeded;
}

// Takes the values by deep copy, so the caller may change or free TABLE afterwards. A null table
// is refused and leaves the earlier input in place.
bool GainGraphGenerator3D::setInputTable(vtkTable* table)
{
  if (!table)
  {
    return false;
  }
  // The reader's output is the generator's input either way; a later file read replaces it.
  vtkTable* input = this->textReader->GetOutput(0);
  input->DeepCopy(table);
  this->inputTable = input;
  this->readSucceeded = true;
  return true;
}

void GainGraphGenerator3D::setLogTheData(bool logTheDataOn)
{
  this->logTheData = logTheDataOn;
}

// FACTOR is the number of levels per decade: with 10, values of 1 and 100 lie 20 levels apart.
void GainGraphGenerator3D::SetLogFactory(double factor)
{
  this->logFactory = factor;
}

double GainGraphGenerator3D::GetLogFactory()
{
  return this->logFactory;
}

bool GainGraphGenerator3D::IsDataContainsZero()
{
  return this->dataContainsZero;
}

void GainGraphGenerator3D::setInteractor(vtkRenderWindowInteractor* interactor)
{
  this->scalarBarWidget->SetInteractor(interactor);
}

// Rebuilds the surface from the current input and settings. False means there was no input or a
// conversion failed; the mapper then keeps the grid it had.
bool GainGraphGenerator3D::update()
{
  if (!this->readSucceeded || !this->inputTable)
  {
    return false;
  }

  vtkTable* points = nullptr;
  if (this->logTheData)
  {
    // Filled by logTheTable() with the level of the smallest value, then added back to the colours
    // only.
    double shift = 0.0;
    // The order matters: the left side must fill logTable and shift before the right side reads
    // them, and when it fails the right side is skipped.
    if (!this->logTheTable(this->inputTable, this->logTable, shift) ||
        !this->transformRCSTableToFourColumnsRectangularTable(
          this->logTable, this->logRectangularTable, shift))
    {
      return false;
    }
    points = this->logRectangularTable;
  }
  else
  {
    if (!this->transformRCSTableToFourColumnsRectangularTable(
          this->inputTable, this->rectangularTable, 0.0))
    {
      return false;
    }
    points = this->rectangularTable;
  }

  this->transformTableToStructuredGrid(points, this->structuredGrid);
  vtkPointData* pointData = this->structuredGrid->GetPointData();
  // X, Y and Z were consumed as coordinates, so Color is the point array left at index 0.
  pointData->SetActiveAttribute(0, vtkDataSetAttributes::SCALARS);
  if (vtkDataArray* colours = pointData->GetArray(0))
  {
    double range[2];
    colours->GetRange(range, 0);
    // The mapper takes its range from the lookup table, so the range has to be set here on each
    // update or the colours would keep the previous data's scale.
    this->lookupTable->SetTableRange(range);
  }
  this->dataSetMapper->SetInputData(this->structuredGrid);
  this->dataSetMapper->Update();

  // Without an interactor the widget cannot be switched on (VTK would only report an error).
  if (this->scalarBarWidget->GetInteractor())
  {
    this->scalarBarWidget->On();
  }
  return true;
}

vtkActor* GainGraphGenerator3D::getGainGraphActor()
{
  return this->gainGraphActor;
}

vtkScalarBarActor* GainGraphGenerator3D::getScalarBarActor()
{
  return this->scalarBarActor;
}

vtkLookupTable* GainGraphGenerator3D::getLookupTable()
{
  return this->lookupTable;
}

// Fills PHIS from the titles of columns 1 onwards, each of which must split at "=" into exactly
// two pieces, the second holding the angle. On success phis[j] belongs to table column j + 1,
// because column 0 is theta; on failure PHIS may be partly filled.
bool GainGraphGenerator3D::ExtractPhiNum(vtkTable* table, std::vector<double>& phis)
{
  const vtkIdType columns = table->GetNumberOfColumns();
  if (columns < 3)
  {
    std::cout << "The table must have 3 columns at least;" << std::endl;
    return false;
  }
  phis.clear();
  std::vector<std::string> pieces;
  CommonFunction::Stringsplit(TitleRule::ColumnName(table, 1), "=", pieces);
  if (pieces.size() != 2)
  {
    std::cout << "Stringsplit first 1 column error!" << std::endl;
    return false;
  }
  double phi = 0.0;
  if (!PhiTitle::ReadColumnPiece(1, TitleRule::ColumnName(table, 1), pieces[1], phi))
  {
    return false;
  }
  phis.push_back(phi);
  for (vtkIdType c = 2; c < columns; ++c)
  {
    const std::string name = TitleRule::ColumnName(table, static_cast<int>(c));
    CommonFunction::Stringsplit(name, "=", pieces);
    if (pieces.size() != 2)
    {
      std::cout << "Stringsplit error! Column " << c << " name illegal! "
                << " => " << name << std::endl;
      return false;
    }
    if (!PhiTitle::ReadColumnPiece(c, name, pieces[1], phi))
    {
      return false;
    }
    phis.push_back(phi);
  }
  return true;
}

// Writes one row per (theta, phi) sample to OUT, with the cell value as the radius. It also sets
// thetaCount and phiCount, which transformTableToStructuredGrid() needs. COLORSHIFT moves the
// colour but not the radius.
bool GainGraphGenerator3D::transformRCSTableToFourColumnsRectangularTable(
  vtkTable* in, vtkTable* out, double colorShift)
{
  std::vector<double> phis;
  if (!this->ExtractPhiNum(in, phis))
  {
    return false;
  }
  const ColumnReader theta(in->GetColumn(0));
  if (theta.size() == 0)
  {
    // An empty grid has no extent to give the surface.
    std::cout << "The table must have 1 row at least;" << std::endl;
    return false;
  }
  const bool closing = spansTheCircleOpen(phis);
  this->thetaCount = static_cast<int>(theta.size());
  // Counts the repeated column too: 72 columns at 0 ... 355 give 73, and the grid extent must
  // agree with that.
  this->phiCount = static_cast<int>(phis.size()) + (closing ? 1 : 0);
  if (closing)
  {
    // The angle is a full turn on, so its sine and cosine match the first column's up to rounding
    // and the surface meets itself.
    phis.push_back(phis.front() + 360.0);
  }

  std::vector<ColumnReader> values;
  std::vector<double> cosPhi;
  std::vector<double> sinPhi;
  for (int j = 0; j < this->phiCount; ++j)
  {
    // The closing column repeats the first one.
    values.emplace_back(in->GetColumn(closing && j + 1 == this->phiCount ? 1 : j + 1));
    // Phi terms depend on the column alone, so they are computed once here rather than for each
    // row.
    cosPhi.push_back(std::cos(phis[j] * degreesToRadians));
    sinPhi.push_back(std::sin(phis[j] * degreesToRadians));
  }

  // The cast comes before the product, so the multiplication is done in the wider index type where
  // vtkIdType is 64-bit.
  const vtkIdType samples = static_cast<vtkIdType>(this->thetaCount) * this->phiCount;
  vtkNew<vtkDoubleArray> x;
  vtkNew<vtkDoubleArray> y;
  vtkNew<vtkDoubleArray> z;
  vtkNew<vtkDoubleArray> colour;
  x->SetName("X");
  y->SetName("Y");
  z->SetName("Z");
  colour->SetName("Color");
  for (vtkDoubleArray* array : { x.Get(), y.Get(), z.Get(), colour.Get() })
  {
    array->SetNumberOfValues(samples);
  }
  // Runs along with the loops, so sample (i, j) lands at i * phiCount + j, the order the grid
  // expects.
  vtkIdType id = 0;
  for (vtkIdType i = 0; i < this->thetaCount; ++i)
  {
    // Theta is measured from the Z axis: a value of 2 at theta 90, phi 0 goes to (2, 0, 0), and at
    // theta 0 to (0, 0, 2) for every phi.
    const double t = theta(i) * degreesToRadians;
    const double sinTheta = std::sin(t);
    const double cosTheta = std::cos(t);
    for (int j = 0; j < this->phiCount; ++j, ++id)
    {
      const double r = values[j](i);
      x->SetValue(id, r * sinTheta * cosPhi[j]);
      y->SetValue(id, r * sinTheta * sinPhi[j]);
      z->SetValue(id, r * cosTheta);
      // In the log view r is a level above the minimum; adding the shift gives back the true level
      // for the scalar bar.
      colour->SetValue(id, r + colorShift);
    }
  }

  // The column order is fixed: the grid step picks its coordinates by index 0, 1 and 2.
  vtkNew<vtkTable> fourColumns;
  fourColumns->AddColumn(x);
  fourColumns->AddColumn(y);
  fourColumns->AddColumn(z);
  fourColumns->AddColumn(colour);
  out->DeepCopy(fourColumns);
  return true;
}

// TABLE must hold exactly thetaCount * phiCount rows, as left by the transformation just before.
void GainGraphGenerator3D::transformTableToStructuredGrid(vtkTable* table, vtkStructuredGrid* grid)
{
  vtkNew<vtkTableToStructuredGrid> toGrid;
  toGrid->SetInputData(table);
  toGrid->SetXColumn(table->GetColumnName(0));
  toGrid->SetYColumn(table->GetColumnName(1));
  toGrid->SetZColumn(table->GetColumnName(2));
  toGrid->SetXComponent(0);
  toGrid->SetYComponent(0);
  toGrid->SetZComponent(0);
  // Phi runs fastest, as the points were written.
  toGrid->SetWholeExtent(0, this->phiCount - 1, 0, this->thetaCount - 1, 0, 0);
  toGrid->Update();
  // The filter and its output go away on return, so the result is copied into GRID, which keeps
  // its identity for the mapper.
  grid->DeepCopy(toGrid->GetOutput());
}

// Replaces each value v by factor * log10(v), less the level of the smallest value. The smallest
// then has radius 0 and no radius is negative for a positive factor; COLORSHIFT returns what was
// subtracted.
bool GainGraphGenerator3D::logTheTable(vtkTable* in, vtkTable* out, double& colorShift)
{
  const vtkIdType columns = in->GetNumberOfColumns();
  if (columns < 3)
  {
    // Not a pattern table: the transformation that follows reports it.
    out->DeepCopy(in);
    return true;
  }
  // A start above any expected value, so the first smaller cell replaces it. A NaN cell compares
  // false and leaves the minimum alone.
  double m = 1e299;
  for (vtkIdType c = 1; c < columns; ++c)
  {
    const ColumnReader column(in->GetColumn(c));
    for (vtkIdType i = 0; i < column.size(); ++i)
    {
      m = std::min(m, column(i));
    }
  }
  // Levels of negative data would be not-a-number: refuse them rather than draw nothing.
  if (m < -zeroLevel)
  {
    std::cout << "The log view needs data that are not negative;" << std::endl;
    return false;
  }

  const double factor = this->logFactory;
  double offset = 0.0;
  // The logarithm of 0 is minus infinity, so a minimum near zero lifts every value by zeroLevel. A
  // minimum of -5e-9 also passes, and becomes 5e-9.
  if (std::fabs(m) < zeroLevel)
  {
    this->dataContainsZero = true;
    m += zeroLevel;
    offset = zeroLevel;
  }
  // With factor 10 and a minimum of 0, m is 1e-8 and this is -80. A value of 1 then gets a level
  // of about 80, and its colour returns to about 0.
  const double minimumLevel = factor * std::log10(m);

  // A copy of IN whose value columns hold the levels. The levels go into double columns: writing
  // them back into an integer column, as the reader makes for whole numbers, would truncate them.
  out->Initialize();
  vtkAbstractArray* thetaColumn = in->GetColumn(0);
  // NewInstance() keeps the array type of the theta column and returns an owned reference, which
  // the smart pointer takes over without adding another.
  vtkSmartPointer<vtkAbstractArray> theta = vtk::TakeSmartPointer(thetaColumn->NewInstance());
  theta->DeepCopy(thetaColumn);
  out->AddColumn(theta);
  for (vtkIdType c = 1; c < columns; ++c)
  {
    const ColumnReader column(in->GetColumn(c));
    vtkNew<vtkDoubleArray> levels;
    // The titles must carry over, because ExtractPhiNum() reads the phi angles from this table
    // next.
    levels->SetName(in->GetColumnName(c));
    levels->SetNumberOfValues(column.size());
    for (vtkIdType i = 0; i < column.size(); ++i)
    {
      // The offset is the same one that went into m, so the smallest cell comes out as 0.
      levels->SetValue(i, factor * std::log10(column(i) + offset) - minimumLevel);
    }
    out->AddColumn(levels);
  }
  colorShift = minimumLevel;
  return true;
}

void GainGraphGenerator3D::initDefaultLookupTable()
{
  this->lookupTable->SetNumberOfColors(150);
  // Hue runs from blue for the lowest values to red for the highest.
  this->lookupTable->SetHueRange(0.67, 0.0);
  this->lookupTable->Build();
}

void GainGraphGenerator3D::initScalarBarPipeLine()
{
  this->scalarBarActor->SetTitle("Gain");
  this->scalarBarActor->SetBarRatio(0.25);
  this->scalarBarActor->GetTitleTextProperty()->SetJustificationToLeft();
  this->scalarBarActor->SetPosition(0.9, 0.1);
  // Position2 is relative to the position above, in viewport fractions: the bar spans 0.9 to 0.95
  // across and 0.1 to 0.8 up.
  this->scalarBarActor->SetPosition2(0.05, 0.7);
  this->scalarBarActor->SetNumberOfLabels(10);
  this->scalarBarActor->SetLookupTable(this->lookupTable);

  // The actor goes in first, so that the representation fetched next is the one that manages it.
  this->scalarBarWidget->SetScalarBarActor(this->scalarBarActor);
  vtkScalarBarRepresentation* representation = this->scalarBarWidget->GetScalarBarRepresentation();
  // The representation does the placing once the widget is on, so it gets the same position and
  // size as the actor.
  representation->SetPosition(0.9, 0.1);
  representation->SetPosition2(0.05, 0.7);
}

void GainGraphGenerator3D::initMapperPipeLine()
{
  this->dataSetMapper->SetLookupTable(this->lookupTable);
  // Interpolates the values and then looks up the colour, so a wide cell passes through the
  // table's hues instead of blending its corner colours.
  this->dataSetMapper->SetInterpolateScalarsBeforeMapping(true);
  this->dataSetMapper->SetColorModeToMapScalars();
  this->dataSetMapper->ScalarVisibilityOn();
  // Makes the surface use the range that update() puts in the lookup table, the same one the
  // scalar bar shows.
  this->dataSetMapper->UseLookupTableScalarRangeOn();
  this->gainGraphActor->SetMapper(this->dataSetMapper);
  this->gainGraphActor->GetProperty()->SetRepresentationToSurface();
}

} // namespace nori

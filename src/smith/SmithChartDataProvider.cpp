/*
 * Turns rows of a delimited file into a marker actor and a spline actor. update drives the reader,
 * checks the rows into a local buffer, appends them to allPointsOfXY and builds two small VTK
 * pipelines that both read those points. getColumnNames and getRowById answer from the table that
 * update took from the reader, so they have nothing to give before that. The points and actors are
 * counted by hand (New, Register, Delete), the reader by a shared_ptr, and the table is borrowed
 * from the reader.
 */
#include "SmithChartDataProvider.h"

#include "DelimitedTextReader.h"

#include <vtkActor.h>
#include <vtkNamedColors.h>
#include <vtkNew.h>
#include <vtkParametricFunctionSource.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTable.h>
#include <vtkVariant.h>
#include <vtkVariantArray.h>
#include <vtkVertexGlyphFilter.h>

#include <array>
#include <cmath>
#include <iostream>

namespace nori
{

SmithChartDataProvider::SmithChartDataProvider()
  : dataTable(nullptr)
  , allPointsOfXY(vtkPoints::New())
  , dataCurveActor(vtkActor::New())
  , dataPointsActor(vtkActor::New())
  , textReaderOwner(std::make_shared<DelimitedTextReader>(nullptr))
{
  // Members are initialised in declaration order and textReader is declared before its owner, so
  // the raw pointer is set here, once the owner exists.
  this->textReader = this->textReaderOwner.get();
}

// Each Register below is matched by a Delete in releaseOwned. The table gets none, since it is
// borrowed; sharing textReaderOwner keeps its reader alive.
SmithChartDataProvider::SmithChartDataProvider(const SmithChartDataProvider& other)
  : inputFilePath(other.inputFilePath)
  , dataTable(other.dataTable)
  , allPointsOfXY(other.allPointsOfXY)
  , dataCurveActor(other.dataCurveActor)
  , dataPointsActor(other.dataPointsActor)
  , textReader(other.textReader)
  , textReaderOwner(other.textReaderOwner)
{
  this->allPointsOfXY->Register(nullptr);
  this->dataCurveActor->Register(nullptr);
  this->dataPointsActor->Register(nullptr);
}

SmithChartDataProvider& SmithChartDataProvider::operator=(const SmithChartDataProvider& other)
{
  // Needed despite the Register calls below: on self-assignment releaseOwned would reset the very
  // textReaderOwner that is copied afterwards, and the reader would be lost.
  if (this == &other)
  {
    return *this;
  }
  // Take the new references before dropping the old ones: the two may share objects already.
  other.allPointsOfXY->Register(nullptr);
  other.dataCurveActor->Register(nullptr);
  other.dataPointsActor->Register(nullptr);
  this->releaseOwned();
  this->inputFilePath = other.inputFilePath;
  this->dataTable = other.dataTable;
  this->allPointsOfXY = other.allPointsOfXY;
  this->dataCurveActor = other.dataCurveActor;
  this->dataPointsActor = other.dataPointsActor;
  this->textReader = other.textReader;
  this->textReaderOwner = other.textReaderOwner;
  return *this;
}

SmithChartDataProvider::~SmithChartDataProvider()
{
  this->releaseOwned();
}

// The three VTK pointers are not cleared, so call this just before they are overwritten or the
// object goes away.
void SmithChartDataProvider::releaseOwned()
{
  // The table belongs to the reader, which the last sharing copy destroys.
  this->dataTable = nullptr;
  this->allPointsOfXY->Delete();
  this->dataCurveActor->Delete();
  this->dataPointsActor->Delete();
  this->textReader = nullptr;
  this->textReaderOwner.reset();
}

void SmithChartDataProvider::setInputFilePath(const QString& path)
{
  this->inputFilePath = path;
}

bool SmithChartDataProvider::update()
{
  // Copies share one reader but each has its own path, so the path and format are set again on
  // every update.
  this->textReader->SetFilePath(this->inputFilePath);
  this->textReader->SetHaveHeaders(true);
  this->textReader->SetFieldDelimiterCharacters(",");
  if (!this->textReader->Update())
  {
    return false;
  }

  this->dataTable = this->textReader->GetOutput();
  // dataTable has already been switched here, so after this failure getColumnNames reports the
  // columns of the refused table.
  if (this->dataTable->GetNumberOfColumns() < 3)
  {
    return false;
  }

  // Check every row before appending, so a bad file leaves the points of earlier updates intact.
  // A text or non-finite coordinate would otherwise be drawn at 0 or poison the whole spline.
  const vtkIdType rows = this->dataTable->GetNumberOfRows();
  std::vector<std::array<double, 2>> read;
  read.reserve(static_cast<size_t>(rows));
  for (vtkIdType i = 0; i < rows; ++i)
  {
    bool xValid = false;
    bool yValid = false;
    const double x = this->dataTable->GetValue(i, 1).ToDouble(&xValid);
    const double y = this->dataTable->GetValue(i, 2).ToDouble(&yValid);
    // The flags catch text that is not a number; isfinite catches NaN and infinity, which are
    // valid doubles.
    if (!xValid || !yValid || !std::isfinite(x) || !std::isfinite(y))
    {
      std::cout << "Error! Row " << i << " of the Smith chart data has no numeric x and y!"
                << std::endl;
      return false;
    }
    read.push_back({ x, y });
  }
  // Reached when all rows have passed: with a bad third row, the first two are not appended
  // either.
  for (const auto& point : read)
  {
    this->allPointsOfXY->InsertNextPoint(point[0], point[1], 0.0);
  }
  // InsertNextPoint does not update the modification time; without this call, bounds cached from
  // an earlier update would be kept.
  this->allPointsOfXY->Modified();

  vtkNew<vtkParametricSpline> spline;
  spline->SetPoints(this->allPointsOfXY);
  vtkNew<vtkParametricFunctionSource> curveSource;
  curveSource->SetParametricFunction(spline);
  curveSource->Update();
  vtkNew<vtkPolyDataMapper> curveMapper;
  // The connection keeps the source and its spline alive after the local handles are gone.
  curveMapper->SetInputConnection(curveSource->GetOutputPort());
  curveMapper->Update();
  this->dataCurveActor->GetProperty()->SetColor(0.1, 0.2, 0.8);
  // The actor stays the same and just gets a new mapper, so one already in a renderer shows the
  // new curve without being added again.
  this->dataCurveActor->SetMapper(curveMapper);
  this->dataCurveActor->SetPickable(0);
  this->dataCurveActor->GetProperty()->SetLineWidth(5);

  vtkNew<vtkPolyData> markerInput;
  markerInput->SetPoints(this->allPointsOfXY);
  // Points without cells are not drawn; the filter adds a vertex cell for each. Unlike the curve,
  // the markers keep VTK's default of being pickable.
  vtkNew<vtkVertexGlyphFilter> vertices;
  vertices->SetInputData(markerInput);
  vertices->Update();
  vtkNew<vtkPolyDataMapper> markerMapper;
  markerMapper->SetInputConnection(vertices->GetOutputPort());
  markerMapper->Update();
  vtkNew<vtkNamedColors> colors;
  this->dataPointsActor->SetMapper(markerMapper);
  this->dataPointsActor->GetProperty()->SetPointSize(8);
  this->dataPointsActor->GetProperty()->SetColor(colors->GetColor3d("Tomato").GetData());
  return true;
}

std::vector<std::string> SmithChartDataProvider::getColumnNames()
{
  std::vector<std::string> names;
  if (!this->dataTable)
  {
    return names;
  }
  const vtkIdType columns = this->dataTable->GetNumberOfColumns();
  for (vtkIdType c = 0; c < columns; ++c)
  {
    const char* name = this->dataTable->GetColumnName(c);
    // An unnamed column gives an empty string, so positions in the result still match column
    // numbers.
    names.emplace_back(name ? name : "");
  }
  return names;
}

vtkVariantArray* SmithChartDataProvider::getRowById(int id)
{
  // vtkTable::GetRow does not check the index; an unchecked one would read past the columns.
  if (!this->dataTable || id < 0 || id >= this->dataTable->GetNumberOfRows())
  {
    return nullptr;
  }
  return this->dataTable->GetRow(id);
}

vtkPoints* SmithChartDataProvider::getAllPointsOfXY()
{
  return this->allPointsOfXY;
}

vtkActor* SmithChartDataProvider::getDataPointsActor()
{
  return this->dataPointsActor;
}

vtkActor* SmithChartDataProvider::getDataCurveActor()
{
  return this->dataCurveActor;
}

} // namespace nori

/*
 * Turns one dataset into three displays that share it: plain geometry, a surface coloured by
 * scalars and arrow glyphs at a thinned set of points. The constructor builds the VTK objects and
 * their fixed settings. After that the host sets a dataset, activates an array, and calls the
 * matching update method, which feeds the dataset to the mappers. Activation marks the array in
 * the dataset itself, stores its range and sets a flag that the scalar and vector updates check
 * first. Each field's lookup table links its mappers to its colour bar, so a range written to the
 * table reaches both without a rebuild.
 */
#include "FieldGraphGenerator.h"

#include "ColourMaps.h"
#include "ComponentExtraction.h"
#include "ScalarActivation.h"

#include "vtkNoriDataSetMapper.h"
#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDataSetAttributes.h>

#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkLODActor.h>
#include <vtkLookupTable.h>
#include <vtkMaskPoints.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <string>

namespace nori
{

namespace
{

// The default stride grows by one every this many tuples, which keeps the full-detail glyphs
// near 150000 arrows (always below 300000).
constexpr vtkIdType TuplesPerStrideStep = 150000;
// The coarse level of detail keeps a fifth of the full-detail arrows.
constexpr int CoarseStrideFactor = 5;

// The mask ratio for STRIDE times FACTOR. vtkMaskPoints keeps no point at all when the ratio
// exceeds the number of points, so the ratio is held to it: the first point always carries an
// arrow. Worked out in 64 bits, as a host-set stride times the factor may overflow an int.
int maskRatio(int stride, int factor, vtkDataSet* data)
{
  // Null or empty data counts as one point, so the cap never falls to 0. With stride 3 and factor
  // 5, 1000 points give ratio 15, while 10 points give 10. A stride of 0 gives 0, which
  // vtkMaskPoints raises to its minimum of 1.
  const long long points = data ? std::max<long long>(1, data->GetNumberOfPoints()) : 1;
  const long long ratio = static_cast<long long>(stride) * factor;
  return static_cast<int>(std::min({ ratio, points, static_cast<long long>(INT_MAX) }));
}

// Lists every position of DATA, so entry i has index i and a host can pass that index straight to
// the activation methods.
std::vector<FieldGraphGenerator::ArrayInformation> listArrays(
  vtkDataSetAttributes* data, FieldGraphGenerator::StructureType type)
{
  std::vector<FieldGraphGenerator::ArrayInformation> list;
  if (!data)
  {
    return list;
  }
  const int count = data->GetNumberOfArrays();
  list.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
  {
    // GetAbstractArray also returns string arrays, for which GetArray gives null. They are listed
    // with their real name and component count.
    vtkAbstractArray* array = data->GetAbstractArray(i);
    const char* name = array ? array->GetName() : nullptr;
    list.push_back({ i, name ? QString::fromUtf8(name) : QString(),
      array ? array->GetNumberOfComponents() : 0, type });
  }
  return list;
}

// The bar of one field: at X (normalized viewport) from 0.1 up, 0.08 wide and 0.7 high, the same
// for the actor and the widget's representation.
void setUpScalarBar(vtkScalarBarWidget* widget, vtkScalarBarActor* bar, const char* title, double x,
  vtkLookupTable* table)
{
  bar->SetTitle(title);
  bar->SetBarRatio(0.25);
  bar->GetTitleTextProperty()->SetJustificationToLeft();
  bar->SetPosition(x, 0.1);
  bar->SetPosition2(0.08, 0.7);
  bar->SetNumberOfLabels(10);
  bar->SetLookupTable(table);

  widget->SetScalarBarActor(bar);
  // The widget places the bar from its representation, not from the actor's own position, so the
  // representation gets the same rectangle; with different numbers the bar would move once the
  // widget is on.
  vtkScalarBarRepresentation* representation = widget->GetScalarBarRepresentation();
  representation->SetPosition(x, 0.1);
  representation->SetPosition2(0.08, 0.7);
}

// The object of the field named by TYPE; null for any other value.
template<typename T>
T* byFieldType(FieldGraphGenerator::FieldType type, T* scalars, T* vectors)
{
  if (type == FieldGraphGenerator::ScalarsField)
  {
    return scalars;
  }
  if (type == FieldGraphGenerator::VectorsField)
  {
    return vectors;
  }
  return nullptr;
}

} // namespace

// Every object made here with New carries one reference that the destructor gives back. The Init
// calls come last because they dereference these objects.
FieldGraphGenerator::FieldGraphGenerator(QObject* parent)
  : QObject(parent)
{
  this->arrowSource = vtkArrowSource::New();
  this->geometryActor = vtkActor::New();
  this->scalarsFieldActor = vtkActor::New();
  this->vectorsFieldActor = vtkLODActor::New();
  this->scalarsScalarBarWidget = vtkScalarBarWidget::New();
  this->vectorsScalarBarWidget = vtkScalarBarWidget::New();
  this->scalarsScalarBarActor = vtkScalarBarActor::New();
  this->vectorsScalarBarActor = vtkScalarBarActor::New();
  this->geometryMapper = vtkNoriDataSetMapper::New();
  this->scalarsMapper = vtkNoriDataSetMapper::New();
  this->vectorsMapper = vtkPolyDataMapper::New();
  this->vectorsCoarseMapper = vtkPolyDataMapper::New();
  this->scalarsLookupTable = vtkLookupTable::New();
  this->vectorsLookupTable = vtkLookupTable::New();
  this->arrowGlyph = vtkGlyph3D::New();
  this->coarseArrowGlyph = vtkGlyph3D::New();
  this->maskPoints = vtkMaskPoints::New();
  this->coarseMaskPoints = vtkMaskPoints::New();

  this->InitDefaultLookupTable();
  this->InitScalarsFiledPipeLine();
  this->InitVectorsFiledPipeLine();
  this->InitGeometryActor();
}

FieldGraphGenerator::~FieldGraphGenerator()
{
  // Delete drops only the generator's reference, so an actor that a renderer still holds outlives
  // this object. The scalar table may by now be one from the host; this releases the reference
  // that SetScalarsLookupTable took.
  this->arrowSource->Delete();
  this->geometryActor->Delete();
  this->scalarsFieldActor->Delete();
  this->scalarsScalarBarActor->Delete();
  this->vectorsScalarBarActor->Delete();
  this->geometryMapper->Delete();
  this->scalarsMapper->Delete();
  this->vectorsMapper->Delete();
  this->vectorsCoarseMapper->Delete();
  this->scalarsLookupTable->Delete();
  this->vectorsLookupTable->Delete();
  this->arrowGlyph->Delete();
  this->coarseArrowGlyph->Delete();
  this->maskPoints->Delete();
  this->coarseMaskPoints->Delete();
  this->vectorsFieldActor->Delete();
  this->scalarsScalarBarWidget->Delete();
  this->vectorsScalarBarWidget->Delete();
}

void FieldGraphGenerator::InitDefaultLookupTable()
{
  for (vtkLookupTable* table : { this->scalarsLookupTable, this->vectorsLookupTable })
  {
    ColourMaps::Fill(ColourMaps::Rainbow, table); // blue at the low end, red at the high end
  }
}

void FieldGraphGenerator::InitScalarsFiledPipeLine()
{
  // The scalar bar spans x from 0.8 to 0.88 and the vector bar from 0.9 to 0.98, so both can be
  // shown side by side.
  setUpScalarBar(this->scalarsScalarBarWidget, this->scalarsScalarBarActor, "scalars field", 0.8,
    this->scalarsLookupTable);
}

void FieldGraphGenerator::InitVectorsFiledPipeLine()
{
  setUpScalarBar(this->vectorsScalarBarWidget, this->vectorsScalarBarActor, "vectors field", 0.9,
    this->vectorsLookupTable);

  // SetSourceData below takes a data object, not a pipeline connection, so the glyph filters never
  // run the arrow source themselves. Without this update they would be given an empty arrow.
  this->arrowSource->Update();
  for (vtkGlyph3D* glyph : { this->arrowGlyph, this->coarseArrowGlyph })
  {
    glyph->SetSourceData(0, this->arrowSource->GetOutput());
    // Length, colour and direction all come from the active vectors. The source arrow is one unit
    // long, so a vector (3, 4, 0) with scale factor 0.6 gives an arrow of length 5 * 0.6 = 3,
    // coloured by its magnitude 5.
    glyph->SetScaleModeToScaleByVector();
    glyph->SetColorModeToColorByVector();
    glyph->SetVectorModeToUseVector();
    glyph->SetOrient(1);
  }

  // With its own mappers added, the actor switches between these two levels according to the
  // render time it is allotted, and the coarse one keeps interaction fluid on large fields.
  this->vectorsFieldActor->AddLODMapper(this->vectorsMapper);
  this->vectorsFieldActor->AddLODMapper(this->vectorsCoarseMapper);
}

void FieldGraphGenerator::InitGeometryActor()
{
  // The dataset is shared with the scalar field, whose activation marks active scalars in it. With
  // scalars visible, this mapper would colour the plain geometry by them instead of by the actor's
  // colour.
  this->geometryMapper->ScalarVisibilityOff();
  this->geometryActor->SetMapper(this->geometryMapper);
  // 248/255, 248/255, 164/255: a pale yellow.
  this->geometryActor->GetProperty()->SetColor(0.972549019, 0.9725490196, 0.6431372549);
}

void FieldGraphGenerator::SetInputDataSet(vtkDataSet* dataSet)
{
  // Only the pointer changes here. The mappers receive the new dataset when the update methods
  // run, and array indices, ranges and the automatic stride are worked out again only when an
  // array is activated.
  this->inputDataSet = dataSet;
  this->PrintInputDataSetInformation();
}

vtkDataSet* FieldGraphGenerator::GetInputData()
{
  return this->inputDataSet;
}

void FieldGraphGenerator::PrintInputDataSetInformation()
{
  vtkDataSet* data = this->inputDataSet;
  if (!data)
  {
    return;
  }
  std::cout << std::endl;
  std::cout << std::endl;
  std::cout << "=============================" << std::endl;
  std::cout << "Input data information:" << std::endl;
  std::cout << std::endl;
  std::cout << "points num = " << data->GetNumberOfPoints() << std::endl;
  std::cout << "Points data array information:" << std::endl;
  std::cout << std::endl;
  const auto printArrays = [this](vtkDataSetAttributes* attributes)
  {
    for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
    {
      // GetArray gives null for string arrays, which get no block.
      if (vtkDataArray* array = attributes->GetArray(i))
      {
        this->PrintArrayInformation(array);
      }
    }
  };
  printArrays(data->GetPointData());
  std::cout << "cell num = " << data->GetNumberOfCells() << std::endl;
  std::cout << std::endl;
  std::cout << "Cells data array information:" << std::endl;
  std::cout << std::endl;
  printArrays(data->GetCellData());
  std::cout << "=============================" << std::endl;
  std::cout << std::endl;
  std::cout << std::endl;
}

void FieldGraphGenerator::PrintArrayInformation(vtkDataArray* array)
{
  if (!array)
  {
    return;
  }
  const char* name = array->GetName();
  double range[2];
  // For an array of several components this is the range of the first one only, not of the
  // magnitude.
  array->GetRange(range, 0);
  std::cout << "name = " << (name ? name : "") << std::endl;
  std::cout << "size = " << array->GetNumberOfTuples() << std::endl;
  std::cout << "component = " << array->GetNumberOfComponents() << std::endl;
  std::cout << "scalar range = " << range[0] << " " << range[1] << std::endl;
  std::cout << std::endl;
}

std::vector<FieldGraphGenerator::ArrayInformation>
FieldGraphGenerator::GetPointsArrayIndexAndNames()
{
  return listArrays(this->inputDataSet ? this->inputDataSet->GetPointData() : nullptr, Points);
}

std::vector<FieldGraphGenerator::ArrayInformation> FieldGraphGenerator::GetCellsArrayIndexAndNames()
{
  return listArrays(this->inputDataSet ? this->inputDataSet->GetCellData() : nullptr, Cells);
}

void FieldGraphGenerator::UpdateGeometryActor()
{
  if (!this->inputDataSet)
  {
    return;
  }
  this->geometryMapper->SetInputData(this->inputDataSet);
  this->geometryMapper->Update();
}

void FieldGraphGenerator::SetGeometryActorColor(double r, double g, double b)
{
  this->geometryActor->GetProperty()->SetColor(r, g, b);
}

vtkActor* FieldGraphGenerator::GetGeometryActor()
{
  return this->geometryActor;
}

// Takes the array out by identity, and does this for point and cell data alike, each with its own
// pointer and index.
void FieldGraphGenerator::RemoveExtractedArray(
  vtkDataSetAttributes* data, vtkWeakPointer<vtkDataArray>& extracted, int& extractedIndex)
{
  // Forgotten only once removed: an array left in a dataset shown earlier goes when that dataset
  // is shown again.
  const int position = RemoveArrayByIdentity(data, extracted);
  // A negative position means that DATA did not hold the array; pointer and index then stay as
  // they were.
  if (position >= 0)
  {
    extracted = nullptr;
    // The position it occupied is kept, as SetActiveScalarAttribute hands it on to
    // ActivateScalarAttribute.
    extractedIndex = position;
  }
}

// Clears earlier extractions, lets ActivateScalarAttribute find or extract the array to colour by,
// then points range, table and mapper at that array. When it fails, the stored range, the mapper's
// mode and the active flag keep their last values, but the earlier extraction is already gone from
// the dataset.
bool FieldGraphGenerator::SetActiveScalarAttribute(int index, StructureType type, int component)
{
  // Earlier extractions go first, whatever this call then makes of its arguments.
  vtkDataSet* dataSet = this->inputDataSet;
  vtkDataSetAttributes* pointData = dataSet ? dataSet->GetPointData() : nullptr;
  vtkDataSetAttributes* cellData = dataSet ? dataSet->GetCellData() : nullptr;
  this->RemoveExtractedArray(pointData, this->extractedPointArray, this->extractedPointArrayIndex);
  this->RemoveExtractedArray(cellData, this->extractedCellArray, this->extractedCellArrayIndex);
  // Any value other than Cells selects the point data here; the validity test passed to
  // ActivateScalarAttribute is what tells a wrong type apart from Points.
  const bool cells = type == Cells;
  // No dataset counts as no arrays.
  vtkDataArray* array = nullptr;
  vtkDataArray* active = ActivateScalarAttribute(
    type == Points || type == Cells, cells ? cellData : pointData, index, component,
    [this](vtkDataArray* source, int c, vtkDoubleArray* output)
    { return this->GetSingleComponent(source, c, output); },
    cells ? this->extractedCellArray : this->extractedPointArray,
    cells ? this->extractedCellArrayIndex : this->extractedPointArrayIndex, array);
  if (!active)
  {
    return false;
  }

  // The active array has a single component by now, being either a plain scalar array or an
  // extraction, so component 0 covers it. The range is stored as well as put in the table so that
  // SetScalarBarRangeToAuto can return to it after the host has set another.
  active->GetRange(this->scalarRange, 0);
  this->scalarsLookupTable->SetTableRange(this->scalarRange);
  // The dataset can have active scalars in both its point and its cell data. The mode names the
  // side just activated; left at VTK's default, the mapper would prefer point scalars and hide a
  // cell field.
  if (cells)
  {
    if (active == array)
    {
      std::cout << "Current using cells scalar field information:(original) " << std::endl;
    }
    this->PrintArrayInformation(active);
    this->scalarsMapper->SetScalarModeToUseCellData();
  }
  else
  {
    this->scalarsMapper->SetScalarModeToUsePointData();
  }
  // Nothing in this class clears the flag again, so it also stays set when the dataset is
  // replaced.
  this->scalarFieldActive = true;
  return true;
}

bool FieldGraphGenerator::GetSingleComponent(
  vtkDataArray* source, int component, vtkDoubleArray* output)
{
  return ExtractSingleComponent(source, component, output);
}

void FieldGraphGenerator::UpdateScalarFieldActor()
{
  if (!this->scalarFieldActive)
  {
    std::cout << "A scalar field should be activated first! " << std::endl;
    return;
  }
  if (!this->inputDataSet)
  {
    return;
  }
  vtkDataSetMapper* mapper = this->scalarsMapper;
  mapper->SetInputData(this->inputDataSet);
  // A table replaced through SetScalarsLookupTable reaches the mapper here.
  mapper->SetLookupTable(this->scalarsLookupTable);
  // Interpolates the values across a cell and looks up the colour afterwards. Between a low blue
  // corner and a high red one the surface then passes through the table's middle colours, instead
  // of a purple blend that stands for no value.
  mapper->SetInterpolateScalarsBeforeMapping(1);
  mapper->SetColorModeToMapScalars();
  mapper->ScalarVisibilityOn();
  // The mapper takes its range from the table, not from its own setting; this is what lets
  // SetScalarBarRange work without another update.
  mapper->SetUseLookupTableScalarRange(1);
  mapper->Update();
  this->scalarsFieldActor->SetMapper(mapper);
  this->scalarsFieldActor->GetProperty()->SetRepresentationToSurface();
  // VTK does not enable a widget that has no interactor, so SetScalarsScalarBarWidgetInteractor
  // has to come before this call.
  this->scalarsScalarBarWidget->On();
}

vtkActor* FieldGraphGenerator::GetScalarsFieldActor()
{
  return this->scalarsFieldActor;
}

vtkScalarBarActor* FieldGraphGenerator::GetScalarsFieldScalarBarActor()
{
  return this->scalarsScalarBarActor;
}

vtkLookupTable* FieldGraphGenerator::GetScalarsLookupTable()
{
  return this->scalarsLookupTable;
}

void FieldGraphGenerator::SetScalarsLookupTable(vtkLookupTable* table)
{
  if (!table || table == this->scalarsLookupTable)
  {
    return;
  }
  // Takes the reference that the destructor, or the next replacement, gives back with Delete. The
  // new table keeps the range it came with until an activation or one of the range setters writes
  // to it.
  table->Register(nullptr);
  this->scalarsLookupTable->Delete();
  this->scalarsLookupTable = table;
  // The bar follows the field's table, or it would show colours and a range the field no
  // longer uses.
  this->scalarsScalarBarActor->SetLookupTable(table);
}

void FieldGraphGenerator::SetScalarsScalarBarWidgetInteractor(vtkRenderWindowInteractor* interactor)
{
  this->scalarsScalarBarWidget->SetInteractor(interactor);
}

void FieldGraphGenerator::SetScalarBarTitle(const QString& title, FieldType type)
{
  if (vtkScalarBarActor* bar =
        byFieldType(type, this->scalarsScalarBarActor, this->vectorsScalarBarActor))
  {
    // toStdString produces UTF-8, which GetScalarBarTitle decodes again, so titles beyond ASCII
    // survive the round trip. The temporary string lives until the call returns, and the actor
    // keeps its own copy.
    bar->SetTitle(title.toStdString().c_str());
  }
}

QString FieldGraphGenerator::GetScalarBarTitle(FieldType type)
{
  vtkScalarBarActor* bar =
    byFieldType(type, this->scalarsScalarBarActor, this->vectorsScalarBarActor);
  const char* title = bar ? bar->GetTitle() : nullptr;
  return title ? QString::fromUtf8(title) : QString();
}

void FieldGraphGenerator::SetScalarBarNumberOfLabels(int n, FieldType type)
{
  if (vtkScalarBarActor* bar =
        byFieldType(type, this->scalarsScalarBarActor, this->vectorsScalarBarActor))
  {
    bar->SetNumberOfLabels(n);
  }
}

int FieldGraphGenerator::GetScalarBarNumberOfLabels(FieldType type)
{
  vtkScalarBarActor* bar =
    byFieldType(type, this->scalarsScalarBarActor, this->vectorsScalarBarActor);
  return bar ? bar->GetNumberOfLabels() : -1;
}

void FieldGraphGenerator::SetScalarBarRange(double min, double max, FieldType type)
{
  if (vtkLookupTable* table = byFieldType(type, this->scalarsLookupTable, this->vectorsLookupTable))
  {
    // The stored automatic range is left alone, so SetScalarBarRangeToAuto can undo this. VTK
    // rejects a range whose minimum is above its maximum and keeps the old one.
    table->SetTableRange(min, max);
  }
}

bool FieldGraphGenerator::SetScalarBarRangeToAuto(FieldType type)
{
  if (type == ScalarsField)
  {
    if (!this->scalarFieldActive)
    {
      std::cout << "Error, scalars attribute must be set !" << std::endl;
      return false;
    }
    this->scalarsLookupTable->SetTableRange(this->scalarRange);
    return true;
  }
  if (type == VectorsField)
  {
    if (!this->vectorFieldActive)
    {
      std::cout << "Error, vectors attribute must be set !" << std::endl;
      return false;
    }
    this->vectorsLookupTable->SetTableRange(this->vectorRange);
    return true;
  }
  // An unknown TYPE has no range to reset and counts as success; false is kept for a field that
  // has not been activated.
  return true;
}

double* FieldGraphGenerator::GetScalarBarRange(FieldType type)
{
  // The two mappers have different classes, so their common base is named explicitly. The pointer
  // returned leads into the mapper's own storage: the caller must not free it or use it after the
  // generator is gone.
  vtkMapper* mapper = byFieldType<vtkMapper>(type, this->scalarsMapper, this->vectorsMapper);
  return mapper ? mapper->GetScalarRange() : nullptr;
}

bool FieldGraphGenerator::SetActiveVectorsAttribute(int index, StructureType type)
{
  if (type != Points && type != Cells)
  {
    std::cout << "Wrong vector structure type!" << std::endl;
    return false;
  }
  vtkDataSet* dataSet = this->inputDataSet;
  vtkDataSetAttributes* data = nullptr;
  if (dataSet)
  {
    // The casts give both branches one type, as the conditional operator does not look for a
    // common base of two unrelated pointer classes.
    data = type == Cells ? static_cast<vtkDataSetAttributes*>(dataSet->GetCellData())
                         : static_cast<vtkDataSetAttributes*>(dataSet->GetPointData());
  }
  vtkDataArray* array = FindDataArray(data, index);
  if (!array)
  {
    return false;
  }
  // VTK accepts only three-component arrays as vectors. Returning before any change leaves the
  // previous vector field, its range and its stride in force.
  if (array->GetNumberOfComponents() != 3)
  {
    std::cout << " To set as a vector attribute, the array must have 3 component!" << std::endl;
    return false;
  }
  data->SetActiveAttribute(index, vtkDataSetAttributes::VECTORS);
  if (type == Cells)
  {
    this->vectorsMapper->SetScalarModeToUseCellData();
  }
  else
  {
    this->vectorsMapper->SetScalarModeToUsePointData();
  }

  vtkDataArray* vectors = data->GetAttribute(vtkDataSetAttributes::VECTORS);
  // If no active vectors can be read back, the chosen array itself supplies the range and the
  // tuple count.
  if (!vectors)
  {
    vectors = array;
  }
  // Component -1 asks for the magnitude, the quantity the glyphs are coloured by, and the finite
  // range skips NaN and infinite values. Tuples (3, 4, 0) and (0, 0, 1) give 1 to 5.
  vectors->GetFiniteRange(this->vectorRange, -1);
  this->vectorsLookupTable->SetTableRange(this->vectorRange);
  if (!this->maskStrideSetByUser)
  {
    // Integer division: 100000 tuples give 0, which keeps every point, 299999 give 1, which also
    // keeps all, and 450000 give 3, about 150000 arrows.
    this->maskPointsStride = static_cast<int>(vectors->GetNumberOfTuples() / TuplesPerStrideStep);
  }
  this->vectorFieldActive = true;
  return true;
}

// Rebuilds both levels from the current dataset, stride, arrow size and table, so settings that
// were only stored take effect here.
void FieldGraphGenerator::ReinitVectorFiledSetting()
{
  if (!this->inputDataSet)
  {
    return;
  }
  // One level of detail: every STRIDEFACTOR-th masked point carries an arrow.
  const auto buildLevel =
    [this](vtkMaskPoints* mask, vtkGlyph3D* glyph, vtkPolyDataMapper* mapper, int strideFactor)
  {
    // With stride 3 on 450000 points the full level has ratio 3 and about 150000 arrows, the
    // coarse one ratio 15 and about 30000.
    mask->SetOnRatio(maskRatio(this->maskPointsStride, strideFactor, this->inputDataSet));
    mask->SetInputData(this->inputDataSet);
    mask->Update();
    glyph->SetInputConnection(mask->GetOutputPort());
    glyph->SetScaleFactor(this->arrowSize);
    glyph->Update();
    mapper->SetInputConnection(glyph->GetOutputPort());
    mapper->SetColorModeToMapScalars();
    // Both levels get the generator's own table, so they show the same colours whichever one is
    // drawn; this also replaces a table given through SetVectorsLookupTable.
    mapper->SetLookupTable(this->vectorsLookupTable);
    mapper->ScalarVisibilityOn();
    mapper->SetUseLookupTableScalarRange(1);
    mapper->SetInterpolateScalarsBeforeMapping(1);
    mapper->Update();
  };
  buildLevel(this->maskPoints, this->arrowGlyph, this->vectorsMapper, 1);
  buildLevel(
    this->coarseMaskPoints, this->coarseArrowGlyph, this->vectorsCoarseMapper, CoarseStrideFactor);

  // A level-of-detail actor draws nothing without a main mapper; the full-detail glyphs are it,
  // so the arrows show as soon as the field is built.
  this->vectorsFieldActor->SetMapper(this->vectorsMapper);
}

void FieldGraphGenerator::UpdateVectorsFieldActor()
{
  if (!this->vectorFieldActive)
  {
    std::cout << "A vector field should be activated first! " << std::endl;
    return;
  }
  this->ReinitVectorFiledSetting();
  this->vectorsScalarBarWidget->On();
}

void FieldGraphGenerator::SetArrowSize(double size)
{
  // Stored before the check, so a size set ahead of any vector field is picked up by the first
  // rebuild.
  this->arrowSize = size;
  if (!this->vectorFieldActive)
  {
    std::cout << "A vector field should be activated first! " << std::endl;
    return;
  }
  this->ReinitVectorFiledSetting();
  this->vectorsScalarBarWidget->On();
}

double FieldGraphGenerator::GetArrowSize()
{
  // Reads the filter and not the stored size, so a new size shows here only after a rebuild.
  return this->arrowGlyph->GetScaleFactor();
}

void FieldGraphGenerator::SetMaskPointsStride(int stride)
{
  this->maskPointsStride = stride;
  // From now on SetActiveVectorsAttribute leaves the stride alone, for later arrays and datasets
  // too, as no method clears this flag.
  this->maskStrideSetByUser = true;
}

vtkGlyph3D* FieldGraphGenerator::GetArrowGlyph()
{
  return this->arrowGlyph;
}

vtkActor* FieldGraphGenerator::GetVectorsFieldActor()
{
  return this->vectorsFieldActor;
}

vtkScalarBarActor* FieldGraphGenerator::GetVectorsFieldScalarBarActor()
{
  return this->vectorsScalarBarActor;
}

void FieldGraphGenerator::SetVectorsLookupTable(vtkLookupTable* table)
{
  this->vectorsMapper->SetLookupTable(table);
}

void FieldGraphGenerator::SetVectorsScalarBarWidgetInteractor(vtkRenderWindowInteractor* interactor)
{
  // Must come before UpdateVectorsFieldActor or SetArrowSize switches the bar on, for the same
  // reason as with the scalar bar.
  this->vectorsScalarBarWidget->SetInteractor(interactor);
}

} // namespace nori

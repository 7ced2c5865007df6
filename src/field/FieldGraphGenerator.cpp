#include "FieldGraphGenerator.h"

#include "ComponentExtraction.h"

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
#include <vtkSmartPointer.h>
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
  const long long points = data ? std::max<long long>(1, data->GetNumberOfPoints()) : 1;
  const long long ratio = static_cast<long long>(stride) * factor;
  return static_cast<int>(std::min({ ratio, points, static_cast<long long>(INT_MAX) }));
}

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
    vtkAbstractArray* array = data->GetAbstractArray(i);
    const char* name = array ? array->GetName() : nullptr;
    list.push_back({ i, name ? QString::fromUtf8(name) : QString(),
      array ? array->GetNumberOfComponents() : 0, type });
  }
  return list;
}

// A name for an extracted array that does not replace one of the host's arrays: AddArray
// replaces by name, so "Y" would otherwise overwrite (and later remove) a host array "Y".
std::string freeArrayName(vtkDataSetAttributes* data, const std::string& wanted)
{
  std::string name = wanted;
  for (int n = 1; data->GetAbstractArray(name.c_str()); ++n)
  {
    name = wanted + "_" + std::to_string(n);
  }
  return name;
}

} // namespace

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
  this->geometryMapper = vtkDataSetMapper::New();
  this->scalarsMapper = vtkDataSetMapper::New();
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
    table->SetNumberOfColors(150);
    table->SetHueRange(0.67, 0.0); // blue at the low end, red at the high end
    table->Build();
  }
}

void FieldGraphGenerator::InitScalarsFiledPipeLine()
{
  vtkScalarBarActor* bar = this->scalarsScalarBarActor;
  bar->SetTitle("scalars field");
  bar->SetBarRatio(0.25);
  bar->GetTitleTextProperty()->SetJustificationToLeft();
  bar->SetPosition(0.8, 0.1);
  bar->SetPosition2(0.08, 0.7);
  bar->SetNumberOfLabels(10);
  bar->SetLookupTable(this->scalarsLookupTable);

  this->scalarsScalarBarWidget->SetScalarBarActor(bar);
  vtkScalarBarRepresentation* representation =
    this->scalarsScalarBarWidget->GetScalarBarRepresentation();
  representation->SetPosition(0.8, 0.1);
  representation->SetPosition2(0.08, 0.7);
}

void FieldGraphGenerator::InitVectorsFiledPipeLine()
{
  vtkScalarBarActor* bar = this->vectorsScalarBarActor;
  bar->SetTitle("vectors field");
  bar->SetBarRatio(0.25);
  bar->GetTitleTextProperty()->SetJustificationToLeft();
  bar->SetPosition(0.9, 0.1);
  bar->SetPosition2(0.08, 0.7);
  bar->SetNumberOfLabels(10);
  bar->SetLookupTable(this->vectorsLookupTable);

  this->arrowSource->Update();
  for (vtkGlyph3D* glyph : { this->arrowGlyph, this->coarseArrowGlyph })
  {
    glyph->SetSourceData(0, this->arrowSource->GetOutput());
    glyph->SetScaleModeToScaleByVector();
    glyph->SetColorModeToColorByVector();
    glyph->SetVectorModeToUseVector();
    glyph->SetOrient(1);
  }

  this->vectorsFieldActor->AddLODMapper(this->vectorsMapper);
  this->vectorsFieldActor->AddLODMapper(this->vectorsCoarseMapper);

  this->vectorsScalarBarWidget->SetScalarBarActor(bar);
  vtkScalarBarRepresentation* representation =
    this->vectorsScalarBarWidget->GetScalarBarRepresentation();
  representation->SetPosition2(0.08, 0.7);
  representation->SetPosition(0.9, 0.1);
}

void FieldGraphGenerator::InitGeometryActor()
{
  this->geometryMapper->ScalarVisibilityOff();
  this->geometryActor->SetMapper(this->geometryMapper);
  // 248/255, 248/255, 164/255: a pale yellow.
  this->geometryActor->GetProperty()->SetColor(0.972549019, 0.9725490196, 0.6431372549);
}

void FieldGraphGenerator::SetInputDataSet(vtkDataSet* dataSet)
{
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
  vtkPointData* pointData = data->GetPointData();
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    // GetArray gives null for string arrays, which get no block.
    if (vtkDataArray* array = pointData->GetArray(i))
    {
      this->PrintArrayInformation(array);
    }
  }
  std::cout << "cell num = " << data->GetNumberOfCells() << std::endl;
  std::cout << std::endl;
  std::cout << "Cells data array information:" << std::endl;
  std::cout << std::endl;
  vtkCellData* cellData = data->GetCellData();
  for (int i = 0; i < cellData->GetNumberOfArrays(); ++i)
  {
    if (vtkDataArray* array = cellData->GetArray(i))
    {
      this->PrintArrayInformation(array);
    }
  }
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

void FieldGraphGenerator::RemoveExtractedArray(
  vtkDataSetAttributes* data, vtkWeakPointer<vtkDataArray>& extracted, int& extractedIndex)
{
  if (!extracted || !data)
  {
    return;
  }
  // Looked up by identity: the remembered position may by now hold one of the host's arrays.
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    if (data->GetAbstractArray(i) == extracted.GetPointer())
    {
      data->RemoveArray(i);
      extracted = nullptr;
      extractedIndex = i;
      return;
    }
  }
}

bool FieldGraphGenerator::SetActiveScalarAttribute(int index, StructureType type, int component)
{
  // Earlier extractions go first, whatever this call then makes of its arguments.
  vtkDataSet* dataSet = this->inputDataSet;
  vtkDataSetAttributes* pointData = dataSet ? dataSet->GetPointData() : nullptr;
  vtkDataSetAttributes* cellData = dataSet ? dataSet->GetCellData() : nullptr;
  this->RemoveExtractedArray(pointData, this->extractedPointArray, this->extractedPointArrayIndex);
  this->RemoveExtractedArray(cellData, this->extractedCellArray, this->extractedCellArrayIndex);
  if (type != Points && type != Cells)
  {
    std::cout << "Wrong structure type" << std::endl;
    return false;
  }

  const bool cells = type == Cells;
  vtkDataSetAttributes* data = cells ? cellData : pointData;
  // No dataset counts as no arrays; a string array is not a field that can be coloured.
  vtkDataArray* array = nullptr;
  if (data && index >= 0 && index < data->GetNumberOfArrays())
  {
    array = data->GetArray(index);
  }
  if (!array)
  {
    std::cout << "Error! Index illegal!" << std::endl;
    return false;
  }

  const int nComponents = array->GetNumberOfComponents();
  vtkDataArray* active = array;
  if (nComponents == 1)
  {
    data->SetActiveAttribute(index, vtkDataSetAttributes::SCALARS);
  }
  else
  {
    if (component < -1 || component >= nComponents)
    {
      std::cout << "Error! Extracting component index is " << component
                << ", current array component is " << nComponents << std::endl;
      return false;
    }
    vtkSmartPointer<vtkDoubleArray> extracted = vtkSmartPointer<vtkDoubleArray>::New();
    if (!this->GetSingleComponent(array, component, extracted))
    {
      std::cout << "Extract component failed!" << std::endl;
      return false;
    }
    extracted->SetName(freeArrayName(data, extracted->GetName()).c_str());
    const int position = data->AddArray(extracted);
    data->SetActiveAttribute(position, vtkDataSetAttributes::SCALARS);
    if (cells)
    {
      this->extractedCellArrayIndex = position;
      this->extractedCellArray = extracted.GetPointer();
    }
    else
    {
      this->extractedPointArrayIndex = position;
      this->extractedPointArray = extracted.GetPointer();
    }
    active = extracted;
  }

  active->GetRange(this->scalarRange, 0);
  this->scalarsLookupTable->SetTableRange(this->scalarRange);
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
  mapper->SetLookupTable(this->scalarsLookupTable);
  mapper->SetInterpolateScalarsBeforeMapping(1);
  mapper->SetColorModeToMapScalars();
  mapper->ScalarVisibilityOn();
  mapper->SetUseLookupTableScalarRange(1);
  mapper->Update();
  this->scalarsFieldActor->SetMapper(mapper);
  this->scalarsFieldActor->GetProperty()->SetRepresentationToSurface();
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
  const std::string text = title.toStdString();
  if (type == ScalarsField)
  {
    this->scalarsScalarBarActor->SetTitle(text.c_str());
  }
  else if (type == VectorsField)
  {
    this->vectorsScalarBarActor->SetTitle(text.c_str());
  }
}

QString FieldGraphGenerator::GetScalarBarTitle(FieldType type)
{
  const char* title = nullptr;
  if (type == ScalarsField)
  {
    title = this->scalarsScalarBarActor->GetTitle();
  }
  else if (type == VectorsField)
  {
    title = this->vectorsScalarBarActor->GetTitle();
  }
  return title ? QString::fromUtf8(title) : QString();
}

void FieldGraphGenerator::SetScalarBarNumberOfLabels(int n, FieldType type)
{
  if (type == ScalarsField)
  {
    this->scalarsScalarBarActor->SetNumberOfLabels(n);
  }
  else if (type == VectorsField)
  {
    this->vectorsScalarBarActor->SetNumberOfLabels(n);
  }
}

int FieldGraphGenerator::GetScalarBarNumberOfLabels(FieldType type)
{
  if (type == ScalarsField)
  {
    return this->scalarsScalarBarActor->GetNumberOfLabels();
  }
  if (type == VectorsField)
  {
    return this->vectorsScalarBarActor->GetNumberOfLabels();
  }
  return -1;
}

void FieldGraphGenerator::SetScalarBarRange(double min, double max, FieldType type)
{
  if (type == ScalarsField)
  {
    this->scalarsLookupTable->SetTableRange(min, max);
  }
  else if (type == VectorsField)
  {
    this->vectorsLookupTable->SetTableRange(min, max);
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
  return true;
}

double* FieldGraphGenerator::GetScalarBarRange(FieldType type)
{
  if (type == ScalarsField)
  {
    return this->scalarsMapper->GetScalarRange();
  }
  if (type == VectorsField)
  {
    return this->vectorsMapper->GetScalarRange();
  }
  return nullptr;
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
    data = type == Cells ? static_cast<vtkDataSetAttributes*>(dataSet->GetCellData())
                         : static_cast<vtkDataSetAttributes*>(dataSet->GetPointData());
  }
  vtkDataArray* array = nullptr;
  if (data && index >= 0 && index < data->GetNumberOfArrays())
  {
    array = data->GetArray(index);
  }
  if (!array)
  {
    std::cout << "Error! Index illegal!" << std::endl;
    return false;
  }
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
  if (!vectors)
  {
    vectors = array;
  }
  vectors->GetFiniteRange(this->vectorRange, -1);
  this->vectorsLookupTable->SetTableRange(this->vectorRange);
  if (!this->maskStrideSetByUser)
  {
    this->maskPointsStride = static_cast<int>(vectors->GetNumberOfTuples() / TuplesPerStrideStep);
  }
  this->vectorFieldActive = true;
  return true;
}

void FieldGraphGenerator::ReinitVectorFiledSetting()
{
  if (!this->inputDataSet)
  {
    return;
  }
  const auto setUpMapper = [this](vtkPolyDataMapper* mapper, vtkGlyph3D* glyph)
  {
    mapper->SetInputConnection(glyph->GetOutputPort());
    mapper->SetColorModeToMapScalars();
    mapper->SetLookupTable(this->vectorsLookupTable);
    mapper->ScalarVisibilityOn();
    mapper->SetUseLookupTableScalarRange(1);
    mapper->SetInterpolateScalarsBeforeMapping(1);
    mapper->Update();
  };

  this->maskPoints->SetOnRatio(maskRatio(this->maskPointsStride, 1, this->inputDataSet));
  this->maskPoints->SetInputData(this->inputDataSet);
  this->maskPoints->Update();
  this->arrowGlyph->SetInputConnection(this->maskPoints->GetOutputPort());
  this->arrowGlyph->SetScaleFactor(this->arrowSize);
  this->arrowGlyph->Update();
  setUpMapper(this->vectorsMapper, this->arrowGlyph);

  this->coarseMaskPoints->SetOnRatio(
    maskRatio(this->maskPointsStride, CoarseStrideFactor, this->inputDataSet));
  this->coarseMaskPoints->SetInputData(this->inputDataSet);
  this->coarseMaskPoints->Update();
  this->coarseArrowGlyph->SetInputConnection(this->coarseMaskPoints->GetOutputPort());
  this->coarseArrowGlyph->SetScaleFactor(this->arrowSize);
  this->coarseArrowGlyph->Update();
  setUpMapper(this->vectorsCoarseMapper, this->coarseArrowGlyph);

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
  return this->arrowGlyph->GetScaleFactor();
}

void FieldGraphGenerator::SetMaskPointsStride(int stride)
{
  this->maskPointsStride = stride;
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
  this->vectorsScalarBarWidget->SetInteractor(interactor);
}

} // namespace nori

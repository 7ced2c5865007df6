/*
 * Slices a dataset with a draggable plane or box and colours the slice by a chosen array. The
 * widgets send their interaction events to one shared callback, which holds the same implicit
 * functions the cutter cuts with; the cut then flows through the mapper to the actor. Mapper and
 * scalar bar share one lookup table, so a change of its range recolours both. Input and interactor
 * must be set before Update, which places the widgets and starts the pipeline. Saving works on a
 * separate copy of the cut, so trimming its arrays leaves the displayed cut alone.
 */
#include "WidgetCutter.h"

#include "ComponentExtraction.h"
#include "ScalarActivation.h"
#include "vtkWidgetCall.h"

#include <vtkActor.h>
#include <vtkBoxWidget.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlanes.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataWriter.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>

#include <ctime>
#include <exception>
#include <iostream>
#include <set>

namespace nori
{

namespace
{

// Lists the arrays of DATA with their positions; a null DATA gives an empty list.
std::vector<WidgetCutter::ArrayInformation> listArrays(vtkFieldData* data)
{
  std::vector<WidgetCutter::ArrayInformation> list;
  if (!data)
  {
    return list;
  }
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    // Abstract arrays too, so that the positions match the attribute data's own.
    vtkAbstractArray* array = data->GetAbstractArray(i);
    // An unnamed array still gets an entry, with an empty name, because dropping it would shift
    // nothing here but would lose its position for keepListedArrays.
    const char* name = array ? array->GetName() : nullptr;
    list.push_back({ i, name ? QString::fromUtf8(name) : QString(),
      array ? array->GetNumberOfComponents() : 0 });
  }
  return list;
}

// Removes the array an earlier extraction added to DATA, if it is still there, and forgets it.
void removeExtracted(vtkDataSetAttributes* data, vtkWeakPointer<vtkDataArray>& extracted)
{
  RemoveArrayByIdentity(data, extracted);
  extracted = nullptr;
}

// Keeps in DATA only the arrays whose positions (before any removal) are listed; an empty list
// keeps them all. Removing from the highest position down leaves the lower positions valid.
void keepListedArrays(
  vtkDataSetAttributes* data, const std::vector<WidgetCutter::ArrayInformation>& keep)
{
  if (keep.empty())
  {
    return;
  }
  // A set makes duplicate entries harmless, and a position that DATA does not have simply matches
  // nothing. Only the index of each entry counts; its name is not compared.
  std::set<int> positions;
  for (const WidgetCutter::ArrayInformation& info : keep)
  {
    positions.insert(info.index);
  }
  const std::vector<WidgetCutter::ArrayInformation> listed = listArrays(data);
  // With four arrays and 0 and 2 listed, this removes 3 and then 1. Going upwards, removing 1
  // would move array 2 to position 1 and array 3 to position 2, and the next removal would miss
  // its target.
  for (auto it = listed.rbegin(); it != listed.rend(); ++it)
  {
    if (positions.count(it->index) == 0)
    {
      data->RemoveArray(it->index);
    }
  }
}

// A reference count of one means that the calling cutter holds the last reference. A widget shared
// with a copy of the cutter, or held by the host, has a higher count and stays on. The null test
// covers a cutter whose pointers were moved away.
template<typename Widget>
void detachIfUnshared(Widget* widget)
{
  if (widget && widget->GetReferenceCount() == 1 && widget->GetInteractor())
  {
    // SetInteractor(nullptr) switches the widget off and removes its observers from the
    // interactor while the widget is still whole.
    widget->SetInteractor(nullptr);
  }
}

} // namespace

// Creates every VTK object up front, so the setters can be called in any order before the first
// Update. The two weak pointers to extracted arrays start out null, meaning there is nothing to
// remove yet.
WidgetCutter::WidgetCutter()
  : dataSet(vtkSmartPointer<vtkPolyData>::New())
  , inputCopy(vtkSmartPointer<vtkPolyData>::New())
  , planeWidget(vtkSmartPointer<vtkPlaneWidget>::New())
  , plane(vtkSmartPointer<vtkPlane>::New())
  , boxWidget(vtkSmartPointer<vtkBoxWidget>::New())
  , planes(vtkSmartPointer<vtkPlanes>::New())
  , cutter(vtkSmartPointer<vtkCutter>::New())
  , mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , cutterActor(vtkSmartPointer<vtkActor>::New())
  , widgetCall(vtkSmartPointer<vtkWidgetCall>::New())
  , lookupTable(vtkSmartPointer<vtkLookupTable>::New())
  , scalarBarWidget(vtkSmartPointer<vtkScalarBarWidget>::New())
  , scalarBarActor(vtkSmartPointer<vtkScalarBarActor>::New())
  , dataOutlineActor(vtkSmartPointer<vtkActor>::New())
  , interactor(vtkSmartPointer<vtkRenderWindowInteractor>::New())
  , cutterResult(vtkSmartPointer<vtkPolyData>::New())
  , widgetType(PlaneWidgetType)
  , extractedPointArrayIndex(-1)
  , extractedCellArrayIndex(-1)
  , scalarFieldActive(false)
  , scalarRange{ 0.0, 11.0 }
{
  this->InitLookupTable();
  this->InitPipeLine();
}

WidgetCutter::~WidgetCutter()
{
  // This runs before the smart pointer members release their references, so the counts tested
  // still include this cutter's own.
  this->DetachUnsharedWidgets();
}

// Each copied smart pointer adds a reference, which is how detachIfUnshared later sees that the
// widgets are shared.
WidgetCutter::WidgetCutter(const WidgetCutter& other) = default;

WidgetCutter& WidgetCutter::operator=(const WidgetCutter& other)
{
  if (this == &other)
  {
    return *this;
  }
  // Must come before the pointers are replaced, as the old widgets may die with the assignment. If
  // both cutters already share their widgets, the counts are at least two and nothing is switched
  // off.
  this->DetachUnsharedWidgets();
  this->dataSet = other.dataSet;
  this->inputCopy = other.inputCopy;
  this->planeWidget = other.planeWidget;
  this->plane = other.plane;
  this->boxWidget = other.boxWidget;
  this->planes = other.planes;
  this->cutter = other.cutter;
  this->mapper = other.mapper;
  this->cutterActor = other.cutterActor;
  this->widgetCall = other.widgetCall;
  this->lookupTable = other.lookupTable;
  this->scalarBarWidget = other.scalarBarWidget;
  this->scalarBarActor = other.scalarBarActor;
  this->dataOutlineActor = other.dataOutlineActor;
  this->interactor = other.interactor;
  this->cutterResult = other.cutterResult;
  this->widgetType = other.widgetType;
  this->extractedPointArrayIndex = other.extractedPointArrayIndex;
  this->extractedCellArrayIndex = other.extractedCellArrayIndex;
  this->scalarFieldActive = other.scalarFieldActive;
  this->scalarRange[0] = other.scalarRange[0];
  this->scalarRange[1] = other.scalarRange[1];
  this->extractedPointArray = other.extractedPointArray;
  this->extractedCellArray = other.extractedCellArray;
  return *this;
}

WidgetCutter::WidgetCutter(WidgetCutter&& other) noexcept = default;

WidgetCutter& WidgetCutter::operator=(WidgetCutter&& other)
{
  // The cast selects copy assignment, so OTHER keeps its pointers and stays usable, unlike after
  // move construction.
  return *this = static_cast<const WidgetCutter&>(other);
}

void WidgetCutter::DetachUnsharedWidgets()
{
  detachIfUnshared(this->planeWidget.GetPointer());
  detachIfUnshared(this->boxWidget.GetPointer());
  detachIfUnshared(this->scalarBarWidget.GetPointer());
}

void WidgetCutter::InitLookupTable()
{
  this->lookupTable->SetNumberOfColors(600);
  // Low values map to blue (hue 0.67) and high ones to red (hue 0). The 600 colours divide the
  // table range evenly: for a range of 0 to 6 each covers 0.01, so the value 3 falls in the middle
  // of the table.
  this->lookupTable->SetHueRange(0.67, 0.0);
  this->lookupTable->Build();
}

void WidgetCutter::InitPipeLine()
{
  this->planeWidget->SetResolution(10);
  this->planeWidget->SetHandleSize(0.001);
  this->planeWidget->GetPlaneProperty()->SetColor(0.9, 0.4, 0.4);
  this->planeWidget->GetPlaneProperty()->SetPointSize(2.0);
  this->planeWidget->GetHandleProperty()->SetColor(0.0, 0.4, 0.7);
  this->planeWidget->GetHandleProperty()->SetLineWidth(1.5);
  this->planeWidget->SetRepresentationToOutline();
  this->planeWidget->SetPlaceFactor(1.0);

  this->boxWidget->SetPlaceFactor(1.0);
  this->boxWidget->SetHandleSize(0.003);

  // The callback gets the very objects that are handed to the cutter as cut functions, here the
  // box's planes and below the single plane. Replacing either object later would need the callback
  // and the cutter to be updated together.
  this->widgetCall->planesFunction = this->planes;

  this->scalarBarActor->SetTitle("Cutter");
  this->scalarBarActor->SetLookupTable(this->lookupTable);
  this->scalarBarActor->SetPosition(0.01, 0.1);
  this->scalarBarActor->SetPosition2(0.05, 0.7);

  this->widgetCall->planeFunction = this->plane;

  this->planeWidget->AddObserver(vtkCommand::InteractionEvent, this->widgetCall, 0.0);
  this->boxWidget->AddObserver(vtkCommand::InteractionEvent, this->widgetCall, 0.0);

  // Interpolates the scalar values across a cell and then looks up the colour, rather than
  // blending the colours of the corners, which could show colours that are not in the table.
  this->mapper->SetInterpolateScalarsBeforeMapping(1);
  this->mapper->SetColorModeToMapScalars();
  this->mapper->ScalarVisibilityOn();
  // The mapper takes its range from the lookup table and ignores its own scalar range, so
  // SetTableRange alone is enough to recolour the cut.
  this->mapper->SetUseLookupTableScalarRange(1);
  this->mapper->SetInputConnection(this->cutter->GetOutputPort(0));
  this->mapper->SetLookupTable(this->lookupTable);

  this->cutterActor->SetMapper(this->mapper);
}

void WidgetCutter::SetInputData(vtkDataSet* data)
{
  if (!data)
  {
    return;
  }
  this->dataSet = data;
  // Filled in place with a deep copy, so arrays added to the dataset by later extractions do not
  // show up in the lists made from it.
  this->inputCopy->DeepCopy(data);
}

void WidgetCutter::SetInteractor(vtkRenderWindowInteractor* iren)
{
  this->planeWidget->SetInteractor(iren);
  this->boxWidget->SetInteractor(iren);
  this->scalarBarWidget->SetInteractor(iren);
  // Remembered because refreshWidget detaches widgets and needs the interactor to attach them
  // again.
  this->interactor = iren;
}

// Needs an input with valid bounds and a prior SetInteractor, since a VTK widget cannot be
// switched on without an interactor. It sets up plane mode whatever widgetType says; a box chosen
// earlier takes effect at refreshWidget.
void WidgetCutter::Update()
{
  double bounds[6];
  this->dataSet->GetBounds(bounds);

  this->boxWidget->SetInputData(this->dataSet);
  this->boxWidget->PlaceWidget(bounds);

  this->planes->SetBounds(bounds);

  this->planeWidget->SetInputData(this->dataSet);
  this->planeWidget->PlaceWidget(bounds);
  this->planeWidget->On();

  this->widgetCall->SetCallbackWidgetType(vtkWidgetCall::CallbackPlane);

  // The cut starts where the placed widget is drawn, not on a plane the user cannot see.
  this->widgetCall->Execute(this->planeWidget, 0, nullptr);
  this->cutter->SetCutFunction(this->plane);
  this->cutter->SetInputData(this->dataSet);
  this->cutter->Update();

  this->mapper->Update();

  this->scalarBarWidget->SetScalarBarActor(this->scalarBarActor);
  vtkScalarBarRepresentation* representation = this->scalarBarWidget->GetScalarBarRepresentation();
  // The widget lays out the bar from its representation, so the placement given to the actor is
  // repeated here. In viewport fractions the bar starts at (0.01, 0.1) and, being 0.05 wide and
  // 0.7 high, ends at (0.06, 0.8).
  representation->SetPosition2(0.05, 0.7);
  representation->SetPosition(0.01, 0.1);
  this->scalarBarWidget->On();

  this->GenerateDataOutlineBox();
}

void WidgetCutter::GenerateDataOutlineBox()
{
  vtkNew<vtkOutlineFilter> outline;
  outline->SetInputData(this->dataSet);
  vtkNew<vtkPolyDataMapper> outlineMapper;
  outlineMapper->SetInputConnection(outline->GetOutputPort(0));
  outlineMapper->Update();
  // The actor holds the mapper and the mapper's connection holds the filter, so both outlive the
  // local references. A mapper from an earlier Update is released here.
  this->dataOutlineActor->SetMapper(outlineMapper);
}

void WidgetCutter::SetWidgetType(WidgetType type)
{
  this->widgetType = type;
}

// Detaches the widget not in use, attaches and switches on the chosen one, then points the cutter
// and the callback at the matching function. An unknown type returns before anything is touched.
void WidgetCutter::refreshWidget()
{
  vtk3DWidget* offWidget = nullptr;
  vtk3DWidget* onWidget = nullptr;
  vtkImplicitFunction* function = nullptr;
  vtkWidgetCall::CallbackWidgetType callbackType = vtkWidgetCall::CallbackPlane;
  switch (this->widgetType)
  {
    case PlaneWidgetType:
      offWidget = this->boxWidget;
      onWidget = this->planeWidget;
      function = this->plane;
      callbackType = vtkWidgetCall::CallbackPlane;
      break;
    case BoxWidgetType:
      offWidget = this->planeWidget;
      onWidget = this->boxWidget;
      function = this->planes;
      callbackType = vtkWidgetCall::CallbackBox;
      break;
    default:
      return;
  }
  // Off() is skipped for a widget already detached: VTK would only report the missing interactor.
  if (offWidget->GetInteractor())
  {
    offWidget->Off();
  }
  offWidget->SetInteractor(nullptr);
  onWidget->SetInteractor(this->interactor);
  onWidget->On();
  // VTK ignores SetInteractor when the interactor is unchanged, so passing null first forces the
  // bar to be detached and attached anew.
  this->scalarBarWidget->SetInteractor(nullptr);
  this->scalarBarWidget->SetInteractor(this->interactor);
  this->scalarBarWidget->On();
  // The cut function and the callback type must both be switched before FollowWidget, which runs
  // the callback and recomputes the cut with them.
  this->cutter->SetCutFunction(function);
  this->widgetCall->SetCallbackWidgetType(callbackType);
  this->FollowWidget(onWidget);
}

// Calls the callback directly, as a drag would through its event, because placing a widget from
// code sends no interaction event.
void WidgetCutter::FollowWidget(vtk3DWidget* widget)
{
  this->widgetCall->Execute(widget, 0, nullptr);
  // The cutter has no input until Update has run; updating it then would only make VTK report an
  // error.
  if (this->cutter->GetInput())
  {
    this->cutter->Update();
  }
}

void WidgetCutter::TurnWidgetOn()
{
  switch (this->widgetType)
  {
    case BoxWidgetType:
      this->boxWidget->On();
      break;
    case PlaneWidgetType:
      this->planeWidget->On();
      break;
    default:
      break;
  }
}

void WidgetCutter::TurnAllWidgetOff()
{
  // After refreshWidget one of the two widgets has no interactor, and Off() on it would make VTK
  // report an error.
  if (this->planeWidget->GetInteractor())
  {
    this->planeWidget->Off();
  }
  if (this->boxWidget->GetInteractor())
  {
    this->boxWidget->Off();
  }
}

// Places the current widget on the dataset's bounds again and recomputes the cut at once through
// FollowWidget.
void WidgetCutter::ResetCurrentWidgetPositon()
{
  double bounds[6];
  this->dataSet->GetBounds(bounds);
  switch (this->widgetType)
  {
    case PlaneWidgetType:
      this->planeWidget->SetCenter(this->dataSet->GetCenter());
      this->planeWidget->PlaceWidget(bounds);
      this->FollowWidget(this->planeWidget);
      break;
    case BoxWidgetType:
      this->boxWidget->PlaceWidget(bounds);
      this->FollowWidget(this->boxWidget);
      break;
    default:
      break;
  }
}

void WidgetCutter::SetCenter(double* const center)
{
  if (!center)
  {
    return;
  }
  this->planeWidget->SetCenter(center);
  // Moving the widget from code sends no interaction event, so the plane is set here as well. The
  // cutter notices the changed plane and cuts again when the mapper next asks for data.
  this->plane->SetOrigin(center);
}

void WidgetCutter::SetPlaneNormalDirection(PlaneNormalDirection direction)
{
  double normal[3] = { 0.0, 0.0, 0.0 };
  switch (direction)
  {
    case NormalX:
      normal[0] = 1.0;
      break;
    case NormalY:
      normal[1] = 1.0;
      break;
    case NormalZ:
      normal[2] = 1.0;
      break;
    default:
      // Leaves before the still zero normal can reach the widget or the plane.
      return;
  }
  this->planeWidget->SetNormal(normal);
  this->plane->SetNormal(normal);
}

void WidgetCutter::SetRepresentationType(PlaneRepresentation representation)
{
  vtkProperty* property = this->cutterActor->GetProperty();
  switch (representation)
  {
    case RepresentationWireframe:
      property->SetRepresentationToWireframe();
      break;
    case RepresentationSurface:
      property->SetRepresentationToSurface();
      break;
    case RepresentationPoints:
      property->SetRepresentationToPoints();
      break;
    default:
      break;
  }
}

bool WidgetCutter::SetActiveScalarAttribute(int index, StructureType type, int component)
{
  vtkDataSetAttributes* pointData = this->dataSet->GetPointData();
  vtkDataSetAttributes* cellData = this->dataSet->GetCellData();
  // Earlier extractions are removed from both kinds of data before INDEX is looked up, so
  // positions count without them. With three arrays and a magnitude appended at 3, a new call with
  // index 3 finds no array instead of the old magnitude. This holds for a call that then fails
  // too.
  removeExtracted(pointData, this->extractedPointArray);
  removeExtracted(cellData, this->extractedCellArray);

  // An unknown type also selects the point data below, but the first argument is then false and
  // the activation stops before using it.
  const bool cells = type == Cells;
  const std::clock_t start = std::clock();
  vtkDataArray* array = nullptr;
  vtkDataArray* active = ActivateScalarAttribute(
    type == Points || type == Cells, cells ? cellData : pointData, index, component,
    [this](vtkDataArray* source, int c, vtkDoubleArray* output)
    { return this->GetSingleComponent(source, c, output); },
    cells ? this->extractedCellArray : this->extractedPointArray,
    cells ? this->extractedCellArrayIndex : this->extractedPointArrayIndex, array);
  // On failure the stored range, the table and the mapper's scalar mode stay as the last
  // successful call left them.
  if (!active)
  {
    return false;
  }
  // The two differ only when a component or the magnitude was extracted into a new array.
  if (cells && active != array)
  {
    std::cout << "indexxxxx = " << this->extractedCellArrayIndex << std::endl;
  }

  // The active array is either single-component or the extracted one, so component 0 is the whole
  // value.
  active->GetRange(this->scalarRange, 0);
  this->lookupTable->SetTableRange(this->scalarRange);
  // The time printed is in processor clock ticks, not seconds.
  std::cout << "Add scalar time  = " << static_cast<long>(std::clock() - start) << std::endl;
  if (cells)
  {
    // The mode must be set explicitly: VTK's default prefers point scalars whenever there are
    // some, which would hide the chosen cell array.
    this->mapper->SetScalarModeToUseCellData();
  }
  else
  {
    this->mapper->SetScalarModeToUsePointData();
  }
  this->scalarFieldActive = true;
  return true;
}

bool WidgetCutter::GetSingleComponent(vtkDataArray* source, int component, vtkDoubleArray* output)
{
  return ExtractSingleComponent(source, component, output);
}

void WidgetCutter::SetLookupTable(vtkLookupTable* table)
{
  if (table)
  {
    this->lookupTable = table;
  }
}

void WidgetCutter::SetScalarBarTitle(const std::string& title)
{
  this->scalarBarActor->SetTitle(title.c_str());
}

void WidgetCutter::SetScalarBarNumberOfLabel(int count)
{
  this->scalarBarActor->SetNumberOfLabels(count);
}

void WidgetCutter::SetScalarBarRange(double min, double max)
{
  this->lookupTable->SetTableRange(min, max);
}

bool WidgetCutter::SetScalarBarRangeToAuto()
{
  if (!this->scalarFieldActive)
  {
    std::cout << "Error, scalars attribute must be set !" << std::endl;
    return false;
  }
  // SetScalarBarRange changes the table but not scalarRange, so the array's own range is still
  // there. For values from 2 to 8 and a bar set to 0 to 10, this restores 2 to 8.
  this->lookupTable->SetTableRange(this->scalarRange[0], this->scalarRange[1]);
  return true;
}

void WidgetCutter::SetScalarBarDisplayPosition(int x, int y)
{
  this->scalarBarActor->SetDisplayPosition(x, y);
}

void WidgetCutter::SetDataOutlineActorColor(double r, double g, double b)
{
  this->dataOutlineActor->GetProperty()->SetColor(r, g, b);
}

void WidgetCutter::SelectFieldsToSaveForCutter(bool allFields,
  const std::vector<ArrayInformation>& pointArrays, const std::vector<ArrayInformation>& cellArrays)
{
  // A deep copy is needed because the arrays are removed from it next; removing them from the
  // cutter's output would strip the displayed cut.
  this->cutterResult->DeepCopy(this->cutter->GetOutput());
  if (allFields)
  {
    // The lists come from the copy made at SetInputData, so positions past the input's own arrays
    // are not kept. If the input had no arrays of a kind, the list is empty and nothing of that
    // kind is removed.
    this->SelectArrayFromCutterData(this->GetPointsArrayIndexAndNames(this->inputCopy),
      this->GetCellsArrayIndexAndNames(this->inputCopy));
  }
  else
  {
    this->SelectArrayFromCutterData(pointArrays, cellArrays);
  }
}

void WidgetCutter::SelectArrayFromCutterData(
  const std::vector<ArrayInformation>& pointArrays, const std::vector<ArrayInformation>& cellArrays)
{
  keepListedArrays(this->cutterResult->GetPointData(), pointArrays);
  keepListedArrays(this->cutterResult->GetCellData(), cellArrays);
}

void WidgetCutter::WriteTheCutterData(const std::string& fileName)
{
  vtkNew<vtkPolyDataWriter> writer;
  // Writes the frozen copy, so a widget moved after the selection does not change the file until
  // SelectFieldsToSaveForCutter runs again.
  writer->SetInputData(this->cutterResult);
  writer->SetFileName(fileName.c_str());
  try
  {
    writer->Update();
  }
  catch (const std::exception& error)
  {
    std::cout << error.what() << std::endl;
  }
}

std::vector<WidgetCutter::ArrayInformation> WidgetCutter::GetPointsArrayIndexAndNames()
{
  return this->GetPointsArrayIndexAndNames(this->inputCopy);
}

std::vector<WidgetCutter::ArrayInformation> WidgetCutter::GetCellsArrayIndexAndNames()
{
  return this->GetCellsArrayIndexAndNames(this->inputCopy);
}

std::vector<WidgetCutter::ArrayInformation> WidgetCutter::GetPointsArrayIndexAndNames(
  vtkDataSet* data)
{
  return listArrays(data ? data->GetPointData() : nullptr);
}

std::vector<WidgetCutter::ArrayInformation> WidgetCutter::GetCellsArrayIndexAndNames(
  vtkDataSet* data)
{
  return listArrays(data ? data->GetCellData() : nullptr);
}

vtkPlaneWidget* WidgetCutter::GetPlaneWidget()
{
  return this->planeWidget;
}

vtkBoxWidget* WidgetCutter::GetBoxWidget()
{
  return this->boxWidget;
}

vtkCutter* WidgetCutter::GetCutter()
{
  return this->cutter;
}

vtkPolyDataMapper* WidgetCutter::GetMapper()
{
  return this->mapper;
}

vtkActor* WidgetCutter::GetCutterActor()
{
  return this->cutterActor;
}

vtkLookupTable* WidgetCutter::GetLookupTable()
{
  return this->lookupTable;
}

vtkScalarBarActor* WidgetCutter::GetScalarBar()
{
  return this->scalarBarActor;
}

vtkActor* WidgetCutter::GetDataOutlineActor()
{
  return this->dataOutlineActor;
}

// Affects the plane widget's handles only; the box widget has its own properties, reachable
// through GetBoxWidget.
vtkProperty* WidgetCutter::GetWidgetHandelProperty()
{
  return this->planeWidget->GetHandleProperty();
}

vtkProperty* WidgetCutter::GetWidgetPlaneProperty()
{
  return this->planeWidget->GetPlaneProperty();
}

} // namespace nori

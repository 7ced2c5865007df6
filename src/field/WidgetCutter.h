#pragma once

#include "noriExport.h"

#include <QString>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <string>
#include <vector>

class vtkActor;
class vtkBoxWidget;
class vtkCutter;
class vtkDataArray;
class vtkDataSet;
class vtkDoubleArray;
class vtkLookupTable;
class vtkPlane;
class vtkPlaneWidget;
class vtkPlanes;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkProperty;
class vtkRenderWindowInteractor;
class vtkScalarBarActor;
class vtkScalarBarWidget;

namespace nori
{

class vtkWidgetCall;

// Cuts a dataset with a plane widget (a planar slice) or a box widget (its six faces) that the
// user drags in the host's view. The cut is coloured by a chosen scalar array through a lookup
// table with a scalar bar, the dataset's bounding box is shown as an outline, and the cut can be
// written to a legacy VTK poly-data file with a chosen subset of its arrays.
//
// Host sequence: SetInputData, SetInteractor, Update, add GetCutterActor() and
// GetDataOutlineActor() to the renderer, SetActiveScalarAttribute; SetWidgetType then
// refreshWidget to change widgets; SelectFieldsToSaveForCutter then WriteTheCutterData to save.
//
// Copies share every VTK object (widgets and callback included): moving the widget of one moves
// the cut of all. Each copy holds its own references, so copies may be destroyed in any order.
class NORI_EXPORT WidgetCutter
{
public:
  // Fixed underlying types: a value outside the enumerators can be passed and is ignored.
  enum WidgetType : int
  {
    BoxWidgetType = 0,
    PlaneWidgetType = 1
  };
  // The axis along which SetPlaneNormalDirection sets the plane's normal.
  enum PlaneNormalDirection : int
  {
    NormalX = 0,
    NormalY = 1,
    NormalZ = 2
  };
  // How the cut is drawn.
  enum PlaneRepresentation : int
  {
    RepresentationWireframe = 0,
    RepresentationSurface = 1,
    RepresentationPoints = 2
  };
  // Where an array index counts: the point data or the cell data.
  enum StructureType : int
  {
    Points = 0,
    Cells = 1
  };

  // One entry of the array lists.
  struct ArrayInformation
  {
    int index;    // position in the point data or the cell data
    QString name; // empty for an unnamed array
    // Components per tuple.
    int numberOfComponents;
  };

  WidgetCutter();
  // The last cutter holding the widgets switches them off and detaches them from the interactor
  // first: a VTK widget destroyed while on leaves its observers on the interactor.
  ~WidgetCutter();
  //@{
  // Copies share every VTK object (see the class).
  WidgetCutter(const WidgetCutter& other);
  WidgetCutter& operator=(const WidgetCutter& other);
  //@}
  // Leaves OTHER holding null pointers: it may only be destroyed or assigned to.
  WidgetCutter(WidgetCutter&& other) noexcept;
  // Same as copy assignment: both cutters share the pipeline afterwards.
  WidgetCutter& operator=(WidgetCutter&& other);

  // Keeps a reference to DATASET and takes a deep copy of it whose arrays the array lists show.
  // A null dataset is ignored.
  void SetInputData(vtkDataSet* dataSet);
  // The host's interactor for the plane, box and scalar bar widgets; the cutter holds a reference.
  void SetInteractor(vtkRenderWindowInteractor* interactor);
  // Places both widgets on the dataset, switches the plane widget on and cuts with the cutting
  // plane, shows the bar and rebuilds the outline. The cutting plane is taken over from the widget
  // only at its first drag (or at refreshWidget); until then it is VTK's default plane z = 0 or
  // what SetCenter and SetPlaneNormalDirection made of it.
  void Update();

  // Records the widget to use; refreshWidget applies it.
  void SetWidgetType(WidgetType type);
  // Switches to the widget named by SetWidgetType and cuts with its current plane or planes.
  void refreshWidget();
  // Switches on the widget recorded by SetWidgetType.
  void TurnWidgetOn();
  // Switches off both widgets (each that has an interactor).
  void TurnAllWidgetOff();
  // Places the current widget on the dataset again; the cut follows at the next interaction.
  void ResetCurrentWidgetPositon();

  // Centre of the plane widget and origin of the cutting plane (three values; null is ignored).
  void SetCenter(double* const center);
  // Normal of the plane widget and of the cutting plane along the X, Y or Z axis.
  void SetPlaneNormalDirection(PlaneNormalDirection direction);
  // Draws the cut as a wireframe, a surface or points.
  void SetRepresentationType(PlaneRepresentation representation);

  // Colours the cut by the array at INDEX of the point or cell data of the dataset; for a
  // multi-component array by component COMPONENT (0..n-1) or the magnitude (-1), extracted into
  // a new array added to the dataset. Returns false, with one line on standard output, when the
  // position, the component or the structure type is not valid.
  bool SetActiveScalarAttribute(int index, StructureType type, int component);
  // Later activations and range settings act on TABLE; the mapper and the bar keep the table they
  // were built with. A null table is ignored.
  void SetLookupTable(vtkLookupTable* table);
  // Title of the scalar bar.
  void SetScalarBarTitle(const std::string& title);
  // Number of labels on the scalar bar.
  void SetScalarBarNumberOfLabel(int count);
  // Range of the lookup table, which the colouring and the bar follow.
  void SetScalarBarRange(double min, double max);
  // Back to the active array's range; false before a successful SetActiveScalarAttribute.
  bool SetScalarBarRangeToAuto();
  // Pixel position of the bar.
  void SetScalarBarDisplayPosition(int x, int y);
  // Colour of the outline, components 0 to 1.
  void SetDataOutlineActorColor(double r, double g, double b);

  // Freezes a copy of the cut as last computed, keeping only the listed arrays (matched by
  // position in the cut). ALLFIELDS: keep the arrays the input had at SetInputData. An empty list
  // keeps every array of its kind.
  void SelectFieldsToSaveForCutter(bool allFields, const std::vector<ArrayInformation>& pointArrays,
    const std::vector<ArrayInformation>& cellArrays);
  // Writes the frozen copy (an empty poly data before any selection) as a legacy ASCII file.
  void WriteTheCutterData(const std::string& fileName);

  //@{
  // The arrays of the input as it was at SetInputData, in array order.
  std::vector<ArrayInformation> GetPointsArrayIndexAndNames();
  std::vector<ArrayInformation> GetCellsArrayIndexAndNames();
  //@}

  //@{
  // Objects owned by the cutter (shared with its copies); never null except after a move.
  vtkPlaneWidget* GetPlaneWidget();
  vtkBoxWidget* GetBoxWidget();
  vtkCutter* GetCutter();
  vtkPolyDataMapper* GetMapper();
  vtkActor* GetCutterActor();
  vtkLookupTable* GetLookupTable();
  vtkScalarBarActor* GetScalarBar();
  vtkActor* GetDataOutlineActor();
  vtkProperty* GetWidgetHandelProperty();
  vtkProperty* GetWidgetPlaneProperty();
  //@}

private:
  void InitPipeLine();
  void InitLookupTable();
  void GenerateDataOutlineBox();
  bool GetSingleComponent(vtkDataArray* source, int component, vtkDoubleArray* output);
  void SelectArrayFromCutterData(const std::vector<ArrayInformation>& pointArrays,
    const std::vector<ArrayInformation>& cellArrays);
  std::vector<ArrayInformation> GetPointsArrayIndexAndNames(vtkDataSet* data);
  std::vector<ArrayInformation> GetCellsArrayIndexAndNames(vtkDataSet* data);
  // Switches off and detaches from the interactor each widget that no one but this cutter holds,
  // so that no widget dies with its observers still on the host's interactor.
  void DetachUnsharedWidgets();

  vtkSmartPointer<vtkDataSet> dataSet;
  vtkSmartPointer<vtkPolyData> inputCopy;
  vtkSmartPointer<vtkPlaneWidget> planeWidget;
  vtkSmartPointer<vtkPlane> plane;
  vtkSmartPointer<vtkBoxWidget> boxWidget;
  vtkSmartPointer<vtkPlanes> planes;
  vtkSmartPointer<vtkCutter> cutter;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> cutterActor;
  vtkSmartPointer<vtkWidgetCall> widgetCall;
  vtkSmartPointer<vtkLookupTable> lookupTable;
  vtkSmartPointer<vtkScalarBarWidget> scalarBarWidget;
  vtkSmartPointer<vtkScalarBarActor> scalarBarActor;
  vtkSmartPointer<vtkActor> dataOutlineActor;
  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkPolyData> cutterResult;
  WidgetType widgetType;
  int extractedPointArrayIndex;
  int extractedCellArrayIndex;
  bool scalarFieldActive;
  double scalarRange[2];
  // The arrays that extraction added, so that only those are ever removed again, wherever the
  // remembered positions point by now.
  vtkWeakPointer<vtkDataArray> extractedPointArray;
  vtkWeakPointer<vtkDataArray> extractedCellArray;
};

} // namespace nori

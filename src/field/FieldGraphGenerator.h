#pragma once

#include "noriExport.h"

#include <QObject>
#include <QString>

#include <vtkWeakPointer.h>

#include <vector>

class vtkActor;
class vtkArrowSource;
class vtkDataArray;
class vtkDataSet;
class vtkDataSetAttributes;
class vtkDataSetMapper;
class vtkDoubleArray;
class vtkGlyph3D;
class vtkLODActor;
class vtkLookupTable;
class vtkMaskPoints;
class vtkPolyDataMapper;
class vtkRenderWindowInteractor;
class vtkScalarBarActor;
class vtkScalarBarWidget;

namespace nori
{

// Shows one dataset that the host owns as a plain geometry actor, as a scalar field coloured by
// one array (or one component or the magnitude of it) and as a field of arrow glyphs of a
// three-component array, each field with its own lookup table and scalar-bar widget. The host
// adds the returned actors to its renderer and renders; nothing here opens a window.
class NORI_EXPORT FieldGraphGenerator : public QObject
{
  Q_OBJECT

public:
  // The field a scalar-bar setting acts on.
  enum FieldType
  {
    ScalarsField = 0,
    VectorsField = 1
  };

  // Where an array index counts: the point data or the cell data.
  enum StructureType
  {
    Points = 0,
    Cells = 1
  };

  // One entry of the array lists.
  struct ArrayInformation
  {
    int index;    // position in the point data or cell data
    QString name; // empty for an unnamed array
    // Components per tuple.
    int numberOfComponents;
    // The data the index counts in.
    StructureType structureType;
  };

  // Builds the geometry, scalar and vector pipelines with their default lookup tables; no dataset.
  explicit FieldGraphGenerator(QObject* parent = nullptr);
  ~FieldGraphGenerator() override;

  // The dataset is not owned: the host keeps it alive while it is shown. Prints its description.
  void SetInputDataSet(vtkDataSet* dataSet);
  // The dataset shown; null before SetInputDataSet or once the host has released it.
  vtkDataSet* GetInputData();
  // Writes the point and cell counts and one block per numeric array to standard output.
  void PrintInputDataSetInformation();
  //@{
  // The arrays present now, extracted components included; empty without a dataset.
  std::vector<ArrayInformation> GetPointsArrayIndexAndNames();
  std::vector<ArrayInformation> GetCellsArrayIndexAndNames();
  //@}

  // Feeds the dataset to the geometry actor; does nothing without one.
  void UpdateGeometryActor();
  // Components in 0..1; the default is a pale yellow.
  void SetGeometryActorColor(double r, double g, double b);
  // The plain geometry; owned by the generator.
  vtkActor* GetGeometryActor();

  // Makes the array at INDEX the active scalars. For a multi-component array COMPONENT picks one
  // component (0..n-1) or the magnitude (-1), extracted into a new array added to the dataset;
  // the array added by the previous call is removed first. False, with a message, on a bad
  // position, component or type, and before any dataset.
  bool SetActiveScalarAttribute(int index, StructureType type, int component);
  // Rebuilds the scalar field from the active scalars; without SetActiveScalarAttribute first it
  // prints one line and does nothing.
  void UpdateScalarFieldActor();
  //@{
  // The scalar field's actor, bar and lookup table; owned by the generator.
  vtkActor* GetScalarsFieldActor();
  vtkScalarBarActor* GetScalarsFieldScalarBarActor();
  vtkLookupTable* GetScalarsLookupTable();
  //@}
  // The generator keeps a reference to TABLE; the field and its bar use it from the next
  // UpdateScalarFieldActor. A null table is ignored.
  void SetScalarsLookupTable(vtkLookupTable* table);
  // The host's interactor, for the scalar field's bar widget.
  void SetScalarsScalarBarWidgetInteractor(vtkRenderWindowInteractor* interactor);

  //@{
  // Scalar-bar settings of the field named by TYPE; other values do nothing.
  void SetScalarBarTitle(const QString& title, FieldType type);
  QString GetScalarBarTitle(FieldType type);
  //@}

  //@{
  // VTK clamps the number to 0..64. The getter gives -1 for an unknown TYPE.
  void SetScalarBarNumberOfLabels(int n, FieldType type);
  int GetScalarBarNumberOfLabels(FieldType type);
  //@}
  // Sets the lookup-table range, which the field's mapper follows at the next render.
  void SetScalarBarRange(double min, double max, FieldType type);
  // Back to the active array's range (the magnitude range for vectors).
  bool SetScalarBarRangeToAuto(FieldType type);
  // The mapper's own scalar range (VTK's default, as the mappers follow the lookup-table range);
  // null for an unknown TYPE.
  double* GetScalarBarRange(FieldType type);

  // Makes the three-component array at INDEX the active vectors and, unless the host set the
  // stride, picks it as tuples / 150000.
  bool SetActiveVectorsAttribute(int index, StructureType type);
  // Rebuilds both glyph pipelines and switches the vector bar on.
  void UpdateVectorsFieldActor();
  // Stored at once; rebuilds only when a vector field is active.
  void SetArrowSize(double size);
  // The glyph filter's scale factor: 1.0 until the first rebuild.
  double GetArrowSize();
  // Keep every STRIDE-th point (0 or 1: all; beyond the number of points: the first only); takes
  // effect at the next rebuild.
  void SetMaskPointsStride(int stride);
  //@{
  // The full-detail glyph filter, the vector field's actor and its bar; owned by the generator.
  vtkGlyph3D* GetArrowGlyph();
  vtkActor* GetVectorsFieldActor();
  vtkScalarBarActor* GetVectorsFieldScalarBarActor();
  //@}
  // Given to the full-detail glyph mapper only, until the next rebuild.
  void SetVectorsLookupTable(vtkLookupTable* table);
  // The host's interactor, for the vector field's bar widget.
  void SetVectorsScalarBarWidgetInteractor(vtkRenderWindowInteractor* interactor);

private:
  Q_DISABLE_COPY(FieldGraphGenerator)

  void PrintArrayInformation(vtkDataArray* array);
  bool GetSingleComponent(vtkDataArray* source, int component, vtkDoubleArray* output);
  void InitDefaultLookupTable();
  void InitScalarsFiledPipeLine();
  void InitVectorsFiledPipeLine();
  void InitGeometryActor();
  void ReinitVectorFiledSetting();
  // Removes from DATA the array that an earlier extraction added there, if it is still there.
  void RemoveExtractedArray(
    vtkDataSetAttributes* data, vtkWeakPointer<vtkDataArray>& extracted, int& extractedIndex);

  bool scalarFieldActive = false;
  bool vectorFieldActive = false;
  bool maskStrideSetByUser = false;
  // Not owned; weak so that a dataset the host has released reads as none.
  vtkWeakPointer<vtkDataSet> inputDataSet;
  vtkArrowSource* arrowSource = nullptr;
  vtkActor* geometryActor = nullptr;
  vtkActor* scalarsFieldActor = nullptr;
  vtkLODActor* vectorsFieldActor = nullptr;
  vtkScalarBarWidget* scalarsScalarBarWidget = nullptr;
  vtkScalarBarWidget* vectorsScalarBarWidget = nullptr;
  vtkScalarBarActor* scalarsScalarBarActor = nullptr;
  vtkScalarBarActor* vectorsScalarBarActor = nullptr;
  vtkDataSetMapper* geometryMapper = nullptr;
  vtkDataSetMapper* scalarsMapper = nullptr;
  vtkPolyDataMapper* vectorsMapper = nullptr;
  vtkPolyDataMapper* vectorsCoarseMapper = nullptr;
  vtkLookupTable* scalarsLookupTable = nullptr;
  vtkLookupTable* vectorsLookupTable = nullptr;
  vtkGlyph3D* arrowGlyph = nullptr;
  vtkGlyph3D* coarseArrowGlyph = nullptr;
  int maskPointsStride = 1;
  vtkMaskPoints* maskPoints = nullptr;
  vtkMaskPoints* coarseMaskPoints = nullptr;
  double arrowSize = 0.6;
  int extractedPointArrayIndex = -1;
  int extractedCellArrayIndex = -1;
  double scalarRange[2] = { -1.0, 0.0 };
  double vectorRange[2] = { -1.0, 0.0 };
  // The arrays the extractions added, so that only those are ever removed, whatever the host
  // or a new dataset did to the positions meanwhile.
  vtkWeakPointer<vtkDataArray> extractedPointArray;
  vtkWeakPointer<vtkDataArray> extractedCellArray;
};

} // namespace nori

#pragma once
// The viewer's dataset view: field, vectors, plane and box cuts of a VTK dataset.

#include "FileView.h"

#include "DatasetFileReader.h"
#include "DefaultDisplay.h"
#include "FieldGraphGenerator.h"
#include "WidgetCutter.h"

#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class vtkDataSet;
class vtkProp;

namespace nori::viewer
{

// A VTK dataset (legacy files; XML, partitioned and multiblock ones too when the library reads
// them): the field display (an array of the point or cell data, one component
// or the magnitude, with its scalar bar), the vector display (stride, arrow size), the plane
// and box cutters with their widgets, the bare geometry; and the cut saved with the arrays
// checked in the panel. A left press on the model (not taken by a cutter's widget) probes the
// dataset's point nearest to it: the "Probe" table lists every point array's value there.
class DatasetView : public FileView
{
  Q_OBJECT
public:
  // What the view shows; the order of the display chooser.
  enum Display
  {
    Field = 0,
    Vectors = 1,
    PlaneCut = 2,
    BoxCut = 3,
    Geometry = 4
  };

  explicit DatasetView(const QString& path, QWidget* parent = nullptr);
  ~DatasetView() override;

  QString kindName() const override { return "dataset"; }
  bool showsModel() const override { return true; }
  // How the dataset is drawn by default; null before present().
  const DefaultDisplay* defaultDisplay() const { return this->Drawing.get(); }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;

  // Writes the current cut (a plane or box display) to PATH as legacy VTK poly data with the
  // arrays checked in the panel; false with ERROR.
  bool saveCut(const QString& path, QString& error);

  // The dataset read, owned by the view.
  vtkDataSet* dataSet();
  FieldGraphGenerator& field() { return this->Generator; }
  WidgetCutter& cutter() { return this->Cutter; }

  // The side panel's choices.
  QComboBox* displayChooser() const { return this->DisplayBox; }
  QComboBox* arrayChooser() const { return this->ArrayBox; }
  QComboBox* componentChooser() const { return this->ComponentBox; }
  QCheckBox* scalarBarBox() const { return this->ScalarBar; }
  // The field display's colours: a map of ColourMaps::Names(), and its range, the array's own
  // while "Auto range" is checked, else the minimum and maximum typed.
  QComboBox* colourMapChooser() const { return this->ColourMap; }
  QCheckBox* autoRangeBox() const { return this->AutoRange; }
  QLineEdit* rangeMinimumEdit() const { return this->RangeMinimum; }
  QLineEdit* rangeMaximumEdit() const { return this->RangeMaximum; }
  QSpinBox* strideBox() const { return this->Stride; }
  QDoubleSpinBox* arrowSizeBox() const { return this->ArrowSize; }
  QComboBox* normalChooser() const { return this->Normal; }
  QListWidget* savedArrays() const { return this->SaveList; }
  // One row per point array at the probed point: its name, its components, the magnitude of a
  // vector; empty when nothing is probed.
  QTableWidget* probeTable() const { return this->ProbeTable; }
  // The probed point's id, -1 when none.
  vtkIdType probedPoint() const { return this->Probed; }

private:
  // Shows the plane widget's normal in the normal box: its axis, or the oblique normal itself.
  void followPlaneNormal();
  struct Choice
  {
    int index;
    bool cells;
    QString name;
    int components;
  };
  void fillComponents();
  void rebuild();
  void show(vtkProp* prop);
  // Colours the field display with the chosen map and range; a note when the range typed is
  // not one.
  QString applyColours();
  // Probes what is drawn under the display position (X, Y); clears the table off the model.
  void probe(int x, int y);
  void showProbe(vtkIdType point);
  QString barTitle(const Choice& choice, int component) const;

  DatasetFileReader Reader;
  std::unique_ptr<DefaultDisplay> Drawing;
  FieldGraphGenerator Generator;
  WidgetCutter Cutter;
  std::vector<Choice> Arrays;
  std::vector<vtkSmartPointer<vtkProp>> Shown;
  bool Framed = false;

  QComboBox* DisplayBox = nullptr;
  QComboBox* ArrayBox = nullptr;
  QComboBox* ComponentBox = nullptr;
  QCheckBox* ScalarBar = nullptr;
  QComboBox* ColourMap = nullptr;
  QCheckBox* AutoRange = nullptr;
  QLineEdit* RangeMinimum = nullptr;
  QLineEdit* RangeMaximum = nullptr;
  QSpinBox* Stride = nullptr;
  QDoubleSpinBox* ArrowSize = nullptr;
  QComboBox* Normal = nullptr;
  unsigned long PlaneObserver = 0;
  QListWidget* SaveList = nullptr;
  QTableWidget* ProbeTable = nullptr;
  vtkIdType Probed = -1;
  unsigned long ProbeObserver = 0;
};

} // namespace nori::viewer

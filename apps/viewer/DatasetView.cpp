// The viewer's dataset view: field, vectors, plane and box cuts of a VTK dataset.
#include "DatasetView.h"

#include "ReadableText.h"

#include "CellSizeCheck.h"
#include "ColourMaps.h"
#include "DefaultArrayChooser.h"
#include "LegacyVTKFileChecker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPlaneWidget.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>

#include <algorithm>
#include <cmath>

namespace nori::viewer
{

// Only hands the path on. The file is loaded by read() and the panel is built by present(), which
// needs a successful read() before it because it uses the reader's output unchecked.
DatasetView::DatasetView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
}

// Undoes what present() hooked up. Both observers reach this view through a raw pointer, so they
// must be gone before the view is. Their ids stay 0 until present() sets them, so a view that was
// only read skips both removals.
DatasetView::~DatasetView()
{
  // The bar widgets and cutter widgets hold the pane's interactor; let go of it first.
  if (this->PlaneObserver)
  {
    this->Cutter.GetPlaneWidget()->RemoveObserver(this->PlaneObserver);
  }
  if (this->ProbeObserver && !this->panes().empty())
  {
    this->panes().front()->interactor()->RemoveObserver(this->ProbeObserver);
  }
  this->Cutter.TurnAllWidgetOff();
  this->Generator.SetScalarsScalarBarWidgetInteractor(nullptr);
  this->Generator.SetVectorsScalarBarWidgetInteractor(nullptr);
}

// Loads the dataset and refuses what could not be drawn. It touches no widget: the panel is left
// to present(). On failure the error text is set and false returned.
bool DatasetView::read(QString& error)
{
  this->Reader.SetFileName(this->path().toStdString());
  if (!this->Reader.Update())
  {
    error = QString::fromStdString(this->Reader.errorMessage());
    return false;
  }
  // Must come before the cell check, which is handed the output: a reader without output stops
  // here.
  if (this->Reader.IsFieldDataOnly() || !this->Reader.GetOutput())
  {
    error = this->path() + " holds field data only: no points or cells to draw";
    return false;
  }
  std::string degenerate;
  // The check also fills in the text that says what is degenerate about the cells; the error
  // message quotes it after the path.
  if (CellSizeCheck::AllCellsZeroSize(this->Reader.GetOutput(), degenerate))
  {
    error = this->path() + ": " + QString::fromStdString(degenerate) + "; nothing to draw";
    return false;
  }
  return true;
}

vtkDataSet* DatasetView::dataSet()
{
  return this->Reader.GetOutput();
}

// Needs a successful read(), since the counts are taken straight from the reader's output.
QString DatasetView::summary() const
{
  // The reader's getters are called on a non-const reference so that this method can stay const;
  // nothing is set through it.
  auto& reader = const_cast<decltype(this->Reader)&>(this->Reader);
  vtkDataSet* data = reader.GetOutput();
  const QString type = QString("%1 %2")
                         .arg(DatasetFileReader::FormatName(reader.GetFormat()))
                         .arg(QString::fromStdString(reader.GetDataSetClassName()));
  return QString("%1: dataset, %2, %3 points, %4 cells, %5 point and %6 cell arrays")
    .arg(fileName(this->path()))
    .arg(type)
    .arg(data->GetNumberOfPoints())
    .arg(data->GetNumberOfCells())
    .arg(data->GetPointData()->GetNumberOfArrays())
    .arg(data->GetCellData()->GetNumberOfArrays());
}

// Builds the scene and the panel in a fixed order: pane and pipelines, list of arrays, controls
// with their starting values, then the signal connections, and last one rebuild() that draws it
// all. The error is left unset, as no step here reports a failure.
bool DatasetView::present(QString& error)
{
  Q_UNUSED(error);
  RenderPane* pane = this->addPane();
  vtkDataSet* data = this->Reader.GetOutput();
  this->Drawing = std::make_unique<DefaultDisplay>(data);
  // The field display works on the data that the default drawing shows, while the cutter below is
  // given the whole dataset.
  this->Generator.SetInputDataSet(this->Drawing->GetShownData());
  this->Cutter.SetInputData(data);
  this->Cutter.SetInteractor(pane->interactor());
  this->Cutter.Update();
  this->Cutter.SetDataOutlineActorColor(0.2, 0.2, 0.2);
  // No cutter widget may stay on at the start: rebuild() picks the one that belongs to the chosen
  // display.
  this->Cutter.TurnAllWidgetOff();

  // Point arrays are listed first, then cell arrays. The array chooser and the save list are both
  // filled in this order and their rows are used as positions in Arrays, so the list must not be
  // reordered or changed afterwards.
  for (bool cells : { false, true })
  {
    for (const auto& info : cells ? this->Generator.GetCellsArrayIndexAndNames()
                                  : this->Generator.GetPointsArrayIndexAndNames())
    {
      // An array without a name is listed by its index, for instance "#2". The index counts within
      // the point or the cell data, so it identifies an array only together with the cells flag.
      this->Arrays.push_back(
        { info.index, cells, info.name.isEmpty() ? QString("#%1").arg(info.index) : info.name,
          info.numberOfComponents });
    }
  }

  this->DisplayBox = new QComboBox(this);
  this->DisplayBox->setObjectName("display");
  // The order of the entries must match the Display enum, as the current index is compared with
  // its values.
  this->DisplayBox->addItems({ "Field", "Vectors", "Plane cut", "Box cut", "Geometry" });
  this->ArrayBox = new QComboBox(this);
  this->ArrayBox->setObjectName("array");
  for (const Choice& choice : this->Arrays)
  {
    this->ArrayBox->addItem(QString("%1 (%2, %3 comp.)")
                              .arg(choice.name, choice.cells ? "cells" : "points")
                              .arg(choice.components));
  }
  this->ComponentBox = new QComboBox(this);
  this->ComponentBox->setObjectName("component");
  this->ScalarBar = new QCheckBox("Scalar bar", this);
  this->ScalarBar->setObjectName("scalarBar");
  this->ScalarBar->setChecked(true);
  this->ColourMap = new QComboBox(this);
  this->ColourMap->setObjectName("colourMap");
  // The entries keep the order of Names(), because applyColours() casts the box's index straight
  // to a map.
  for (const std::string& name : ColourMaps::Names())
  {
    this->ColourMap->addItem(QString::fromStdString(name));
  }
  this->AutoRange = new QCheckBox("Auto range", this);
  this->AutoRange->setObjectName("autoRange");
  this->AutoRange->setChecked(true);
  this->RangeMinimum = new QLineEdit(this);
  this->RangeMinimum->setObjectName("rangeMinimum");
  this->RangeMaximum = new QLineEdit(this);
  this->RangeMaximum->setObjectName("rangeMaximum");
  for (QLineEdit* edit : { this->RangeMinimum, this->RangeMaximum })
  {
    edit->setValidator(new QDoubleValidator(edit));
    // Typing a range is off while "Auto range" is checked, as it is at the start; the toggle
    // handler below keeps the two in step.
    edit->setEnabled(false);
  }

  auto* fieldBox = new QGroupBox("Field", this);
  auto* fieldForm = new QFormLayout(fieldBox);
  fieldForm->addRow("Show", this->DisplayBox);
  fieldForm->addRow("Array", this->ArrayBox);
  fieldForm->addRow("Component", this->ComponentBox);
  fieldForm->addRow(this->ScalarBar);
  fieldForm->addRow("Colour map", this->ColourMap);
  fieldForm->addRow(this->AutoRange);
  fieldForm->addRow("Minimum", this->RangeMinimum);
  fieldForm->addRow("Maximum", this->RangeMaximum);
  this->panel()->addWidget(fieldBox);

  // About two thousand arrows, the longest a tenth of the dataset's diagonal.
  this->Stride = new QSpinBox(this);
  this->Stride->setObjectName("stride");
  this->Stride->setRange(1, 100000);
  // Integer division, so 50000 points give a stride of 25 and 1500 points give 0, which is raised
  // to 1 because a stride must be at least one.
  this->Stride->setValue(
    static_cast<int>(std::max<vtkIdType>(1, data->GetNumberOfPoints() / 2000)));
  this->ArrowSize = new QDoubleSpinBox(this);
  this->ArrowSize->setObjectName("arrowSize");
  this->ArrowSize->setDecimals(4);
  this->ArrowSize->setRange(1e-4, 1e6);
  // The generator's own size stands when no three-component array with a non-zero vector sets a
  // better one below.
  this->ArrowSize->setValue(this->Generator.GetArrowSize());
  // Only the first three-component array decides, even if all its vectors are zero. The size is
  // not worked out again when another array is chosen, so a value the user has set is kept.
  for (const Choice& choice : this->Arrays)
  {
    vtkDataArray* array = choice.cells ? data->GetCellData()->GetArray(choice.index)
                                       : data->GetPointData()->GetArray(choice.index);
    if (choice.components == 3 && array)
    {
      const double longest = array->GetMaxNorm();
      if (longest > 0)
      {
        // The longest vector is scaled to a tenth of the diagonal: with a diagonal of 20 and a
        // longest vector of 5 the size is 0.4, and the longest arrow is 0.4 * 5 = 2. The box
        // rounds this to four decimals and holds it at 0.0001 or more.
        this->ArrowSize->setValue(0.1 * data->GetLength() / longest);
      }
      break;
    }
  }
  auto* vectorBox = new QGroupBox("Vectors", this);
  auto* vectorForm = new QFormLayout(vectorBox);
  vectorForm->addRow("Every Nth point", this->Stride);
  vectorForm->addRow("Arrow size", this->ArrowSize);
  this->panel()->addWidget(vectorBox);

  this->Normal = new QComboBox(this);
  this->Normal->setObjectName("normal");
  this->Normal->addItems({ "X", "Y", "Z" });
  // Z, to agree with the plane's starting normal set at the end of this method.
  this->Normal->setCurrentIndex(2);
  this->SaveList = new QListWidget(this);
  this->SaveList->setObjectName("savedArrays");
  for (const Choice& choice : this->Arrays)
  {
    auto* item = new QListWidgetItem(
      QString("%1 (%2)").arg(choice.name, choice.cells ? "cells" : "points"), this->SaveList);
    // The flags leave out selection: a row can only be checked or unchecked.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Checked);
  }
  this->SaveList->setMaximumHeight(120);
  auto* save = new QPushButton("Save the cut...", this);
  auto* cutBox = new QGroupBox("Cutters", this);
  auto* cutForm = new QFormLayout(cutBox);
  cutForm->addRow("Plane normal", this->Normal);
  cutForm->addRow("Arrays saved", this->SaveList);
  cutForm->addRow(save);
  this->panel()->addWidget(cutBox);

  this->ProbeTable = new QTableWidget(0, 3, this);
  this->ProbeTable->setObjectName("probe");
  this->ProbeTable->setHorizontalHeaderLabels({ "Array", "Value", "Magnitude" });
  this->ProbeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  this->ProbeTable->verticalHeader()->hide();
  this->ProbeTable->horizontalHeader()->setStretchLastSection(true);
  this->ProbeTable->setMaximumHeight(160);
  auto* probeBox = new QGroupBox("Probe", this);
  auto* probeLayout = new QVBoxLayout(probeBox);
  probeLayout->addWidget(this->ProbeTable);
  this->panel()->addWidget(probeBox);
  this->panel()->addStretch(1);

  // Last of the press's observers: a cutter's widget that takes the press aborts the event before
  // it gets here; the style does not, and still rotates.
  vtkNew<vtkCallbackCommand> onPress;
  // The callback gets this view as a raw pointer, which is why the destructor removes the
  // observer.
  onPress->SetClientData(this);
  onPress->SetCallback(
    [](vtkObject* caller, unsigned long, void* self, void*)
    {
      const int* at = static_cast<vtkRenderWindowInteractor*>(caller)->GetEventPosition();
      static_cast<DatasetView*>(self)->probe(at[0], at[1]);
    });
  this->ProbeObserver =
    pane->interactor()->AddObserver(vtkCommand::LeftButtonPressEvent, onPress, -1.0f);

  // The library's default array; without one, only the geometry is shown.
  const DefaultArrayChooser::Choice chosen = DefaultArrayChooser::Choose(data);
  // Index and kind are compared together, because point array 0 and cell array 0 are different
  // arrays.
  for (size_t i = 0; i < this->Arrays.size(); ++i)
  {
    if (chosen.found() && this->Arrays[i].index == chosen.index &&
        this->Arrays[i].cells == chosen.cells)
    {
      this->ArrayBox->setCurrentIndex(static_cast<int>(i));
    }
  }
  if (!chosen.found())
  {
    this->DisplayBox->setCurrentIndex(Geometry);
  }
  // Called by hand, as no signal is connected yet and the component box must fit the chosen array
  // before the first rebuild().
  this->fillComponents();

  // The connections are made only now, after the starting values are set, so that filling the
  // controls does not run rebuild() on a half-built panel.
  connect(this->DisplayBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &DatasetView::rebuild);
  connect(this->ArrayBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    [this]
    {
      // The component box is refilled before rebuild() reads it. fillComponents() blocks that
      // box's signal, so a change of array draws once and not twice.
      this->fillComponents();
      this->rebuild();
    });
  connect(this->ComponentBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &DatasetView::rebuild);
  connect(this->ScalarBar, &QCheckBox::toggled, this, &DatasetView::rebuild);
  connect(this->ColourMap, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &DatasetView::rebuild);
  connect(this->AutoRange, &QCheckBox::toggled, this,
    [this](bool automatic)
    {
      this->RangeMinimum->setEnabled(!automatic);
      this->RangeMaximum->setEnabled(!automatic);
      this->rebuild();
    });
  for (QLineEdit* edit : { this->RangeMinimum, this->RangeMaximum })
  {
    connect(edit, &QLineEdit::editingFinished, this, &DatasetView::rebuild);
  }
  connect(this->Stride, QOverload<int>::of(&QSpinBox::valueChanged), this, &DatasetView::rebuild);
  connect(this->ArrowSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
    &DatasetView::rebuild);
  connect(this->Normal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    [this](int normal)
    {
      if (normal > 2)
      {
        return; // the oblique entry only shows the normal the plane has
      }
      // The box's index is cast to the direction, so the entries X, Y, Z must keep the enum's
      // order.
      this->Cutter.SetPlaneNormalDirection(static_cast<WidgetCutter::PlaneNormalDirection>(normal));
      // Reads the normal back from the widget, which also drops the oblique fourth entry once the
      // plane is on an axis again.
      this->followPlaneNormal();
      // Only the plane moved, so a new render is enough and rebuild() is not needed.
      this->changed();
    });
  // A plane turned with the mouse: the box follows during the drag and at its end.
  this->PlaneObserver = this->Cutter.GetPlaneWidget()->AddObserver(
    vtkCommand::InteractionEvent, this, &DatasetView::followPlaneNormal);
  connect(save, &QPushButton::clicked, this,
    [this]
    {
      const QString target = QFileDialog::getSaveFileName(this, "Save the cut",
        QFileInfo(this->path()).completeBaseName() + "_cut.vtk", "Legacy VTK files (*.vtk)");
      QString why;
      // A cancelled dialog gives an empty name, and then nothing is written and the note stays as
      // it is.
      if (!target.isEmpty() && !this->saveCut(target, why))
      {
        this->setNote(why);
      }
    });

  // The plane starts through the centre, across z.
  double bounds[6];
  data->GetBounds(bounds);
  // The middle of each pair of bounds: x from -1 to 3 gives 1.
  double centre[3] = { (bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
    (bounds[4] + bounds[5]) / 2 };
  this->Cutter.SetCenter(centre);
  this->Cutter.SetPlaneNormalDirection(WidgetCutter::NormalZ);
  this->rebuild();
  return true;
}

// Copies the widget's normal into the box without acting on it. The box has three fixed entries
// and, only while the plane is oblique, a fourth that shows the normal as text.
void DatasetView::followPlaneNormal()
{
  double n[3];
  this->Cutter.GetPlaneWidget()->GetNormal(n);
  const double length = vtkMath::Norm(n);
  int axis = -1;
  for (int k = 0; k < 3 && length > 0; ++k)
  {
    // Along an axis to a millionth: a plane set from the box, or turned back onto it.
    axis = std::fabs(n[k]) / length > 1 - 1e-6 ? k : axis;
  }
  // Without the blocker, showing the normal would run the box's handler, which would set the
  // plane's direction again in the middle of a drag.
  const QSignalBlocker blocker(this->Normal);
  if (axis >= 0)
  {
    // The axis is selected before the fourth entry is removed, so the entry that goes is no longer
    // the current one.
    this->Normal->setCurrentIndex(axis);
    if (this->Normal->count() > 3)
    {
      this->Normal->removeItem(3);
    }
    return;
  }
  // Rounded first, and + 0.0 so that a component just below zero reads 0.000, not -0.000.
  const auto component = [&](int k)
  { return QString::number(std::round(n[k] / length * 1000) / 1000 + 0.0, 'f', 3); };
  const QString text =
    QString("(%1, %2, %3)").arg(component(0)).arg(component(1)).arg(component(2));
  // The fourth entry is added once and its text then rewritten, so a drag does not pile up
  // entries.
  if (this->Normal->count() < 4)
  {
    this->Normal->addItem(text);
  }
  this->Normal->setItemText(3, text);
  this->Normal->setCurrentIndex(3);
}

// Refills the component box for the current array. The signal is blocked because clear() and the
// first addItem() both change the current index; the caller runs rebuild() itself when it is
// needed.
void DatasetView::fillComponents()
{
  const QSignalBlocker blocker(this->ComponentBox);
  this->ComponentBox->clear();
  const int at = this->ArrayBox->currentIndex();
  if (at < 0)
  {
    return;
  }
  const Choice& choice = this->Arrays[static_cast<size_t>(at)];
  if (choice.components > 1)
  {
    // Each entry carries its component as data, with -1 for the magnitude. The box's index would
    // not do: for three components the entries are Magnitude, 0, 1, 2, so index 1 is component 0.
    this->ComponentBox->addItem("Magnitude", -1);
  }
  for (int c = 0; c < choice.components; ++c)
  {
    this->ComponentBox->addItem(QString::number(c), c);
  }
}

// A single-component array keeps its plain name. For a three-component array U, component -1 gives
// "|U|" and component 1 gives "U[1]".
QString DatasetView::barTitle(const Choice& choice, int component) const
{
  if (choice.components < 2)
  {
    return choice.name;
  }
  return component < 0 ? "|" + choice.name + "|"
                       : QString("%1[%2]").arg(choice.name).arg(component);
}

// Everything rebuild() draws goes through here, so that Shown holds the props to remove next time
// and the ones probe() may pick. A prop added to the renderer directly would be missed by both.
void DatasetView::show(vtkProp* prop)
{
  this->panes().front()->renderer->AddViewProp(prop);
  this->Shown.push_back(prop);
}

void DatasetView::probe(int x, int y)
{
  RenderPane* pane = this->panes().front().get();
  vtkNew<vtkCellPicker> picker;
  picker->SetTolerance(0.0005);
  // The model as drawn; the outlines and the widgets' own props are no part of it.
  picker->PickFromListOn();
  for (const auto& prop : this->Shown)
  {
    if (prop != this->Drawing->GetOutlineActor() && prop != this->Cutter.GetDataOutlineActor())
    {
      picker->AddPickList(prop);
    }
  }
  vtkIdType point = -1;
  // A press beside the model leaves the point at -1, which makes showProbe() empty the table.
  if (picker->Pick(x, y, 0, pane->renderer))
  {
    // What is drawn may be a surface or a cut of the dataset: its nearest point is probed.
    point = this->dataSet()->FindPoint(picker->GetPickPosition());
  }
  this->showProbe(point);
}

void DatasetView::showProbe(vtkIdType point)
{
  this->Probed = point;
  this->ProbeTable->setRowCount(0);
  if (point < 0)
  {
    return;
  }
  // The file's point arrays, as listed at present(): the field display appends a magnitude
  // array of its own to the point data, which is no value of the file.
  vtkPointData* arrays = this->dataSet()->GetPointData();
  for (const Choice& choice : this->Arrays)
  {
    // Cell arrays are skipped, as the id is a point's and would name an unrelated cell. An index
    // that gives no numeric array is skipped too.
    vtkDataArray* array = choice.cells ? nullptr : arrays->GetArray(choice.index);
    if (!array)
    {
      continue;
    }
    const int components = array->GetNumberOfComponents();
    QStringList values;
    double square = 0;
    for (int c = 0; c < components; ++c)
    {
      const double v = array->GetComponent(point, c);
      values << QString::number(v, 'g', 7);
      square += v * v;
    }
    const int row = this->ProbeTable->rowCount();
    this->ProbeTable->insertRow(row);
    this->ProbeTable->setItem(row, 0, new QTableWidgetItem(choice.name));
    this->ProbeTable->setItem(row, 1, new QTableWidgetItem(values.join(", ")));
    // The magnitude is the root of the summed squares: (3, 4, 0) gives 5. A single component
    // leaves the column blank.
    this->ProbeTable->setItem(row, 2,
      new QTableWidgetItem(components > 1 ? QString::number(std::sqrt(square), 'g', 7) : ""));
  }
}

// Must run after the field display has taken its array and before it is drawn: rebuild() calls it
// between the two. It returns an empty note unless a typed range was refused.
QString DatasetView::applyColours()
{
  vtkLookupTable* table = this->Generator.GetScalarsLookupTable();
  ColourMaps::Fill(static_cast<ColourMaps::Map>(this->ColourMap->currentIndex()), table);
  // The table holds the array's range here, as the field display was just given its array.
  QString note;
  if (!this->AutoRange->isChecked())
  {
    bool minimumOk = false;
    bool maximumOk = false;
    // Read with the same default locale that writes the text below, so a decimal comma survives
    // the round trip.
    const double minimum = QLocale().toDouble(this->RangeMinimum->text(), &minimumOk);
    const double maximum = QLocale().toDouble(this->RangeMaximum->text(), &maximumOk);
    // Equal values are refused as well as reversed ones: 2 and 2 or 5 and 2 both fall through to
    // the array's range with a note.
    if (minimumOk && maximumOk && minimum < maximum)
    {
      this->Generator.SetScalarBarRange(minimum, maximum, FieldGraphGenerator::ScalarsField);
      return note;
    }
    note = "The colour range needs a minimum below its maximum; the array's range is shown.";
  }
  // Auto: the boxes show the range, a start for typing one.
  double range[2];
  // Reached with "Auto range" on or after a refused range; the table then still has the array's
  // own range.
  table->GetTableRange(range);
  for (int k = 0; k < 2; ++k)
  {
    QLineEdit* edit = k == 0 ? this->RangeMinimum : this->RangeMaximum;
    const QSignalBlocker blocker(edit);
    // After a refused range only empty boxes are filled, so what the user typed stays there to be
    // corrected.
    if (this->AutoRange->isChecked() || edit->text().isEmpty())
    {
      edit->setText(QLocale().toString(range[k], 'g', 7));
    }
  }
  return note;
}

// Draws the scene anew from the state of the panel. It first takes away all props, widgets and
// bars, then adds those of the chosen display, and ends with the note, the first framing and a
// render. Since nothing is carried over, any control can call it, whichever display was on before.
void DatasetView::rebuild()
{
  RenderPane* pane = this->panes().front().get();
  for (const auto& prop : this->Shown)
  {
    pane->renderer->RemoveViewProp(prop);
  }
  this->Shown.clear();
  this->Cutter.TurnAllWidgetOff();
  const bool bar = this->ScalarBar->isChecked();
  // A bar widget shows its bar while it has the interactor; the displays that want theirs get
  // it back below, after they have switched their widget on.
  this->Generator.SetScalarsScalarBarWidgetInteractor(nullptr);
  this->Generator.SetVectorsScalarBarWidgetInteractor(nullptr);
  this->Cutter.GetScalarBar()->SetVisibility(false);

  const int display = this->DisplayBox->currentIndex();
  const int at = this->ArrayBox->currentIndex();
  // The pointer stays valid because Arrays is filled in present() and not changed after it.
  const Choice* choice = at >= 0 ? &this->Arrays[static_cast<size_t>(at)] : nullptr;
  // The data is invalid when the box has no entries; component 0 then stands in.
  const int component =
    this->ComponentBox->currentData().isValid() ? this->ComponentBox->currentData().toInt() : 0;
  const auto structure =
    choice && choice->cells ? FieldGraphGenerator::Cells : FieldGraphGenerator::Points;
  QString note;
  // From here on the branches may use choice without a test: a missing array ends in the note, and
  // Geometry, the one display that needs none, matches no branch below.
  if (display != Geometry && !choice)
  {
    note = "The dataset has no arrays: only its geometry can be shown.";
  }
  else if (display == Field)
  {
    this->Generator.SetScalarBarTitle(
      barTitle(*choice, component), FieldGraphGenerator::ScalarsField);
    if (this->Generator.SetActiveScalarAttribute(choice->index, structure, component))
    {
      note = this->applyColours();
      this->Generator.SetScalarsScalarBarWidgetInteractor(pane->interactor());
      this->Generator.UpdateScalarFieldActor();
      this->Drawing->StyleActor(this->Generator.GetScalarsFieldActor(), true);
      this->show(this->Generator.GetScalarsFieldActor());
      // The interactor was given for the update even when the bar is not wanted, and is taken back
      // only now, since the update is what switches the bar's widget on.
      if (!bar)
      {
        this->Generator.SetScalarsScalarBarWidgetInteractor(nullptr);
      }
    }
    else
    {
      note = "The field display cannot colour by " + choice->name + ".";
    }
  }
  else if (display == Vectors)
  {
    if (choice->components != 3)
    {
      note = "Arrows need an array of three components; " + choice->name + " has " +
             QString::number(choice->components) + ".";
    }
    else if (this->Generator.SetActiveVectorsAttribute(choice->index, structure))
    {
      this->Generator.SetScalarBarTitle(
        "|" + choice->name + "|", FieldGraphGenerator::VectorsField);
      this->Generator.SetMaskPointsStride(this->Stride->value());
      this->Generator.SetArrowSize(this->ArrowSize->value());
      this->Generator.SetVectorsScalarBarWidgetInteractor(pane->interactor());
      this->Generator.UpdateVectorsFieldActor();
      this->show(this->Generator.GetVectorsFieldActor());
      if (!bar)
      {
        this->Generator.SetVectorsScalarBarWidgetInteractor(nullptr);
      }
      this->Generator.UpdateGeometryActor();
      this->Drawing->StyleActor(this->Generator.GetGeometryActor(), false);
      // The geometry is drawn faintly so that the arrows inside it can be seen. The Geometry
      // display uses the same actor and must therefore set its opacity back to 1.
      this->Generator.GetGeometryActor()->GetProperty()->SetOpacity(0.15);
      this->show(this->Generator.GetGeometryActor());
    }
    else
    {
      note = "The field display cannot draw arrows of " + choice->name + ".";
    }
  }
  else if (display == PlaneCut || display == BoxCut)
  {
    this->Cutter.SetWidgetType(
      display == PlaneCut ? WidgetCutter::PlaneWidgetType : WidgetCutter::BoxWidgetType);
    this->Cutter.refreshWidget();
    // If the cutter refuses the array its title is left alone, but the cut and the outline are
    // still shown.
    if (this->Cutter.SetActiveScalarAttribute(
          choice->index, choice->cells ? WidgetCutter::Cells : WidgetCutter::Points, component))
    {
      this->Cutter.SetScalarBarTitle(barTitle(*choice, component).toStdString());
    }
    this->Cutter.GetScalarBar()->SetVisibility(bar);
    // VTK would shrink the text to the bar's width; read as the pattern view's bar does.
    app::makeScalarBarReadable(this->Cutter.GetScalarBar(), pane->renderer, 400);
    this->show(this->Cutter.GetCutterActor());
    this->show(this->Cutter.GetDataOutlineActor());
  }
  // Stands apart from the chain above, whose first test has already let this display pass with or
  // without an array.
  if (display == Geometry)
  {
    this->Generator.UpdateGeometryActor();
    this->Drawing->StyleActor(this->Generator.GetGeometryActor(), false);
    this->Generator.GetGeometryActor()->GetProperty()->SetOpacity(1.0);
    this->show(this->Generator.GetGeometryActor());
  }
  // A 3-D image shows its outline around the slice, as the cutters show theirs.
  if (this->Drawing->GetOutlineActor() && display != PlaneCut && display != BoxCut)
  {
    this->show(this->Drawing->GetOutlineActor());
  }
  this->setNote(note);
  // Framed once, after the first props are in the renderer. Later changes keep the camera where
  // the user has turned it.
  if (!this->Framed)
  {
    this->frameModel(pane, this->Drawing.get());
    this->Framed = true;
  }
  // Last, so that the render and the signal both see the finished scene.
  this->changed();
}

bool DatasetView::saveCut(const QString& path, QString& error)
{
  const int display = this->DisplayBox->currentIndex();
  // Only these two displays leave the cutter set up by rebuild() with the chosen widget and array,
  // so any other is refused before a file is touched.
  if (display != PlaneCut && display != BoxCut)
  {
    error = "show a plane or box cut first";
    return false;
  }
  const QFileInfo info(path);
  if (!info.absoluteDir().exists())
  {
    error = "no folder " + info.absolutePath() + " to write " + info.fileName() + " into";
    return false;
  }
  std::vector<WidgetCutter::ArrayInformation> points;
  std::vector<WidgetCutter::ArrayInformation> cells;
  // Row i of the save list belongs to Arrays[i]. The checked arrays are split by kind because
  // their indices count separately in the point and the cell data.
  for (size_t i = 0; i < this->Arrays.size(); ++i)
  {
    if (this->SaveList->item(static_cast<int>(i))->checkState() == Qt::Checked)
    {
      const Choice& c = this->Arrays[i];
      (c.cells ? cells : points).push_back({ c.index, c.name, c.components });
    }
  }
  // The write gives no result, so success is judged by whether the file exists afterwards. An
  // older file of that name is removed first, or it could pass for the new one.
  QFile::remove(path);
  this->Cutter.SelectFieldsToSaveForCutter(false, points, cells);
  this->Cutter.WriteTheCutterData(path.toStdString());
  if (!QFileInfo::exists(path))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace nori::viewer

// The viewer's part view: an STL part in the colour and opacity chosen.
#include "PartView.h"

#include "DefaultDisplay.h"
#include "STLFileChecker.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QSlider>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkDataSetMapper.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace nori::viewer
{

// Shows one part from either of two sources, fixed at construction: a general mesh file drawn
// through this view's own mapper and actor, or an STL file drawn through the Part pipeline. The
// actor() method hides that choice, so framing, the face count and display set-up share one path,
// while reading and colouring branch on the source. A successful read() has to come before
// present(), which takes the data set from the mapper, and setColour() needs the panel widgets
// that present() creates.
PartView::PartView(const QString& path, Source source, QWidget* parent)
  : FileView(path, parent)
  , From(source)
{
  // With scalars visible, data arrays in the mesh would colour the surface and the chosen colour
  // would not show.
  this->MeshMapper->ScalarVisibilityOff();
  this->MeshActor->SetMapper(this->MeshMapper);
}

PartView::~PartView() = default;

vtkActor* PartView::actor()
{
  if (this->From == Mesh)
  {
    return this->MeshActor;
  }
  return this->Part.GetActor();
}

bool PartView::read(QString& error)
{
  if (this->From == Mesh)
  {
    this->MeshReader.SetFileName(this->path().toStdString());
    if (!this->MeshReader.Update() || !this->MeshReader.GetOutput())
    {
      error = QString::fromStdString(this->MeshReader.errorMessage());
      return false;
    }
    this->MeshMapper->SetInputData(this->MeshReader.GetOutput());
    return true;
  }
  std::string why;
  // Checked ahead of the reader because the check yields a reason for the message, whereas a
  // failed Update() below gives only true or false.
  if (!STLFileChecker::Check(this->path().toStdString(), why))
  {
    error = QString::fromStdString(STLFileChecker::RefusalMessage(this->path().toStdString(), why));
    return false;
  }
  // The generator's reader and mapper are not yet in any window: reading here draws nothing.
  this->Part.SetFilePath(this->path());
  if (!this->Part.Update())
  {
    error = "cannot read the STL file " + this->path();
    return false;
  }
  return true;
}

QString PartView::summary() const
{
  // The cast is needed because actor() is not const; nothing is modified here. A mapper without
  // input counts as 0 faces.
  vtkDataSet* data = const_cast<PartView*>(this)->actor()->GetMapper()->GetInputAsDataSet();
  return QString("%1: part, %2 faces")
    .arg(fileName(this->path()))
    .arg(data ? data->GetNumberOfCells() : 0);
}

bool PartView::present(QString& error)
{
  Q_UNUSED(error);
  RenderPane* pane = this->addPane();
  pane->renderer->AddActor(this->actor());
  this->Drawing = std::make_unique<DefaultDisplay>(this->actor()->GetMapper()->GetInputAsDataSet());
  this->frameModel(pane, this->Drawing.get());

  this->ColourButton = new QPushButton("Colour...", this);
  this->ColourButton->setObjectName("colour");
  this->Opacity = new QSlider(Qt::Horizontal, this);
  this->Opacity->setObjectName("opacity");
  // Percent, divided by 100 in setColour(): 5 gives opacity 0.05, so the slider cannot make the
  // part vanish entirely.
  this->Opacity->setRange(5, 100);
  this->Opacity->setValue(100);
  auto* form = new QFormLayout();
  form->addRow("Colour", this->ColourButton);
  form->addRow("Opacity", this->Opacity);
  this->panel()->addLayout(form);
  this->panel()->addStretch(1);
  connect(this->ColourButton, &QPushButton::clicked, this,
    [this]
    {
      const QColor chosen = QColorDialog::getColor(this->Colour, this, "Part colour");
      // Cancelling the dialog returns an invalid colour, which leaves the current one in place.
      if (chosen.isValid())
      {
        this->setColour(chosen);
      }
    });
  // Connected after the initial setValue(), so the first colouring comes from the explicit call
  // below.
  connect(this->Opacity, &QSlider::valueChanged, this, [this] { this->setColour(this->Colour); });
  this->setColour(this->Colour);
  return true;
}

void PartView::setColour(const QColor& colour)
{
  this->Colour = colour;
  this->ColourButton->setStyleSheet("background-color: " + colour.name());
  if (this->From == Stl)
  {
    this->Part.SetActorColor(
      colour.redF(), colour.greenF(), colour.blueF(), this->Opacity->value() / 100.0);
  }
  else
  {
    vtkProperty* property = this->actor()->GetProperty();
    property->SetDiffuseColor(colour.redF(), colour.greenF(), colour.blueF());
    property->SetOpacity(this->Opacity->value() / 100.0);
  }
  this->changed();
}

} // namespace nori::viewer

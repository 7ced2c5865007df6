// The viewer's part view: an STL part in the colour and opacity chosen.
#include "PartView.h"

#include "STLFileChecker.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QSlider>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace nori::viewer
{

// Checks and loads an STL file, then shows it beside a colour button and an opacity slider. read()
// fills Part, which summary() and present() then use. Both controls end in setColour(), which
// hands the stored colour and the slider's value to the actor.
PartView::PartView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
}

bool PartView::read(QString& error)
{
  std::string why;
  // A refused file returns here with its reason in error, before Part is given the path.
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
  auto& part = const_cast<STLActorGenerator&>(this->Part);
  vtkPolyData* data = vtkPolyData::SafeDownCast(part.GetMapper()->GetInput());
  // With no poly data on the mapper the cast gives null and the count reads 0.
  return QString("%1: part, %2 triangles")
    .arg(fileName(this->path()))
    .arg(data ? data->GetNumberOfCells() : 0);
}

bool PartView::present(QString& error)
{
  Q_UNUSED(error);
  RenderPane* pane = this->addPane();
  pane->renderer->AddActor(this->Part.GetActor());
  frameOblique(pane->renderer);

  this->ColourButton = new QPushButton("Colour...", this);
  this->ColourButton->setObjectName("colour");
  this->Opacity = new QSlider(Qt::Horizontal, this);
  this->Opacity->setObjectName("opacity");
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
      // Cancelling the dialog returns an invalid colour, so the current one stays.
      if (chosen.isValid())
      {
        this->setColour(chosen);
      }
    });
  connect(this->Opacity, &QSlider::valueChanged, this, [this] { this->setColour(this->Colour); });
  // The slider's starting value was set before its signal was connected, so this call applies the
  // first colour and opacity.
  this->setColour(this->Colour);
  return true;
}

// Needs the button and slider that present() creates. The slider counts in percent, so 40 becomes
// an opacity of 0.4.
void PartView::setColour(const QColor& colour)
{
  this->Colour = colour;
  this->ColourButton->setStyleSheet("background-color: " + colour.name());
  this->Part.SetActorColor(
    colour.redF(), colour.greenF(), colour.blueF(), this->Opacity->value() / 100.0);
  this->changed();
}

} // namespace nori::viewer

#pragma once
// The viewer's part view: an STL part in the colour and opacity chosen.

#include "DefaultDisplay.h"
#include "FileView.h"

#include "DatasetFileReader.h"
#include "STLActorGenerator.h"

#include <QColor>

#include <memory>

#include <vtkNew.h>

class QPushButton;
class QSlider;
class vtkActor;
class vtkDataSetMapper;

namespace nori::viewer
{

// A part, in the colour and opacity chosen in the side panel: an STL file (ASCII or binary), or
// a PLY or OBJ mesh when the library reads those.
class PartView : public FileView
{
  Q_OBJECT
public:
  // What the file is.
  enum Source
  {
    Stl,
    Mesh
  };
  explicit PartView(const QString& path, Source source = Stl, QWidget* parent = nullptr);
  ~PartView() override;

  QString kindName() const override { return "part"; }
  std::string describedKind() const override { return "part"; }
  bool showsModel() const override { return true; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;

  // The part's colour and opacity (0 to 1); light grey and opaque by default.
  void setColour(const QColor& colour);
  QColor colour() const { return this->Colour; }
  // The part's actor, owned by the view.
  vtkActor* actor();
  QSlider* opacitySlider() const { return this->Opacity; }

private:
  Source From;
  std::unique_ptr<DefaultDisplay> Drawing;
  STLActorGenerator Part;
  DatasetFileReader MeshReader;
  vtkNew<vtkDataSetMapper> MeshMapper;
  vtkNew<vtkActor> MeshActor;
  QColor Colour = QColor::fromRgbF(0.8, 0.8, 0.82);
  QPushButton* ColourButton = nullptr;
  QSlider* Opacity = nullptr;
};

} // namespace nori::viewer

#pragma once
// The viewer's part view: an STL part in the colour and opacity chosen.

#include "FileView.h"

#include "STLActorGenerator.h"

#include <QColor>

class QPushButton;
class QSlider;

namespace nori::viewer
{

// An STL part (ASCII or binary), in the colour and opacity chosen in the side panel.
class PartView : public FileView
{
  Q_OBJECT
public:
  explicit PartView(const QString& path, QWidget* parent = nullptr);

  QString kindName() const override { return "part"; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;

  // The part's colour and opacity (0 to 1); light grey and opaque by default.
  void setColour(const QColor& colour);
  QColor colour() const { return this->Colour; }
  STLActorGenerator& part() { return this->Part; }
  QSlider* opacitySlider() const { return this->Opacity; }

private:
  STLActorGenerator Part;
  QColor Colour = QColor::fromRgbF(0.8, 0.8, 0.82);
  QPushButton* ColourButton = nullptr;
  QSlider* Opacity = nullptr;
};

} // namespace nori::viewer

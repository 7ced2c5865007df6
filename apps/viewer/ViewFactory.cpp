// The viewer's choice of view for the kind of a file.
#include "ViewFactory.h"

#include "DatasetView.h"
#include "NetworkView.h"
#include "PartView.h"
#include "PatternView.h"
#include "ResultView.h"
#include "SmithView.h"

#include <string>

namespace nori::viewer
{

FileView* createView(nori::FileKind kind, const QString& path, QWidget* parent)
{
  // By the kind's name, which stays when kinds are added or renamed.
  const std::string name = FileKindDetector::Name(kind);
  if (name == "result")
  {
    return new ResultView(path, parent);
  }
  if (name == "pattern")
  {
    return new PatternView(path, parent);
  }
  if (name == "smith")
  {
    return new SmithView(path, parent);
  }
  if (name == "vtk")
  {
    return new DatasetView(path, parent);
  }
  if (name == "stl")
  {
    return new PartView(path, PartView::Stl, parent);
  }
  if (name == "mesh")
  {
    return new PartView(path, PartView::Mesh, parent);
  }
  if (name == "network")
  {
    return new NetworkView(path, parent);
  }
  return nullptr;
}

} // namespace nori::viewer

// The viewer's choice of view for the kind of a file.
#include "ViewFactory.h"

#include "DatasetView.h"
#ifdef NORI_VIEWER_HAS_NETWORK
#include "NetworkView.h"
#endif
#include "PartView.h"
#include "PatternView.h"
#include "ResultView.h"
#include "SmithView.h"

namespace nori::viewer
{

// Picks the view class for a file kind and returns a new one built with the given path and parent,
// or null when no view fits, so callers must test the result.
FileView* createView(gallery::FileKind kind, const QString& path, QWidget* parent)
{
  switch (kind)
  {
    case gallery::FileKind::Result:
      return new ResultView(path, parent);
    case gallery::FileKind::Pattern:
      return new PatternView(path, parent);
    case gallery::FileKind::Smith:
      return new SmithView(path, parent);
    case gallery::FileKind::LegacyVTK:
      return new DatasetView(path, parent);
    case gallery::FileKind::STL:
      return new PartView(path, parent);
#ifdef NORI_VIEWER_HAS_NETWORK
    // Without NORI_VIEWER_HAS_NETWORK this case is absent and a network file gets null through the
    // default.
    case gallery::FileKind::Network:
      return new NetworkView(path, parent);
#endif
    default:
      break;
  }
  return nullptr;
}

} // namespace nori::viewer

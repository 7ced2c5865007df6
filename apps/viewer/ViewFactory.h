#pragma once
// The viewer's choice of view for the kind of a file.

#include "FileKindDetector.h"

#include <QString>

class QWidget;

namespace nori::viewer
{

class FileView;

// The view for a file of KIND at PATH, not yet read; null for a kind the viewer cannot show.
// The caller owns it.
FileView* createView(nori::FileKind kind, const QString& path, QWidget* parent = nullptr);

} // namespace nori::viewer

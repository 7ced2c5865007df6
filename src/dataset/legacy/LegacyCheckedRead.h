#pragma once

#include <string>

class vtkDataReader;

namespace nori
{

/// The read the legacy dataset readers share: the file passes LegacyVTKFileChecker before VTK's
/// reader sees it (internal to the legacy readers).
class LegacyCheckedRead
{
public:
  /// Checks PATH and, when it passes, points READER at it (with ALL_ATTRIBUTES, at every
  /// vectors, scalars and field array, not only the first of each) and runs it. False, with one
  /// line on standard output, when the check refuses the file or the reader throws: a failure
  /// reaches the host as false, not as an exception through its event loop.
  static bool Run(const std::string& path, vtkDataReader* reader, bool allAttributes);
};

} // namespace nori

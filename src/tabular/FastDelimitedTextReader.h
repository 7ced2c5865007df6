#pragma once

#include "noriExport.h"

class vtkDelimitedTextReader;

namespace nori
{

// Runs a vtkDelimitedTextReader. Every reader of the library updates its vtkDelimitedTextReader
// through here, so that a faster parse can fill the reader's own output table where it gives the
// same table the reader would.
class NORI_EXPORT FastDelimitedTextReader
{
public:
  // Equivalent to reader->Update(): afterwards reader->GetOutput() holds the file's table.
  static void Update(vtkDelimitedTextReader* reader);
};

} // namespace nori

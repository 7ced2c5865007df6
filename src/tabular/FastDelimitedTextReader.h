#pragma once

#include "noriExport.h"

class vtkDelimitedTextReader;

namespace nori
{

// Runs a vtkDelimitedTextReader. Every reader of the library updates its vtkDelimitedTextReader
// through here. For the settings and files it models, a byte-level parse fills the reader's own
// output table in place with exactly the table the reader's Update() would build (column names,
// array types, values, and the reader's quirks with ragged rows and duplicate names); for anything
// else the reader's own Update() runs. The pipeline is left up to date either way, so a later
// reader->Update() by the host neither needs to run nor changes the table.
class NORI_EXPORT FastDelimitedTextReader
{
public:
  // Equivalent to reader->Update(): afterwards reader->GetOutput() holds the file's table.
  static void Update(vtkDelimitedTextReader* reader);

  // The fast parse alone: true when it filled the reader's output, false when the reader's settings
  // or the file are outside what it models (the output is then left as it was). It does not look
  // at the pipeline state; Update() is what callers use.
  static bool ReadInto(vtkDelimitedTextReader* reader);
};

} // namespace nori

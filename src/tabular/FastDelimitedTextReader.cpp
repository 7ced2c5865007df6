#include "FastDelimitedTextReader.h"

#include <vtkDelimitedTextReader.h>

namespace nori
{

void FastDelimitedTextReader::Update(vtkDelimitedTextReader* reader)
{
  reader->Update();
}

} // namespace nori

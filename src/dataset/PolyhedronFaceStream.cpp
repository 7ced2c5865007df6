#include "PolyhedronFaceStream.h"

#include <algorithm>

namespace nori
{

void PolyhedronFaceStream::Next(long long value)
{
  --this->Left;
  if (this->Faces < 0)
  {
    this->Faces = value;
    if (value < 1)
    {
      this->Found = Fault::NoFaces;
    }
    return;
  }
  if (this->InFace > 0)
  {
    --this->InFace;
    if (value < 0)
    {
      this->Found = Fault::NegativeId;
    }
    this->LargestId = std::max(this->LargestId, value);
    return;
  }
  if (this->Faces == 0)
  {
    this->Found = Fault::Long;
    return;
  }
  --this->Faces;
  this->InFace = value;
  if (value < 3)
  {
    this->Found = Fault::SmallFace;
  }
  // A face longer than what is left cannot end inside the cell.
  else if (value > this->Left)
  {
    this->Found = Fault::Short;
  }
}

std::string PolyhedronFaceStream::Describe(Fault fault)
{
  switch (fault)
  {
    case Fault::None:
      return std::string();
    case Fault::NoFaces:
      return "no faces";
    case Fault::SmallFace:
      return "a face of fewer than 3 points";
    case Fault::Short:
      return "fewer values than its faces declare";
    case Fault::Long:
      return "more values than its faces declare";
    case Fault::NegativeId:
      return "a negative point id";
  }
  return std::string();
}

} // namespace nori

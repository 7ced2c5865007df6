/*
 * Checks a polyhedron's face stream without buffering it: Begin resets the state for a cell, Take
 * consumes one value at a time and End gives the verdict. Faces and InFace together tell whether
 * the next value is the face count, a point id or the size of a new face. The first fault found is
 * the one reported.
 */
#include "PolyhedronFaceStream.h"

#include <algorithm>

namespace nori
{

void PolyhedronFaceStream::Begin(long long values)
{
  this->Found = values > 0 ? Fault::None : Fault::NoFaces;
  this->Left = values;
  this->Faces = -1;
  this->InFace = 0;
  this->LargestId = -1;
}

void PolyhedronFaceStream::Take(long long value)
{
  if (this->Found != Fault::None)
  {
    return;
  }
  // Counted before the value is judged, so Left is what follows it. In the five values 1 3 0 1 2,
  // the size 3 meets Left = 3 and fits.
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
  // Must come before the Faces == 0 test: Faces is already 0 while the last face's ids arrive.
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

PolyhedronFaceStream::Fault PolyhedronFaceStream::End() const
{
  if (this->Found != Fault::None)
  {
    return this->Found;
  }
  if (this->Left > 0)
  {
    return Fault::Long;
  }
  return this->Faces != 0 || this->InFace != 0 ? Fault::Short : Fault::None;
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

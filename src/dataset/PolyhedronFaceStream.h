#pragma once

// Internal to the dataset checkers; not installed.

#include <string>

namespace nori
{

/// Reads the face stream of one polyhedron cell value by value, as VTK stores it: the number of
/// faces, then for each face its number of points and their ids. VTK trusts these counts when it
/// builds the cell, so a stream is whole only when every face has at least 3 points and the
/// faces fill exactly the values the file gives the cell.
class PolyhedronFaceStream
{
public:
  enum class Fault : unsigned char
  {
    None,
    NoFaces,   ///< no face count, or one below 1
    SmallFace, ///< a face of fewer than 3 points
    Short,     ///< the values end inside the faces
    Long,      ///< values left after the last face
    NegativeId ///< a point id below 0
  };

  /// Starts a cell whose stream holds VALUES values.
  void Begin(long long values);
  /// Takes the next value of the cell; after a fault the rest are ignored.
  void Take(long long value);
  /// The fault of the cell once its values are all taken.
  Fault End() const;
  /// The largest point id the faces name so far, -1 for none.
  long long MaxId() const { return this->LargestId; }

  /// "no faces", "a face of fewer than 3 points", ...; empty for None.
  static std::string Describe(Fault fault);

private:
  Fault Found = Fault::None;
  long long Left = 0;   // values of the cell not taken yet
  long long Faces = -1; // faces still to start; -1 before the face count
  long long InFace = 0; // ids still to take in the current face
  long long LargestId = -1;
};

} // namespace nori

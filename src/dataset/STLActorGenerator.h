#pragma once

#include "noriExport.h"

#include <QString>

class vtkActor;
class vtkPolyDataMapper;
class vtkSTLReader;

namespace nori
{

// Turns an STL file into an actor with a yellow, slightly glossy surface. Host sequence:
// SetFilePath, Update; when it returns true, add GetActor() to a renderer; optionally
// SetActorColor. Copies share the reader, mapper and actor; each copy holds its own references,
// so copies may be destroyed in any order.
class NORI_EXPORT STLActorGenerator
{
public:
  STLActorGenerator();
  //@{
  // Copies share the reader, mapper and actor (see the class).
  STLActorGenerator(const STLActorGenerator& other);
  ~STLActorGenerator();
  STLActorGenerator& operator=(const STLActorGenerator& other);
  //@}

  //@{
  // The STL file that Update reads.
  void SetFilePath(const QString& path);
  QString GetFilePath() const;
  //@}

  // Reads the file into the same reader, mapper and actor as before. False (nothing changed)
  // when the file is missing, not a regular file or not a well-formed STL file.
  bool Update();

  // Owned by the generator (and its copies); the host adds it to its renderer.
  vtkActor* GetActor();
  // The actor's mapper; owned by the generator (and its copies).
  vtkPolyDataMapper* GetMapper();

  // Diffuse colour and opacity, each 0..1.
  void SetActorColor(double r, double g, double b, double opacity);

private:
  QString filePath;
  vtkSTLReader* stlReader;
  vtkPolyDataMapper* stlMapper;
  vtkActor* stlActor;
};

} // namespace nori

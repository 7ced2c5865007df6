/*
 * Builds a small VTK pipeline, from STL reader to mapper to actor, and fills it from a file that
 * has passed a structure check. The constructor sets the surface look and ties actor to mapper;
 * Update later connects the reader and runs it, so the actor shows nothing until a file has been
 * read. Copies share the three pipeline objects by reference count, so a new file or colour set
 * through one copy shows in the others.
 */
#include "STLActorGenerator.h"

#include "RegularFile.h"
#include "STLFileChecker.h"

#include <QDebug>

#include <vtkActor.h>
#include <vtkNamedColors.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSTLReader.h>

#include <iostream>
#include <string>

namespace nori
{

STLActorGenerator::STLActorGenerator()
  : stlReader(vtkSTLReader::New())
  , stlMapper(vtkPolyDataMapper::New())
  , stlActor(vtkActor::New())
{
  // Needed just to look up the colour: the property copies the three components, so the table can
  // be released at the end of the constructor.
  vtkNamedColors* colors = vtkNamedColors::New();
  vtkProperty* property = this->stlActor->GetProperty();
  property->SetDiffuse(0.8);
  property->SetDiffuseColor(colors->GetColor3d("yellow").GetData());
  property->SetSpecular(0.3);
  property->SetSpecularPower(60.0);
  this->stlActor->SetMapper(this->stlMapper);
  colors->Delete();
}

STLActorGenerator::STLActorGenerator(const STLActorGenerator& other)
  : filePath(other.filePath)
  , stlReader(other.stlReader)
  , stlMapper(other.stlMapper)
  , stlActor(other.stlActor)
{
  // One extra reference per object for this copy, given back by its destructor.
  this->stlReader->Register(nullptr);
  this->stlMapper->Register(nullptr);
  this->stlActor->Register(nullptr);
}

STLActorGenerator::~STLActorGenerator()
{
  this->stlReader->Delete();
  this->stlMapper->Delete();
  this->stlActor->Delete();
}

STLActorGenerator& STLActorGenerator::operator=(const STLActorGenerator& other)
{
  // New references first, so self-assignment never releases the last one.
  other.stlReader->Register(nullptr);
  other.stlMapper->Register(nullptr);
  other.stlActor->Register(nullptr);
  this->stlReader->Delete();
  this->stlMapper->Delete();
  this->stlActor->Delete();
  this->stlReader = other.stlReader;
  this->stlMapper = other.stlMapper;
  this->stlActor = other.stlActor;
  this->filePath = other.filePath;
  return *this;
}

void STLActorGenerator::SetFilePath(const QString& path)
{
  this->filePath = path;
}

QString STLActorGenerator::GetFilePath() const
{
  return this->filePath;
}

bool STLActorGenerator::Update()
{
  const std::string path = this->filePath.toStdString();
  // Comes before the structure check because that check opens the path itself without testing what
  // kind of file it is.
  if (!isExistingRegularFile(path))
  {
    std::cout << "Read STL file failed!" << std::endl;
    qDebug() << "File name is " << this->filePath;
    return false;
  }
  // VTK's STL reader aborts on lying triangle counts and misreads some ASCII files as binary.
  std::string error;
  if (!STLFileChecker::Check(path, error))
  {
    std::cout << STLFileChecker::RefusalMessage(path, error) << std::endl;
    return false;
  }
  this->stlReader->SetFileName(path.c_str());
  this->stlReader->Update();
  // The connection is made after a file has been accepted. Repeating it on later calls changes
  // nothing, since the reader and mapper stay the same objects.
  this->stlMapper->SetInputConnection(this->stlReader->GetOutputPort(0));
  this->stlMapper->Update();
  return true;
}

vtkActor* STLActorGenerator::GetActor()
{
  return this->stlActor;
}

vtkPolyDataMapper* STLActorGenerator::GetMapper()
{
  return this->stlMapper;
}

// Works before or after Update, which does not touch the property, so the colour stays when
// another file is read. The specular settings from the constructor remain.
void STLActorGenerator::SetActorColor(double r, double g, double b, double opacity)
{
  vtkProperty* property = this->stlActor->GetProperty();
  property->SetDiffuseColor(r, g, b);
  property->SetOpacity(opacity);
}

} // namespace nori

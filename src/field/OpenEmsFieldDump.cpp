/*
 * Loads the two halves of a complex vector field, magnitude and phase, from a pair of grid files
 * and evaluates the real field at a chosen phase. update works out which half it was given, reads
 * both through readGrid, compares the grids and only then stores them. atPhase reads the stored
 * pair without changing it, so one successful update serves many calls.
 */
#include "OpenEmsFieldDump.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkXMLRectilinearGridReader.h>

#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace nori
{
namespace
{

constexpr double kPi = 3.14159265358979323846;

// Reads a rectilinear grid of one three-component point array; null with ERROR otherwise.
vtkSmartPointer<vtkRectilinearGrid> readGrid(const std::string& path, std::string& error)
{
  if (!QFileInfo(QString::fromStdString(path)).isFile())
  {
    error = path + ": cannot open the file";
    return nullptr;
  }
  vtkNew<vtkXMLRectilinearGridReader> reader;
  if (!reader->CanReadFile(path.c_str()))
  {
    error = path + ": not a VTK rectilinear grid file";
    return nullptr;
  }
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkRectilinearGrid* grid = reader->GetOutput();
  vtkPointData* points = grid ? grid->GetPointData() : nullptr;
  // The tuple count must match the point count because atPhase walks the arrays by tuple and puts
  // the result on the grid's points. GetArray(0) is null for an array that is not numeric.
  if (!points || reader->GetErrorCode() != 0 || points->GetNumberOfArrays() != 1 ||
      !points->GetArray(0) || points->GetArray(0)->GetNumberOfComponents() != 3 ||
      points->GetArray(0)->GetNumberOfTuples() != grid->GetNumberOfPoints() ||
      grid->GetNumberOfPoints() == 0)
  {
    error = path + ": not a field dump (one three-component point array on the grid)";
    return nullptr;
  }
  vtkSmartPointer<vtkRectilinearGrid> copy = vtkSmartPointer<vtkRectilinearGrid>::New();
  copy->DeepCopy(grid);
  return copy;
}

} // namespace

OpenEmsFieldDump::OpenEmsFieldDump() = default;
OpenEmsFieldDump::~OpenEmsFieldDump() = default;

std::string OpenEmsFieldDump::partnerFile(const std::string& fileName)
{
  for (const auto& [from, to] : { std::pair<const char*, const char*>{ "_abs.vtr", "_arg.vtr" },
         std::pair<const char*, const char*>{ "_arg.vtr", "_abs.vtr" } })
  {
    const std::string suffix(from);
    // The strict comparison asks for a stem before the suffix, so a bare "_abs.vtr" has no
    // partner.
    if (fileName.size() > suffix.size() &&
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0)
    {
      return fileName.substr(0, fileName.size() - suffix.size()) + to;
    }
  }
  return std::string();
}

bool OpenEmsFieldDump::update()
{
  const std::string partner = partnerFile(this->FileName);
  if (partner.empty())
  {
    this->ErrorMessage = this->FileName + ": not named NAME_f=F_abs.vtr or NAME_f=F_arg.vtr";
    return false;
  }
  // The 8 is the length of "_arg.vtr". Given "E_f=2e9_abs.vtr", the partner ends in "_arg.vtr", so
  // FileName is the magnitude.
  const bool isMagnitude = partner.compare(partner.size() - 8, 8, "_arg.vtr") == 0;
  const std::string magnitudeFile = isMagnitude ? this->FileName : partner;
  const std::string phaseFile = isMagnitude ? partner : this->FileName;
  std::string error;
  vtkSmartPointer<vtkRectilinearGrid> magnitude = readGrid(magnitudeFile, error);
  // The phase file is read only after the magnitude succeeded, so error keeps the first failure.
  vtkSmartPointer<vtkRectilinearGrid> phase = magnitude ? readGrid(phaseFile, error) : nullptr;
  if (!magnitude || !phase)
  {
    this->ErrorMessage = error;
    return false;
  }
  int a[3];
  int b[3];
  magnitude->GetDimensions(a);
  phase->GetDimensions(b);
  // Equal dimensions mean equal tuple counts, as readGrid tied tuples to points; atPhase relies on
  // this to index both arrays with one i.
  if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
  {
    this->ErrorMessage = phaseFile + ": its grid is not the one of " + magnitudeFile;
    return false;
  }
  // The frequency as the name states it: NAME_f=F_abs.vtr.
  double hertz = 0;
  // The last "_f=" counts, and strtod stops at the first character that is no part of a number:
  // "E_f=2.4e9_abs.vtr" gives 2.4e9.
  const size_t at = magnitudeFile.rfind("_f=");
  if (at != std::string::npos)
  {
    hertz = std::strtod(magnitudeFile.c_str() + at + 3, nullptr);
  }
  this->ArrayName = magnitude->GetPointData()->GetArray(0)->GetName()
                      ? magnitude->GetPointData()->GetArray(0)->GetName()
                      : "";
  // strtod also accepts "inf", "nan" and negative numbers; these become 0, the value for an
  // unknown frequency.
  this->Frequency = std::isfinite(hertz) && hertz > 0 ? hertz : 0;
  this->Magnitude = magnitude;
  this->Phase = phase;
  this->ErrorMessage.clear();
  return true;
}

vtkSmartPointer<vtkRectilinearGrid> OpenEmsFieldDump::atPhase(double phaseDeg) const
{
  if (!this->Magnitude || !this->Phase)
  {
    return nullptr;
  }
  vtkDataArray* magnitude = this->Magnitude->GetPointData()->GetArray(0);
  vtkDataArray* phase = this->Phase->GetPointData()->GetArray(0);
  const vtkIdType n = magnitude->GetNumberOfTuples();
  vtkNew<vtkFloatArray> field;
  field->SetName(this->ArrayName.c_str());
  field->SetNumberOfComponents(3);
  field->SetNumberOfTuples(n);
  // The stored phase is in radians, so the shift is converted to match: magnitude 2 with phase 0
  // gives 2 at 0 degrees and -2 at 180.
  const double shift = phaseDeg * kPi / 180.0;
  for (vtkIdType i = 0; i < n; ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      // Re(|E| exp(j arg) exp(j phase)).
      field->SetComponent(
        i, c, magnitude->GetComponent(i, c) * std::cos(phase->GetComponent(i, c) + shift));
    }
  }
  vtkSmartPointer<vtkRectilinearGrid> out = vtkSmartPointer<vtkRectilinearGrid>::New();
  // Takes over the dimensions and coordinates but no point data, so the result carries just the
  // new array.
  out->CopyStructure(this->Magnitude);
  out->GetPointData()->AddArray(field);
  out->GetPointData()->SetActiveVectors(this->ArrayName.c_str());
  return out;
}

} // namespace nori

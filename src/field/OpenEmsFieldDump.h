#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkRectilinearGrid;

namespace nori
{

/**
 * A frequency-domain field dump of openEMS: the magnitude and phase files it writes side by side
 * (NAME_f=F_abs.vtr and NAME_f=F_arg.vtr, rectilinear grids of one three-component array, E-Field
 * or H-Field, the phase in radians), joined into the complex field E = |E| exp(j arg) per
 * component, and shown at any phase as the real field Re(E exp(j phase)) that the time-harmonic
 * field has at that instant (exp(+j w t)).
 *
 * Host sequence: setFileName (either file of the pair), update (check the result), then
 * atPhase as often as wanted. A failure leaves one line naming the file in errorMessage() and the
 * earlier field in place.
 */
class NORI_EXPORT OpenEmsFieldDump
{
public:
  OpenEmsFieldDump();
  ~OpenEmsFieldDump();
  /// Not copyable: the grids are shared VTK objects.
  OpenEmsFieldDump(const OpenEmsFieldDump&) = delete;
  /// Not copyable.
  OpenEmsFieldDump& operator=(const OpenEmsFieldDump&) = delete;

  /// NAME_f=F_abs.vtr or NAME_f=F_arg.vtr; the other of the pair is found beside it.
  void setFileName(const std::string& fileName) { this->FileName = fileName; }
  /// Reads both files. False, with the earlier field kept, when either is missing, is not a
  /// rectilinear grid of one three-component array, or the two grids differ.
  bool update();
  /// One line naming the file of the last failure; empty after a success.
  const std::string& errorMessage() const { return this->ErrorMessage; }

  /// The name of the field's array ("E-Field", "H-Field").
  const std::string& arrayName() const { return this->ArrayName; }
  /// The frequency of the dump in hertz, as its name states it (0 when it does not).
  double frequency() const { return this->Frequency; }
  /// The real field at PHASEDEG degrees: a new grid of the dump's geometry holding
  /// |E| cos(arg + phase) per component under the array's name; null before a successful update.
  vtkSmartPointer<vtkRectilinearGrid> atPhase(double phaseDeg) const;

  /// The other file of the pair (_abs and _arg swapped); empty when the name is neither.
  static std::string partnerFile(const std::string& fileName);

private:
  std::string FileName;
  std::string ErrorMessage;
  std::string ArrayName;
  double Frequency = 0;
  vtkSmartPointer<vtkRectilinearGrid> Magnitude;
  vtkSmartPointer<vtkRectilinearGrid> Phase;
};

} // namespace nori

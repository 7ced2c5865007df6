/*
 * Asks FileKindDetector what the file is and hands it to the matching reader, so that update()
 * ends with one network whatever the source. Impedances from a NEC-2 output are first gathered
 * into parallel frequency and impedance lists and turned into a one-port; the other two readers
 * deliver a network themselves. Each branch stores the network and clears the message only after
 * its reader has succeeded, so a failed update() keeps the previous network.
 */
#include "NetworkFileReader.h"

#include "FileKindDetector.h"
#include "NecOutputReader.h"
#include "OnePortNetwork.h"
#include "OpenEmsPortReader.h"
#include "TouchstoneReader.h"

namespace nori
{

bool NetworkFileReader::holdsNetwork(FileKind kind)
{
  return kind == FileKind::Network || kind == FileKind::NecOutput || kind == FileKind::PortSignal;
}

bool NetworkFileReader::update()
{
  std::string error;
  const FileKind kind = FileKindDetector::Detect(this->FileName, error);
  if (kind == FileKind::NecOutput)
  {
    NecOutputReader reader;
    reader.setFileName(this->FileName);
    if (!reader.update())
    {
      this->ErrorMessage = reader.errorMessage();
      return false;
    }
    std::vector<double> hertz;
    std::vector<std::complex<double>> z;
    for (const NecOutputReader::Frequency& f : reader.frequencies())
    {
      // front() below needs at least one source. A single block without one refuses the whole
      // file, because skipping it would silently drop a frequency from the sweep.
      if (f.sources.empty())
      {
        this->ErrorMessage = this->FileName + ":" + std::to_string(f.line) +
                             ": the frequency block prints no ANTENNA INPUT PARAMETERS";
        return false;
      }
      hertz.push_back(f.hertz);
      z.push_back(f.sources.front().impedance);
    }
    NetworkData network;
    if (!onePortFromImpedances(hertz, z, this->Reference, network, error))
    {
      this->ErrorMessage = this->FileName + ": " + error;
      return false;
    }
    this->Network = std::move(network);
    this->ErrorMessage.clear();
    return true;
  }
  if (kind == FileKind::PortSignal)
  {
    OpenEmsPortReader reader;
    reader.setFileName(this->FileName);
    reader.setReference(this->Reference);
    if (!reader.update())
    {
      this->ErrorMessage = reader.errorMessage();
      return false;
    }
    this->Network = reader.network();
    this->ErrorMessage.clear();
    return true;
  }
  if (kind != FileKind::Unknown && kind != FileKind::Network)
  {
    this->ErrorMessage = this->FileName + " is a " + FileKindDetector::Name(kind) +
                         " file, not a network parameter file";
    return false;
  }
  // A file of no known kind is left to the network file reader, whose message names the line at
  // fault.
  TouchstoneReader reader;
  reader.SetFileName(this->FileName);
  reader.SetPortCount(this->PortCount);
  // Passed on only when the host gave a line, so that otherwise the reader's own handling of a
  // missing option line stays in force.
  if (!this->OptionLine.empty())
  {
    reader.SetOptionLine(this->OptionLine);
  }
  if (!reader.Update())
  {
    this->ErrorMessage = reader.errorMessage();
    return false;
  }
  this->Network = reader.GetNetwork();
  this->ErrorMessage.clear();
  return true;
}

} // namespace nori

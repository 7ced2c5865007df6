/*
 * Turns NEC-2 and openEMS results into one list of patterns, each with theta and phi axes and
 * complex field samples stored theta by theta. read() builds a local list and moves it into
 * Patterns only at the end, so a failure keeps the earlier patterns. The squared field, |eTheta|^2
 * + |ePhi|^2, is the linear form of the level that the pattern's levels text names. The index from
 * find() selects the pattern for the metrics and for both table forms, which write that squared
 * field.
 */
#include "SolverPatterns.h"

#include "FileKindDetector.h"
#include "NecOutputReader.h"
#include "OpenEmsFarFieldReader.h"
#include "PatternMetrics.h"

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace nori
{
namespace
{

constexpr double kPi = 3.14159265358979323846;

std::string megahertz(double hertz)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.6g MHz", hertz / 1e6);
  return text;
}

std::string number(double value)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

} // namespace

bool SolverPatterns::holdsPatterns(FileKind kind)
{
  return kind == FileKind::NecOutput || kind == FileKind::FarField;
}

bool SolverPatterns::read(const std::string& path)
{
  std::string error;
  const FileKind kind = FileKindDetector::Detect(path, error);
  std::vector<Pattern> patterns;
  if (kind == FileKind::NecOutput)
  {
    NecOutputReader reader;
    reader.setFileName(path);
    if (!reader.update())
    {
      this->ErrorMessage = reader.errorMessage();
      return false;
    }
    for (const NecOutputReader::Frequency& f : reader.frequencies())
    {
      for (size_t k = 0; k < f.patterns.size(); ++k)
      {
        const NecOutputReader::Pattern& p = f.patterns[k];
        Pattern out;
        out.hertz = f.hertz;
        // The first pattern of a frequency carries no number, so two patterns at 3e8 Hz become
        // "300 MHz" and "300 MHz, pattern 2".
        out.label = megahertz(f.hertz) + (k > 0 ? ", pattern " + std::to_string(k + 1) : "");
        out.theta = p.theta;
        out.phi = p.phi;
        out.eTheta = p.eTheta;
        out.ePhi = p.ePhi;
        out.levels = "dBi of power gain";
        // NEC's directivity figure: its peak gain over its average gain, when it averaged over
        // the whole sphere (the field-based peak, as the levels are).
        if (p.averageGain && p.averagingSolidAngle && *p.averageGain > 0 &&
            std::fabs(*p.averagingSolidAngle - 4 * kPi) < 1e-3)
        {
          double peak = 0;
          for (size_t s = 0; s < p.eTheta.size(); ++s)
          {
            // Both polarisations are added at the same sample before comparing; their separate
            // peaks may lie in different directions.
            peak = std::max(peak, std::norm(p.eTheta[s]) + std::norm(p.ePhi[s]));
          }
          if (peak > 0)
          {
            // Both figures are linear: a peak of 2 over an average of 0.5 is a ratio of 4, or 6.02
            // dBi. The peak test above keeps the logarithm off zero.
            out.statedDirectivityDbi = 10 * std::log10(peak / *p.averageGain);
            out.statedBy = "NEC average power gain";
          }
        }
        patterns.push_back(std::move(out));
      }
    }
    if (patterns.empty())
    {
      this->ErrorMessage = path + ": the NEC-2 output holds no RADIATION PATTERNS";
      return false;
    }
  }
  else if (kind == FileKind::FarField)
  {
    OpenEmsFarFieldReader reader;
    reader.setFileName(path);
    if (!reader.update())
    {
      this->ErrorMessage = reader.errorMessage();
      return false;
    }
    for (const OpenEmsFarFieldReader::Frequency& f : reader.frequencies())
    {
      Pattern out;
      out.hertz = f.hertz;
      out.label = megahertz(f.hertz);
      out.theta = reader.theta();
      out.phi = reader.phi();
      out.eTheta = f.eTheta;
      out.ePhi = f.ePhi;
      if (f.dmax && *f.dmax > 0)
      {
        // Dmax is a linear ratio: 1.5 becomes 1.76 dBi.
        out.statedDirectivityDbi = 10 * std::log10(*f.dmax);
        out.statedBy = "openEMS Dmax";
      }
      // openEMS's field is in V/m for its excitation, often 1e-12 V/m and less: the levels are
      // made the directivity, from the sphere integral where the grid covers the sphere and
      // from the file's radiated power where it does not.
      double scale = 0;
      PatternMetrics metrics;
      // The order matters: the metrics need their samples before update(), and the optional
      // directivity is tested before it is dereferenced below.
      if (metrics.setFieldSamples(out.theta, out.phi, out.eTheta, out.ePhi) && metrics.update() &&
          metrics.getDirectivityDbi() && metrics.getPeak().power > 0)
      {
        // Chosen so that the peak sample becomes the linear directivity: 3 dBi is about 2, so a
        // peak of 4e-24 gives a scale of about 5e23.
        scale = std::pow(10.0, *metrics.getDirectivityDbi() / 10) / metrics.getPeak().power;
      }
      else if (f.prad && *f.prad > 0)
      {
        // Impedance of free space in ohms. |E|^2 / (2 z0) is the power density of a field given by
        // its amplitude; times the sphere's area 4 pi r^2 and divided by the radiated power, it is
        // the directivity.
        const double z0 = 376.730313668;
        scale = 4 * kPi * reader.radius() * reader.radius() / (2 * z0 * *f.prad);
      }
      // Without a usable scale the samples stay as read, and the levels text says so.
      if (scale > 0 && std::isfinite(scale))
      {
        // The scale applies to power, the square of the field, so the field takes its root: a
        // scale of 4 doubles each component and leaves the phase alone.
        const double amplitude = std::sqrt(scale);
        for (size_t s = 0; s < out.eTheta.size(); ++s)
        {
          out.eTheta[s] *= amplitude;
          out.ePhi[s] *= amplitude;
        }
        out.levels = "dBi of directivity";
      }
      else
      {
        out.levels = "dB of |E|^2 in V^2/m^2";
      }
      patterns.push_back(std::move(out));
    }
    if (patterns.empty())
    {
      this->ErrorMessage = path + ": the far-field file holds no frequency";
      return false;
    }
  }
  else
  {
    // For an unknown kind the detector's own message is passed on; a known but unsuitable kind is
    // named.
    this->ErrorMessage = kind == FileKind::Unknown
                           ? error
                           : path + " is a " + FileKindDetector::Name(kind) +
                               " file, not a NEC-2 output or an openEMS far field";
    return false;
  }
  this->Patterns = std::move(patterns);
  this->ErrorMessage.clear();
  return true;
}

std::optional<size_t> SolverPatterns::find(double hertz) const
{
  for (size_t k = 0; k < this->Patterns.size(); ++k)
  {
    // The tolerance is one part in a million of the frequency asked for, 300 Hz at 300 MHz; asking
    // for 0 matches only 0. Where a frequency has several patterns, the first is found.
    if (std::fabs(this->Patterns[k].hertz - hertz) <= 1e-6 * std::fabs(hertz))
    {
      return k;
    }
  }
  return std::nullopt;
}

// False for an index out of range, with METRICS untouched. On success the samples are set but
// nothing is computed: the caller still has to run update().
bool SolverPatterns::setMetrics(size_t k, PatternMetrics& metrics) const
{
  if (k >= this->Patterns.size())
  {
    return false;
  }
  const Pattern& p = this->Patterns[k];
  return metrics.setFieldSamples(p.theta, p.phi, p.eTheta, p.ePhi);
}

void SolverPatterns::patternTable(size_t k, vtkTable* table) const
{
  // Cleared before the index is checked, so a bad index gives an empty table and not the previous
  // content.
  table->Initialize();
  if (k >= this->Patterns.size())
  {
    return;
  }
  const Pattern& p = this->Patterns[k];
  const size_t np = p.phi.size();
  vtkNew<vtkDoubleArray> theta;
  theta->SetName("Theta");
  for (double t : p.theta)
  {
    theta->InsertNextValue(t);
  }
  table->AddColumn(theta);
  // One column for each phi, with a row for each theta, so the inner loop steps through the
  // samples by np. With 3 phi values, theta 2 and phi 1 are sample 2 * 3 + 1 = 7.
  for (size_t j = 0; j < np; ++j)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(("Gain=" + number(p.phi[j])).c_str());
    for (size_t i = 0; i < p.theta.size(); ++i)
    {
      column->InsertNextValue(std::norm(p.eTheta[i * np + j]) + std::norm(p.ePhi[i * np + j]));
    }
    table->AddColumn(column);
  }
}

bool SolverPatterns::writePatternTable(size_t k, const std::string& path, std::string& error) const
{
  if (k >= this->Patterns.size())
  {
    error = "no pattern " + std::to_string(k);
    return false;
  }
  // Binary mode keeps "\n" as one byte on every platform.
  std::ofstream out(path, std::ios::binary);
  const Pattern& p = this->Patterns[k];
  const size_t np = p.phi.size();
  // Same layout as patternTable, as comma-separated text: the header holds the phi values and each
  // row begins with its theta. Gains are linear, not dB.
  out << "Theta";
  for (double phi : p.phi)
  {
    out << ",Gain=" << number(phi);
  }
  out << "\n";
  for (size_t i = 0; i < p.theta.size(); ++i)
  {
    out << number(p.theta[i]);
    for (size_t j = 0; j < np; ++j)
    {
      out << "," << number(std::norm(p.eTheta[i * np + j]) + std::norm(p.ePhi[i * np + j]));
    }
    out << "\n";
  }
  // Closing flushes the buffer, so the one test below catches a file that could not be opened as
  // well as a write that failed late, such as on a full disk.
  out.close();
  if (!out)
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace nori

/*
 * Holds a network's S matrices, frequencies and reference impedances, and derives other parameter
 * kinds, reference changes and the single-ended form from them. S is the only kind stored, in one
 * flat array ordered by frequency, row and column; the rest is computed on request. assign() must
 * come first, because it sets the port count the other setters check against and drops any modes
 * and per-frequency references. Operations that can fail validate or compute aside before they
 * store, so a false return leaves the network as it was.
 */
#include "NetworkData.h"

#include "NetworkConversions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nori
{

const char* parameterName(NetworkParameter parameter)
{
  switch (parameter)
  {
    case NetworkParameter::S:
      return "S";
    case NetworkParameter::Y:
      return "Y";
    case NetworkParameter::Z:
      return "Z";
    case NetworkParameter::H:
      return "H";
    case NetworkParameter::G:
      return "G";
    case NetworkParameter::ABCD:
      return "ABCD";
    case NetworkParameter::T:
      return "T";
  }
  return "?";
}

const char* formatName(NetworkFormat format)
{
  switch (format)
  {
    case NetworkFormat::RI:
      return "RI";
    case NetworkFormat::MA:
      return "MA";
    case NetworkFormat::DB:
      return "DB";
  }
  return "?";
}

bool NetworkData::assign(int ports, std::vector<double> frequencies,
  std::vector<std::complex<double>> sMatrices, std::vector<std::complex<double>> references)
{
  // The element counts must match exactly, since later reads compute offsets from the port count
  // without range checks: 3 ports at 10 frequencies need 90 values of S and 3 references.
  if (ports < 1 || references.size() != static_cast<size_t>(ports) ||
      sMatrices.size() != frequencies.size() * static_cast<size_t>(ports) * ports)
  {
    return false;
  }
  this->Ports = ports;
  this->Frequencies = std::move(frequencies);
  this->SData = std::move(sMatrices);
  this->References = std::move(references);
  this->FrequencyReferences.clear();
  this->Modes.clear();
  return true;
}

// Takes one row of port references per frequency. An empty vector removes the table and leaves the
// fixed references as they are.
bool NetworkData::setFrequencyReferences(std::vector<std::complex<double>> references)
{
  const size_t ports = static_cast<size_t>(this->Ports);
  if (!references.empty() && references.size() != this->Frequencies.size() * ports)
  {
    return false;
  }
  for (const Complex& r : references)
  {
    // Written as a negated comparison so that a NaN real part is refused too.
    if (!(r.real() > 0) || !std::isfinite(r.real()) || !std::isfinite(r.imag()))
    {
      return false;
    }
  }
  if (!references.empty())
  {
    // The fixed references take the first frequency's row, so code that reads only those sees
    // values that hold there. The size check guarantees that this row exists.
    std::copy(references.begin(), references.begin() + static_cast<std::ptrdiff_t>(ports),
      this->References.begin());
  }
  this->FrequencyReferences = std::move(references);
  return true;
}

std::vector<std::complex<double>> NetworkData::referencesAt(size_t f) const
{
  if (this->FrequencyReferences.empty())
  {
    return this->References;
  }
  const auto first =
    this->FrequencyReferences.begin() + static_cast<std::ptrdiff_t>(f * this->References.size());
  return { first, first + static_cast<std::ptrdiff_t>(this->References.size()) };
}

std::vector<std::complex<double>> NetworkData::sMatrix(size_t f) const
{
  const size_t size = static_cast<size_t>(this->Ports) * this->Ports;
  const auto first = this->SData.begin() + static_cast<std::ptrdiff_t>(f * size);
  return { first, first + static_cast<std::ptrdiff_t>(size) };
}

std::vector<std::complex<double>> NetworkData::parameters(NetworkParameter kind, size_t f) const
{
  const ComplexMatrix s = this->sMatrix(f);
  const bool twoPort = this->Ports == 2;
  // S returns before the references are fetched, as it needs no conversion.
  if (kind == NetworkParameter::S)
  {
    return s;
  }
  const std::vector<Complex> refs = this->referencesAt(f);
  switch (kind)
  {
    case NetworkParameter::S:
      return s;
    case NetworkParameter::Z:
      return sToZ(s, refs);
    case NetworkParameter::Y:
      return sToY(s, refs);
    // H, G, ABCD and T exist here for two-ports only; other networks get an empty matrix, which
    // callers must check before indexing.
    case NetworkParameter::H:
      return twoPort ? sToH(s, refs) : ComplexMatrix();
    case NetworkParameter::G:
      return twoPort ? sToG(s, refs) : ComplexMatrix();
    case NetworkParameter::ABCD:
      return twoPort ? sToAbcd(s, refs) : ComplexMatrix();
    case NetworkParameter::T:
      return twoPort ? sToT(s) : ComplexMatrix();
  }
  return {};
}

bool NetworkData::renormalise(const std::vector<std::complex<double>>& references)
{
  if (references.size() != this->References.size())
  {
    return false;
  }
  for (const Complex& r : references)
  {
    if (!(r.real() > 0) || !std::isfinite(r.imag()))
    {
      return false;
    }
  }
  // Results are gathered in a separate vector, so a non-finite value at a late frequency does not
  // leave earlier ones already converted.
  std::vector<Complex> data;
  data.reserve(this->SData.size());
  for (size_t f = 0; f < this->Frequencies.size(); ++f)
  {
    // Each matrix is converted from the references valid at its own frequency to the one new set.
    for (const Complex& c : nori::renormalise(this->sMatrix(f), this->referencesAt(f), references))
    {
      if (!std::isfinite(c.real()) || !std::isfinite(c.imag()))
      {
        return false;
      }
      data.push_back(c);
    }
  }
  this->SData = std::move(data);
  this->References = references;
  // All frequencies now share the new references; a table left here would still override them in
  // referencesAt().
  this->FrequencyReferences.clear();
  return true;
}

void NetworkData::setSource(NetworkParameter parameter, NetworkFormat format, int version)
{
  this->SourceParameter = parameter;
  this->SourceFormat = format;
  this->SourceVersion = version;
}

// Accepts a mode list only if it covers the ports exactly: D(1,2), C(1,2), S3 is valid for three
// ports, while D(1,2) without its common mode is not.
bool NetworkData::setModes(std::vector<NetworkMode> modes)
{
  const int n = this->Ports;
  if (modes.empty())
  {
    this->Modes.clear();
    return true;
  }
  if (static_cast<int>(modes.size()) != n)
  {
    return false;
  }
  // Each single-ended port once alone, or in one pair that has both modes.
  std::vector<int> alone(static_cast<size_t>(n) + 1), differential(alone), common(alone);
  // Port numbers are 1-based, so element 0 stays unused and a partner of 0 means none seen yet.
  std::vector<int> partner(alone);
  for (const NetworkMode& m : modes)
  {
    const bool pair = m.kind != NetworkMode::Kind::SingleEnded;
    if (m.first < 1 || m.first > n ||
        (pair && (m.second < 1 || m.second > n || m.second == m.first)))
    {
      return false;
    }
    if (!pair)
    {
      ++alone[static_cast<size_t>(m.first)];
      continue;
    }
    std::vector<int>& count = m.kind == NetworkMode::Kind::Differential ? differential : common;
    for (int p : { m.first, m.second })
    {
      const int other = p == m.first ? m.second : m.first;
      int& known = partner[static_cast<size_t>(p)];
      // Both modes of a pair must join the same ports: after D(1,2), a C(1,3) finds partner 2
      // recorded for port 1 and is refused.
      if (known != 0 && known != other)
      {
        return false;
      }
      known = other;
      ++count[static_cast<size_t>(p)];
    }
  }
  for (int p = 1; p <= n; ++p)
  {
    const size_t k = static_cast<size_t>(p);
    const bool single = alone[k] == 1 && differential[k] == 0 && common[k] == 0;
    const bool paired = alone[k] == 0 && differential[k] == 1 && common[k] == 1;
    if (!single && !paired)
    {
      return false;
    }
  }
  this->Modes = std::move(modes);
  return true;
}

std::string NetworkData::portLabel(int i) const
{
  if (this->Modes.empty())
  {
    return std::to_string(i + 1);
  }
  const NetworkMode& m = this->Modes[static_cast<size_t>(i)];
  switch (m.kind)
  {
    case NetworkMode::Kind::SingleEnded:
      return "S" + std::to_string(m.first);
    case NetworkMode::Kind::Differential:
    case NetworkMode::Kind::Common:
      break;
  }
  // The pair's number: its first appearance in the mode order.
  const size_t k = static_cast<size_t>(i);
  int number = 0;
  std::vector<std::pair<int, int>> pairs;
  for (size_t q = 0; q <= k; ++q)
  {
    const NetworkMode& o = this->Modes[q];
    if (o.kind == NetworkMode::Kind::SingleEnded)
    {
      continue;
    }
    // The ports are sorted so that (2,1) and (1,2) count as one pair.
    const std::pair<int, int> key(std::min(o.first, o.second), std::max(o.first, o.second));
    const auto at = std::find(pairs.begin(), pairs.end(), key);
    number = static_cast<int>(at - pairs.begin()) + 1;
    if (at == pairs.end())
    {
      pairs.push_back(key);
    }
  }
  return (m.kind == NetworkMode::Kind::Differential ? "D" : "C") + std::to_string(number);
}

std::string NetworkData::entryName(NetworkParameter kind, int i, int j) const
{
  if (kind == NetworkParameter::ABCD)
  {
    // Entries are lettered row by row: I = 1, J = 0 gives index 2, "C". The mask keeps the index
    // within the four letters.
    return std::string(1, "ABCD"[(i * 2 + j) & 3]);
  }
  const std::string letter = parameterName(kind);
  if (this->Modes.empty())
  {
    return letter + std::to_string(i + 1) + "_" + std::to_string(j + 1);
  }
  return letter + this->portLabel(i) + this->portLabel(j);
}

bool NetworkData::toSingleEnded(NetworkData& out) const
{
  const size_t n = static_cast<size_t>(this->Ports);
  if (this->Modes.empty())
  {
    return false;
  }
  // M = D P: row k of P is mode port k in single-ended waves with entries +-1, D scales a pair's
  // rows by 1 / sqrt 2. M is orthogonal, so S_se = P^T (D S D) P; D S D scales entry (k, l) by
  // 1/2 between two pair modes, exactly.
  std::vector<double> m(n * n, 0.0), d(n, 1.0);
  for (size_t k = 0; k < n; ++k)
  {
    const NetworkMode& mode = this->Modes[k];
    const size_t p = static_cast<size_t>(mode.first - 1);
    m[k * n + p] = 1.0;
    if (mode.kind != NetworkMode::Kind::SingleEnded)
    {
      m[k * n + static_cast<size_t>(mode.second - 1)] =
        mode.kind == NetworkMode::Kind::Differential ? -1.0 : 1.0;
      d[k] = 0.0; // a pair's mode
    }
  }
  // Here d is only a marker, 0 for a pair's mode and 1 for a single-ended port. Two pair modes
  // take the factor 0.5 directly, which avoids the rounding of multiplying two square roots.
  const auto scale = [&d](size_t k, size_t l) {
    return d[k] == 0.0 && d[l] == 0.0 ? 0.5 : d[k] == 0.0 || d[l] == 0.0 ? std::sqrt(0.5) : 1.0;
  };
  // Single-ended references from the mode ones: Zd = 2 Z and Zc = Z / 2 of the same Z.
  const size_t frequencies = this->Frequencies.size();
  // Fixed references need one row only; otherwise each frequency is worked out separately.
  const size_t rows = this->FrequencyReferences.empty() ? 1 : frequencies;
  std::vector<Complex> refs(rows * n);
  for (size_t f = 0; f < rows; ++f)
  {
    const std::vector<Complex> modeRefs = this->referencesAt(f);
    // Each port's Z, the same from both modes of its pair.
    const auto set = [&refs, f, n](size_t port, Complex z)
    {
      Complex& known = refs[f * n + port];
      // Zero means not set yet. A pair's second mode must give the same Z within rounding: Zd =
      // 100 and Zc = 25 both give 50, but Zc = 50 would give 100 and the conversion is refused.
      if (known != Complex() && std::abs(known - z) > 1e-12 * std::abs(z))
      {
        return false;
      }
      known = z;
      return true;
    };
    for (size_t k = 0; k < n; ++k)
    {
      const NetworkMode& mode = this->Modes[k];
      const size_t p = static_cast<size_t>(mode.first - 1);
      if (mode.kind == NetworkMode::Kind::SingleEnded)
      {
        if (!set(p, modeRefs[k]))
        {
          return false;
        }
        continue;
      }
      const Complex z =
        mode.kind == NetworkMode::Kind::Differential ? modeRefs[k] / 2.0 : modeRefs[k] * 2.0;
      if (!set(p, z) || !set(static_cast<size_t>(mode.second - 1), z))
      {
        return false;
      }
    }
  }
  std::vector<Complex> data(this->SData.size());
  // Scratch for the first product. With Sdd = -1, Scc = 1 and no mode conversion, its rows are
  // (-0.5, 0.5) and (0.5, 0.5); the second product then gives S11 = 0 and S12 = 1, an ideal
  // through.
  std::vector<Complex> sm(n * n);
  for (size_t f = 0; f < frequencies; ++f)
  {
    const Complex* s = this->SData.data() + f * n * n;
    // (D S D) P, then P^T of that.
    for (size_t i = 0; i < n; ++i)
    {
      for (size_t j = 0; j < n; ++j)
      {
        Complex sum = 0;
        for (size_t k = 0; k < n; ++k)
        {
          sum += s[i * n + k] * scale(i, k) * m[k * n + j];
        }
        sm[i * n + j] = sum;
      }
    }
    for (size_t i = 0; i < n; ++i)
    {
      for (size_t j = 0; j < n; ++j)
      {
        Complex sum = 0;
        for (size_t k = 0; k < n; ++k)
        {
          sum += m[k * n + i] * sm[k * n + j];
        }
        data[f * n * n + i * n + j] = sum;
      }
    }
  }
  // Copying this network carries over its frequencies and source description. OUT is assigned
  // last, so it is untouched on failure and may be this same object.
  NetworkData single = *this;
  single.Modes.clear();
  single.SData = std::move(data);
  single.References.assign(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(n));
  // With a single row the fixed references already say everything, so no table is kept.
  single.FrequencyReferences = rows > 1 ? refs : std::vector<Complex>();
  out = std::move(single);
  return true;
}

} // namespace nori

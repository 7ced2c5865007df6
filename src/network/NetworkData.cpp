/*
 * Stores a network as scattering matrices and computes the other parameter kinds from them on
 * request. parameters() copies one matrix out with sMatrix() and converts it at the current
 * references, so the matrices and the references have to change together. assign() establishes the
 * sizes that the unchecked indexing relies on, and renormalise() keeps them.
 */
#include "NetworkData.h"

#include "NetworkConversions.h"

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
  }
  // Reached only by a value that is none of the enumerators.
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
  // The port count is widened before it is multiplied, so the product is formed in size_t and not
  // in int. Three frequencies of a two-port need 3 * 2 * 2 = 12 entries.
  if (ports < 1 || references.size() != static_cast<size_t>(ports) ||
      sMatrices.size() != frequencies.size() * static_cast<size_t>(ports) * ports)
  {
    return false;
  }
  this->Ports = ports;
  this->Frequencies = std::move(frequencies);
  this->SData = std::move(sMatrices);
  this->References = std::move(references);
  return true;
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
  switch (kind)
  {
    case NetworkParameter::S:
      return s;
    case NetworkParameter::Z:
      return sToZ(s, this->References);
    case NetworkParameter::Y:
      return sToY(s, this->References);
    case NetworkParameter::H:
      return twoPort ? sToH(s, this->References) : ComplexMatrix();
    case NetworkParameter::G:
      return twoPort ? sToG(s, this->References) : ComplexMatrix();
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
    // The negated comparison also refuses a NaN resistance, which a plain r <= 0 would let
    // through.
    if (!(r.real() > 0) || !std::isfinite(r.imag()))
    {
      return false;
    }
  }
  // Results are collected apart from SData, so a non-finite entry at a late frequency can still
  // return with the network untouched.
  std::vector<Complex> data;
  data.reserve(this->SData.size());
  for (size_t f = 0; f < this->Frequencies.size(); ++f)
  {
    for (const Complex& c : nori::renormalise(this->sMatrix(f), this->References, references))
    {
      if (!std::isfinite(c.real()) || !std::isfinite(c.imag()))
      {
        return false;
      }
      data.push_back(c);
    }
  }
  // Replaced as a pair: new matrices read against the old references would describe a different
  // network.
  this->SData = std::move(data);
  this->References = references;
  return true;
}

void NetworkData::setSource(NetworkParameter parameter, NetworkFormat format, int version)
{
  this->SourceParameter = parameter;
  this->SourceFormat = format;
  this->SourceVersion = version;
}

} // namespace nori

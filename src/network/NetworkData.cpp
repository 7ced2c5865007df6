#include "NetworkData.h"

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

void NetworkData::setSource(NetworkParameter parameter, NetworkFormat format, int version)
{
  this->SourceParameter = parameter;
  this->SourceFormat = format;
  this->SourceVersion = version;
}

} // namespace nori

#include "OpenEmsFarFieldReader.h"

#include <H5Cpp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <utility>

namespace nori
{
namespace
{

constexpr double kDegree = 180.0 / 3.14159265358979323846;
constexpr double kPi = 3.14159265358979323846;
// Float32 angles round pi up by up to this much.
constexpr double kAngleSlack = 1e-5;
// No declared array may hold more values than this many per byte of the file: openEMS stores its
// arrays uncompressed, so a larger one is a shape the file cannot back.
constexpr double kValuesPerByte = 1.0;
constexpr hsize_t kMaxFrequencies = 100000;

// A failed check: its message is the reason the file is refused.
struct Refusal
{
  std::string reason;
};

[[noreturn]] void refuse(const std::string& reason)
{
  throw Refusal{ reason };
}

// HDF5 prints its error stack unless told not to; the reader reports one line of its own.
void silenceHdf5()
{
  static const bool silenced = []
  {
    H5::Exception::dontPrint();
    return true;
  }();
  (void)silenced;
}

// Opens PATH (absolute, "/a/b/c"), checking that every link on the way exists.
template<typename Object>
Object openPath(H5::H5File& file, const std::string& path, const char* what)
{
  size_t at = 1;
  while (true)
  {
    const size_t slash = path.find('/', at);
    const std::string prefix = path.substr(0, slash);
    if (!file.nameExists(prefix))
    {
      refuse("no " + prefix + " " + what);
    }
    if (slash == std::string::npos)
    {
      break;
    }
    at = slash + 1;
  }
  if constexpr (std::is_same_v<Object, H5::DataSet>)
  {
    if (file.childObjType(path) != H5O_TYPE_DATASET)
    {
      refuse(path + " is not a dataset");
    }
    return file.openDataSet(path);
  }
  else
  {
    if (file.childObjType(path) != H5O_TYPE_GROUP)
    {
      refuse(path + " is not a group");
    }
    return file.openGroup(path);
  }
}

// The dimensions of DATASET, which must be floating-point numbers of rank RANK.
std::vector<hsize_t> shapeOf(const H5::DataSet& dataset, int rank, const std::string& path)
{
  if (dataset.getTypeClass() != H5T_FLOAT)
  {
    refuse(path + " does not hold floating-point numbers");
  }
  const H5::DataSpace space = dataset.getSpace();
  if (!space.isSimple() || space.getSimpleExtentNdims() != rank)
  {
    refuse(path + " is not an array of rank " + std::to_string(rank));
  }
  std::vector<hsize_t> dims(static_cast<size_t>(rank));
  space.getSimpleExtentDims(dims.data());
  return dims;
}

class Reading
{
public:
  Reading(H5::H5File& file, double fileBytes)
    : File(file)
    , FileBytes(fileBytes)
  {
  }

  // Reads a floating-point dataset at PATH of exactly the shape DIMS as doubles.
  std::vector<double> numbers(const std::string& path, const std::vector<hsize_t>& dims)
  {
    const H5::DataSet dataset = openPath<H5::DataSet>(this->File, path, "dataset");
    const std::vector<hsize_t> shape = shapeOf(dataset, static_cast<int>(dims.size()), path);
    if (shape != dims)
    {
      std::string want;
      std::string got;
      for (size_t k = 0; k < dims.size(); ++k)
      {
        want += (k ? " x " : "") + std::to_string(dims[k]);
        got += (k ? " x " : "") + std::to_string(shape[k]);
      }
      refuse(path + " is " + got + " where the mesh needs " + want);
    }
    return this->readAll(dataset, shape, path);
  }

  // A rank-1 floating-point dataset of any length from 1 up.
  std::vector<double> vector(const std::string& path)
  {
    const H5::DataSet dataset = openPath<H5::DataSet>(this->File, path, "dataset");
    const std::vector<hsize_t> shape = shapeOf(dataset, 1, path);
    if (shape[0] == 0)
    {
      refuse(path + " is empty");
    }
    return this->readAll(dataset, shape, path);
  }

  // A floating-point attribute NAME of LOCATION as doubles (any simple shape).
  std::optional<std::vector<double>> attribute(
    const H5::H5Object& location, const std::string& where, const char* name)
  {
    if (!location.attrExists(name))
    {
      return std::nullopt;
    }
    const H5::Attribute attribute = location.openAttribute(name);
    const std::string label = where + " attribute " + name;
    if (attribute.getTypeClass() != H5T_FLOAT)
    {
      refuse(label + " does not hold floating-point numbers");
    }
    const H5::DataSpace space = attribute.getSpace();
    const hssize_t count = space.getSimpleExtentNpoints();
    if (!space.isSimple() || count < 1 || static_cast<hsize_t>(count) > kMaxFrequencies)
    {
      refuse(label + " has no values or too many");
    }
    std::vector<double> values(static_cast<size_t>(count));
    attribute.read(H5::PredType::NATIVE_DOUBLE, values.data());
    for (double v : values)
    {
      if (!std::isfinite(v))
      {
        refuse(label + " holds a value that is not finite");
      }
    }
    return values;
  }

private:
  std::vector<double> readAll(
    const H5::DataSet& dataset, const std::vector<hsize_t>& shape, const std::string& path)
  {
    double count = 1;
    for (hsize_t d : shape)
    {
      count *= static_cast<double>(d);
    }
    if (count > this->FileBytes * kValuesPerByte)
    {
      refuse(path + " declares more values than the file can hold");
    }
    std::vector<double> values(static_cast<size_t>(count));
    if (!values.empty())
    {
      dataset.read(values.data(), H5::PredType::NATIVE_DOUBLE);
    }
    for (double v : values)
    {
      if (!std::isfinite(v))
      {
        refuse(path + " holds a value that is not finite");
      }
    }
    return values;
  }

  H5::H5File& File;
  double FileBytes;
};

// Angles in radians within LOW..HIGH (float32 slack allowed), as degrees clamped into the range
// (float32 rounds pi to 180.000005 degrees, which is 180).
std::vector<double> degrees(
  const std::vector<double>& radians, double low, double high, const char* what)
{
  std::vector<double> out;
  out.reserve(radians.size());
  for (double r : radians)
  {
    if (r < low - kAngleSlack || r > high + kAngleSlack)
    {
      refuse(std::string(what) + " outside its range in radians");
    }
    // Float32 radians carry about 3e-5 degree; rounded to 1e-4 degree, 5 degrees reads 5.
    out.push_back(std::round(std::clamp(r, low, high) * kDegree * 1e4) / 1e4);
  }
  for (size_t k = 1; k < out.size(); ++k)
  {
    if (!(out[k] > out[k - 1]))
    {
      refuse(std::string(what) + " is not increasing");
    }
  }
  return out;
}

std::vector<std::complex<double>> complexOf(
  const std::vector<double>& re, const std::vector<double>& im, size_t nt, size_t np)
{
  // The file holds [phi][theta]; the grid runs theta outer, phi inner.
  std::vector<std::complex<double>> out(nt * np);
  for (size_t j = 0; j < np; ++j)
  {
    for (size_t i = 0; i < nt; ++i)
    {
      out[i * np + j] = { re[j * nt + i], im[j * nt + i] };
    }
  }
  return out;
}

std::vector<double> transposed(const std::vector<double>& values, size_t nt, size_t np)
{
  std::vector<double> out(nt * np);
  for (size_t j = 0; j < np; ++j)
  {
    for (size_t i = 0; i < nt; ++i)
    {
      out[i * np + j] = values[j * nt + i];
    }
  }
  return out;
}

} // namespace

struct OpenEmsFarFieldReader::Result
{
  std::vector<double> theta;
  std::vector<double> phi;
  double radius = 0;
  std::vector<Frequency> frequencies;
};

namespace
{

void readFarField(H5::H5File& file, double fileBytes, std::vector<double>& theta,
  std::vector<double>& phi, double& radius, std::vector<OpenEmsFarFieldReader::Frequency>& out)
{
  Reading reading(file, fileBytes);
  const H5::Group mesh = openPath<H5::Group>(file, "/Mesh", "group");
  if (const auto type = reading.attribute(mesh, "/Mesh", "MeshType"))
  {
    if (type->size() != 1 || (*type)[0] != 2.0)
    {
      refuse("/Mesh is not a spherical mesh (MeshType 2)");
    }
  }
  theta = degrees(reading.vector("/Mesh/theta"), 0.0, kPi, "/Mesh/theta");
  phi = degrees(reading.vector("/Mesh/phi"), -2.0 * kPi, 2.0 * kPi, "/Mesh/phi");
  if (phi.back() - phi.front() > 360.0 + kAngleSlack * kDegree)
  {
    refuse("/Mesh/phi spans more than one turn");
  }
  const std::vector<double> r = reading.vector("/Mesh/r");
  if (r.size() != 1 || !(r[0] > 0))
  {
    refuse("/Mesh/r is not one positive radius");
  }
  radius = r[0];
  const H5::Group nf2ff = openPath<H5::Group>(file, "/nf2ff", "group");
  const auto hertz = reading.attribute(nf2ff, "/nf2ff", "Frequency");
  if (!hertz)
  {
    refuse("/nf2ff has no Frequency attribute");
  }
  const auto dmax = reading.attribute(nf2ff, "/nf2ff", "Dmax");
  const auto prad = reading.attribute(nf2ff, "/nf2ff", "Prad");
  for (const auto* stated : { &dmax, &prad })
  {
    if (*stated && (*stated)->size() != hertz->size())
    {
      refuse("/nf2ff attributes Frequency, Dmax and Prad differ in length");
    }
  }
  const size_t nt = theta.size();
  const size_t np = phi.size();
  const std::vector<hsize_t> dims = { np, nt };
  std::vector<OpenEmsFarFieldReader::Frequency> frequencies;
  for (size_t k = 0; k < hertz->size(); ++k)
  {
    OpenEmsFarFieldReader::Frequency f;
    f.hertz = (*hertz)[k];
    if (!(f.hertz > 0))
    {
      refuse("/nf2ff Frequency " + std::to_string(k) + " is not positive");
    }
    const std::string name = "f" + std::to_string(k);
    // One read after the other, so that the first broken array is the one named.
    const std::string eTheta = "/nf2ff/E_theta/FD/" + name;
    const std::string ePhi = "/nf2ff/E_phi/FD/" + name;
    const std::vector<double> thetaRe = reading.numbers(eTheta + "_real", dims);
    const std::vector<double> thetaIm = reading.numbers(eTheta + "_imag", dims);
    const std::vector<double> phiRe = reading.numbers(ePhi + "_real", dims);
    const std::vector<double> phiIm = reading.numbers(ePhi + "_imag", dims);
    f.eTheta = complexOf(thetaRe, thetaIm, nt, np);
    f.ePhi = complexOf(phiRe, phiIm, nt, np);
    f.radiatedPower = transposed(reading.numbers("/nf2ff/P_rad/FD/" + name, dims), nt, np);
    if (dmax)
    {
      f.dmax = (*dmax)[k];
    }
    if (prad)
    {
      f.prad = (*prad)[k];
    }
    frequencies.push_back(std::move(f));
  }
  out = std::move(frequencies);
}

// Opens NAME from disk, or from the image DATA when it is not null.
std::unique_ptr<H5::H5File> openFile(const std::string& name, const char* data, size_t size)
{
  if (data == nullptr)
  {
    return std::make_unique<H5::H5File>(name, H5F_ACC_RDONLY);
  }
  H5::FileAccPropList access;
  // The core driver reads the image in memory; HDF5 copies it, so DATA need not outlive this.
  if (H5Pset_fapl_core(access.getId(), 1 << 16, 0) < 0 ||
      H5Pset_file_image(access.getId(), const_cast<char*>(data), size) < 0)
  {
    refuse("cannot read the image");
  }
  // HDF5's memory driver still looks at a file of the name it is given: the image is named where
  // no file can be.
  return std::make_unique<H5::H5File>(
    name + "/.in-memory", H5F_ACC_RDONLY, H5::FileCreatPropList::DEFAULT, access);
}

bool isHdf5(const char* data, size_t size)
{
  static const char signature[] = "\x89HDF\r\n\x1a\n";
  return size >= 8 && std::equal(signature, signature + 8, data);
}

} // namespace

OpenEmsFarFieldReader::OpenEmsFarFieldReader() = default;
OpenEmsFarFieldReader::~OpenEmsFarFieldReader() = default;

void OpenEmsFarFieldReader::setFileName(const std::string& fileName)
{
  this->FileName = fileName;
}

bool OpenEmsFarFieldReader::conclude(bool ok, Result& result, const std::string& error)
{
  if (!ok)
  {
    this->ErrorMessage = error;
    return false;
  }
  this->ErrorMessage.clear();
  this->Theta = std::move(result.theta);
  this->Phi = std::move(result.phi);
  this->Radius = result.radius;
  this->Frequencies = std::move(result.frequencies);
  return true;
}

bool OpenEmsFarFieldReader::update()
{
  struct stat info;
  if (::stat(this->FileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
  {
    Result none;
    return this->conclude(false, none, this->FileName + ": cannot open the file");
  }
  char head[8] = {};
  {
    FILE* f = std::fopen(this->FileName.c_str(), "rb");
    const size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f)
    {
      std::fclose(f);
    }
    if (!isHdf5(head, got))
    {
      Result none;
      return this->conclude(false, none, this->FileName + ": not an HDF5 file");
    }
  }
  silenceHdf5();
  Result result;
  try
  {
    std::unique_ptr<H5::H5File> file = openFile(this->FileName, nullptr, 0);
    readFarField(*file, static_cast<double>(info.st_size), result.theta, result.phi, result.radius,
      result.frequencies);
  }
  catch (const Refusal& refusal)
  {
    return this->conclude(false, result, this->FileName + ": " + refusal.reason);
  }
  catch (const H5::Exception& e)
  {
    return this->conclude(
      false, result, this->FileName + ": HDF5 cannot read it (" + e.getFuncName() + ")");
  }
  return this->conclude(true, result, std::string());
}

bool OpenEmsFarFieldReader::readBuffer(const char* data, size_t size, const std::string& name)
{
  Result result;
  if (!isHdf5(data, size))
  {
    return this->conclude(false, result, name + ": not an HDF5 file");
  }
  silenceHdf5();
  try
  {
    std::unique_ptr<H5::H5File> file = openFile(name, data, size);
    readFarField(*file, static_cast<double>(size), result.theta, result.phi, result.radius,
      result.frequencies);
  }
  catch (const Refusal& refusal)
  {
    return this->conclude(false, result, name + ": " + refusal.reason);
  }
  catch (const H5::Exception& e)
  {
    return this->conclude(false, result, name + ": HDF5 cannot read it (" + e.getFuncName() + ")");
  }
  return this->conclude(true, result, std::string());
}

} // namespace nori

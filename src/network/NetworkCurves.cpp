/*
 * Turns a network's S matrices into VTK tables with one column per curve, and holds the naming
 * rules for those columns. A request is checked in full before a table is allocated, so a failure
 * returns null with ERROR filled and no partial result. Values are then computed one frequency at
 * a time into a plain vector, corrected over the whole column where neighbouring points matter,
 * and copied into a vtkDoubleArray. The functions share no state; column titles, error messages
 * and name parsing agree because they use the same 1-based naming.
 */
#include "NetworkCurves.h"

#include "NetworkConversions.h"
#include "NetworkData.h"
#include "TimeDomain.h"
#include "TwoPortFigures.h"

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <cctype>
#include <charconv>

namespace nori
{
namespace
{

// Relies on the order of the enum: Vswr and everything declared after it counts as
// reflection-only. A quantity that also suits transmissions has to be declared before Vswr, or
// makeTable will refuse it for S21.
bool reflectionOnly(NetworkCurves::Quantity q)
{
  return q >= NetworkCurves::Vswr;
}

// The underscore keeps long names unambiguous: ports (10, 1) give "S11_2" and (0, 11) give
// "S1_12", where plain digits would make both "S112".
std::string portPair(int to, int from)
{
  const std::string i = std::to_string(to + 1), j = std::to_string(from + 1);
  return "S" + i + (i.size() > 1 || j.size() > 1 ? "_" : "") + j;
}

vtkSmartPointer<vtkDoubleArray> column(const std::string& name, const std::vector<double>& values)
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  array->SetName(name.c_str());
  // The array is sized first because SetValue neither grows it nor checks the index.
  array->SetNumberOfValues(static_cast<vtkIdType>(values.size()));
  for (size_t k = 0; k < values.size(); ++k)
  {
    array->SetValue(static_cast<vtkIdType>(k), values[k]);
  }
  return array;
}

std::vector<double> gigahertz(const std::vector<double>& hertz)
{
  std::vector<double> out(hertz.size());
  for (size_t k = 0; k < hertz.size(); ++k)
  {
    out[k] = hertz[k] * 1e-9;
  }
  return out;
}

} // namespace

const char* NetworkCurves::frequencyColumnName()
{
  return "Frequency (GHz)";
}

std::string NetworkCurves::parameterName(int to, int from)
{
  return portPair(to, from);
}

// Mode labels need no underscore since each starts with a letter: "D1" and "D12" join to "SD1D12".
std::string NetworkCurves::parameterName(const NetworkData& network, int to, int from)
{
  // A mixed-mode network names its entries by their modes, as the file orders them.
  return network.modes().empty() ? portPair(to, from)
                                 : "S" + network.portLabel(to) + network.portLabel(from);
}

std::string NetworkCurves::curveName(const Curve& curve)
{
  return quantityName(portPair(curve.to, curve.from), curve.quantity);
}

std::string NetworkCurves::curveName(const NetworkData& network, const Curve& curve)
{
  return quantityName(parameterName(network, curve.to, curve.from), curve.quantity);
}

std::string NetworkCurves::quantityName(const std::string& s, Quantity quantity)
{
  switch (quantity)
  {
    case MagnitudeDb:
      return "|" + s + "| dB";
    case Magnitude:
      return "|" + s + "|";
    case PhaseDeg:
      return s + " phase (deg)";
    case UnwrappedPhaseDeg:
      return s + " unwrapped phase (deg)";
    case GroupDelayNs:
      return s + " group delay (ns)";
    case Real:
      return "Re " + s;
    case Imaginary:
      return "Im " + s;
    case Vswr:
      return s + " VSWR";
    case ReturnLossDb:
      return s + " return loss (dB)";
    case ResistanceOhm:
      return s + " R (ohm)";
    case ReactanceOhm:
      return s + " X (ohm)";
    case ConductanceS:
      return s + " G (S)";
    case SusceptanceS:
      return s + " B (S)";
  }
  return s;
}

bool NetworkCurves::parseParameter(
  const std::string& name, int ports, int& to, int& from, std::string& error)
{
  // from_chars stops at the first character it cannot use, so the end pointer must reach the end
  // of the text: "2x" fails. Overflow fails through the error code, and zero or a negative number
  // through the test for at least 1.
  auto number = [](const std::string& text, int& value)
  {
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(text.data(), last, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == last && value >= 1;
  };
  error.clear();
  // The cast matters because toupper is undefined for negative char values.
  if (name.size() < 3 || std::toupper(static_cast<unsigned char>(name[0])) != 'S')
  {
    error = "'" + name + "' is not a parameter name such as S21";
    return false;
  }
  const std::string digits = name.substr(1);
  const size_t underscore = digits.find('_');
  int i = 0, j = 0;
  bool ok = false;
  if (underscore != std::string::npos)
  {
    // For "S10_2" the parts are "10" and "2", giving TO 9 and FROM 1. A second underscore, as in
    // "S1_2_3", fails because "2_3" is not wholly a number.
    ok = number(digits.substr(0, underscore), i) && number(digits.substr(underscore + 1), j);
  }
  else if (digits.size() == 2)
  {
    // Without an underscore just two digits are accepted; "S112" could be read as 11,2 or 1,12 and
    // is refused.
    ok = number(digits.substr(0, 1), i) && number(digits.substr(1), j);
  }
  if (!ok)
  {
    error = "'" + name + "' is not a parameter name such as S21 or S10_2";
    return false;
  }
  if (i > ports || j > ports)
  {
    error = "'" + name + "' names a port beyond the " + std::to_string(ports) + " of the network";
    return false;
  }
  // TO and FROM are written only here, so a failed parse leaves the caller's values alone.
  to = i - 1;
  from = j - 1;
  return true;
}

vtkSmartPointer<vtkTable> NetworkCurves::makeTable(
  const NetworkData& network, const std::vector<Curve>& curves, std::string& error)
{
  error.clear();
  const int ports = network.portCount();
  // All curves are checked before any data is read, since the loops below index the matrices and
  // references with these ports directly.
  for (const Curve& c : curves)
  {
    if (c.to < 0 || c.from < 0 || c.to >= ports || c.from >= ports)
    {
      // The message uses the name without the network: a mixed-mode name would look up the label
      // of a port that may not exist.
      error =
        curveName(c) + " names a port beyond the " + std::to_string(ports) + " of the network";
      return nullptr;
    }
    if (reflectionOnly(c.quantity) && c.to != c.from)
    {
      error = curveName(c) + " is a quantity of a reflection (Sii), not of a transmission";
      return nullptr;
    }
  }
  const size_t count = network.frequencyCount();
  const std::vector<double>& f = network.frequencies();
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkDoubleArray> freq;
  freq->SetName(frequencyColumnName());
  freq->SetNumberOfValues(static_cast<vtkIdType>(count));
  for (size_t k = 0; k < count; ++k)
  {
    freq->SetValue(static_cast<vtkIdType>(k), f[k] * 1e-9);
  }
  table->AddColumn(freq);
  // One buffer serves all curves in turn; its contents are copied into the column before the next
  // curve overwrites it.
  std::vector<double> values(count);
  for (const Curve& c : curves)
  {
    // Per-frequency references lie in rows of one value per port: with 2 ports, port 1 at
    // frequency 3 is element 3 * 2 + 1 = 7. The reference of TO is enough, as the impedance and
    // admittance cases have TO equal to FROM.
    const std::vector<Complex>& perFrequency = network.frequencyReferences();
    const size_t ports = static_cast<size_t>(network.portCount());
    for (size_t k = 0; k < count; ++k)
    {
      const Complex s = network.s(k, c.to, c.from);
      // The port's reference at this frequency, where it changes with frequency.
      const Complex zr = perFrequency.empty() ? network.references()[static_cast<size_t>(c.to)]
                                              : perFrequency[k * ports + static_cast<size_t>(c.to)];
      switch (c.quantity)
      {
        case MagnitudeDb:
          values[k] = magnitudeDb(s);
          break;
        case Magnitude:
          values[k] = std::abs(s);
          break;
        // All three start from the wrapped phase. Unwrapping and differentiation need the
        // neighbouring frequencies, so they wait until the column is full.
        case PhaseDeg:
        case UnwrappedPhaseDeg:
        case GroupDelayNs:
          values[k] = phaseDeg(s);
          break;
        case Real:
          values[k] = s.real();
          break;
        case Imaginary:
          values[k] = s.imag();
          break;
        case Vswr:
          values[k] = vswr(s);
          break;
        case ReturnLossDb:
          values[k] = returnLossDb(s);
          break;
        case ResistanceOhm:
          values[k] = inputImpedance(s, zr).real();
          break;
        case ReactanceOhm:
          values[k] = inputImpedance(s, zr).imag();
          break;
        case ConductanceS:
          values[k] = inputAdmittance(s, zr).real();
          break;
        case SusceptanceS:
          values[k] = inputAdmittance(s, zr).imag();
          break;
      }
    }
    if (c.quantity == UnwrappedPhaseDeg)
    {
      values = unwrapPhaseDeg(values);
    }
    else if (c.quantity == GroupDelayNs)
    {
      // The phase is unwrapped before the slope is taken, otherwise a wrap from 179 to -179
      // degrees would count as a change of -358 instead of 2. Frequencies go in as hertz, and the
      // factor 1e9 brings seconds to nanoseconds.
      values = groupDelay(f, unwrapPhaseDeg(values));
      for (double& v : values)
      {
        v *= 1e9;
      }
    }
    // This local hides the helper function of the same name, so the array is filled by hand here.
    vtkNew<vtkDoubleArray> column;
    column->SetName(curveName(network, c).c_str());
    column->SetNumberOfValues(static_cast<vtkIdType>(count));
    for (size_t k = 0; k < count; ++k)
    {
      column->SetValue(static_cast<vtkIdType>(k), values[k]);
    }
    table->AddColumn(column);
  }
  return table;
}

std::string NetworkCurves::figureName(Figure figure)
{
  switch (figure)
  {
    case RollettK:
      return "K";
    case DeltaMagnitude:
      return "|Delta|";
    case Mu:
      return "mu";
    case MuPrime:
      return "mu'";
    case MaximumGainDb:
      return "MAG/MSG (dB)";
    case UnilateralFigure:
      return "U";
  }
  return "";
}

vtkSmartPointer<vtkTable> NetworkCurves::makeFigureTable(
  const NetworkData& network, const std::vector<Figure>& figures, std::string& error)
{
  error.clear();
  // Checked first because the figure formulas take a 2 x 2 matrix.
  if (network.portCount() != 2)
  {
    error = "two-port figures need a two-port; the network has " +
            std::to_string(network.portCount()) + " ports";
    return nullptr;
  }
  auto table = vtkSmartPointer<vtkTable>::New();
  table->AddColumn(column(frequencyColumnName(), gigahertz(network.frequencies())));
  std::vector<double> values(network.frequencyCount());
  for (Figure figure : figures)
  {
    for (size_t k = 0; k < values.size(); ++k)
    {
      const std::vector<Complex> s = network.sMatrix(k);
      switch (figure)
      {
        case RollettK:
          values[k] = TwoPortFigures::rollettK(s);
          break;
        case DeltaMagnitude:
          values[k] = std::abs(TwoPortFigures::delta(s));
          break;
        case Mu:
          values[k] = TwoPortFigures::mu(s);
          break;
        case MuPrime:
          values[k] = TwoPortFigures::muPrime(s);
          break;
        case MaximumGainDb:
          // Gain is a power ratio, hence 10 and not 20 times the logarithm: a gain of 100 gives 20
          // dB.
          values[k] = 10.0 * std::log10(TwoPortFigures::maximumGain(s));
          break;
        case UnilateralFigure:
          values[k] = TwoPortFigures::unilateralFigure(s);
          break;
      }
    }
    table->AddColumn(column(figureName(figure), values));
  }
  return table;
}

vtkSmartPointer<vtkTable> NetworkCurves::makeTimeDomainTable(const NetworkData& network, int to,
  int from, const TimeDomainOptions& options, std::string& error)
{
  error.clear();
  TimeDomainResponse response;
  // ERROR is passed on to the transform, whose reason reaches the caller unchanged.
  if (!TimeDomain::transformParameter(network, to, from, options, response, error))
  {
    return nullptr;
  }
  auto table = vtkSmartPointer<vtkTable>::New();
  std::vector<double> nanoseconds = response.time;
  for (double& t : nanoseconds)
  {
    t *= 1e9;
  }
  table->AddColumn(column("Time (ns)", nanoseconds));
  table->AddColumn(column("Distance (m)", response.distance));
  const std::string entry = parameterName(network, to, from);
  table->AddColumn(column(entry + " impulse", response.impulse));
  // Without a step response the column is left out altogether, so callers must expect three or
  // four columns.
  if (!response.step.empty())
  {
    table->AddColumn(column(entry + " step", response.step));
  }
  return table;
}

} // namespace nori

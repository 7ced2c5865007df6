#pragma once

// What every nori-* command shares: strict number parsing for option values, list splitting and
// the --version line. The commands compute nothing here; this is argument handling only.

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace nori::app
{

// Exit statuses of every command.
enum ToolExit
{
  ExitOk = 0,
  ExitError = 1, // the input cannot be used, or the output cannot be written
  ExitUsage = 2  // the command line is wrong
};

// The whole TEXT as one finite number (no trailing characters).
bool toDouble(const std::string& text, double& value);

// The whole TEXT as an integer of at most 1e9 in magnitude.
bool toInt(const std::string& text, int& value);

// TEXT split at every SEPARATOR; empty fields are kept, a trailing separator gives an empty last
// field.
std::vector<std::string> split(const std::string& text, char separator);

// A comma-separated list of at least one number.
bool toNumbers(const std::string& text, std::vector<double>& numbers);

// Three comma-separated numbers.
bool toVector(const std::string& text, std::array<double, 3>& vector);

// "TOOL VERSION" for --version, the version being the library's.
std::string versionLine(const std::string& tool);

// While it lives, standard output and standard error of every process but the first (RANK 0)
// go nowhere: in a run under mpirun only process 0 speaks.
class SilentUnlessFirst
{
public:
  explicit SilentUnlessFirst(int rank);
  ~SilentUnlessFirst();
  SilentUnlessFirst(const SilentUnlessFirst&) = delete;
  SilentUnlessFirst& operator=(const SilentUnlessFirst&) = delete;

private:
  std::ostringstream Nowhere;
  std::streambuf* Out = nullptr;
  std::streambuf* Err = nullptr;
};

} // namespace nori::app

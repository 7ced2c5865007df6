#pragma once

#include <QString>
#include <QStringList>

#include <sstream>
#include <string>

namespace nori::test
{

// Captures what is written to std::cout while alive (std::cout's buffer is swapped,
// so printf output is not seen).
class StdoutCapture
{
public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  std::string text() const { return this->Buffer.str(); }
  // The captured text split at new lines; the empty piece after a final new line is dropped.
  QStringList lines() const;

private:
  std::ostringstream Buffer;
  std::streambuf* Previous;
};

// Captures Qt's debug, warning and info output while alive. Messages are kept as Qt
// formats them for qDebug() (a QString argument printed in double quotes after a space).
class QtMessageCapture
{
public:
  QtMessageCapture();
  ~QtMessageCapture();
  QtMessageCapture(const QtMessageCapture&) = delete;
  QtMessageCapture& operator=(const QtMessageCapture&) = delete;

  QStringList messages() const;
};

} // namespace nori::test

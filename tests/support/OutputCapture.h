#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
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

// Captures what reaches the standard error file descriptor while alive, whoever writes it
// (std::cerr, stdio, VTK's logger), so a test sees everything a terminal would.
class StderrCapture
{
public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written so far.
  std::string text() const;

private:
  int Saved = -1;
  std::FILE* File = nullptr;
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

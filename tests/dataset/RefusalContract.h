#pragma once

// The one-line contract every refusal of the dataset reader keeps: its message is one line
// "FILE: reason" that quotes no raw bytes of the file, and nothing of VTK's reaches standard
// error on its own.

#include "DatasetFileReader.h"
#include "OutputCapture.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace nori::test
{

// Updates READER, keeping whatever reaches standard error meanwhile in STDERR_TEXT.
inline bool updateCapturing(nori::DatasetFileReader& reader, std::string& stderrText)
{
  StderrCapture capture;
  const bool ok = reader.Update();
  stderrText = capture.text();
  return ok;
}

// True when TEXT is valid UTF-8 without control bytes (what a terminal shows as one line).
inline bool isPrintableLine(const std::string& text)
{
  if (QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString() != text)
  {
    return false;
  }
  for (const char c : text)
  {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
    {
      return false;
    }
  }
  return true;
}

// The contract of a refusal of PATH whose standard error was STDERR_TEXT.
inline ::testing::AssertionResult isOneLineRefusal(
  const nori::DatasetFileReader& reader, const std::string& path, const std::string& stderrText)
{
  const std::string& message = reader.errorMessage();
  if (message.rfind(path + ": ", 0) != 0 || message.size() == path.size() + 2)
  {
    return ::testing::AssertionFailure() << "not 'FILE: reason': " << message;
  }
  if (!isPrintableLine(message))
  {
    return ::testing::AssertionFailure() << "raw bytes or more than one line: " << message;
  }
  if (!stderrText.empty())
  {
    return ::testing::AssertionFailure() << "standard error got: " << stderrText;
  }
  return ::testing::AssertionSuccess();
}

// Reads PATH with READER, which must refuse it on one line with nothing on standard error.
inline ::testing::AssertionResult refusesOnOneLine(
  nori::DatasetFileReader& reader, const std::string& path)
{
  reader.SetFileName(path);
  std::string stderrText;
  if (updateCapturing(reader, stderrText))
  {
    return ::testing::AssertionFailure() << path << " was read";
  }
  return isOneLineRefusal(reader, path, stderrText);
}

} // namespace nori::test

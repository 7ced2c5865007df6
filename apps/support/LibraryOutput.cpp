#include "LibraryOutput.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <iostream>
#include <mutex>
#include <streambuf>

namespace nori::app
{
namespace
{
// One sink at a time: the innermost guard's. Lines come from any thread.
std::recursive_mutex& sinkMutex()
{
  static std::recursive_mutex mutex;
  return mutex;
}
LibraryOutput::Sink*& currentSink()
{
  static LibraryOutput::Sink* sink = nullptr;
  return sink;
}

void deliver(const std::string& line)
{
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  if (currentSink() && *currentSink())
  {
    (*currentSink())(line);
  }
}

// Standard output cut into lines.
class LineBuffer : public std::streambuf
{
public:
  ~LineBuffer() override { this->flushPartial(); }
  void flushPartial()
  {
    std::lock_guard<std::recursive_mutex> lock(this->Mutex);
    if (!this->Line.empty())
    {
      deliver(this->Line);
      this->Line.clear();
    }
  }

protected:
  int_type overflow(int_type c) override
  {
    if (c != traits_type::eof())
    {
      const char ch = traits_type::to_char_type(c);
      this->xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override
  {
    std::lock_guard<std::recursive_mutex> lock(this->Mutex);
    for (std::streamsize i = 0; i < n; ++i)
    {
      if (s[i] == '\n')
      {
        deliver(this->Line);
        this->Line.clear();
      }
      else
      {
        this->Line += s[i];
      }
    }
    return n;
  }

private:
  std::recursive_mutex Mutex;
  std::string Line;
};

// VTK's warnings and errors, one line each.
class SinkOutputWindow : public vtkOutputWindow
{
public:
  static SinkOutputWindow* New();
  vtkTypeMacro(SinkOutputWindow, vtkOutputWindow);
  void DisplayText(const char* text) override
  {
    std::string all = text ? text : "";
    size_t start = 0;
    while (start < all.size())
    {
      const size_t end = all.find('\n', start);
      const std::string line = all.substr(start, end == std::string::npos ? end : end - start);
      if (!line.empty())
      {
        deliver(line);
      }
      start = end == std::string::npos ? all.size() : end + 1;
    }
  }

  // Every kind of message as text only: the base class would also hand them to VTK's logger,
  // which writes to standard error itself.
  void DisplayErrorText(const char* text) override { this->DisplayText(text); }
  void DisplayWarningText(const char* text) override { this->DisplayText(text); }
  void DisplayGenericWarningText(const char* text) override { this->DisplayText(text); }
  void DisplayDebugText(const char* text) override { this->DisplayText(text); }

protected:
  SinkOutputWindow() = default;
};
vtkStandardNewMacro(SinkOutputWindow);

void qtMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
  for (const QString& line : text.split('\n'))
  {
    deliver(line.toStdString());
  }
}
} // namespace

struct LibraryOutput::Channels
{
  Sink Own;
  Sink* PreviousSink = nullptr;
  LineBuffer Buffer;
  std::streambuf* PreviousCout = nullptr;
  QtMessageHandler PreviousHandler = nullptr;
  vtkSmartPointer<vtkOutputWindow> PreviousWindow;
};

LibraryOutput::LibraryOutput(Sink sink)
  : Held(new Channels)
{
  programOut(); // bound to the real standard output before it is taken
  this->Held->Own = std::move(sink);
  {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    this->Held->PreviousSink = currentSink();
    currentSink() = &this->Held->Own;
  }
  std::cout.flush();
  this->Held->PreviousCout = std::cout.rdbuf(&this->Held->Buffer);
  this->Held->PreviousHandler = qInstallMessageHandler(&qtMessage);
  this->Held->PreviousWindow = vtkOutputWindow::GetInstance();
  vtkNew<SinkOutputWindow> window;
  vtkOutputWindow::SetInstance(window);
  // VTK's message macros also log to standard error; the output window above has their text.
  if (!this->Held->PreviousSink)
  {
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
  }
}

LibraryOutput::~LibraryOutput()
{
  if (!this->Held->PreviousSink)
  {
    // VTK's default; no host of this library sets another.
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_INFO);
  }
  vtkOutputWindow::SetInstance(this->Held->PreviousWindow);
  qInstallMessageHandler(this->Held->PreviousHandler);
  std::cout.rdbuf(this->Held->PreviousCout);
  this->Held->Buffer.flushPartial();
  {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    currentSink() = this->Held->PreviousSink;
  }
  delete this->Held;
}

LibraryOutput::Sink LibraryOutput::standardError(bool verbose)
{
  if (!verbose)
  {
    return {};
  }
  return [](const std::string& line) { std::cerr << line << "\n"; };
}

std::ostream& LibraryOutput::programOut()
{
  static std::ostream out(std::cout.rdbuf());
  return out;
}

} // namespace nori::app

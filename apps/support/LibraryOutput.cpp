#include "LibraryOutput.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <vector>

namespace nori::app
{
namespace
{
// The guards alive, innermost last; lines go to the innermost one's sink. Guards may end in any
// order (two viewer windows): the channels are taken while any guard lives.
struct Guards
{
  std::recursive_mutex mutex;
  std::vector<LibraryOutput::Sink*> sinks;
};
Guards& guards()
{
  static Guards all;
  return all;
}

void deliver(const std::string& line)
{
  std::lock_guard<std::recursive_mutex> lock(guards().mutex);
  if (!guards().sinks.empty() && *guards().sinks.back())
  {
    (*guards().sinks.back())(line);
  }
}

// Standard output cut into lines.
class LineBuffer : public std::streambuf
{
public:
  ~LineBuffer() override { this->flushPartial(); }
  void flushPartial()
  {
    std::lock_guard<std::recursive_mutex> lock(guards().mutex);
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
    std::lock_guard<std::recursive_mutex> lock(guards().mutex);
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

// What the first guard took from the channels, given back when the last one ends.
struct Taken
{
  LineBuffer buffer;
  std::streambuf* cout = nullptr;
  QtMessageHandler handler = nullptr;
  vtkSmartPointer<vtkOutputWindow> window;
};
Taken*& taken()
{
  static Taken* channels = nullptr;
  return channels;
}
} // namespace

struct LibraryOutput::Channels
{
  Sink Own;
};

LibraryOutput::LibraryOutput(Sink sink)
  : Held(new Channels{ std::move(sink) })
{
  programOut(); // bound to the real standard output before it is taken
  std::lock_guard<std::recursive_mutex> lock(guards().mutex);
  if (guards().sinks.empty())
  {
    Taken* channels = new Taken;
    std::cout.flush();
    channels->cout = std::cout.rdbuf(&channels->buffer);
    channels->handler = qInstallMessageHandler(&qtMessage);
    channels->window = vtkOutputWindow::GetInstance();
    vtkNew<SinkOutputWindow> window;
    vtkOutputWindow::SetInstance(window);
    // VTK's message macros also log to standard error; the output window above has their text.
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
    taken() = channels;
  }
  guards().sinks.push_back(&this->Held->Own);
}

LibraryOutput::~LibraryOutput()
{
  std::lock_guard<std::recursive_mutex> lock(guards().mutex);
  std::vector<Sink*>& sinks = guards().sinks;
  if (!sinks.empty() && sinks.back() == &this->Held->Own)
  {
    taken()->buffer.flushPartial(); // the unfinished line is this guard's
  }
  sinks.erase(std::remove(sinks.begin(), sinks.end(), &this->Held->Own), sinks.end());
  if (sinks.empty())
  {
    Taken* channels = taken();
    vtkOutputWindow::SetInstance(channels->window);
    qInstallMessageHandler(channels->handler);
    std::cout.rdbuf(channels->cout);
    // VTK's default; no host of this library sets another.
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_INFO);
    taken() = nullptr;
    delete channels;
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

// The guard every host puts around the library: what the library prints on its own (standard
// output, Qt's messages, VTK's output window) reaches the guard's sink, line by line, and the
// channels are as they were once the guard is gone.
#include "LibraryOutput.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <vtkObject.h>
#include <vtkOutputWindow.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using nori::app::LibraryOutput;

// Lines a sink received, from any thread.
struct Lines
{
  std::mutex mutex;
  std::vector<std::string> got;
  LibraryOutput::Sink sink()
  {
    return [this](const std::string& line)
    {
      std::lock_guard<std::mutex> lock(this->mutex);
      this->got.push_back(line);
    };
  }
  bool has(const std::string& line)
  {
    std::lock_guard<std::mutex> lock(this->mutex);
    return std::find(this->got.begin(), this->got.end(), line) != this->got.end();
  }
};

// std::cout sent to a string for the test's span, so what leaks past a guard is seen.
class CoutCapture
{
public:
  CoutCapture()
    : Previous(std::cout.rdbuf(this->Text.rdbuf()))
  {
  }
  ~CoutCapture() { std::cout.rdbuf(this->Previous); }
  std::string text() const { return this->Text.str(); }

private:
  std::ostringstream Text;
  std::streambuf* Previous;
};

TEST(LibraryOutput, TakesStandardOutputLineByLine)
{
  CoutCapture cout;
  Lines lines;
  {
    const LibraryOutput guard(lines.sink());
    std::cout << "first " << 1 << "\nsecond" << std::endl;
    std::cout << "no newline at the end";
  }
  EXPECT_EQ(lines.got, (std::vector<std::string>{ "first 1", "second", "no newline at the end" }));
  EXPECT_EQ(cout.text(), "");
  // Gone: standard output is the test's again.
  std::cout << "after";
  EXPECT_EQ(cout.text(), "after");
  EXPECT_EQ(lines.got.size(), 3u);
}

TEST(LibraryOutput, TakesQtMessagesAndRestoresTheHandler)
{
  Lines lines;
  static std::vector<std::string> before;
  before.clear();
  const QtMessageHandler previous =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text)
      { before.push_back(text.toStdString()); });
  {
    const LibraryOutput guard(lines.sink());
    qDebug() << "post dll read file";
    qWarning("two\nlines");
  }
  qDebug("after");
  qInstallMessageHandler(previous);
  EXPECT_TRUE(lines.has("post dll read file"));
  EXPECT_TRUE(lines.has("two"));
  EXPECT_TRUE(lines.has("lines"));
  EXPECT_FALSE(lines.has("after"));
  EXPECT_EQ(before, std::vector<std::string>{ "after" });
}

TEST(LibraryOutput, TakesVtkOutputWindowAndRestoresIt)
{
  vtkOutputWindow* previous = vtkOutputWindow::GetInstance();
  Lines lines;
  {
    const LibraryOutput guard(lines.sink());
    EXPECT_NE(vtkOutputWindow::GetInstance(), previous);
    vtkOutputWindowDisplayText("a VTK line\n");
    vtkOutputWindowDisplayWarningText("a VTK warning\n");
  }
  EXPECT_EQ(vtkOutputWindow::GetInstance(), previous);
  EXPECT_TRUE(lines.has("a VTK line"));
  EXPECT_TRUE(lines.has("a VTK warning"));
}

// An empty sink drops the lines: what a tool without --verbose does.
TEST(LibraryOutput, EmptySinkDrops)
{
  CoutCapture cout;
  {
    const LibraryOutput guard(LibraryOutput::standardError(false));
    std::cout << "dropped\n";
  }
  EXPECT_EQ(cout.text(), "");
}

// A guard inside another takes the lines while it lives; the outer one's sink has them again
// after.
TEST(LibraryOutput, InnerGuardTakesOverUntilItEnds)
{
  CoutCapture cout;
  Lines outer;
  Lines inner;
  {
    const LibraryOutput first(outer.sink());
    std::cout << "to outer 1\n";
    {
      const LibraryOutput second(inner.sink());
      std::cout << "to inner\n";
      qDebug("inner qt");
    }
    std::cout << "to outer 2\n";
    qDebug("outer qt");
  }
  EXPECT_EQ(inner.got, (std::vector<std::string>{ "to inner", "inner qt" }));
  EXPECT_EQ(outer.got, (std::vector<std::string>{ "to outer 1", "to outer 2", "outer qt" }));
  EXPECT_EQ(cout.text(), "");
}

// Two viewer windows may close in either order: the lines go to the guard still alive, and the
// channels come back when the last one ends.
TEST(LibraryOutput, GuardsMayEndInAnyOrder)
{
  CoutCapture cout;
  Lines first;
  Lines second;
  auto a = std::make_unique<LibraryOutput>(first.sink());
  auto b = std::make_unique<LibraryOutput>(second.sink());
  std::cout << "to second\n";
  a.reset();
  std::cout << "still to second\n";
  qDebug("qt to second");
  b.reset();
  std::cout << "after";
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(
    second.got, (std::vector<std::string>{ "to second", "still to second", "qt to second" }));
  EXPECT_EQ(cout.text(), "after");
}

// The viewer reads in a worker thread: its lines reach the sink whole.
TEST(LibraryOutput, LinesFromAWorkerThreadArriveWhole)
{
  CoutCapture cout;
  Lines lines;
  {
    const LibraryOutput guard(lines.sink());
    std::thread worker(
      []
      {
        for (int i = 0; i < 200; ++i)
        {
          qDebug("worker line %d", i);
        }
      });
    for (int i = 0; i < 200; ++i)
    {
      qDebug("main line %d", i);
    }
    worker.join();
  }
  ASSERT_EQ(lines.got.size(), 400u);
  EXPECT_TRUE(lines.has("worker line 199"));
  EXPECT_TRUE(lines.has("main line 0"));
}

} // namespace

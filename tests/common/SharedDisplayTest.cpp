/*
 * Checks that render windows share one X connection, by comparing display pointers and counting
 * the sockets the process holds. The connection and the DISPLAY variable are state of the whole
 * process, so the tests affect each other: one closes the connection, and those that need it call
 * Open first, which connects again if necessary.
 */
#include "SharedDisplay.h"

#include "RenderHelpers.h"

#include <vtkContextView.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <QDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using nori::SharedDisplay;

namespace
{

// Sockets the process holds open: each X connection is one.
int openSockets()
{
  int count = 0;
  const QDir fds("/proc/self/fd");
  // The System filter is needed because links to sockets lead to no ordinary file and would
  // otherwise be left out of the list.
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
  {
    char target[64] = {};
    const std::string path = fds.filePath(fd).toStdString();
    // readlink adds no terminating zero; the zeroed buffer and the size less one provide it. Linux
    // shows a socket as a link like "socket:[12345]", and rfind from position 0 matches only at
    // the start.
    if (readlink(path.c_str(), target, sizeof(target) - 1) > 0 &&
        std::string(target).rfind("socket:", 0) == 0)
    {
      ++count;
    }
  }
  return count;
}

// Restores DISPLAY when it goes out of scope.
class DisplayVariable
{
public:
  DisplayVariable()
  {
    const char* value = std::getenv("DISPLAY");
    // The text is copied because a later setenv may invalidate the pointer from getenv. WasSet
    // tells an unset variable from an empty one, since both are saved as "".
    this->Saved = value ? value : "";
    this->WasSet = value != nullptr;
  }
  ~DisplayVariable()
  {
    if (this->WasSet)
    {
      setenv("DISPLAY", this->Saved.c_str(), 1);
    }
    else
    {
      unsetenv("DISPLAY");
    }
  }
  DisplayVariable(const DisplayVariable&) = delete;
  DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
  std::string Saved;
  bool WasSet = false;
};

} // namespace

// The test host installed the sharing; every window, whoever makes it, gets the one connection.
TEST(SharedDisplay, EveryNewRenderWindowUsesTheOneConnection)
{
  EXPECT_TRUE(SharedDisplay::ShareWithNewRenderWindows()) << "installing twice is harmless";
  std::string error;
  void* display = SharedDisplay::Open(error);
  ASSERT_NE(display, nullptr) << error;
  EXPECT_EQ(SharedDisplay::Open(error), display) << "opened once";

  // Many windows alive at once, each rendering, as a chart or cutter test makes them.
  const int before = openSockets();
  // The count above was taken after Open, so it already includes the shared connection and must
  // not grow.
  std::vector<nori::test::RenderScene> scenes;
  for (int i = 0; i < 12; ++i)
  {
    // The red values run from 0 to 220, one for each window, so a picture grabbed from the wrong
    // window would show.
    scenes.emplace_back(64, 48, nori::test::Rgb{ 20 * i, 100, 200 });
  }
  vtkNew<vtkContextView> view; // a window VTK itself creates
  view->GetRenderWindow()->SetSize(64, 48);
  view->GetRenderWindow()->OffScreenRenderingOn();
  view->GetRenderer()->SetBackground(0.0, 1.0, 0.0);
  for (int i = 0; i < static_cast<int>(scenes.size()); ++i)
  {
    vtkSmartPointer<vtkImageData> image = nori::test::grabImage(scenes[i].Window);
    EXPECT_EQ(nori::test::pixel(image, 10, 10), (nori::test::Rgb{ 20 * i, 100, 200 }));
    EXPECT_EQ(scenes[i].Window->GetGenericDisplayId(), display) << "window " << i;
  }
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(view->GetRenderWindow());
  EXPECT_EQ(nori::test::pixel(image, 10, 10), (nori::test::Rgb{ 0, 255, 0 }));
  EXPECT_EQ(view->GetRenderWindow()->GetGenericDisplayId(), display);
  EXPECT_EQ(openSockets(), before) << "a window opened a connection of its own";
}

TEST(SharedDisplay, MissingOrDeadDisplayIsOneClearLine)
{
  DisplayVariable restore;
  // Open returns an existing connection without a new attempt, so it has to be closed before a
  // changed DISPLAY can matter.
  SharedDisplay::Close();
  std::string error;

  unsetenv("DISPLAY");
  EXPECT_EQ(SharedDisplay::Open(error), nullptr);
  EXPECT_EQ(error, "no X display: DISPLAY is not set (run under Xvfb, e.g. xvfb-run -a)");

  setenv("DISPLAY", ":64999", 1);
  // The second argument limits the attempts, and the message repeats the number.
  EXPECT_EQ(SharedDisplay::Open(error, 2), nullptr);
  EXPECT_EQ(error, "cannot open X display :64999 after 2 attempts (server not running, or at its "
                   "client limit)");
}

TEST(SharedDisplay, ReopensAfterClose)
{
  std::string error;
  // Makes sure that a connection exists whichever test ran before, so the count below includes it.
  ASSERT_NE(SharedDisplay::Open(error), nullptr) << error;
  const int open = openSockets();
  SharedDisplay::Close();
  EXPECT_EQ(openSockets(), open - 1) << "the connection is one socket";
  void* display = SharedDisplay::Open(error);
  ASSERT_NE(display, nullptr) << error;
  nori::test::RenderScene scene(32, 32, { 255, 0, 0 });
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(scene.Window);
  EXPECT_EQ(nori::test::pixel(image, 5, 5), (nori::test::Rgb{ 255, 0, 0 }));
  EXPECT_EQ(scene.Window->GetGenericDisplayId(), display);
}

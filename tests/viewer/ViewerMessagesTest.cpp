// The library's own lines in the viewer: in View > Messages, not on the terminal.
#include "ViewerTestSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace nori::viewer::test
{
namespace
{

using ViewerMessages = ViewerWindow;

TEST_F(ViewerMessages, LibraryLinesGoToTheMessagesPane)
{
  ASSERT_NE(this->Window->messages(), nullptr);
  // Hidden until asked for, so the views keep the window's space.
  EXPECT_FALSE(this->Window->messagesDock()->isVisible());
  testing::internal::CaptureStdout();
  FileView* view = this->open(sample("sweep_sample.csv"));
  QApplication::processEvents();
  const std::string terminal = testing::internal::GetCapturedStdout();
  ASSERT_NE(view, nullptr);
  const QString text = this->Window->messages()->toPlainText();
  // The result file reader's own lines, read in the worker thread.
  EXPECT_TRUE(text.contains("post dll read file")) << text.toStdString();
  EXPECT_EQ(terminal.find("post dll read file"), std::string::npos) << terminal;
}

TEST_F(ViewerMessages, ViewMenuShowsThePane)
{
  QAction* toggle = nullptr;
  for (QAction* menu : this->Window->menuBar()->actions())
  {
    if (menu->text() == "&View" && menu->menu())
    {
      for (QAction* item : menu->menu()->actions())
      {
        if (item->text() == "Messages")
        {
          toggle = item;
        }
      }
    }
  }
  ASSERT_NE(toggle, nullptr);
  toggle->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(this->Window->messagesDock()->isVisible());
}

} // namespace
} // namespace nori::viewer::test

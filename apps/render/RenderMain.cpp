// nori-render FILE [options] -o OUT.png: draws one graph of a user's own file with the library's
// classes, offscreen, and writes it as PNG.
#include "ProcessGroup.h"
#include "RenderCommand.h"
#include "ToolArgs.h"

#include <QCoreApplication>

#include <vtkOpenGLRenderWindow.h>

#ifdef NORI_PIN_GL_DRIVER
#include "GLDriverPin.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
#ifdef NORI_PIN_GL_DRIVER
  nori::test::keepGLDriverLoaded();
#endif
  // Under mpirun every process runs this; only process 0 speaks.
  nori::ProcessGroup group(&argc, &argv);
  nori::app::SilentUnlessFirst silent(group.GetRank());
  QCoreApplication application(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << nori::app::versionLine("nori-render");
    return nori::app::ExitOk;
  }
  nori::render::RenderOptions options;
  bool help = false;
  std::string error;
  if (!nori::render::parseRenderArguments(args, options, help, error))
  {
    std::cerr << "nori-render: error: " << error << "\n"
              << "usage: nori-render FILE [options] -o OUT.png (--help lists the options)\n";
    return nori::app::ExitUsage;
  }
  if (help)
  {
    std::cout << nori::render::renderUsage();
    return nori::app::ExitOk;
  }
  return nori::render::runRender(options, group.GetController());
}

// nori-info FILE [--json]: what a file holds (kind, dataset class, counts, arrays), on standard
// output; needs no display.
#include "InfoCommand.h"
#include "ProcessGroup.h"
#include "ToolArgs.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  // Under mpirun every process runs this; only process 0 speaks.
  nori::ProcessGroup group(&argc, &argv);
  nori::app::SilentUnlessFirst silent(group.GetRank());
  QCoreApplication application(argc, argv);
  return nori::info::runInfo(
    std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, group.GetController());
}

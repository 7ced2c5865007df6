// The forked-child runner the dataset tests read hostile files with: each way a child can end is
// reported as such, and a child that hangs is stopped with a message instead of stalling the test.
#include "DatasetFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace
{

struct ChildCase
{
  const char* label;
  std::function<void()> body;
  std::string outcome;
};

void PrintTo(const ChildCase& c, std::ostream* os)
{
  *os << c.label;
}

class RunInChild : public ::testing::TestWithParam<ChildCase>
{
};

TEST_P(RunInChild, ReportsHowTheChildEnded)
{
  const ChildCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(nori::test::runInChild(c.body, 1), c.outcome);
  // The hanging child is stopped at its limit, not left to the test's timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Endings, RunInChild,
  ::testing::Values(ChildCase{ "Returns", [] {}, "exit 0" },
    ChildCase{ "Exits", [] { std::_Exit(3); }, "exit 3" },
    ChildCase{ "Throws", [] { throw std::runtime_error("x"); }, "uncaught exception" },
    ChildCase{ "Aborts", [] { std::abort(); }, "signal " + std::to_string(SIGABRT) },
    ChildCase{ "Hangs",
      []
      {
        for (;;)
        {
          pause();
        }
      },
      "timed out after 1 s" }),
  [](const auto& info) { return std::string(info.param.label); });

} // namespace

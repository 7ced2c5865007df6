// The forked-child runner the dataset tests read hostile files with: each way a child can end is
// reported as such, and a child that hangs is stopped with a message instead of stalling the test.
#include "DatasetFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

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

// A fork copies only the calling thread; with another thread alive the helper refuses rather
// than risk a child stuck on a lock that thread held.
TEST(RunInChildThreads, RefusesToForkBesideAnotherThread)
{
  std::promise<void> release;
  std::thread other([done = release.get_future()]() mutable { done.wait(); });
  const std::string outcome = nori::test::runInChild([] {});
  release.set_value();
  other.join();
  EXPECT_EQ(outcome, "not forked: the process has 2 threads");
  EXPECT_EQ(nori::test::runInChild([] {}), "exit 0") << "the test host runs on one thread";
}

} // namespace

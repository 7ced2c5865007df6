// nori-network and nori-info refuse hostile network files in bounded memory: each tool runs in a
// child whose address space is limited to a few MB above what it needs for a tiny valid file, and
// must still exit with status 1 and one short error line; its peak resident set must stay within
// the same margin. The files are sparse or a few tens of MB, and removed with their folder. Both
// tools also write a refused network file's error in one form, "FILE:LINE: reason".
#include "TempDir.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Child
{
  bool exited = false; // normally, not by a signal
  int status = -1;
  long peakKb = 0;     // peak resident set
  std::string err;     // the first 64 KB of standard error
  size_t errBytes = 0; // all of it
};

// Runs EXE ARGS with its address space limited to LIMIT bytes (0: no limit), standard output
// discarded.
Child runLimited(const std::string& exe, const std::vector<std::string>& args, rlim_t limit)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
  {
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0)
  {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (limit > 0)
    {
      const rlimit r{ limit, limit };
      setrlimit(RLIMIT_AS, &r);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args)
    {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Child child;
  char buffer[65536];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
  {
    child.errBytes += static_cast<size_t>(got);
    if (child.err.size() < sizeof buffer)
    {
      child.err.append(buffer, static_cast<size_t>(got));
    }
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
  {
    return child;
  }
  child.exited = WIFEXITED(status);
  child.status = child.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  child.peakKb = usage.ru_maxrss;
  return child;
}

// AddressSanitizer reserves terabytes of address space and pads every allocation, so neither an
// address-space limit nor a peak resident set says anything under it; the refusal itself is still
// checked there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr rlim_t kMB = 1024 * 1024;
// What a refusal may cost above the tool's baseline: the reader's 1 MB block and a little more.
constexpr rlim_t kMarginMB = 8;

struct Baseline
{
  rlim_t limit = 0; // the least address space, to 1 MB, in which the tool reads a tiny file
  long peakKb = 0;  // its peak resident set then
};

// Found once per tool by bisection; the tiny file is read fine at any limit above it.
const Baseline& baseline(const std::string& exe, const std::string& tinyFile)
{
  static std::map<std::string, Baseline> known;
  Baseline& b = known[exe];
  if (b.limit > 0)
  {
    return b;
  }
  rlim_t low = 1, high = 16384; // MB
  while (high - low > 1)
  {
    const rlim_t mid = (low + high) / 2;
    const Child c = runLimited(exe, { tinyFile }, mid * kMB);
    (c.exited && c.status == 0 ? high : low) = mid;
  }
  b.limit = high * kMB;
  b.peakKb = runLimited(exe, { tinyFile }, 0).peakKb;
  return b;
}

// A file of PREFIX followed by SIZE - PREFIX.size() zero bytes, sparse.
std::string sparseFile(
  const nori::test::TempDir& dir, const char* name, const std::string& prefix, off_t size)
{
  const std::string path = dir.filePath(name).toStdString();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
  {
    return path;
  }
  std::fwrite(prefix.data(), 1, prefix.size(), f);
  std::fclose(f);
  if (truncate(path.c_str(), size) != 0)
  {
    std::remove(path.c_str());
  }
  return path;
}

struct Hostile
{
  const char* label;
  const char* name;
  const char* prefix; // then zero bytes, or the digit '1' when digits is set
  off_t size;
  bool digits;
  const char* reason;
};

const Hostile kFiles[] = {
  // No newline and no blank anywhere: a single "line" the size of the file.
  { "ZeroBytes", "zeros.s2p", "", off_t(512) * 1024 * 1024, false, "is not a number" },
  // One good row, then zeros: the reader must not size its arrays from the bytes left.
  { "RowThenZeroBytes", "row.s1p", "# Hz S RI R 50\n1 0.5 0\n", off_t(512) * 1024 * 1024, false,
    ":3: " },
  // A declared frequency count the file's size allows, then zeros.
  { "DeclaredCountThenZeroBytes", "declared.s1p",
    "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 20000000\n"
    "[Network Data]\n",
    off_t(512) * 1024 * 1024, false, ":6: " },
  // A 50 MB number: the error line quotes a few dozen characters of it.
  { "FiftyMegabytesOfDigits", "digits.s1p", "# Hz S RI R 50\n", off_t(50) * 1024 * 1024, true,
    "out of range" },
};

std::string writeHostile(const nori::test::TempDir& dir, const Hostile& h)
{
  if (!h.digits)
  {
    return sparseFile(dir, h.name, h.prefix, h.size);
  }
  std::string text = h.prefix;
  text.append(static_cast<size_t>(h.size) - text.size(), '1');
  return dir.writeStd(h.name, QByteArray::fromStdString(text));
}

struct ToolCase
{
  const char* tool;
  const char* exe;
};

const ToolCase kTools[] = { { "nori-network", NORI_NETWORK_EXECUTABLE },
  { "nori-info", NORI_INFO_EXECUTABLE } };

class HostileFiles : public ::testing::TestWithParam<std::tuple<ToolCase, Hostile>>
{
};

TEST_P(HostileFiles, AreRefusedInBoundedMemoryWithOneShortLine)
{
  const ToolCase& tool = std::get<0>(GetParam());
  const Hostile& h = std::get<1>(GetParam());
  nori::test::TempDir dir;
  const std::string tiny = dir.writeStd("tiny.s1p", "# GHz S RI R 50\n1 0.5 0.25\n");
  const Baseline base = kSanitized ? Baseline() : baseline(tool.exe, tiny);
  ASSERT_TRUE(kSanitized || base.limit > kMB) << "the tool does not run at all";
  const std::string path = writeHostile(dir, h);
  ASSERT_EQ(access(path.c_str(), R_OK), 0) << path;

  const Child c = runLimited(tool.exe, { path }, kSanitized ? 0 : base.limit + kMarginMB * kMB);
  EXPECT_TRUE(c.exited) << "killed by signal " << -c.status << ": " << c.err.substr(0, 300);
  EXPECT_EQ(c.status, 1) << c.err.substr(0, 300);
  EXPECT_LT(c.errBytes, 400u) << c.err.substr(0, 300);
  const std::string head = std::string(tool.tool) + ": error: " + path + ":";
  EXPECT_EQ(c.err.rfind(head, 0), 0u) << c.err.substr(0, 300);
  EXPECT_EQ(c.err.find('\n'), c.err.size() - 1) << "one line";
  EXPECT_NE(c.err.find(h.reason), std::string::npos) << c.err.substr(0, 300);
  // Resident memory too: a few MB above reading the tiny file.
  if (!kSanitized)
  {
    EXPECT_LT(c.peakKb - base.peakKb, static_cast<long>(kMarginMB * 1024))
      << "peak " << c.peakKb << " kB against " << base.peakKb << " kB";
  }
}

INSTANTIATE_TEST_SUITE_P(NoriNetworkMemory, HostileFiles,
  ::testing::Combine(::testing::ValuesIn(kTools), ::testing::ValuesIn(kFiles)),
  [](const ::testing::TestParamInfo<HostileFiles::ParamType>& info)
  {
    std::string tool = std::get<0>(info.param).tool;
    tool.erase(tool.find('-'), 1);
    return tool + "_" + std::get<1>(info.param).label;
  });

// The same refusal reads the same from both tools.
TEST(NoriNetworkErrors, BothToolsWriteFileLineReason)
{
  nori::test::TempDir dir;
  const std::vector<std::pair<std::string, std::string>> files = {
    { "falling.s1p", "# GHz S RI R 50\n2 0.1 0\n1 0.2 0\n" },
    { "huge.s1p", "# GHz S RI R 50\n1 1e999 0\n" },
    { "lost.s1p", "! no option line\n1 0.5 0\n" },
  };
  const std::vector<std::string> reasons = { ":3: frequencies must increase\n",
    ":2: '1e999' is out of range\n", ":2: no option line before the data" };
  for (size_t k = 0; k < files.size(); ++k)
  {
    const std::string path = dir.writeStd(
      QString::fromStdString(files[k].first), QByteArray::fromStdString(files[k].second));
    for (const ToolCase& tool : kTools)
    {
      const Child c = runLimited(tool.exe, { path }, 0);
      EXPECT_EQ(c.status, 1) << tool.tool;
      const std::string head = std::string(tool.tool) + ": error: " + path + reasons[k];
      EXPECT_EQ(c.err.rfind(head, 0), 0u) << c.err;
      EXPECT_EQ(c.err.find('\n'), c.err.size() - 1) << c.err;
    }
  }
}

} // namespace

// The library's own lines (its classes' debug and standard output) through every tool: absent by
// default, so a tool prints only its result or its one error line, and on standard error with
// --verbose.
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using nori::test::runTool;
using nori::test::TempDir;
using nori::test::ToolRun;

// Lines the library's specified classes print while they read a result file.
const char* const readLine = "post dll read file";
const char* const illegalLine = "Warning! File format illegal";

// Non-empty lines of TEXT.
std::vector<std::string> linesOf(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size())
  {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty())
    {
      lines.push_back(line);
    }
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool has(const std::string& text, const char* line)
{
  return text.find(line) != std::string::npos;
}

struct ToolCase
{
  const char* name;
  const char* executable;
  QStringList args;   // FILE stands for the case's file
  QByteArray content; // empty: data/sweep_sample.csv
  int exitCode;
  const char* libraryLine; // what --verbose shows on standard error
};

void PrintTo(const ToolCase& c, std::ostream* os)
{
  *os << c.name;
}

class LibraryLines : public ::testing::TestWithParam<ToolCase>
{
protected:
  ToolRun run(bool verbose)
  {
    const ToolCase& c = GetParam();
    const QString file = c.content.isEmpty()
                           ? QString(NORI_SAMPLE_DIR "/sweep_sample.csv")
                           : QString::fromStdString(this->Dir.writeStd("input.csv", c.content));
    QStringList args;
    for (const QString& arg : c.args)
    {
      args << (arg == "FILE" ? file : arg == "OUT" ? this->Dir.path() + "/out.png" : arg);
    }
    if (verbose)
    {
      args << "--verbose";
    }
    return runTool(c.executable, args);
  }
  TempDir Dir;
};

TEST_P(LibraryLines, HiddenByDefault)
{
  const ToolCase& c = GetParam();
  const ToolRun r = this->run(false);
  ASSERT_FALSE(r.crashed);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  for (const char* line : { readLine, illegalLine, c.libraryLine })
  {
    EXPECT_FALSE(has(r.out, line)) << line << " in\n" << r.out;
    EXPECT_FALSE(has(r.err, line)) << line << " in\n" << r.err;
  }
  if (c.exitCode != 0)
  {
    // A failure is exactly one line.
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines.front().find(": error: "), std::string::npos) << lines.front();
  }
  else
  {
    EXPECT_FALSE(r.out.empty());
  }
}

TEST_P(LibraryLines, OnStandardErrorWithVerbose)
{
  const ToolCase& c = GetParam();
  const ToolRun quiet = this->run(false);
  const ToolRun r = this->run(true);
  ASSERT_FALSE(r.crashed);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_TRUE(has(r.err, c.libraryLine)) << r.err;
  EXPECT_FALSE(has(r.out, c.libraryLine)) << r.out;
  // The result itself is the same either way.
  EXPECT_EQ(r.out, quiet.out);
}

INSTANTIATE_TEST_SUITE_P(Tools, LibraryLines,
  ::testing::Values(ToolCase{ "info_result", NORI_INFO_EXECUTABLE, { "FILE" }, {}, 0, readLine },
    ToolCase{ "info_json", NORI_INFO_EXECUTABLE, { "FILE", "--json" }, {}, 0, readLine },
    ToolCase{ "metrics_result", NORI_METRICS_EXECUTABLE,
      { "FILE", "--value", "gainlinear", "--hold", "freq=2.45" }, {}, 0, readLine },
    ToolCase{ "render_quiet_bad_result", NORI_RENDER_EXECUTABLE,
      { "FILE", "--kind", "result", "-q", "-o", "OUT" }, "a || b || KEY,c || d\n1,2\n", 1,
      illegalLine },
    ToolCase{ "info_bad_result", NORI_INFO_EXECUTABLE, { "FILE" }, "a || b || KEY,c || d\n1,2\n", 1,
      illegalLine }),
  [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

} // namespace

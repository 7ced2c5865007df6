#pragma once

// Runs a command-line tool as a user does and keeps what it said; shared by the tool tests.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace nori::test
{

struct ToolRun
{
  int exitCode = -1;
  bool crashed = false; // or did not finish within two minutes
  std::string out;
  std::string err;
};

/// True when the leak checker of a sanitizer build failed on its own (its tracer thread crashed
/// while stopping the process's threads), which says nothing about the program or its leaks.
inline bool leakCheckerFailed(const std::string& err)
{
  return err.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
         err.find("detected memory leaks") == std::string::npos;
}

/// Runs `executable` with `args` once, as runTool does.
inline ToolRun runToolOnce(
  const QString& executable, const QStringList& args, const QProcessEnvironment* environment);

/// How many times a run is tried while its leak checker fails on its own; under a loaded machine
/// the checker's tracer has been seen to crash twice in a row.
constexpr int kLeakCheckerTries = 4;

/// Runs `executable` with `args`, in `environment` when given (else the test's own), and waits
/// at most two minutes for it. A run whose leak checker failed on its own is run again, up to
/// kLeakCheckerTries runs in all.
inline ToolRun runTool(const QString& executable, const QStringList& args,
  const QProcessEnvironment* environment = nullptr)
{
  ToolRun run = runToolOnce(executable, args, environment);
  for (int tried = 1; tried < kLeakCheckerTries && leakCheckerFailed(run.err); ++tried)
  {
    run = runToolOnce(executable, args, environment);
  }
  return run;
}

inline ToolRun runToolOnce(
  const QString& executable, const QStringList& args, const QProcessEnvironment* environment)
{
  QProcess process;
  if (environment)
  {
    process.setProcessEnvironment(*environment);
  }
  process.start(executable, args);
  ToolRun run;
  if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
  {
    process.kill();
    process.waitForFinished(5000);
    run.crashed = true;
    return run;
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

} // namespace nori::test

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

/// Runs `executable` with `args`, in `environment` when given (else the test's own), and waits
/// at most two minutes for it.
inline ToolRun runTool(const QString& executable, const QStringList& args,
  const QProcessEnvironment* environment = nullptr)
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

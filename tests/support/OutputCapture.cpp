/*
 * Scoped captures that divert an output channel in the constructor and put the earlier one back in
 * the destructor. Standard output is diverted by swapping a stream buffer, standard error by
 * pointing its descriptor at a temporary file. Qt messages go through a handler into one
 * process-wide list guarded by a mutex, so one Qt capture may be alive at a time.
 */
#include "OutputCapture.h"

#include <QMutex>
#include <QtGlobal>

#include <iostream>

#include <unistd.h>

namespace nori::test
{
namespace
{
QMutex captureMutex;
QStringList* captured = nullptr;
QtMessageHandler previousHandler = nullptr;

// Messages of every type are kept and not passed on to the previous handler.
void captureHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
  QMutexLocker lock(&captureMutex);
  if (captured)
  {
    captured->append(message);
  }
}
} // namespace

StdoutCapture::StdoutCapture()
  : Previous(std::cout.rdbuf(this->Buffer.rdbuf()))
{
}

StdoutCapture::~StdoutCapture()
{
  std::cout.rdbuf(this->Previous);
}

StderrCapture::StderrCapture()
{
  // Text buffered before the capture must leave now, or it would land in the file.
  std::cerr.flush();
  std::fflush(stderr);
  this->File = std::tmpfile();
  if (this->File)
  {
    this->Saved = dup(STDERR_FILENO);
    dup2(fileno(this->File), STDERR_FILENO);
  }
}

StderrCapture::~StderrCapture()
{
  if (this->File)
  {
    // Flushed while the descriptor still points at the file, so late text does not reach the
    // terminal.
    std::cerr.flush();
    std::fflush(stderr);
    dup2(this->Saved, STDERR_FILENO);
    close(this->Saved);
    std::fclose(this->File);
  }
}

std::string StderrCapture::text() const
{
  if (!this->File)
  {
    return "(standard error could not be captured)";
  }
  std::cerr.flush();
  std::fflush(stderr);
  // Written through descriptor 2, which shares this file's offset: read by position.
  const int fd = fileno(this->File);
  const off_t end = lseek(fd, 0, SEEK_END);
  std::string out;
  char buffer[4096];
  for (off_t at = 0; at < end;)
  {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0)
    {
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

QStringList StdoutCapture::lines() const
{
  // "a\nb\n" splits into "a", "b" and ""; an empty buffer gives one empty piece and so an empty
  // list.
  QStringList result = QString::fromStdString(this->Buffer.str()).split('\n');
  if (!result.isEmpty() && result.last().isEmpty())
  {
    result.removeLast();
  }
  return result;
}

QtMessageCapture::QtMessageCapture()
{
  QMutexLocker lock(&captureMutex);
  captured = new QStringList;
  previousHandler = qInstallMessageHandler(captureHandler);
}

QtMessageCapture::~QtMessageCapture()
{
  QMutexLocker lock(&captureMutex);
  qInstallMessageHandler(previousHandler);
  delete captured;
  captured = nullptr;
}

QStringList QtMessageCapture::messages() const
{
  QMutexLocker lock(&captureMutex);
  return captured ? *captured : QStringList();
}

} // namespace nori::test

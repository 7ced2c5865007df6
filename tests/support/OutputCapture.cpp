/*
 * Redirects std::cout into a string buffer, and Qt's messages into a file-level list, for the
 * lifetime of a capture object. Qt takes a plain function as its handler, so the list sits outside
 * the object, behind a mutex because messages can come from several threads.
 */
#include "OutputCapture.h"

#include <QMutex>
#include <QtGlobal>

#include <iostream>

namespace nori::test
{
namespace
{
QMutex captureMutex;
QStringList* captured = nullptr;
QtMessageHandler previousHandler = nullptr;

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

QStringList StdoutCapture::lines() const
{
  QStringList result = QString::fromStdString(this->Buffer.str()).split('\n');
  // "a\n" splits into "a" and an empty piece; dropping that piece leaves one line, and empty
  // output gives an empty list.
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

#pragma once

// Shared by the TextFileParser test files: a parser over a small result file written into a
// temporary folder.

#include "TempDir.h"
#include "TextFileParser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <ostream>

namespace nori::test
{

// The 2 x 2 sweep used by the chosen-lines and chosen-points cases: Freq (1, 2) by Theta (0, 90),
// Gain = 10 * Freq + Theta / 90, Phase = -Gain.
inline QByteArray freqThetaFile()
{
  return "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE,Phase || deg || VALUE\n"
         "1,0,10,-10\n"
         "1,90,11,-11\n"
         "2,0,20,-20\n"
         "2,90,21,-21\n";
}

// Owns the folder and the parser; load() writes CONTENT and runs Update.
class ParsedFile
{
public:
  bool load(const QByteArray& content, const QString& name = "result.csv")
  {
    this->path = this->dir.write(name, content);
    this->parser.SetFileName(this->path);
    return this->parser.Update();
  }

  TempDir dir;
  QString path;
  nori::TextFileParser parser;
};

} // namespace nori::test

// Readable gtest failure output for the Qt containers the parser hands out.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QList<double>& values, std::ostream* os)
{
  *os << '(';
  for (int i = 0; i < values.size(); ++i)
  {
    *os << (i ? ", " : "") << values[i];
  }
  *os << ')';
}

inline void PrintTo(const QList<QList<double>>& lists, std::ostream* os)
{
  *os << '[';
  for (int i = 0; i < lists.size(); ++i)
  {
    *os << (i ? ", " : "");
    PrintTo(lists[i], os);
  }
  *os << ']';
}

inline void PrintTo(const QList<QString>& texts, std::ostream* os)
{
  *os << '[';
  for (int i = 0; i < texts.size(); ++i)
  {
    *os << (i ? ", " : "");
    PrintTo(texts[i], os);
  }
  *os << ']';
}
QT_END_NAMESPACE

// The errors VTK raises while a reader runs (the reader's own, its XML parser's and its
// executive's) are kept by the catcher and never reach standard error; the catcher leaves the
// reader as it found it.
#include "VTKMessageCatcher.h"
#include "OutputCapture.h"
#include "TempDir.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkXMLPolyDataReader.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using nori::VTKMessageCatcher;
using nori::test::TempDir;

struct ReaderFault
{
  const char* Name;
  QByteArray Content; // empty: no file at all
  const char* Reason;
  const char* Origin; // a part of a message that only its source writes
};

void PrintTo(const ReaderFault& f, std::ostream* os)
{
  *os << f.Name;
}

class VTKMessageCatcherRun : public ::testing::TestWithParam<ReaderFault>
{
};

TEST_P(VTKMessageCatcherRun, KeepsEveryMessageOffStandardError)
{
  const ReaderFault& f = GetParam();
  TempDir dir;
  const std::string path = f.Content.isEmpty() ? dir.filePath("none.vtp").toStdString()
                                               : dir.writeStd("bad.vtp", f.Content);
  std::string stderrText;
  std::vector<std::string> messages;
  vtkNew<vtkXMLPolyDataReader> reader;
  reader->SetFileName(path.c_str());
  {
    nori::test::StderrCapture capture;
    VTKMessageCatcher catcher(reader);
    reader->Update();
    EXPECT_TRUE(catcher.Failed());
    EXPECT_EQ(catcher.Message().find('\n'), std::string::npos) << catcher.Message();
    messages = catcher.Messages();
    stderrText = capture.text();
  }
  EXPECT_EQ(stderrText, "");
  bool fromOrigin = false;
  for (const std::string& m : messages)
  {
    fromOrigin = fromOrigin || m.find(f.Origin) != std::string::npos;
  }
  EXPECT_TRUE(fromOrigin) << "no message from " << f.Origin;
  // Once the catcher is gone the reader has no observer of its left.
  EXPECT_FALSE(reader->HasObserver(vtkCommand::ErrorEvent));
  EXPECT_EQ(reader->GetParserErrorObserver(), nullptr);

  // Run gives the first error as one line, VTK's "ERROR: In file, line n" and "class (0x...):"
  // prefixes dropped.
  vtkNew<vtkXMLPolyDataReader> again;
  again->SetFileName(path.c_str());
  std::string error;
  {
    nori::test::StderrCapture capture;
    EXPECT_FALSE(VTKMessageCatcher::Run(again, error));
    stderrText = capture.text();
  }
  EXPECT_EQ(stderrText, "");
  EXPECT_NE(error.find(f.Reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(error.find("ERROR: In"), std::string::npos) << error;
  EXPECT_EQ(error.find("(0x"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Faults, VTKMessageCatcherRun,
  ::testing::Values(
    // The parser's message: expat stops at the control byte in the third line.
    ReaderFault{ "ParserError",
      "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\">\n"
      "<PolyData>\x01</PolyData>\n</VTKFile>\n",
      "not well-formed", "vtkXMLDataParser" },
    // The reader refuses, and its executive reports the failed request.
    ReaderFault{ "MissingFile", QByteArray(), "Error opening file", "vtkCompositeDataPipeline" }),
  [](const ::testing::TestParamInfo<ReaderFault>& info) { return std::string(info.param.Name); });

TEST(VTKMessageCatcher, ReportsNothingWhenTheReaderSucceeds)
{
  TempDir dir;
  const std::string path =
    dir.writeStd("one.vtp", "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\">\n"
                            "<PolyData><Piece NumberOfPoints=\"1\"><Points><DataArray "
                            "type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0"
                            "</DataArray></Points></Piece></PolyData>\n</VTKFile>\n");
  vtkNew<vtkXMLPolyDataReader> reader;
  reader->SetFileName(path.c_str());
  std::string error = "unchanged";
  EXPECT_TRUE(VTKMessageCatcher::Run(reader, error));
  EXPECT_EQ(error, "unchanged");
}

} // namespace

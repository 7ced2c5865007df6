// Every file the XML fuzz target found to break VTK's XML readers (tests/data/dataset/
// fuzz-xml_vtk), replayed: the pre-check must refuse it with a reason, on the file and on its
// bytes alike, and the dataset reader must refuse it with one line and keep its earlier output.
#include "DatasetFileReader.h"
#include "RefusalContract.h"
#include "XMLVTKFileChecker.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <vtkDataSet.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> findings()
{
  std::vector<std::string> files;
  const QDir dir(QString(NORI_TEST_DATA_DIR) + "/dataset/fuzz-xml_vtk");
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
  {
    files.push_back(dir.filePath(name).toStdString());
  }
  return files;
}

class XMLFuzzFinding : public ::testing::TestWithParam<std::string>
{
};

TEST_P(XMLFuzzFinding, IsRefused)
{
  const std::string& path = GetParam();
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  std::string error;
  EXPECT_FALSE(nori::XMLVTKFileChecker::CheckBuffer(bytes.data(), bytes.size(), error));
  EXPECT_FALSE(error.empty());
  std::string fileError;
  EXPECT_FALSE(nori::XMLVTKFileChecker::Check(path, fileError));
  EXPECT_EQ(fileError, error);

  // A good file first, so that the refusal is seen to keep it.
  nori::DatasetFileReader reader;
  reader.SetFileName(NORI_SOURCE_DIR "/data/field_rectilinear.vtr");
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  vtkDataSet* before = reader.GetOutput();
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, path));
  EXPECT_EQ(reader.errorMessage().rfind(path + ": ", 0), 0u) << reader.errorMessage();
  EXPECT_EQ(reader.errorMessage().find('\n'), std::string::npos);
  EXPECT_EQ(reader.GetOutput(), before);
}

INSTANTIATE_TEST_SUITE_P(Findings, XMLFuzzFinding, ::testing::ValuesIn(findings()),
  [](const ::testing::TestParamInfo<std::string>& info)
  {
    std::string label = QDir(QString::fromStdString(info.param)).dirName().toStdString();
    for (char& c : label)
    {
      c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return label;
  });

TEST(XMLFuzzFindings, ThereAreSome)
{
  EXPECT_FALSE(findings().empty()) << "tests/data/dataset/fuzz-xml_vtk is empty or missing";
}

} // namespace

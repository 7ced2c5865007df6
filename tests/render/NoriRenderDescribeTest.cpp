// nori-render --describe: what the picture shows as JSON, checked against the files themselves.
#include "TempDir.h"
#include "ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace
{
using nori::test::TempDir;

QString sample(const char* name)
{
  return QStringLiteral(NORI_SAMPLE_DIR "/") + QString::fromUtf8(name);
}

nori::test::ToolRun render(const QStringList& args)
{
  return nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE), args);
}

QJsonObject readJson(const QString& path)
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

// Column COLUMN (0 the frequency) of the data rows of a one-line-per-frequency Touchstone file.
std::vector<double> touchstoneColumn(const QString& path, int column)
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  std::vector<double> values;
  QTextStream in(&file);
  while (!in.atEnd())
  {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('!') || line.startsWith('#'))
    {
      continue;
    }
    values.push_back(line.split(' ', Qt::SkipEmptyParts).at(column).toDouble());
  }
  return values;
}

TEST(NoriRenderDescribe, NetworkChartSeriesHoldTheFilesValues)
{
  TempDir dir;
  const QString json = dir.filePath("scene.json");
  const QString file = sample("bandpass_filter.s2p");
  const auto run =
    render({ file, "--view", "db", "-q", "-o", dir.filePath("db.png"), "--describe", json });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject root = readJson(json);
  ASSERT_EQ(root["charts"].toArray().size(), 1);
  EXPECT_TRUE(root["views"].toArray().isEmpty());
  const QJsonObject chart = root["charts"].toArray().at(0).toObject();
  const QJsonArray series = chart["series"].toArray();
  ASSERT_EQ(series.size(), 2);
  // The file is in dB: |S11| dB in column 1, |S21| dB in column 3 (S11 S21 S12 S22 order).
  const std::vector<double> frequencies = touchstoneColumn(file, 0);
  for (int k = 0; k < 2; ++k)
  {
    const QJsonObject s = series.at(k).toObject();
    const std::vector<double> db = touchstoneColumn(file, k == 0 ? 1 : 3);
    EXPECT_EQ(s["name"].toString(), k == 0 ? "|S11| dB" : "|S21| dB");
    EXPECT_EQ(s["points"].toInt(), static_cast<int>(frequencies.size()));
    EXPECT_NEAR(s["min"].toDouble(), *std::min_element(db.begin(), db.end()), 1e-6);
    EXPECT_NEAR(s["max"].toDouble(), *std::max_element(db.begin(), db.end()), 1e-6);
    EXPECT_EQ(s["color"].toArray().size(), 3);
  }
  EXPECT_NE(series.at(0).toObject()["color"], series.at(1).toObject()["color"]);
  // The frequency axis in GHz holds the band.
  const QJsonObject x = chart["x_axis"].toObject();
  EXPECT_LE(x["min"].toDouble(), frequencies.front());
  EXPECT_GE(x["max"].toDouble(), frequencies.back());
  EXPECT_FALSE(x["log"].toBool());
}

TEST(NoriRenderDescribe, SmithChartNamesItsGrids)
{
  TempDir dir;
  const QString json = dir.filePath("smith.json");
  const auto run = render(
    { sample("bandpass_filter.s2p"), "-q", "-o", dir.filePath("s.png"), "--describe", json });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject root = readJson(json);
  ASSERT_EQ(root["smith"].toArray().size(), 1);
  EXPECT_EQ(root["smith"].toArray().at(0).toObject()["grids"].toArray(),
    (QJsonArray{ "frame", "impedance" }));
  EXPECT_TRUE(root["charts"].toArray().isEmpty());
}

// A hand-written flat image (all of it drawn, so the bar spans the whole array) with one point
// array of known range.
TEST(NoriRenderDescribe, DatasetViewNamesTheArrayItsRangeAndWhereTheModelIs)
{
  TempDir dir;
  QByteArray text = "# vtk DataFile Version 3.0\nramp\nASCII\nDATASET STRUCTURED_POINTS\n"
                    "DIMENSIONS 4 3 1\nORIGIN 0 0 0\nSPACING 1 1 1\nPOINT_DATA 12\n"
                    "SCALARS T double 1\nLOOKUP_TABLE default\n";
  for (int k = 0; k < 12; ++k)
  {
    text += QByteArray::number(2.0 + 5.0 * k / 11.0, 'g', 17) + "\n";
  }
  const std::string file = dir.writeStd("ramp.vtk", text);
  const QString json = dir.filePath("field.json");
  const auto run = render({ QString::fromStdString(file), "-q", "--size", "640x480", "-o",
    dir.filePath("f.png"), "--describe", json });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonArray views = readJson(json)["views"].toArray();
  ASSERT_EQ(views.size(), 1);
  const QJsonObject view = views.at(0).toObject();
  EXPECT_EQ(view["kind"].toString(), "dataset");
  EXPECT_EQ(view["array"].toString(), "T");
  EXPECT_TRUE(view["component"].isNull());
  const QJsonArray range = view["range"].toArray();
  ASSERT_EQ(range.size(), 2);
  EXPECT_NEAR(range.at(0).toDouble(), 2.0, 1e-12);
  EXPECT_NEAR(range.at(1).toDouble(), 7.0, 1e-12);
  // The bar, drawn by its widget: five labels evenly over 2 ... 7.
  ASSERT_TRUE(view["scalar_bar"].isObject());
  EXPECT_EQ(view["scalar_bar"].toObject()["title"].toString(), "T");
  EXPECT_EQ(view["scalar_bar"].toObject()["labels"].toArray(),
    (QJsonArray{ "2", "3.25", "4.5", "5.75", "7" }));
  const QJsonArray box = view["screen_box"].toArray();
  ASSERT_EQ(box.size(), 4);
  // The model is in the picture.
  EXPECT_GE(box.at(0).toDouble(), 0.0);
  EXPECT_GE(box.at(1).toDouble(), 0.0);
  EXPECT_LE(box.at(2).toDouble(), 640.0);
  EXPECT_LE(box.at(3).toDouble(), 480.0);
  EXPECT_LT(box.at(0).toDouble(), box.at(2).toDouble());
  EXPECT_LT(box.at(1).toDouble(), box.at(3).toDouble());
}

// The 3D pattern surface is framed as every model is: inside the picture with its margin, and
// as large as the region beside its bar allows, so it reaches the margin on the left (the bar is
// on the right) or at the top and the bottom; in pictures of either shape.
TEST(NoriRenderDescribe, PatternSurfaceFillsThePictureWithinItsMargin)
{
  TempDir dir;
  for (const auto& [file, width, height] : { std::make_tuple("pattern_patch.csv", 800, 600),
         std::make_tuple("pattern_patch.csv", 500, 800),
         std::make_tuple("solvers/yagi.out", 800, 600) })
  {
    const QString json = dir.filePath("pattern.json");
    const auto run = render({ sample(file), "-q", "--size", QString("%1x%2").arg(width).arg(height),
      "-o", dir.filePath("p.png"), "--describe", json });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonArray views = readJson(json)["views"].toArray();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.at(0).toObject()["kind"].toString(), "pattern");
    const QJsonArray box = views.at(0).toObject()["screen_box"].toArray();
    ASSERT_EQ(box.size(), 4);
    // 5 % of the viewport stays free; a pixel of rounding either way.
    EXPECT_GE(box.at(0).toDouble(), 0.05 * width - 1) << file << " " << width << "x" << height;
    EXPECT_GE(box.at(1).toDouble(), 0.05 * height - 1) << file << " " << width << "x" << height;
    EXPECT_LE(box.at(2).toDouble(), 0.95 * width + 1) << file << " " << width << "x" << height;
    EXPECT_LE(box.at(3).toDouble(), 0.95 * height + 1) << file << " " << width << "x" << height;
    const bool left = box.at(0).toDouble() <= 0.05 * width + 2;
    const bool topAndBottom =
      box.at(1).toDouble() <= 0.05 * height + 2 && box.at(3).toDouble() >= 0.95 * height - 2;
    EXPECT_TRUE(left || topAndBottom)
      << file << " " << width << "x" << height << ": box " << box.at(0).toDouble() << ", "
      << box.at(1).toDouble() << ", " << box.at(2).toDouble() << ", " << box.at(3).toDouble();
  }
}

TEST(NoriRenderDescribe, AnUnwritableDescriptionFailsBeforeTheRender)
{
  TempDir dir;
  const QString png = dir.filePath("never.png");
  const auto run = render({ sample("bandpass_filter.s2p"), "-q", "-o", png, "--describe",
    dir.filePath("missing/scene.json") });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.err.rfind("nori-render: error: cannot write ", 0), 0u) << run.err;
  EXPECT_FALSE(QFile::exists(png));
}

} // namespace

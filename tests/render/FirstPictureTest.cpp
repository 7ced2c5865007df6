// The first picture nori-render draws of a dataset nobody has chosen options for: small datasets
// of each kind written by VTK's own writers, each checked on the PNG's pixels for being visible,
// inside the frame with its margin, beside the bar, and coloured by the array a person would pick.
#include "FirstPictureDatasets.h"
#include "RenderHelpers.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <vtkAppendFilter.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLRectilinearGridWriter.h>
#include <vtkXMLStructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using nori::test::readPng;
using nori::test::TempDir;
using namespace nori::test::firstpicture;

// The colour of lines and points drawn without an array (nori::DefaultDisplay::LineColour).
constexpr int lineColour[3] = { 26, 51, 140 };

// What the pixels of a picture on white say.
struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<std::array<int, 3>> pixels; // row 0 at the bottom

  explicit Picture(vtkImageData* png)
  {
    int dims[3];
    png->GetDimensions(dims);
    this->width = dims[0];
    this->height = dims[1];
    const int nc = png->GetNumberOfScalarComponents();
    const auto* data = static_cast<const unsigned char*>(png->GetScalarPointer());
    for (long long i = 0; i < static_cast<long long>(dims[0]) * dims[1]; ++i)
    {
      this->pixels.push_back({ data[i * nc], data[i * nc + 1], data[i * nc + 2] });
    }
  }
  const std::array<int, 3>& at(int x, int y) const
  {
    return this->pixels[static_cast<size_t>(y) * this->width + x];
  }
  bool inked(int x, int y) const
  {
    const auto& p = this->at(x, y);
    return p[0] < 250 || p[1] < 250 || p[2] < 250;
  }
  // The first column right of the widest run of white columns between inked ones: where a bar on
  // the right begins, or where the model begins right of a bar on the left (a bar's title, labels
  // and strip stand close together).
  int barStart() const
  {
    const auto runs = this->columnRuns();
    int start = this->width;
    int widest = 0;
    for (size_t k = 1; k < runs.size(); ++k)
    {
      if (runs[k].first - runs[k - 1].second > widest)
      {
        widest = runs[k].first - runs[k - 1].second;
        start = runs[k].first;
      }
    }
    return start;
  }
  // Non-white pixels within FRACTION of the width (height) of the left and right (bottom and top)
  // edges.
  long long inkedInBorder(double fraction) const
  {
    const int bx = static_cast<int>(fraction * this->width);
    const int by = static_cast<int>(fraction * this->height);
    long long border = 0;
    for (int y = 0; y < this->height; ++y)
    {
      for (int x = 0; x < this->width; ++x)
      {
        const bool edge = x < bx || x >= this->width - bx || y < by || y >= this->height - by;
        border += edge && this->inked(x, y);
      }
    }
    return border;
  }
  // Runs of columns holding any non-white pixel, left to right, as [first, last + 1).
  std::vector<std::pair<int, int>> columnRuns() const
  {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < this->width; ++x)
    {
      bool any = false;
      for (int y = 0; y < this->height && !any; ++y)
      {
        any = this->inked(x, y);
      }
      if (any && (runs.empty() || runs.back().second != x))
      {
        runs.emplace_back(x, x + 1);
      }
      else if (any)
      {
        runs.back().second = x + 1;
      }
    }
    return runs;
  }
  // The non-white pixels in columns [X0, X1) with their box.
  struct Ink
  {
    long long count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    double sumX = 0, sumY = 0;
    double meanX() const { return this->count ? this->sumX / this->count : 0; }
    double meanY() const { return this->count ? this->sumY / this->count : 0; }
  };
  Ink ink(int x0, int x1, const std::function<bool(const std::array<int, 3>&)>& wanted) const
  {
    Ink found;
    for (int y = 0; y < this->height; ++y)
    {
      for (int x = x0; x < x1; ++x)
      {
        if (this->inked(x, y) && wanted(this->at(x, y)))
        {
          ++found.count;
          found.sumX += x;
          found.sumY += y;
          found.x0 = std::min(found.x0, x);
          found.y0 = std::min(found.y0, y);
          found.x1 = std::max(found.x1, x + 1);
          found.y1 = std::max(found.y1, y + 1);
        }
      }
    }
    return found;
  }
};

bool anyInk(const std::array<int, 3>&)
{
  return true;
}
// The halves of the default rainbow lookup table, shaded or not: warm (orange to red) for the
// high values, blue for the low.
bool reddish(const std::array<int, 3>& p)
{
  return p[0] > p[2] + 60 && p[0] > p[1] + 20;
}
bool bluish(const std::array<int, 3>& p)
{
  return p[2] > p[0] + 60 && p[2] > p[1] + 20;
}
bool lineColoured(const std::array<int, 3>& p)
{
  return std::abs(p[0] - lineColour[0]) < 40 && std::abs(p[1] - lineColour[1]) < 40 &&
         std::abs(p[2] - lineColour[2]) < 40;
}

// Where the high values of the expected array lie on the screen.
enum Gradient
{
  NoGradient, // geometry: no colour map at all
  HighBelow,  // the array falls with height on the screen
  HighLeft    // the array falls to the right
};

struct PictureCase
{
  const char* name;
  const char* file;
  std::function<bool(const QString&)> writeFile;
  int width;
  int height;
  const char* said; // the line nori-render reports for what it draws
  Gradient gradient;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
  *os << c.name;
}

class FirstPicture : public ::testing::TestWithParam<PictureCase>
{
protected:
  TempDir Dir;
};

TEST_P(FirstPicture, ShowsTheModelInsideItsMarginBesideTheBarColouredByTheArrayAPersonPicks)
{
  const PictureCase& c = GetParam();
  const QString input = this->Dir.filePath(c.file);
  ASSERT_TRUE(c.writeFile(input));
  const QString output = this->Dir.filePath("out.png");
  const nori::test::ToolRun run = nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE),
    { input, "-o", output, "--size", QString("%1x%2").arg(c.width).arg(c.height) });
  ASSERT_FALSE(run.crashed) << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(std::string("nori-render: ") + c.said + "\n"), std::string::npos)
    << run.out;

  const vtkSmartPointer<vtkImageData> png = readPng(output);
  ASSERT_TRUE(png);
  const Picture picture(png);
  ASSERT_EQ(picture.width, c.width);
  ASSERT_EQ(picture.height, c.height);
  QFile::copy(output, QStringLiteral(NORI_TEST_OUTPUT_DIR "/first_picture_") + c.name + ".png");

  // Inside the frame with its margin (5 % of each side; 4 % checked, for the rasterisation):
  // nothing at all is drawn in the border.
  EXPECT_EQ(picture.inkedInBorder(0.04), 0) << "pixels drawn within the margin";

  // Beside the bar: a coloured picture has its bar right of white columns, in a narrow strip
  // (title, labels and strip), the model left of them.
  int modelEnd = c.width;
  if (c.gradient != NoGradient)
  {
    modelEnd = picture.barStart();
    ASSERT_LT(modelEnd, c.width) << "the model and the bar share columns";
    const Picture::Ink bar = picture.ink(modelEnd, c.width, anyInk);
    EXPECT_LT(bar.x1 - bar.x0, c.width / 4) << "more than the bar right of the gap";
    EXPECT_GT(bar.y1 - bar.y0, c.height / 2) << "no bar right of the gap";
  }
  const Picture::Ink model = picture.ink(0, modelEnd, anyInk);
  // Visible: at least a 5 x 5 point, and a surface well more than that.
  EXPECT_GE(model.count, 20);

  if (c.gradient != NoGradient)
  {
    const Picture::Ink high = picture.ink(0, modelEnd, reddish);
    const Picture::Ink low = picture.ink(0, modelEnd, bluish);
    ASSERT_GT(high.count, 10) << "no high values drawn";
    ASSERT_GT(low.count, 10) << "no low values drawn";
    // Well apart: a tenth of the model's extent at least.
    if (c.gradient == HighBelow)
    {
      EXPECT_LT(high.meanY() + 0.1 * (model.y1 - model.y0), low.meanY())
        << "the high values are not below the low";
    }
    else
    {
      EXPECT_LT(high.meanX() + 0.1 * (model.x1 - model.x0), low.meanX())
        << "the high values are not left of the low";
    }
  }
  else
  {
    EXPECT_EQ(picture.ink(0, c.width, reddish).count, 0) << "a colour map where none belongs";
  }
}

INSTANTIATE_TEST_SUITE_P(Datasets, FirstPicture,
  ::testing::Values(PictureCase{ "normals_and_field", "sphere.vtp", sphereWithNormals, 800, 600,
                      "coloured by THICKNESS (point data)", HighBelow },
    PictureCase{ "normals_and_field_tall", "sphere.vtp", sphereWithNormals, 300, 900,
      "coloured by THICKNESS (point data)", HighBelow },
    PictureCase{ "ids_and_cell_field", "hexahedra.vtu", hexahedraWithIds, 800, 600,
      "coloured by THICKNESS (cell data)", HighBelow },
    PictureCase{ "vector_before_constant", "curved.vtk", legacyStructuredVectors, 640, 480,
      "coloured by |E| (point data)", HighBelow },
    PictureCase{ "constant_and_varying", "rectilinear.vtr", rectilinearConstant, 900, 400,
      "coloured by P (point data)", HighBelow },
    PictureCase{
      "image_3d_slice", "volume.vti", image3d, 800, 600, "coloured by T (point data)", HighBelow },
    PictureCase{ "image_1d_line", "signal.vti", image1d, 800, 600,
      "coloured by signal (point data)", HighLeft },
    PictureCase{
      "flat_grid", "flat.vts", flatGrid, 800, 600, "coloured by |E| (point data)", HighBelow },
    PictureCase{
      "strings_only", "political.vtp", stringsOnly, 600, 600, "the geometry", NoGradient },
    PictureCase{ "lines_only", "lines.vtp", linesOnly, 800, 600, "the geometry", NoGradient },
    PictureCase{ "one_vertex", "vertex.vtp", oneVertex, 400, 300, "the geometry", NoGradient }));

class FirstPictureShapes : public ::testing::Test
{
protected:
  Picture render(
    const QString& input, const QString& size = "800x600", const QStringList& options = {})
  {
    const QString output = this->Dir.filePath("out.png");
    const nori::test::ToolRun run = nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE),
      QStringList{ input, "-o", output, "--size", size } + options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const vtkSmartPointer<vtkImageData> png = readPng(output);
    if (!png)
    {
      ADD_FAILURE() << "no picture written: " << run.err;
      auto empty = vtkSmartPointer<vtkImageData>::New();
      empty->SetDimensions(1, 1, 1);
      empty->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
      return Picture(empty);
    }
    return Picture(png);
  }
  TempDir Dir;
};

TEST_F(FirstPictureShapes, LinesAreTwoPixelsWideInADarkColour)
{
  const QString input = this->Dir.filePath("lines.vtp");
  ASSERT_TRUE(linesOnly(input));
  const Picture picture = this->render(input);
  const Picture::Ink line = picture.ink(0, picture.width, lineColoured);
  ASSERT_GT(line.count, 100);
  // Seen along y (the dataset is flat across it), the x line runs across the picture: at least
  // two rows hold it over most of the model's width.
  int fullRows = 0;
  for (int y = line.y0; y < line.y1; ++y)
  {
    int inRow = 0;
    for (int x = line.x0; x < line.x1; ++x)
    {
      inRow += lineColoured(picture.at(x, y)) && picture.inked(x, y);
    }
    fullRows += inRow > (line.x1 - line.x0) * 8 / 10;
  }
  EXPECT_GE(fullRows, 2);
  // And the z line stands upright, half as long: seen face on, not foreshortened.
  const double ratio = static_cast<double>(line.y1 - line.y0) / (line.x1 - line.x0);
  EXPECT_NEAR(ratio, 0.5, 0.05);
}

TEST_F(FirstPictureShapes, AOneVertexFileShowsAPointOfFivePixels)
{
  const QString input = this->Dir.filePath("vertex.vtp");
  ASSERT_TRUE(oneVertex(input));
  const Picture picture = this->render(input, "400x300");
  const Picture::Ink point = picture.ink(0, picture.width, lineColoured);
  EXPECT_GE(point.x1 - point.x0, 5);
  EXPECT_GE(point.y1 - point.y0, 5);
  // In the middle of the picture.
  EXPECT_NEAR((point.x0 + point.x1) / 2.0, 200, 3);
  EXPECT_NEAR((point.y0 + point.y1) / 2.0, 150, 3);
}

TEST_F(FirstPictureShapes, AFlatGridIsSeenFaceOn)
{
  const QString input = this->Dir.filePath("flat.vts");
  ASSERT_TRUE(flatGrid(input));
  const Picture picture = this->render(input);
  const int modelEnd = picture.barStart();
  ASSERT_LT(modelEnd, picture.width);
  const Picture::Ink model = picture.ink(0, modelEnd, anyInk);
  // The grid is 2 by 1: face on, its picture is too (under perspective within a few percent).
  EXPECT_NEAR(static_cast<double>(model.x1 - model.x0) / (model.y1 - model.y0), 2.0, 0.1);
}

TEST_F(FirstPictureShapes, AThreeDimensionalImageShowsItsOutlineAroundTheSlice)
{
  const QString input = this->Dir.filePath("volume.vti");
  ASSERT_TRUE(image3d(input));
  const Picture picture = this->render(input);
  const int modelEnd = picture.barStart();
  ASSERT_LT(modelEnd, picture.width);
  const auto grey = [](const std::array<int, 3>& p)
  { return std::abs(p[0] - 51) < 25 && std::abs(p[1] - 51) < 25 && std::abs(p[2] - 51) < 25; };
  const Picture::Ink outline = picture.ink(0, modelEnd, grey);
  const Picture::Ink coloured =
    picture.ink(0, modelEnd, [](const std::array<int, 3>& p) { return reddish(p) || bluish(p); });
  ASSERT_GT(outline.count, 200);
  ASSERT_GT(coloured.count, 200);
  // The outline is the whole image's box: it reaches beyond the slice on every side it can.
  EXPECT_LE(outline.x0, coloured.x0);
  EXPECT_GE(outline.x1, coloured.x1);
  EXPECT_LE(outline.y0, coloured.y0);
  EXPECT_GE(outline.y1, coloured.y1);
}

TEST_F(FirstPictureShapes, ACutKeepsTheOutlineInsideTheMarginRightOfItsBar)
{
  const QString input = this->Dir.filePath("hexahedra.vtu");
  ASSERT_TRUE(hexahedraWithIds(input));
  for (const char* normal : { "0,0,1", "1,0,0", "1,1,1" })
  {
    const Picture picture = this->render(input, "700x500", { "--view", "cut", "--normal", normal });
    // The cutter's bar stands at the left edge (its own place): a narrow strip left of the
    // widest white gap, the outline and the cut right of it, inside the margin (4 % checked).
    const int gapEnd = picture.barStart();
    ASSERT_LT(gapEnd, picture.width) << normal;
    const Picture::Ink bar = picture.ink(0, gapEnd, anyInk);
    const Picture::Ink model = picture.ink(gapEnd, picture.width, anyInk);
    EXPECT_LT(bar.x1 - bar.x0, picture.width / 4) << normal;
    EXPECT_GT(model.x1 - model.x0, picture.width / 2) << normal;
    EXPECT_LE(model.x1, 0.96 * picture.width) << normal;
    EXPECT_GE(model.y0, 0.04 * picture.height) << normal;
    EXPECT_LE(model.y1, 0.96 * picture.height) << normal;
  }
}

struct RefusalCase
{
  const char* name;
  const char* file;
  std::function<bool(const QString&)> writeFile;
  QStringList options;
  // The message for the input and output paths.
  std::function<std::string(const std::string& path, const std::string& output)> message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
  *os << c.name;
}

class FirstPictureRefusals : public ::testing::TestWithParam<RefusalCase>
{
protected:
  TempDir Dir;
};

TEST_P(FirstPictureRefusals, SayWhyInOneLine)
{
  const RefusalCase& c = GetParam();
  const QString input = this->Dir.filePath(c.file);
  ASSERT_TRUE(c.writeFile(input));
  const QString output = this->Dir.filePath("out.png");
  QStringList args = { input, "-o", output };
  args << c.options;
  const nori::test::ToolRun run = nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE), args);
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
    run.err, "nori-render: error: " + c.message(input.toStdString(), output.toStdString()) + "\n");
  EXPECT_FALSE(QFile::exists(output));
}

INSTANTIATE_TEST_SUITE_P(Datasets, FirstPictureRefusals,
  ::testing::Values(RefusalCase{ "zero_area_cells", "degenerate.vtk", zeroAreaQuads, {},
                      [](const std::string& path, const std::string&)
                      { return path + ": all 96 cells have zero area; nothing to draw"; } },
    RefusalCase{ "cells_without_cell_arrays", "sphere.vtp", sphereWithNormals, { "--cells" },
      [](const std::string& path, const std::string&)
      {
        return "--cells: " + path +
               " has no numeric cell arrays; cell arrays: none; point arrays: Normals, THICKNESS";
      } },
    RefusalCase{ "cells_with_only_strings", "political.vtp", stringsOnly, { "--cells" },
      [](const std::string& path, const std::string&)
      {
        return "--cells: " + path +
               " has no numeric cell arrays; cell arrays: NAME; point arrays: none";
      } },
    // Points without cells draw nothing, though the array's bar would: no blank picture.
    RefusalCase{ "points_without_cells", "points.vtp", pointsWithoutCells, {},
      [](const std::string&, const std::string& output)
      { return "refusing to write a blank image to " + output; } }));

} // namespace

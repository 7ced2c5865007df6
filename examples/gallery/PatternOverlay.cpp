/*
 * Prepares pattern tables for log views and makes the marker actors drawn over a pattern. The
 * table functions treat column 0 as the angle or write columns in their given order, and leave
 * their input unchanged. Both marker functions share one colour and switch lighting off, so that
 * the markers show it flat.
 */
#include "PatternOverlay.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace nori::gallery
{

const double markerColour[3] = { 1.0, 0.0, 1.0 };

bool clampBelowPeak(vtkTable* in, double rangeDb, vtkTable* out)
{
  // Starting at 0 means a table of zeros and negative values leaves the peak at 0 and is refused
  // below, before a floor is computed or a column added.
  double peak = 0;
  for (vtkIdType c = 1; c < in->GetNumberOfColumns(); ++c)
  {
    for (vtkIdType r = 0; r < in->GetNumberOfRows(); ++r)
    {
      peak = std::max(peak, in->GetValue(r, c).ToDouble());
    }
  }
  if (!(peak > 0))
  {
    return false;
  }
  // The values are power ratios, hence the division by 10: a peak of 2 with a range of 30 dB gives
  // a floor of 0.002.
  const double floor = peak * std::pow(10.0, -rangeDb / 10.0);
  for (vtkIdType c = 0; c < in->GetNumberOfColumns(); ++c)
  {
    // New columns keep the input untouched. They are appended to the output table, which should
    // therefore arrive without columns.
    vtkNew<vtkDoubleArray> column;
    column->SetName(in->GetColumnName(c));
    column->SetNumberOfValues(in->GetNumberOfRows());
    for (vtkIdType r = 0; r < in->GetNumberOfRows(); ++r)
    {
      const double v = in->GetValue(r, c).ToDouble();
      column->SetValue(r, c == 0 ? v : std::max(v, floor));
    }
    out->AddColumn(column);
  }
  return true;
}

bool writePatternTable(vtkTable* table, const std::string& path)
{
  std::ofstream file(path);
  for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    file << (c ? "," : "") << table->GetColumnName(c);
  }
  file << "\n";
  char text[32];
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
    {
      // 17 significant digits let a double read back exactly. The longest such text has 24
      // characters, which fits the buffer with its terminator.
      std::snprintf(text, sizeof text, "%.17g", table->GetValue(r, c).ToDouble());
      file << (c ? "," : "") << text;
    }
    file << "\n";
  }
  return static_cast<bool>(file);
}

vtkSmartPointer<vtkActor> markerPoints(const std::vector<std::array<double, 2>>& points)
{
  vtkNew<vtkPoints> drawn;
  vtkNew<vtkCellArray> vertices;
  for (const auto& p : points)
  {
    // Each point gets a vertex cell of its own, since poly data with points but no cells draws
    // nothing.
    vertices->InsertNextCell(1);
    vertices->InsertCellPoint(drawn->InsertNextPoint(p[0], p[1], 0.002));
  }
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(drawn);
  polyData->SetVerts(vertices);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(markerColour[0], markerColour[1], markerColour[2]);
  actor->GetProperty()->SetPointSize(12);
  actor->GetProperty()->SetLighting(false);
  return actor;
}

vtkSmartPointer<vtkActor> markerSphere(const double centre[3], double size)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(centre[0], centre[1], centre[2]);
  sphere->SetRadius(size);
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(24);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(markerColour[0], markerColour[1], markerColour[2]);
  actor->GetProperty()->SetLighting(false);
  return actor;
}

} // namespace nori::gallery

#pragma once

#include "noriExport.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class vtkActor;
class vtkPoints;
class vtkTable;
class vtkVariantArray;

namespace nori
{

class DelimitedTextReader;

// Reads a Smith chart data file (comma-separated, a header line, at least three columns; column 1
// is x and column 2 is y in the chart plane) and turns it into two actors for the renderer that
// shows the grid: a tomato marker at every point, and a blue spline through the points in file
// order. Host sequence: setInputFilePath, update, then add getDataPointsActor() and
// getDataCurveActor() to the renderer.
class NORI_EXPORT SmithChartDataProvider
{
public:
  SmithChartDataProvider();
  //@{
  // A copy drives the same points, actors and reader as its source. Each copy holds its own
  // reference to them, so copies may be destroyed in any order.
  SmithChartDataProvider(const SmithChartDataProvider& other);
  SmithChartDataProvider& operator=(const SmithChartDataProvider& other);
  //@}
  ~SmithChartDataProvider();

  // The file that update reads.
  void setInputFilePath(const QString& path);

  // Reads the file and rebuilds both actors; true on success. The points are appended to those of
  // earlier updates, so a second update of one file doubles them. A row whose x or y is not a
  // number fails the update and leaves the points as they were.
  bool update();

  // Need a table: valid after an update that got past reading (empty / null before).
  std::vector<std::string> getColumnNames();
  // The row array belongs to the table and is reused by the next call; null when out of range.
  vtkVariantArray* getRowById(int id);

  //@{
  // The points read so far, the marker actor and the spline actor.
  // Owned by this object; not passed to the caller.
  vtkPoints* getAllPointsOfXY();
  vtkActor* getDataPointsActor();
  vtkActor* getDataCurveActor();
  //@}

private:
  void releaseOwned();

  QString inputFilePath;
  vtkTable* dataTable;
  vtkPoints* allPointsOfXY;
  vtkActor* dataCurveActor;
  vtkActor* dataPointsActor;
  DelimitedTextReader* textReader;
  // The reader is a QObject without reference counting; copies share it through this owner and
  // the last one destroys it.
  std::shared_ptr<DelimitedTextReader> textReaderOwner;
};

} // namespace nori

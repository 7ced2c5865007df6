#pragma once

#include "noriExport.h"

#include <QList>

#include <string>
#include <vector>

class vtkPoints;
class vtkTable;

namespace nori
{

// Cuts a far-field pattern table (column 0 theta in degrees, one column per phi named name=phi)
// into polar point sets: along one phi column for all theta, or along one theta row for all phi.
// Each cut appends plot points in the XY plane, for drawing inside polar axes, and the (theta,
// phi, value) triples behind them to two point sets that the caller owns.
//
// Use: setInputTable, update; then the getters, the minimum of the wanted cuts, and one cut call
// per cut.
class NORI_EXPORT PolarCoordinateSystemDataProvider
{
public:
  PolarCoordinateSystemDataProvider() = default;
  //@{
  // Copies the lists; the table is shared (it is never owned).
  PolarCoordinateSystemDataProvider(const PolarCoordinateSystemDataProvider& other) = default;
  PolarCoordinateSystemDataProvider& operator=(
    const PolarCoordinateSystemDataProvider& other) = default;
  //@}
  ~PolarCoordinateSystemDataProvider() = default;

  // Not owned; the caller keeps it alive while the provider uses it.
  void setInputTable(vtkTable* table);

  // Appends one set of titles, then refills the theta and phi values. A table with fewer than two
  // columns gives no titles and no phi values. A phi text that is not a number throws
  // std::invalid_argument (std::out_of_range when out of range).
  void update();

  //@{
  // The titles of every update so far, one set appended per update (see TitleRule).
  std::vector<std::string> GetXTitles();
  std::vector<std::string> GetYTitles();
  //@}
  // The theta of every row (column 0), from the last update.
  std::vector<double> getThetaHeadersValues();
  // The phi of every column after the first, read from its name, from the last update.
  std::vector<double> getPhiHeadersValues();

  // Appends the cut at phi value number PHIINDEX, every value plus VALUESHIFT: (v cos theta,
  // v sin theta, 0) to PLOTPOINTS and (theta, phi, v) to ANGLEPOINTS. An index outside the phi
  // values appends nothing and writes one line.
  void getFixedPhiArrayByIndex(
    int phiIndex, double valueShift, vtkPoints* plotPoints, vtkPoints* anglePoints);
  // Appends the cut at theta row THETAINDEX: the spherical points seen from above (z dropped) to
  // PLOTPOINTS, (theta, phi, v) to ANGLEPOINTS. An index outside the rows appends nothing and
  // writes one line.
  void getFixedThetaArrayByIndex(
    int thetaIndex, double valueShift, vtkPoints* plotPoints, vtkPoints* anglePoints);

  //@{
  // Smallest value of the listed cuts; 1e299 for an empty list.
  double getMinimumValueOfFixedPhiArrays(const QList<int>& phiIndexes);
  double getMinimumValueOfFixedThetaArrays(const QList<int>& thetaIndexes);
  //@}

private:
  void GenerateXYTitle();
  void generateThetaHeadersValues();
  void generatePhiHeadersValues();

  vtkTable* inputTable = nullptr;
  std::vector<double> thetaHeadersValues;
  std::vector<double> phiHeadersValues;
  std::vector<std::string> xTitles;
  std::vector<std::string> yTitles;
};

} // namespace nori

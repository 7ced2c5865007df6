#pragma once

#include "noriExport.h"

#include <QString>

#include <vector>

class vtkActor;
class vtkDataSetMapper;
class vtkDelimitedTextReader;
class vtkLookupTable;
class vtkRenderWindowInteractor;
class vtkScalarBarActor;
class vtkScalarBarWidget;
class vtkStructuredGrid;
class vtkTable;

namespace nori
{

// Builds a coloured 3D surface from a far-field pattern file (comma-separated, header line;
// column 0 theta in degrees, one column per phi named name=phi, for example Phi=5): every sample
// becomes a point at its value as distance from the origin in the direction of its theta and phi,
// coloured through a blue-to-red lookup table that a scalar bar titled "Gain" explains. The log
// view shows every value as its level above the smallest one, logFactory * log10 (dB by default).
//
// Use: setInputFileName, readerDelimitedTextFromLocal (or setInputTable), setLogTheData /
// SetLogFactory (optional), setInteractor, update; then add getGainGraphActor() to a renderer. All
// VTK objects are made once, by the constructor, and reused by every update.
class NORI_EXPORT GainGraphGenerator3D
{
public:
  GainGraphGenerator3D();
  //@{
  // A copy drives the same VTK objects as its source; each copy holds its own reference to them,
  // so copies may be destroyed in any order.
  GainGraphGenerator3D(const GainGraphGenerator3D& other);
  GainGraphGenerator3D& operator=(const GainGraphGenerator3D& other);
  //@}
  ~GainGraphGenerator3D();

  //@{
  // The pattern file that readerDelimitedTextFromLocal reads.
  void setInputFileName(const QString& fileName);
  QString getInputFileName();
  //@}

  // Reads the file; false, silently, when it is not an existing regular file.
  bool readerDelimitedTextFromLocal();

  // Takes TABLE, laid out as the file is (column 0 theta, then name=phi columns), in place of a
  // file read: update then draws a copy of it, so a host that clamps or normalises a pattern in
  // memory needs no file. False, with the earlier input kept, when TABLE is null.
  bool setInputTable(vtkTable* table);

  // Takes effect at the next update. Default off.
  void setLogTheData(bool logTheData);
  //@{
  // Factor of the log view; takes effect at the next update. Default 10.
  void SetLogFactory(double factor);
  double GetLogFactory();
  //@}
  // True once a log view has met a smallest value within 1e-8 of zero; never cleared.
  bool IsDataContainsZero();

  // The interactor of the scalar bar widget; needed before update switches the widget on.
  void setInteractor(vtkRenderWindowInteractor* interactor);

  // Rebuilds the surface from the last table read. False before a successful read, or with one
  // line on standard output when the header cannot be read, a phi text that is not a number (or
  // is out of the range of a double) included; the surface then keeps what it showed.
  bool update();

  //@{
  // The surface, its scalar bar and its lookup table.
  // Owned by the generator.
  vtkActor* getGainGraphActor();
  vtkScalarBarActor* getScalarBarActor();
  vtkLookupTable* getLookupTable();
  //@}

private:
  bool ExtractPhiNum(vtkTable* table, std::vector<double>& phis);
  bool transformRCSTableToFourColumnsRectangularTable(
    vtkTable* in, vtkTable* out, double colorShift);
  void transformTableToStructuredGrid(vtkTable* table, vtkStructuredGrid* grid);
  bool logTheTable(vtkTable* in, vtkTable* out, double& colorShift);
  void initDefaultLookupTable();
  void initScalarBarPipeLine();
  void initMapperPipeLine();
  void registerObjects();
  void releaseObjects();

  QString inputFileName;
  int thetaCount;
  int phiCount;
  vtkTable* inputTable;
  vtkTable* rectangularTable;
  vtkTable* logRectangularTable;
  bool logTheData;
  bool dataContainsZero;
  vtkScalarBarActor* scalarBarActor;
  vtkScalarBarWidget* scalarBarWidget;
  vtkActor* gainGraphActor;
  vtkDataSetMapper* dataSetMapper;
  vtkLookupTable* lookupTable;
  vtkDelimitedTextReader* textReader;
  bool readSucceeded;
  vtkStructuredGrid* structuredGrid;
  vtkTable* logTable;
  double logFactory;
};

} // namespace nori

#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <string>

class vtkDataArray;
class vtkDataSet;
class vtkMultiProcessController;
class vtkPolyData;
class vtkUnstructuredGrid;

namespace nori
{

/**
 * Reduces each process's share of a dataset (DistributedDatasetReader) to what a field display
 * draws, and brings those small results to process 0, which draws them with the same classes a
 * single process uses (FieldGraphGenerator, WidgetCutter). The global figures the display needs
 * (bounds, counts, colour ranges) are reduced over all processes, so process 0 colours and frames
 * exactly as a single process holding the whole dataset would. Transport is VTK's own
 * (vtkMultiProcessController Gather and AllReduce).
 *
 * Every function is collective: every process of CONTROLLER calls it, in the same order. A null
 * controller, or one of a single process, is a process alone: the results are the local ones.
 */
class NORI_EXPORT DistributedFieldDisplay
{
public:
  /// The bounds of all shares (x0, x1, y0, y1, z0, z1); uninitialised (1, -1, ...) when every
  /// share is empty.
  static void GlobalBounds(
    vtkMultiProcessController* controller, vtkDataSet* share, double bounds[6]);

  /// The sum of COUNT over all processes.
  static vtkIdType GlobalSum(vtkMultiProcessController* controller, vtkIdType count);

  /// The range over all shares of what a display colours by for ARRAY: its values for one
  /// component, component COMPONENT of several, or the magnitude when COMPONENT is negative.
  /// ARRAY may be null on a process whose share lacks it. False (on every process) when no
  /// process has a value.
  static bool GlobalRange(
    vtkMultiProcessController* controller, vtkDataArray* array, int component, double range[2]);

  /// The outer surface of each share (vtkNoriSurfaceFilter, as the field display draws it),
  /// appended on process 0 in process order; null on the other processes. Faces between two
  /// shares are in it twice, hidden inside an opaque surface.
  static vtkSmartPointer<vtkPolyData> GatherSurface(
    vtkMultiProcessController* controller, vtkDataSet* share);

  /// The cells of each share that the plane through ORIGIN with NORMAL touches, appended on
  /// process 0 as one unstructured grid (null on the others), with two more points, used by no
  /// cell, at the corners of BOUNDS: cutting it gives the cut of the whole dataset, and its
  /// bounds and outline are the whole dataset's.
  static vtkSmartPointer<vtkUnstructuredGrid> GatherCutCells(vtkMultiProcessController* controller,
    vtkDataSet* share, const double origin[3], const double normal[3], const double bounds[6]);

  /// The cut of SHARE by the plane through ORIGIN with NORMAL (vtkCutter, as WidgetCutter cuts).
  static vtkSmartPointer<vtkPolyData> Cut(
    vtkDataSet* share, const double origin[3], const double normal[3]);

  /// Writes each process's PIECE as one piece of the partitioned XML poly data file PATH
  /// (.pvtp; pieces PATH's base name _N.vtp beside it, zlib-compressed, appended), with
  /// vtkXMLPPolyDataWriter. False (on every process) with ERROR when a process cannot write.
  static bool WritePartitioned(vtkMultiProcessController* controller, vtkPolyData* piece,
    const std::string& path, std::string& error);
};

} // namespace nori

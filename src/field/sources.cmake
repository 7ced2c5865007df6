# The field subsystem: the subsystems it builds on, and its classes, each a header and a source
# named after it; a listed file that is missing fails the configure.
set(nori_depends common)
set(nori_classes
  FieldGraphGenerator
  ComponentExtraction
  ScalarActivation
  WidgetCutter
  vtkWidgetCall
  vtkNoriSurfaceFilter
  vtkNoriDataSetMapper
  DefaultArrayChooser
  ModelFraming
  DefaultDisplay
  DistributedFieldDisplay
  ColourMaps

  OpenEmsFieldDump)

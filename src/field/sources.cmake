# Classes of this folder; each is a header and a source named after it (src/CMakeLists.txt builds
# a class once its files exist).
set(nori_classes
  FieldGraphGenerator
  ComponentExtraction
  ScalarActivation
  WidgetCutter
  vtkWidgetCall
  vtkNoriSurfaceFilter
  vtkNoriDataSetMapper
  DistributedFieldDisplay)

# Classes of this folder; each is a header and a source named after it. A class is built once its
# files exist, so new classes only need adding here.
set(nori_classes
  ChartXYPlot
  vtkMyChartXY
  MouseInteractorStyle
  TableViewWidget)
foreach(cls IN LISTS nori_classes)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${cls}.cpp")
    list(APPEND NORI_CHART_SOURCES ${cls}.cpp)
  endif()
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${cls}.h")
    list(APPEND NORI_CHART_HEADERS ${cls}.h)
  endif()
endforeach()

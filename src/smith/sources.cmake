# The smith subsystem: the subsystems it builds on (tabular for Smith chart data tables,
# network for the reflection curves), and its classes, each a header and a source named after
# it; a listed file that is missing fails the configure.
set(nori_depends tabular network common)
set(nori_classes
  SmithChartCoordinateActor
  SmithChartDataProvider
  SmithChartGrid
  SmithChartNetworkProvider
  SmithChartReadout
  SmithChartReadoutValues
  SmithChartCircles
  SmithChartMarkers)

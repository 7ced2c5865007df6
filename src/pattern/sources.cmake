# The pattern subsystem: the subsystems it builds on (tabular reads pattern and result
# tables), and its classes, each a header and a source named after it; a listed file that is
# missing fails the configure.
set(nori_depends tabular common)
set(nori_classes
  GainGraphGenerator3D
  PolarCoordinateSystemDataProvider
  PolarCoordinateSystemActorGenerator
  CubicSpline
  PatternMetrics
  NecOutputReader
  OpenEmsFarFieldReader)

# Internal classes: built into the library, headers not installed.
set(nori_internal_classes
  PatternSurface)

# Classes of this folder; each is a header and a source named after it (src/CMakeLists.txt builds
# a class once its files exist).
set(nori_classes
  PolyDataReader
  UnstructuredGridReader
  MutiVTKFilesReader
  STLActorGenerator
  LegacyVTKFileChecker
  LegacyValueTypes
  LegacyCursor
  LegacyArrayReader
  LegacyFieldSection
  LegacyAttributeSections
  LegacyCellSections
  LegacyHeader
  LegacyGeometry
  LegacyPolyDataGeometry
  LegacyUnstructuredGridGeometry
  LegacyStructuredGridGeometry
  LegacyStructuredPointsGeometry
  LegacyRectilinearGridGeometry
  LegacyExtentScan
  STLFileChecker
  XMLVTKFileChecker
  MeshFileChecker
  DatasetPieceMerger
  DatasetFileReader
  DatasetSummary)

# Classes of this folder; each is a header and a source named after it (src/CMakeLists.txt builds
# a class once its files exist).
set(nori_classes
  PolyDataReader
  UnstructuredGridReader
  MutiVTKFilesReader
  STLActorGenerator
  LegacyVTKFileChecker
  STLFileChecker
  XMLVTKFileChecker
  MeshFileChecker
  DatasetPieceMerger
  DatasetFileReader
  DatasetSummary
  DistributedDatasetReader)
# Internal classes, paths relative to this folder: built into the library, their headers not
# installed (their folders are on the library's private include path only).
set(nori_internal_classes
  CellTypeRules
  PolyhedronFaceStream
  legacy/LegacyValueTypes
  legacy/LegacyCursor
  legacy/LegacyArrayReader
  legacy/LegacyMetaData
  legacy/LegacyFieldSection
  legacy/LegacyAttributeSections
  legacy/LegacyCellSections
  legacy/LegacyHeader
  legacy/LegacyGeometry
  legacy/LegacyPolyDataGeometry
  legacy/LegacyUnstructuredGridGeometry
  legacy/LegacyStructuredGeometry
  legacy/LegacyStructuredGridGeometry
  legacy/LegacyStructuredPointsGeometry
  legacy/LegacyRectilinearGridGeometry
  legacy/LegacyExtentScan
  legacy/LegacyCheckedRead)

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
  LegacyMetaData
  LegacyFieldSection
  LegacyAttributeSections
  LegacyCellSections
  LegacyHeader
  LegacyGeometry
  LegacyPolyDataGeometry
  LegacyUnstructuredGridGeometry
  LegacyStructuredGeometry
  LegacyStructuredGridGeometry
  LegacyStructuredPointsGeometry
  LegacyRectilinearGridGeometry
  LegacyExtentScan
  STLFileChecker
  XMLVTKFileChecker
  MeshFileChecker
  VTKMessageCatcher
  DatasetPieceMerger
  DatasetFileReader
  DatasetSummary)
# Internal classes of the XML check, in xml/; their headers are not installed.
set(nori_internal_classes
  xml/XMLDocument
  xml/XMLArrayDecoder
  xml/XMLStructureChecker)

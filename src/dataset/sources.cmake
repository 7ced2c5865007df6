# The dataset subsystem: the subsystems it builds on (pattern and network for the solvers'
# outputs, which SolverPatterns and NetworkFileReader read by the kind FileKindDetector tells),
# and its classes, each a header and a source named after it; a listed file that is missing fails
# the configure.
set(nori_depends pattern network common)
set(nori_classes
  PolyDataReader
  UnstructuredGridReader
  MutiVTKFilesReader
  STLActorGenerator
  LegacyVTKFileChecker
  STLFileChecker
  XMLVTKFileChecker
  MeshFileChecker
  VTKMessageCatcher
  DatasetPieceMerger
  FileKindDetector
  DatasetFileReader
  DatasetSummary
  CellSizeCheck
  SolverPatterns
  NetworkFileReader
  DistributedDatasetReader)
# Internal classes: built into the library, headers not installed.
set(nori_internal_classes
  CellTypeRules
  xml/XMLDocument
  xml/XMLArrayDecoder
  xml/XMLStructureChecker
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
# Internal headers shared by the readers; not installed.
set(nori_internal_headers RegularFile.h)

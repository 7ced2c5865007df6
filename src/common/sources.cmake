# The common subsystem: the subsystems it builds on, and its classes, each a header and a source
# named after it; a listed file that is missing fails the configure.
set(nori_depends)
set(nori_classes
  CommonFunction
  HeaderNumber
  MessageText
  PhiTitle
  SceneDescription
  SharedDisplay
  ProcessGroup
  Version)

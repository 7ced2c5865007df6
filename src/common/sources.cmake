# Classes of this folder; each is a header and a source named after it (src/CMakeLists.txt builds
# a class once its files exist).
set(nori_classes
  CommonFunction
  HeaderNumber
  SceneDescription
  SharedDisplay
  ProcessGroup
  Version)

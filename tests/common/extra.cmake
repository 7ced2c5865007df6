# The version test compares nori::version() with the project version, as CMake knows it.
target_compile_definitions(test_VersionTest PRIVATE
  NORI_PROJECT_VERSION="${PROJECT_VERSION}"
  NORI_PROJECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  NORI_PROJECT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  NORI_PROJECT_VERSION_PATCH=${PROJECT_VERSION_PATCH})

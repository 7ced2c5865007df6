# VTK's legacy and STL readers, compiled from Debian's VTK source (fetched by scripts/fuzz) with
# the fuzzer's coverage instrumentation, so the dataset targets see VTK's parsing edges. Linked
# into the executable, these classes take precedence over the same classes in the system
# libraries (the executable's symbols interpose those of the shared libraries); the rest of VTK
# links from the system.
set(NORI_VTK_SOURCE_DIR "" CACHE PATH "Unpacked Debian VTK 9.1 source tree (see scripts/fuzz)")

if(TARGET VTK::IOGeometry AND TARGET VTK::FiltersSources)
  add_executable(nori-fuzz-seeds "${CMAKE_CURRENT_SOURCE_DIR}/make_seeds.cxx")
  target_link_libraries(nori-fuzz-seeds PRIVATE VTK::IOLegacy VTK::IOGeometry VTK::IOPLY
    VTK::FiltersSources VTK::FiltersCore)
  set_target_properties(nori-fuzz-seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endif()
if(TARGET VTK::IOXML)
  add_executable(nori-fuzz-xml-seeds "${CMAKE_CURRENT_SOURCE_DIR}/make_xml_seeds.cxx")
  target_link_libraries(nori-fuzz-xml-seeds PRIVATE VTK::IOXML VTK::IOCore)
  set_target_properties(nori-fuzz-xml-seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endif()

if(NOT NORI_VTK_SOURCE_DIR)
  message(WARNING "NORI_VTK_SOURCE_DIR not set: the dataset fuzz targets see VTK uninstrumented")
  return()
endif()

set(nori_vtk_reader_sources
  IO/Legacy/vtkDataReader.cxx
  IO/Legacy/vtkPolyDataReader.cxx
  IO/Legacy/vtkUnstructuredGridReader.cxx
  IO/Legacy/vtkStructuredGridReader.cxx
  IO/Legacy/vtkStructuredPointsReader.cxx
  IO/Legacy/vtkRectilinearGridReader.cxx
  IO/Legacy/vtkDataObjectReader.cxx
  IO/Geometry/vtkSTLReader.cxx)
list(TRANSFORM nori_vtk_reader_sources PREPEND "${NORI_VTK_SOURCE_DIR}/")
add_library(nori_fuzz_vtk_readers OBJECT ${nori_vtk_reader_sources})
target_link_libraries(nori_fuzz_vtk_readers PRIVATE VTK::IOLegacy VTK::IOGeometry)
# The installed headers come first; the source folder only adds the private ones.
target_compile_options(nori_fuzz_vtk_readers PRIVATE -w
  "-idirafter${NORI_VTK_SOURCE_DIR}/IO/Legacy" "-idirafter${NORI_VTK_SOURCE_DIR}/IO/Geometry")

foreach(target fuzz_legacy_vtk fuzz_stl)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE nori_fuzz_vtk_readers)
  endif()
endforeach()

# VTK's serial XML readers, the XML data parser under them and the base64 and decompression
# streams they read through, for the XML target.
set(nori_vtk_xml_reader_sources
  IO/XML/vtkXMLReader.cxx
  IO/XML/vtkXMLDataReader.cxx
  IO/XML/vtkXMLUnstructuredDataReader.cxx
  IO/XML/vtkXMLUnstructuredGridReader.cxx
  IO/XML/vtkXMLPolyDataReader.cxx
  IO/XML/vtkXMLStructuredDataReader.cxx
  IO/XML/vtkXMLImageDataReader.cxx
  IO/XML/vtkXMLRectilinearGridReader.cxx
  IO/XML/vtkXMLStructuredGridReader.cxx
  IO/XMLParser/vtkXMLDataParser.cxx
  IO/XMLParser/vtkXMLParser.cxx
  IO/Core/vtkBase64InputStream.cxx
  IO/Core/vtkInputStream.cxx
  IO/Core/vtkDataCompressor.cxx
  IO/Core/vtkZLibDataCompressor.cxx
  IO/Core/vtkLZ4DataCompressor.cxx)
list(TRANSFORM nori_vtk_xml_reader_sources PREPEND "${NORI_VTK_SOURCE_DIR}/")
add_library(nori_fuzz_vtk_xml_readers OBJECT ${nori_vtk_xml_reader_sources})
target_link_libraries(nori_fuzz_vtk_xml_readers PRIVATE VTK::IOXML VTK::IOXMLParser VTK::IOCore)
target_compile_options(nori_fuzz_vtk_xml_readers PRIVATE -w
  "-idirafter${NORI_VTK_SOURCE_DIR}/IO/XML" "-idirafter${NORI_VTK_SOURCE_DIR}/IO/XMLParser"
  "-idirafter${NORI_VTK_SOURCE_DIR}/IO/Core")
if(TARGET fuzz_xml_vtk)
  target_link_libraries(fuzz_xml_vtk PRIVATE nori_fuzz_vtk_xml_readers VTK::zlib VTK::lz4 VTK::expat)
endif()

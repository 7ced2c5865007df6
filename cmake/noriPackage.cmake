# The installed package beyond the CMake files: a pkg-config file, the sample data, and the Debian
# package that CPack makes of the whole install (scripts/package). Included last, once every
# install rule exists.
include(GNUInstallDirs)

# VTK on Debian ships no .pc files: the library's VTK components are listed as -l flags, with
# VTK's include folder; Qt has its own .pc files.
set(nori_pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
file(RELATIVE_PATH NORI_PC_PREFIX_FROM_PCDIR "/prefix/${nori_pc_dir}" "/prefix")
string(REGEX REPLACE "/$" "" NORI_PC_PREFIX_FROM_PCDIR "${NORI_PC_PREFIX_FROM_PCDIR}")
get_target_property(nori_vtk_includes VTK::CommonCore INTERFACE_INCLUDE_DIRECTORIES)
list(GET nori_vtk_includes 0 NORI_PC_VTK_INCLUDE_DIR)
string(REGEX REPLACE "/$" "" NORI_PC_VTK_INCLUDE_DIR "${NORI_PC_VTK_INCLUDE_DIR}")
set(NORI_PC_VTK_LIBS "")
set(nori_pc_vtk_libdirs "")
foreach(component IN LISTS NORI_VTK_COMPONENTS)
  get_target_property(location VTK::${component} LOCATION)
  get_filename_component(name "${location}" NAME)
  get_filename_component(dir "${location}" DIRECTORY)
  string(REGEX REPLACE "^lib(.*)\\.so.*$" "\\1" name "${name}")
  string(APPEND NORI_PC_VTK_LIBS " -l${name}")
  list(APPEND nori_pc_vtk_libdirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES nori_pc_vtk_libdirs)
foreach(dir IN LISTS nori_pc_vtk_libdirs)
  if(NOT dir MATCHES "^/usr/lib")
    string(PREPEND NORI_PC_VTK_LIBS " -L${dir}")
  endif()
endforeach()
string(STRIP "${NORI_PC_VTK_LIBS}" NORI_PC_VTK_LIBS)
set(nori_pc_qt_modules)
foreach(component IN LISTS NORI_QT_COMPONENTS)
  list(APPEND nori_pc_qt_modules "Qt5${component} >= ${Qt5_VERSION}")
endforeach()
list(JOIN nori_pc_qt_modules ", " NORI_PC_QT_MODULES)
configure_file("${PROJECT_SOURCE_DIR}/cmake/noriPostProcessing.pc.in"
  "${CMAKE_BINARY_DIR}/noriPostProcessing.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/noriPostProcessing.pc" DESTINATION "${nori_pc_dir}"
  COMPONENT dev)

# The bundled sample files, for the tools and the gallery (nori-gallery --data DIR).
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/noriPostProcessing/data")

# Two Debian packages, under /usr. The runtime package (library, tools, viewer, sample data)
# depends on the VTK and Qt runtime libraries only, found by dpkg-shlibdeps, so it installs beside
# packages that conflict with Debian's VTK development packages. The development package (headers,
# CMake and pkg-config files) depends on it and on the VTK and Qt development packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noripostprocessing)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "noriPostProcessing")
set(CPACK_PACKAGE_CONTACT "noriPostProcessing maintainers <maintainers@noripostprocessing.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Post-processing of electromagnetic simulation results on VTK and Qt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME noripostprocessing)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Post-processing of electromagnetic simulation results on VTK and Qt\n\
The shared library that turns simulation results into tables, XY charts with picked points, 3D\n\
gain and RCS surfaces, polar cuts, Smith charts and field displays, the nori-* command-line\n\
tools, the viewer and the sample data.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME noripostprocessing-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "noripostprocessing (= ${PROJECT_VERSION}), libvtk9-dev, libvtk9-qt-dev, qtbase5-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "Development files of noriPostProcessing\n\
Headers, CMake package and pkg-config files for building hosts against noriPostProcessing.")
include(CPack)

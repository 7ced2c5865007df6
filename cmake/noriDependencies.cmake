# Shared by the build tree and the installed package config, so both find the same pieces.
set(NORI_VTK_COMPONENTS
    ChartsCore
    CommonColor
    CommonComputationalGeometry
    CommonCore
    CommonDataModel
    CommonExecutionModel
    CommonMath
    CommonTransforms
    FiltersCore
    FiltersGeneral
    FiltersGeometry
    FiltersModeling
    FiltersParallel
    ParallelCore
    ParallelMPI
    FiltersSources
    ImagingCore
    GUISupportQt
    IOCore
    IOGeometry
    IOImage
    IOInfovis
    IOLegacy
    IOPLY
    IOParallelXML
    IOXML
    InteractionStyle
    InteractionWidgets
    RenderingAnnotation
    RenderingContext2D
    RenderingContextOpenGL2
    RenderingCore
    RenderingFreeType
    RenderingLOD
    RenderingOpenGL2
    ViewsContext2D
    ViewsCore
    ViewsQt
    vtksys)
set(NORI_QT_COMPONENTS Core Gui Widgets)
string(REPLACE ";" " " NORI_VTK_COMPONENTS_SPACED "${NORI_VTK_COMPONENTS}")
string(REPLACE ";" " " NORI_QT_COMPONENTS_SPACED "${NORI_QT_COMPONENTS}")

if(NOT TARGET MPI::MPI_C)
  find_package(MPI QUIET COMPONENTS C)
endif()
find_package(VTK REQUIRED COMPONENTS ${NORI_VTK_COMPONENTS})
find_package(Qt5 REQUIRED COMPONENTS ${NORI_QT_COMPONENTS})
# The solver far-field and field-dump readers read HDF5 through its C++ library. Private to the
# library: its headers expose no HDF5 type.
find_package(HDF5 REQUIRED COMPONENTS C CXX)

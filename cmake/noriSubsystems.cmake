# The library's subsystems and the dependencies each declares in src/<subsystem>/sources.cmake
# (nori_depends). nori_resolve_subsystems turns the subsystems asked for into the ones built: those
# asked for and everything they depend on, each after its dependencies.
set(NORI_KNOWN_SUBSYSTEMS common tabular chart pattern smith network dataset field)

# The subsystems SUB depends on directly, from its sources.cmake.
function(nori_subsystem_depends sub out)
  set(nori_depends)
  include("${PROJECT_SOURCE_DIR}/src/${sub}/sources.cmake")
  set(${out} ${nori_depends} PARENT_SCOPE)
endfunction()

# Appends SUB to the caller's DONE after everything it depends on (depth first); CHAIN is the
# path that led here, to report a cycle.
function(nori_visit_subsystem sub chain)
  if(NOT sub IN_LIST NORI_KNOWN_SUBSYSTEMS)
    message(FATAL_ERROR "NORI_SUBSYSTEMS: unknown subsystem \"${sub}\" "
      "(known: ${NORI_KNOWN_SUBSYSTEMS})")
  endif()
  if(sub IN_LIST done)
    return()
  endif()
  if(sub IN_LIST chain)
    message(FATAL_ERROR "subsystem dependencies form a cycle: ${chain};${sub}")
  endif()
  nori_subsystem_depends(${sub} depends)
  foreach(dep IN LISTS depends)
    nori_visit_subsystem(${dep} "${chain};${sub}")
  endforeach()
  list(APPEND done ${sub})
  set(done "${done}" PARENT_SCOPE)
endfunction()
function(nori_resolve_subsystems wanted out)
  set(done)
  foreach(sub IN LISTS wanted ITEMS common)
    nori_visit_subsystem(${sub} "")
  endforeach()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

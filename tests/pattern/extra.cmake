# The far-field reader's test writes its HDF5 fixtures with HDF5's C++ library.
if(TARGET test_OpenEmsFarFieldReaderTest)
  target_include_directories(test_OpenEmsFarFieldReaderTest PRIVATE ${HDF5_INCLUDE_DIRS})
  target_link_libraries(test_OpenEmsFarFieldReaderTest PRIVATE ${HDF5_CXX_LIBRARIES}
    ${HDF5_C_LIBRARIES})
endif()

# nori-network, run as a user does. The tool lives in apps/, so it is tested only when
# they are built.
if(NORI_BUILD_APPS)
  nori_add_test(test_NoriNetworkTool "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkTool.cpp")
  add_dependencies(test_NoriNetworkTool nori-network)
  target_link_libraries(test_NoriNetworkTool PRIVATE Qt5::Core noriAppSupport)
  target_compile_definitions(test_NoriNetworkTool PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>")
  nori_add_test(test_NoriNetworkAnalysisTool
    "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkAnalysisTool.cpp")
  add_dependencies(test_NoriNetworkAnalysisTool nori-network)
  target_link_libraries(test_NoriNetworkAnalysisTool PRIVATE Qt5::Core)
  target_compile_definitions(test_NoriNetworkAnalysisTool PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>")
endif()

# Both tools under an address-space limit, on hostile files.
if(NORI_BUILD_APPS)
  nori_add_test(test_NoriNetworkMemory "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkMemory.cpp")
  add_dependencies(test_NoriNetworkMemory nori-network nori-info)
  target_link_libraries(test_NoriNetworkMemory PRIVATE Qt5::Core)
  target_compile_definitions(test_NoriNetworkMemory PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>"
    NORI_INFO_EXECUTABLE="$<TARGET_FILE:nori-info>")
endif()

# nori-network, run as a user does. The tool lives with the examples, so it is tested only when
# they are built.
if(NORI_BUILD_EXAMPLES)
  nori_add_test(test_NoriNetworkTool "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkTool.cpp")
  add_dependencies(test_NoriNetworkTool nori-network)
  target_link_libraries(test_NoriNetworkTool PRIVATE Qt5::Core nori_tool_support)
  target_compile_definitions(test_NoriNetworkTool PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>")
endif()

# Both tools under an address-space limit, on hostile files.
if(NORI_BUILD_EXAMPLES)
  nori_add_test(test_NoriNetworkMemory "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkMemory.cpp")
  add_dependencies(test_NoriNetworkMemory nori-network nori-info)
  target_link_libraries(test_NoriNetworkMemory PRIVATE Qt5::Core)
  target_compile_definitions(test_NoriNetworkMemory PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>"
    NORI_INFO_EXECUTABLE="$<TARGET_FILE:nori-info>")
endif()

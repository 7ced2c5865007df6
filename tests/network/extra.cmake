# nori-network, run as a user does. The tool lives in apps/, so it is tested only when
# they are built.
if(NORI_BUILD_APPS)
  nori_add_test(test_NoriNetworkTool "${CMAKE_CURRENT_SOURCE_DIR}/network/NoriNetworkTool.cpp")
  add_dependencies(test_NoriNetworkTool nori-network)
  target_link_libraries(test_NoriNetworkTool PRIVATE Qt5::Core)
  target_compile_definitions(test_NoriNetworkTool PRIVATE
    NORI_NETWORK_EXECUTABLE="$<TARGET_FILE:nori-network>")
endif()

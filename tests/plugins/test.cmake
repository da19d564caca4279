# Included by tests/CMakeLists.txt for this folder's test binary ${name}.
include(${CMAKE_CURRENT_SOURCE_DIR}/engine/fixture_app/fixture.cmake)
target_link_libraries(${name} PRIVATE runner_core audio_recorder_media deep_links_socket connectivity_network)
add_dependencies(${name} fixture_app)
target_compile_definitions(${name} PRIVATE QM_FIXTURE_APP="${CMAKE_BINARY_DIR}/fixtures/data/app.so")
# The single-instance test starts the program itself as the second start.
add_dependencies(${name} quelmar)

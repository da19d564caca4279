# Included by tests/CMakeLists.txt for this folder's test binary ${name}.
include(${CMAKE_CURRENT_SOURCE_DIR}/engine/fixture_app/fixture.cmake)
target_link_libraries(${name} PRIVATE runner_core)
add_dependencies(${name} fixture_app quelmar)
target_compile_definitions(${name} PRIVATE QM_FIXTURE_APP="${CMAKE_BINARY_DIR}/fixtures/data/app.so")
target_compile_definitions(${name} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The window icon's frames as the build decoded them, beside the file they come from.
add_dependencies(${name} launch_image)
target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/src/runner/generated)

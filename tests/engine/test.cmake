# Included by tests/CMakeLists.txt for this folder's test binary ${name}.
include(${CMAKE_CURRENT_SOURCE_DIR}/engine/fixture_app/fixture.cmake)
target_link_libraries(${name} PRIVATE runner_core)
add_dependencies(${name} fixture_app)
target_compile_definitions(${name} PRIVATE QM_FIXTURE_APP="${CMAKE_BINARY_DIR}/fixtures/data/app.so")
# The launch screen's picture, as the program finds it in its data folder.
add_dependencies(${name} launch_image)
target_compile_definitions(${name} PRIVATE QM_LAUNCH_IMAGE="${CMAKE_BINARY_DIR}/data/assets/app_icon.pixels"
  QM_APP_ICON_PNG="${CMAKE_SOURCE_DIR}/src/shared/assets/app_icon.png")
# A library that needs one this test binary does not load (Qt Multimedia).
add_dependencies(${name} audio_recorder_media)
target_compile_definitions(${name} PRIVATE QM_NEEDS_MULTIMEDIA_LIBRARY="$<TARGET_FILE:audio_recorder_media>")

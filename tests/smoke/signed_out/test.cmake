# The signed-out screens: an application of their own that starts with no
# session, on the real X server, with the smoke suite's helpers.
include(${CMAKE_CURRENT_SOURCE_DIR}/smoke/test.cmake)
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/smoke/smoke.cpp ${CMAKE_CURRENT_SOURCE_DIR}/smoke/smoke.h)
target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/smoke)
# A minute on a quiet machine; more under the sanitizers.
set(test_timeout 600)

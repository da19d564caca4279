# The stand-in application library, laid out as a data folder:
# build/fixtures/data/app.so.
include_guard(GLOBAL)
add_library(fixture_app SHARED ${CMAKE_CURRENT_LIST_DIR}/fixture_app.cpp)
set_target_properties(fixture_app PROPERTIES PREFIX "" OUTPUT_NAME app SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures/data)
target_include_directories(fixture_app PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fixture_app PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
set(QM_FIXTURE_APP ${CMAKE_BINARY_DIR}/fixtures/data/app.so)

# Included by tests/CMakeLists.txt for this folder's test binary ${name}.
# The libraries each application library needs are read from their files.
target_link_libraries(${name} PRIVATE engine)
add_dependencies(${name} app_module)
target_compile_definitions(${name} PRIVATE QM_APP_MODULE="$<TARGET_FILE:app_module>"
                                           QM_APP_LIBRARY="$<TARGET_FILE:quelmar_app>")

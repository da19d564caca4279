# The proposals page drives the web engine's own view when it is built.
if(TARGET webview)
  find_package(Qt6 QUIET COMPONENTS WebEngineWidgets)
  target_link_libraries(${name} PRIVATE Qt6::WebEngineWidgets)
  target_compile_definitions(${name} PRIVATE QM_HAVE_WEBVIEW)
  add_dependencies(${name} webview)
endif()

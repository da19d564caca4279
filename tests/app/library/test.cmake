# Included by tests/CMakeLists.txt for this folder's test binary ${name}: it
# runs the real program, so the program (and the libraries of its data
# folder) must be built first.
add_dependencies(${name} quelmar features_module)

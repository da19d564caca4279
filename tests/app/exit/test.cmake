# Included by tests/CMakeLists.txt for this folder's test binary ${name}: it
# runs the real program, so the program must be built first.
add_dependencies(${name} quelmar)

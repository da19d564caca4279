# The screens are checked on a real X server through Qt's xcb platform: the
# launcher uses the display of DISPLAY, or starts an Xvfb of its own when
# there is none.
set(test_launcher ${PROJECT_SOURCE_DIR}/tools/with-display.sh)
set(test_environment "QT_QPA_PLATFORM=xcb;QT_LOGGING_RULES=qt.qpa.*=false")
# One smoke binary at a time on a shared display (`./run test` gives the whole
# run one Xvfb): another one's windows would lie over the screens it judges.
set(test_resource_lock x_display)
# The wheel is turned through the X server's test extension, as a mouse does.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SMOKE_XTEST REQUIRED IMPORTED_TARGET xcb xcb-xtest)
target_link_libraries(${name} PRIVATE PkgConfig::SMOKE_XTEST)
# Every screen fresh in four settings and again after a live theme switch
# both ways: about five minutes on a quiet machine, more under the sanitizers.
set(test_timeout 1800)

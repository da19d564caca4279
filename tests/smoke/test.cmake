# The screens are checked on a real X server through Qt's xcb platform: the
# launcher uses the display of DISPLAY, or starts an Xvfb of its own when
# there is none.
set(test_launcher ${PROJECT_SOURCE_DIR}/tools/with-display.sh)
set(test_environment "QT_QPA_PLATFORM=xcb;QT_LOGGING_RULES=qt.qpa.*=false")

# The session checks time out against a frozen server and probe its port:
# they run alone, so that a machine busy with the other binaries (the screen
# checks above all) does not stretch the waits they measure.
set(test_serial TRUE)

# The walk through the app freezes its demo server for a moment (the splash
# while the session check waits): it runs alone, so that the other binaries'
# load does not stretch what it waits for.
set(test_serial TRUE)

# Times grow with their input only when nothing else runs beside them.
set(test_serial TRUE)

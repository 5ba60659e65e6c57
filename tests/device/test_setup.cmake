# Three files, but their tests compile programs for every device file, every vector and
# every order of each timer's options: where a test program runs in a few processes (the
# sanitizer build), this one runs in five, or it alone outlasts the rest of the suite.
set(QBC_TEST_MIN_PROCESSES 5)

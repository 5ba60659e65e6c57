# Three files, but their tests compile programs for every device file, every vector and
# every order of each timer's options: where a test program runs in a few processes (the
# sanitizer build), this one runs in five, or it alone outlasts the rest of the suite.
set(QBC_TEST_MIN_PROCESSES 5)
# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/device_programs_test.cpp
)

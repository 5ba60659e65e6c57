# The exact values the function tests hold the routines to come from MPFR.
find_library(QBC_MPFR_LIBRARY mpfr REQUIRED)
find_library(QBC_GMP_LIBRARY gmp REQUIRED)
target_link_libraries(${name}_tests PRIVATE ${QBC_MPFR_LIBRARY} ${QBC_GMP_LIBRARY})
# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/float_func_reference_test.cpp
  ${dir}/float_literal_reference_test.cpp
  ${dir}/float_text_chip_test.cpp
  ${dir}/float_known_answers_test.cpp
  ${dir}/float_text_test.cpp
)

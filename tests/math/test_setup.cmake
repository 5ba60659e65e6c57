# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/byte_functions_test.cpp
  ${dir}/float_functions_test.cpp
  ${dir}/memfill_count_test.cpp
  ${dir}/memory_blocks_test.cpp
  ${dir}/random_numbers_test.cpp
  ${dir}/shift_rotate_test.cpp
  ${dir}/string_keywords_test.cpp
  ${dir}/swap_nop_test.cpp
)

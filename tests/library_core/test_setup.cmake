# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/search_sort_test.cpp
  ${dir}/num_text_decimal_test.cpp
  ${dir}/shift_rotate_test.cpp
  ${dir}/string_routine_text_test.cpp
  ${dir}/string_text_to_number_test.cpp
)

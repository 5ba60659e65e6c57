# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/pc_keyboard_test.cpp
  ${dir}/keypad_test.cpp
  ${dir}/rc5_test.cpp
  ${dir}/shift_test.cpp
  ${dir}/spi_test.cpp
  ${dir}/statement_input_test.cpp
)

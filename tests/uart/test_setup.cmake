# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/soft_com_test.cpp
  ${dir}/soft_uart_interrupt_test.cpp
)

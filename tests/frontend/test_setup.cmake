# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/uart_sync_program_test.cpp
  ${dir}/names_and_blocks_test.cpp
)

# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/onewire_sim_test.cpp
)

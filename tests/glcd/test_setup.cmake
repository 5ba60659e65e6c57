# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/glcd_lines_test.cpp
  ${dir}/page_glcd_lines_test.cpp
  ${dir}/ks0108_program_test.cpp
  ${dir}/pcd8544_program_test.cpp
  ${dir}/sed1520_program_test.cpp
  ${dir}/t6963_program_test.cpp
  ${dir}/t6963_text_test.cpp
)

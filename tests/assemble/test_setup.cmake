# A stand-in for a file system without file locks, preloaded into the builds of the tests
# that need one; it lies beside the test programs.
add_library(qbc_no_file_locks SHARED ${PROJECT_SOURCE_DIR}/tests/support/shims/no_file_locks.c)
# Preloaded into programs built with and without the sanitizers: it takes none of their
# options, only the warnings.
set_target_properties(qbc_no_file_locks PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_options(qbc_no_file_locks PRIVATE ${QBC_WARNINGS})
target_link_libraries(qbc_no_file_locks PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${name}_tests qbc_no_file_locks)
# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/build_leftovers_test.cpp
  ${dir}/build_processes_test.cpp
  ${dir}/build_success_test.cpp
  ${dir}/shared_document_test.cpp
)

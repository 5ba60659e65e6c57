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

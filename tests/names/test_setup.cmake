# Programs that declare the language's reserved words as names: the suite's table and the
# whole sweep (scripts/declaration-sweep.sh) share them.
add_library(qbc_declaration_programs STATIC ${dir}/declaration_programs.cpp)
target_link_libraries(qbc_declaration_programs PUBLIC qbc_test_support)
target_compile_options(qbc_declaration_programs PRIVATE ${QBC_TEST_OPTIONS})
target_link_libraries(${name}_tests PRIVATE qbc_declaration_programs)
add_executable(declaration_sweep ${dir}/declaration_sweep_main.cpp)
target_link_libraries(declaration_sweep PRIVATE qbc_declaration_programs)
target_compile_options(declaration_sweep PRIVATE ${QBC_TEST_OPTIONS})
set_target_properties(declaration_sweep PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

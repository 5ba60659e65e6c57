# The random-program check: generator, host model, runner and reducer, in a library the
# CI test and the on-demand program (scripts/random-programs.sh) share.
add_library(qbc_random_programs STATIC ${dir}/random_program.cpp ${dir}/random_chips.cpp ${dir}/random_model.cpp
  ${dir}/random_generator.cpp ${dir}/random_runner.cpp
  ${dir}/random_gen_flow.cpp ${dir}/random_gen_bits.cpp ${dir}/random_gen_memory.cpp ${dir}/random_gen_values.cpp
  ${dir}/random_model_forms.cpp ${dir}/random_forms_count.cpp ${dir}/random_names.cpp)
target_link_libraries(qbc_random_programs PUBLIC qbc_test_support)
target_compile_options(qbc_random_programs PRIVATE ${QBC_TEST_OPTIONS})
qbc_unity_tests(qbc_random_programs)
# (a file-local name another file of the library also defines)
qbc_unity_alone(${dir}/random_model_forms.cpp)
target_link_libraries(${name}_tests PRIVATE qbc_random_programs)
add_executable(random_programs ${dir}/random_programs_main.cpp)
target_link_libraries(random_programs PRIVATE qbc_random_programs)
target_compile_options(random_programs PRIVATE ${QBC_TEST_OPTIONS})
set_target_properties(random_programs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

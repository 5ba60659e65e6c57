# Sanitizer settings for runs in the sanitizer build (sourced by the scripts beside it).
# Leaks are checked everywhere except inside the simulator library (lsan.supp).
qbc_sanitize_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export LSAN_OPTIONS="suppressions=$qbc_sanitize_dir/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
# The sanitizer build: clang (for the fuzzer), optimised lightly, without debug
# information, its test programs compiled in batches of files (QBC_UNITY_TEST_BUILD) and
# the compiler library's standard headers precompiled, to keep it cheap. It holds the
# compiler, the build command and the tests that
# drive our own code hardest: the front end, code generation, the build command and its
# files, the device files, the environment's core and the kept fuzz inputs. The tests that
# run generated programs on the simulator (float, math, library_core, peripherals, glcd,
# display, uart, onewire, bus, hardware, sim), and the windows of the environment and the
# tools, run only in the release build (scripts/build.sh): there they spend their time in
# the simulator, and every program they compile is compiled again under the sanitizers
# by the fuzzer's first pass over its seeds (scripts/test.sh). That keeps CI within its
# time on two cores. Its ctest runs each test program in a few processes rather than one
# per test (a sanitized program takes longer to start than most tests take to run): a
# failure shows that process's output, and build-san/tests/<folder>_tests
# --gtest_filter=NAME runs one test again.
qbc_build_sanitize() {
  local root=$1
  cmake -S "$root" -B "$root/build-san" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
    -DQBC_SANITIZE=ON -DQBC_BUILD_FUZZER=ON -DQBC_BUILD_GUI=OFF -DQBC_BUILD_BENCHMARKS=OFF \
    -DQBC_TEST_FOLDERS="frontend;codegen;assemble;device;ide_core;fuzz" \
    -DQBC_TEST_FILES_PER_PROCESS=10 -DQBC_UNITY_TEST_BUILD=ON >/dev/null
  cmake --build "$root/build-san" -j"$(nproc)"
}

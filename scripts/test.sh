#!/usr/bin/env bash
# Set-up, build and every test; then the sanitizer build and its suite (the tests that drive
# our own code hardest, scripts/sanitize/env.sh) and a short fuzzing run of the compiler
# (scripts/fuzz.sh runs it at length). The programs the whole suite compiles are kept as
# the fuzzer's seeds, so its first pass compiles every one of them (up to its 8 KB input
# limit) under the sanitizers, those of the tests that run only here included. The
# fuzzer then mutates in two processes for half a minute, a minute's work on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
QBC_UNITY_LIBRARY_BUILD=ON bash scripts/build.sh
export QBC_FUZZ_SEED_DIR=$(pwd)/build-san/fuzz/seeds
rm -rf "$QBC_FUZZ_SEED_DIR"
ctest --test-dir build --output-on-failure -j"$(nproc)"
bash scripts/sanitize.sh
bash scripts/fuzz.sh 30 2

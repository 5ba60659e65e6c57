#!/usr/bin/env bash
# The test suite of the sanitizer build (build-san/: ASan and UBSan, float-cast-overflow
# included; a report ends the process; the tests it holds are chosen in
# scripts/sanitize/env.sh). Every report of any process the tests start is also written
# under build-san/sanitizer-reports, and any file there fails the run. The programs the
# tests compile are kept as the fuzzer's seeds (build-san/fuzz/seeds, or added to those
# in QBC_FUZZ_SEED_DIR when it is set, as scripts/test.sh sets it for the whole suite).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/sanitize/env.sh
qbc_build_sanitize "$root"
reports=$root/build-san/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/report"
if [ -z "${QBC_FUZZ_SEED_DIR:-}" ]; then
  export QBC_FUZZ_SEED_DIR=$root/build-san/fuzz/seeds
  rm -rf "$QBC_FUZZ_SEED_DIR"
fi
status=0
ctest --test-dir build-san --output-on-failure -j"$(nproc)" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer reports:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit $status

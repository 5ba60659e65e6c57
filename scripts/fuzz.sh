#!/usr/bin/env bash
# Runs the compiler's fuzzer (build-san/fuzz/qbc_fuzz_compile) on its corpus.
#   bash scripts/fuzz.sh [SECONDS [JOBS]]     default: 1800 seconds, 1 job
# First every one of the tests' programs (build-san/fuzz/seeds, left by scripts/test.sh or
# scripts/sanitize.sh, which runs first when they are missing) is compiled once, by one
# process per processor on its share of them: they are thousands, and a single fuzzer
# process reads its whole corpus alone before it mutates anything (a minute's run spent
# all its time there). Then the fuzzer mutates for SECONDS from the corpus it grows in
# build-san/fuzz/corpus, the kept inputs (fuzz/kept), the programs rich in forms where the
# compiler once went wrong (fuzz/forms) and the examples; a run of ten
# minutes or more from the seeds as well, which it reads again first. An input that
# crashes, hangs, runs out of memory, trips a sanitizer or makes the compiler report an
# "Internal error" ends the run with a failure and
# is written to build-san/fuzz/crashes/; once the fault is fixed, keep it in fuzz/kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-1800}
jobs=${2:-1}
source scripts/sanitize/env.sh
if [ ! -d build-san/fuzz/seeds ]; then
  bash scripts/sanitize.sh
else
  qbc_build_sanitize "$root"
fi
fuzz=$root/build-san/fuzz
mkdir -p "$fuzz/corpus" "$fuzz/crashes"
options=(-dict="$fuzz/basic.dict" -timeout=10 -rss_limit_mb=1024 -max_len=8192
  -artifact_prefix="$fuzz/crashes/")
if [ -n "$(ls -A "$fuzz/seeds" 2>/dev/null)" ]; then
  shares=$(nproc)
  rm -rf "$fuzz/seed-shares"
  for ((k = 0; k < shares; ++k)); do mkdir -p "$fuzz/seed-shares/$k"; done
  k=0
  for seed in "$fuzz/seeds"/*; do
    ln "$seed" "$fuzz/seed-shares/$k/" 2>/dev/null || cp "$seed" "$fuzz/seed-shares/$k/"
    k=$(((k + 1) % shares))
  done
  pids=()
  for ((k = 0; k < shares; ++k)); do
    "$fuzz/qbc_fuzz_compile" "${options[@]}" -runs=0 "$fuzz/seed-shares/$k" >"$fuzz/seed-shares/$k.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for ((k = 0; k < shares; ++k)); do
    if ! wait "${pids[$k]}"; then
      cat "$fuzz/seed-shares/$k.log" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || exit 1
  echo "the $(ls "$fuzz/seeds" | wc -l) seeds compiled in $shares processes"
fi
corpora=("$fuzz/corpus" "$root/fuzz/kept" "$root/fuzz/forms" "$root/examples")
[ "$seconds" -lt 600 ] || corpora+=("$fuzz/seeds")
options+=(-max_total_time="$seconds" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  # Each job logs to fuzz-N.log in the current folder: run them in the fuzz folder.
  cd "$fuzz"
  options+=(-jobs="$jobs" -workers="$jobs")
fi
"$fuzz/qbc_fuzz_compile" "${options[@]}" "${corpora[@]}"

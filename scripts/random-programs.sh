#!/usr/bin/env bash
# Random programs compiled with qbc, run on the simulator and compared with the host model
# (docs/random-programs.md):
#   scripts/random-programs.sh [--count N] [--seed S] [--chip NAME[,NAME...]] [--qbc PATH]
#                              [--jobs J] [--reports K] [--open-faults] [--handlers] [--names] [--show]
# Builds the checker if needed (build/, as scripts/build.sh configures it), then runs it:
# a line per difference, the smallest program that still shows it, and the count per
# minute. Exit status 0 when no program differs, 1 when one does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QBC_BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$root/scripts/build.sh" >&2
fi
cmake --build "$build" --target random_programs qbc >&2
# (each program's room below Y is held against the code qbc writes for it)
export QBC_CHECK_Y_ROOM=1
jobs=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
exec "$build/tests/random_programs" --jobs "$jobs" "$@"

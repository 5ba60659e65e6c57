#!/usr/bin/env bash
# Every reserved word of the language declared as a variable, Const, Sub, Function, label,
# parameter, Local and $def alias, each used after its declaration: one compile error each,
# at the declaration, naming the word (Const true, false, on and off compile); and each
# keyword's own statement or function beside a Sub and a Function refused for its name:
# no error but the declaration's.
#   scripts/declaration-sweep.sh [--word WORD] [--show]
# Builds the sweep if needed (build/, as scripts/build.sh configures it) and prints each
# program that did not come out so, and the figures. Exit status 0 when none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QBC_BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$root/scripts/build.sh" >&2
fi
cmake --build "$build" --target declaration_sweep qbc >&2
exec "$build/tests/declaration_sweep" "$@"

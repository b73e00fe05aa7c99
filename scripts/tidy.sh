#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy, on request (not in CI: a
# whole run takes many minutes). Checks the sources of ./build whose path
# matches the regular expression given (default: everything under src/),
# e.g. scripts/tidy.sh 'src/engine/codec/'. Needs a configured ./build
# (scripts/setup.sh), which writes the compile commands.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
[ -f "$build/compile_commands.json" ] || cmake -S "$root" -B "$build" >/dev/null
run-clang-tidy -quiet -p "$build" -j"$(nproc)" "$root/${1:-src/}"

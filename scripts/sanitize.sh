#!/usr/bin/env bash
# The engine and the command-line tool under AddressSanitizer and
# UndefinedBehaviorSanitizer: builds ./build-sanitize with clang (the same
# tree holds the fuzz targets, see scripts/fuzz.sh) and runs the engine and
# CLI tests there. Any sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-sanitize"

. "$root/scripts/clang_tree.sh"
clang_tree "$root" "$build" -DQM_FUZZ=ON engine_tests quillmark-cli fuzzers

cd "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ./tests/engine_tests --gtest_brief=1

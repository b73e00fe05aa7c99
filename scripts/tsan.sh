#!/usr/bin/env bash
# The threaded parts of the engine under ThreadSanitizer, on request (it is
# not a stage of test.sh: building a tree of its own takes longer than CI
# spares for it). Builds ./build-tsan with clang and runs the engine tests
# that start threads: the streamed render, the stripe coders, the batch and
# their failures. Qt is not instrumented: scripts/tsan.supp keeps its
# internals out of the report. Any other report fails the run.
# TSAN_FILTER overrides the gtest filter ("*" runs every engine test).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-tsan"

. "$root/scripts/clang_tree.sh"
clang_tree "$root" "$build" -DQM_TSAN=ON engine_tests

cd "$build"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
filter=${TSAN_FILTER:-"*StreamedRender*:*StreamCanvas*:*StreamFailure*:*StripedWriter*:*RefusedCoder*:*FailingCoder*:*ThreadFailure*:*BatchRunner*"}
QT_QPA_PLATFORM=offscreen ./tests/engine_tests --gtest_brief=1 --gtest_filter="$filter"

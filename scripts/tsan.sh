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

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQM_TSAN=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target engine_tests -j"$(nproc)"

cd "$build"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
filter=${TSAN_FILTER:-"*StreamedRender*:*StreamCanvas*:*StreamFailure*:*StripedWriter*:*RefusedCoder*:*FailingCoder*:*ThreadFailure*:*BatchRunner*"}
QT_QPA_PLATFORM=offscreen ./tests/engine_tests --gtest_brief=1 --gtest_filter="$filter"

#!/usr/bin/env bash
# Set-up, build, the format of the changed lines, and every test: the CTest
# suites, then the engine and the command-line tool under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time
# (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/check_format.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
./scripts/sanitize.sh
./scripts/fuzz.sh

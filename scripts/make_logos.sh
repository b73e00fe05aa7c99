#!/usr/bin/env bash
# Regenerates data/Source/Logo from data/settings.json with tools/make_logos.
# Usage: scripts/make_logos.sh [build folder]   (default: ./build)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target make_logos -j"$(nproc)"

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$build/tools/make_logos" "$here/data/settings.json" "$here/data/Source/Logo"

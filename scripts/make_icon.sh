#!/usr/bin/env bash
# Rebuilds data/icon.ico from make_icon.cpp (needs the Qt 6 development files).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC "$here/make_icon.cpp" -o "$tmp/make_icon" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_icon" "$here/../data/icon.ico"

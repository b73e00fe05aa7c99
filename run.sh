#!/usr/bin/env bash
# Set-up, build, and start the application (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" ./quillmark "$@"
fi
exec ./quillmark "$@"

#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it. The picture goes
# to the directory this script is started from.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset release
cmake --build --preset release --target blotterwisp
program=$PWD/build/release/window/blotterwisp

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built $program, but there is no display to show its window on." >&2
  echo "Start it from a desktop session, or under a virtual X server: xvfb-run $program" >&2
  exit 1
fi
cd "$here"
exec "$program"

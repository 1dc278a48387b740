#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window as it opens, framed by a real window
# manager (openbox) on a private X server. With --scale 2 it takes
# docs/screenshot@2x.png instead: the window on a desktop scaled by 2, as Qt
# is told by QT_SCALE_FACTOR.
#   scripts/screenshot.sh [--scale FACTOR]
set -euo pipefail
cd "$(dirname "$0")/.."

scale=1
if [ "${1:-}" = "--scale" ]; then
  scale=$2
  shift 2
fi
name=screenshot.png
[ "$scale" = 1 ] || name=screenshot@${scale}x.png

source scripts/x_session.sh
if [ -z "${BLOTTERWISP_UNDER_XVFB:-}" ]; then
  scripts/install-deps.sh screenshot
  cmake --preset release >/dev/null
  cmake --build --preset release --target blotterwisp
  under_xvfb "$0" --scale "$scale" "$@"
fi

root=$PWD
work=$(mktemp -d)
pid= manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
start_openbox || { echo "openbox did not start" >&2; exit 1; }
unset QT_QPA_PLATFORM
[ "$scale" = 1 ] || export QT_SCALE_FACTOR=$scale
"$root/build/release/window/blotterwisp" &
pid=$!
wid=$(wait_for 10 windows_titled Blotterwisp | head -1) || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5  # first paint
mkdir -p "$root/docs"
shot "$root/docs/$name" "$(frame_of "$wid")"
echo "wrote docs/$name"

#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window as it opens, framed by a real window
# manager (openbox) on a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/x_session.sh
if [ -z "${BLOTTERWISP_UNDER_XVFB:-}" ]; then
  scripts/install-deps.sh screenshot
  cmake --preset release >/dev/null
  cmake --build --preset release --target blotterwisp
  under_xvfb "$0" "$@"
fi

root=$PWD
work=$(mktemp -d)
pid= manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
start_openbox || { echo "openbox did not start" >&2; exit 1; }
unset QT_QPA_PLATFORM
"$root/build/release/window/blotterwisp" &
pid=$!
wid=$(wait_for 10 windows_titled Blotterwisp | head -1) || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5  # first paint
mkdir -p "$root/docs"
shot "$root/docs/screenshot.png" "$(frame_of "$wid")"
echo "wrote docs/screenshot.png"

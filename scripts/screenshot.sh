#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window as it opens, framed by a real window
# manager (openbox) on a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${BLOTTERWISP_UNDER_XVFB:-}" ]; then
  scripts/install-deps.sh screenshot
  cmake --preset release >/dev/null
  cmake --build --preset release --target blotterwisp
  export BLOTTERWISP_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$PWD
work=$(mktemp -d)
pid= manager=
trap 'kill $pid $manager 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
unset QT_QPA_PLATFORM
"$root/build/release/window/blotterwisp" &
pid=$!
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Blotterwisp$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5  # first paint
mkdir -p "$root/docs"
# The manager's frame: the window's ancestor just below the root.
root_id=$(xwininfo -root | awk '/Window id:/ {print $4}')
frame=$wid
while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root_id" ]; do
  frame=$parent
done
xwd -silent -id "$frame" | xwdtopnm 2>/dev/null | pnmtopng > "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"

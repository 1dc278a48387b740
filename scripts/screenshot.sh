#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window as it opens, under a private X server.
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
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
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
xwd -silent -id "$wid" | xwdtopnm 2>/dev/null | pnmtopng > "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"

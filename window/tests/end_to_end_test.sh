#!/usr/bin/env bash
# Drives the built program under a private X server as a user would: Enter
# right after start-up writes 1.wbmp; a name in a missing folder brings up the
# failure box, OK closes it, and the main window carries on.
#   end_to_end_test.sh PATH/TO/blotterwisp
set -euo pipefail

if [ -z "${BLOTTERWISP_UNDER_XVFB:-}" ]; then
  export BLOTTERWISP_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

program=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Prints the ids of visible windows titled exactly $1 (xdotool's own match
# ignores case).
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
  done
  return 0
}
wait_for() {  # wait_for SECONDS COMMAND...: until COMMAND prints something
  local deadline=$((SECONDS + $1)) out
  shift
  while [ $SECONDS -lt $deadline ]; do
    out=$("$@")
    [ -n "$out" ] && { echo "$out"; return 0; }
    sleep 0.1
  done
  return 1
}
file_size() { stat -c %s "$1" 2>/dev/null || true; }
size_is() { [ "$(file_size "$1")" = "$2" ] && echo yes || true; }

cd "$work"
unset QT_QPA_PLATFORM
"$program" &
pid=$!

main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
xdotool windowfocus --sync "$main"
sleep 0.3  # let Qt settle the focus on the button
xdotool key Return
wait_for 20 size_is 1.wbmp 1250 >/dev/null || fail "1.wbmp is $(file_size 1.wbmp) bytes, not 1250"
first=$(od -An -tx1 -N16 1.wbmp | tr -s ' ' | sed 's/^ //')
[ "$first" = "00 00 64 64 00 08 db 33 45 ab 51 29 5e 6c 14 79" ] || fail "1.wbmp begins $first"
echo "ok: Enter after start-up wrote the 1,250-byte picture"

# Tab to the name field (its text gets selected), type over it, back to the
# button and press it.
xdotool key Tab
xdotool type --delay 20 "no-such-folder/x.wbmp"
xdotool key shift+Tab Return
box=$(wait_for 20 windows_titled blotterwisp) || fail "no message box titled blotterwisp"
echo "ok: the failure box appeared"
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key Return
wait_for 20 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^blotterwisp\$' 2>/dev/null | grep -v '^$main\$')\" ] && echo gone" >/dev/null \
  || fail "the message box did not close"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ -n "$(windows_titled Blotterwisp)" ] || fail "the main window is gone"
[ ! -e no-such-folder ] || fail "a folder was created"
echo "ok: OK closed the box and the main window carries on"
echo "1 passed, 0 failed"

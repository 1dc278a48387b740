#!/usr/bin/env bash
# Drives the built program under a private X server as a user would, with real
# X events from xdotool: on the bare server, or with --openbox under that
# window manager.
#   end_to_end_test.sh [--openbox] PATH/TO/blotterwisp
#
# - Enter (on the bare server) or Space (under openbox) right after start-up,
#   held down for two seconds, writes the known 1.wbmp once: the key's
#   auto-repeats start no further runs.
# - A spin button held down while a failing press opens the failure box, and
#   let go while the box is up, steps no more once the box is closed.
# - The failure box is modal: a click on the window's button behind it writes
#   nothing; after OK the window carries on.
# - Under openbox: the frame at 192,107, the client area 199 x 105, a resize
#   refused, the window active at start, and closing it ends the program
#   with exit code 0.
set -euo pipefail

manager=
if [ "${1:-}" = "--openbox" ]; then
  manager=openbox
  shift
fi

source "$(dirname "$0")/../../scripts/x_session.sh"
under_xvfb "$0" ${manager:+--$manager} "$@"

program=$(realpath "$1")
work=$(mktemp -d)
pid=
manager_pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL${manager:+ (under $manager)}: $*" >&2
  ls -l >&2
  [ -n "${BLOTTERWISP_SHOT:-}" ] && shot "$BLOTTERWISP_SHOT"
  exit 1
}
ok() { echo "ok${manager:+ (under $manager)}: $*"; }

written() { [ -s "$1" ] && echo yes || true; }
header() { od -An -tu1 -N4 "$1" | tr -s ' ' | sed 's/^ //'; }
box_up() { windows_titled blotterwisp | grep -v "^$main\$" | head -1; }
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
# Keyboard focus to the box: the window manager gives it, the bare server
# needs it asked for.
focus_box() {
  if [ -n "$manager" ]; then
    wait_for 10 active_is "$1" >/dev/null || fail "the failure box did not get the focus"
  else
    xdotool windowfocus --sync "$1"
  fi
  sleep 0.3
}
# The bare server leaves the focus nowhere when the box goes.
focus_main() {
  [ -n "$manager" ] || xdotool windowfocus --sync "$main"
  sleep 0.3
}
# Tab to the name field (its text gets selected), type over it, back to the
# button and press it.
press_with_name() {
  xdotool key Tab
  xdotool type --delay 20 "$1"
  xdotool key shift+Tab Return
}

cd "$work"
unset QT_QPA_PLATFORM
if [ -n "$manager" ]; then
  start_openbox || fail "$manager did not start"
fi
"$program" &
pid=$!

main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
if [ -n "$manager" ]; then
  wait_for 10 active_is "$main" >/dev/null || fail "the window is not active at start"
  sleep 0.3
  read -r x y width height < <(client_geometry "$main")
  origin=$(frame_origin "$main")
  [ "$origin" = "192,107" ] || fail "the frame is at $origin (client $x,$y)"
  [ "${width}x$height" = "199x105" ] || fail "the client area is ${width}x$height"
  ok "frame at 192,107, client area 199 x 105"
  xdotool windowsize "$main" 300 200
  sleep 0.5
  read -r _ _ width height < <(client_geometry "$main")
  [ "${width}x$height" = "199x105" ] || fail "a resize went through: ${width}x$height"
  ok "a resize request is refused"
else
  xdotool windowfocus --sync "$main"
  sleep 0.3  # let Qt settle the focus on the button
fi

held_key=Return
[ -n "$manager" ] && held_key=space
xdotool keydown $held_key
sleep 2  # the server repeats the key meanwhile
xdotool keyup $held_key
wait_for 20 size_is 1.wbmp 1250 >/dev/null || fail "1.wbmp is $(file_size 1.wbmp) bytes, not 1250"
sleep 0.3  # a repeat's run would be done by now
first=$(od -An -tx1 -N16 1.wbmp | tr -s ' ' | sed 's/^ //')
[ "$first" = "00 00 64 64 00 08 db 33 45 ab 51 29 5e 6c 14 79" ] || fail "1.wbmp begins $first, not the first picture"
ok "$held_key held after start-up wrote the 1,250-byte first picture once"

# Hold the width's up arrow (client 99,30), press the button with a name that
# fails, let go while the box is up, then OK.
xdotool key Tab
xdotool type --delay 20 "nodir/x.wbmp"
xdotool key shift+Tab
xdotool mousemove --window "$main" 99 30 mousedown 1
sleep 0.7  # repeats are running
xdotool key Tab Tab Return
box=$(wait_for 20 box_up) || fail "no message box titled blotterwisp"
sleep 0.5
xdotool mouseup 1
focus_box "$box"
xdotool key Return
wait_for 20 box_gone >/dev/null || fail "the message box did not close"
[ ! -e nodir ] || fail "a folder was created"
ok "a name in a missing folder brought up the failure box; OK closed it"

# The next two pictures, a second apart, have the same width.
focus_main
press_with_name a.wbmp
wait_for 20 written a.wbmp >/dev/null || fail "a.wbmp was not written"
sleep 1
press_with_name b.wbmp
wait_for 20 written b.wbmp >/dev/null || fail "b.wbmp was not written"
sleep 0.3  # a few milliseconds of writing left at most
[ "$(header a.wbmp)" = "$(header b.wbmp)" ] && [ "$(file_size a.wbmp)" = "$(file_size b.wbmp)" ] \
  || fail "the width went on stepping: a.wbmp $(header a.wbmp), $(file_size a.wbmp) bytes; b.wbmp $(header b.wbmp), $(file_size b.wbmp) bytes"
ok "the held spin button stopped with the box: both pictures $(header a.wbmp | cut -d' ' -f3) wide"

# A folder in the way gives "File access denied"; with the box up the folder
# goes, and a click on the window's button must not write the picture.
mkdir taken.wbmp
press_with_name taken.wbmp
box=$(wait_for 20 box_up) || fail "no failure box for a folder in the way"
rmdir taken.wbmp
xdotool mousemove --window "$main" 56 88 click 1
sleep 1
[ ! -e taken.wbmp ] || fail "a click behind the modal box wrote the picture"
focus_box "$box"
xdotool key Return
wait_for 20 box_gone >/dev/null || fail "the message box did not close"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ -n "$(windows_titled Blotterwisp)" ] || fail "the main window is gone"
focus_main
xdotool key Return
wait_for 20 size_is taken.wbmp "$(file_size b.wbmp)" >/dev/null || fail "the window did not carry on after OK"
ok "the failure box is modal; after OK the window carries on"

if [ -n "$manager" ]; then
  xdotool key alt+F4
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "closing the window ended the program with status $status"
  ok "closing the window ended the program with status 0"
fi
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# Keys on Wayland natively: the program on Qt's Wayland platform under
# weston's kiosk shell, whose X11 back end runs on a private Xvfb server and
# takes the keys xdotool sends there. Counts runs from the picture
# (runs_in.py).
#   wayland_keys_test.sh PATH/TO/blotterwisp
#
# - A run fails and its box stays open through the release of the Enter that
#   opened it (Qt drops that release, as the window is blocked); the next
#   Enter closes it; the cause removed, one more Enter runs once.
# - Enter held for a second runs once; five presses in one millisecond run
#   five times, and five Space presses twice run ten times.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

program=$(realpath "$1")
begin_test "Wayland" pid weston_pid
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_weston "$work/weston.log" --shell=kiosk-shell.so --width=640 --height=480
export QT_QPA_PLATFORM=wayland

# expect_runs COUNT FILE WHAT
expect_runs() { expect_runs_in "$2" 8 5 "$1" "$3"; }
blank() { [ -z "$(drawn)" ] && echo yes || true; }
# Prints "yes" once the compositor's output shows more than its black
# background: the program's window is up.
drawn() {
  [ "$(xwd -silent -id "$output" | xwdtopnm 2>/dev/null | ppmhist -noheader | wc -l)" -gt 1 ] && echo yes || true
}
# Prints "yes" while the compositor's output shows the failure box's red stop
# sign.
box_up() {
  xwd -silent -id "$output" | xwdtopnm 2>/dev/null | ppmhist -noheader \
    | awk '$1 > 150 && $2 < 100 && $3 < 100 {found = 1} END {if (found) print "yes"}'
}
box_gone() { [ -z "$(box_up)" ] && echo yes || true; }
# A click on an empty part of the window: the kiosk shell gives the focus back
# to it so, not by itself when the box goes.
click_window() { xdotool mousemove 400 240 click 1; }

# start NAME: the program afresh with the name typed in and a picture of 8 x 5.
start() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  wait_for 10 blank >/dev/null || fail "the last window did not go"
  rm -rf ./*.wbmp nodir
  "$program" 2>"$work/program.log" &
  pid=$!
  wait_for 20 drawn >/dev/null || fail "the window did not appear: $(cat "$work/program.log")"
  sleep 0.5  # has the keyboard focus
  xdotool key Tab ctrl+a type --delay 20 "$1"
  xdotool key Tab ctrl+a type --delay 20 8
  xdotool key Tab ctrl+a type --delay 20 5
  xdotool key Tab
  sleep 0.3
}

cd "$work"
start nodir/n.wbmp
xdotool key Return
wait_for 10 box_up >/dev/null || fail "the first Enter opened no failure box"
sleep 0.5
[ -n "$(box_up)" ] || fail "the release of the Enter that opened the box closed it"
xdotool key Return
wait_for 10 box_gone >/dev/null || fail "the second Enter did not close the box"
mkdir nodir
click_window
sleep 0.3
xdotool key Return
expect_runs 1 nodir/n.wbmp "the box closed by the second Enter, the third ran"

start n.wbmp
xdotool keydown Return sleep 1 keyup Return
expect_runs 1 n.wbmp "Enter held for a second"

start n.wbmp
xdotool key --delay 0 Return Return Return Return Return
expect_runs 5 n.wbmp "five Enter presses in one millisecond"

start n.wbmp
xdotool key --delay 0 space space space space space
sleep 0.3
xdotool key --delay 0 space space space space space
expect_runs 10 n.wbmp "five Space presses in one millisecond, twice"
echo "1 passed, 0 failed"

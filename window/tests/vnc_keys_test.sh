#!/usr/bin/env bash
# Keys from a VNC viewer: TigerVNC's Xvnc, with no window manager, the keys
# typed by a small RFB client (rfb_keys.py) as a viewer sends them, a held
# key's repeats as presses again after the viewer's own delay, of which the
# server knows nothing. Counts runs from the picture (runs_in.py).
#   vnc_keys_test.sh PATH/TO/blotterwisp
#
# - Enter held on the button, the viewer's first repeat 0.75 s or 1 s later:
#   one run.
# - The same over a name that fails, also with the first repeat 0.5 s later
#   and held back 0.8 s more: the failure box stays open; a new Enter closes it.
# - The release of the Enter that opened the box lost, as GNOME's compositor
#   loses one at times: a press 0.5 s later leaves the box open, the user's
#   Enter 3.5 s later closes it.
# - Enter gone down in another window, its release lost there: the user's
#   Enter in the program's window 3.5 s later runs once.
# - A second master pointer and keyboard (MPX): Enter held on the first
#   keyboard while the second pointer comes into the window runs once; while
#   it comes onto the failure box the held Enter opened, the box stays open.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"

program=$(realpath "$1")
begin_test "VNC" pid server_pid other_pid

# The viewer's keys come through a Unix socket of the test's own, so that no
# port is shared with a test beside it.
socket=$work/vnc.socket
start_x_server "$work/xvnc.log" Xvnc -SecurityTypes None -rfbport -1 -rfbunixpath "$socket" -geometry 1024x768 \
  -depth 24 || fail "Xvnc did not start: $(cat "$work/xvnc.log")"
server_pid=$x_server_pid
export DISPLAY=$x_display

box_up() { windows_titled blotterwisp | head -1; }
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
type_keys() { "$here/rfb_keys.py" "$socket" "$@"; }
enter=ff0d
# hold_enter FIRST [STALL]: Enter held as a viewer holds it, its first repeat
# after FIRST seconds and STALL more, then one every 40 ms for half a second.
hold_enter() {
  local steps=("down $enter" "sleep $1" "sleep ${2:-0}") i
  for i in $(seq 12); do steps+=("down $enter" "sleep 0.04"); done
  type_keys "${steps[@]}" "up $enter"
}

start() { start_with_name "$1"; }

cd "$work"
for first in 0.75 1.0; do
  start n.wbmp
  hold_enter $first
  expect_runs_in n.wbmp 100 100 1 "Enter held, the viewer's first repeat after $first s"
done

for held in "1.0" "0.75" "0.5 0.8"; do
  start nodir/x.wbmp
  hold_enter $held
  box=$(wait_for 10 box_up) || fail "no failure box"
  sleep 0.5
  [ -n "$(box_up)" ] || fail "Enter held (first repeat after $held s) closed the box it opened"
  type_keys "down $enter" "sleep 0.05" "up $enter"
  wait_for 10 box_gone >/dev/null || fail "a new Enter did not close the box"
  ok "Enter held, the first repeat after ${held/ / s and held back } s: the box stayed open; a new Enter closed it"
done
# The server holds Enter down: each later Enter comes as a press of a key
# already down, with no repeats between them.
start nodir/x.wbmp
type_keys "down $enter" "sleep 0.5" "down $enter" "sleep 3" "down $enter" "sleep 0.05" "up $enter" &
typist=$!
box=$(wait_for 10 box_up) || fail "no failure box"
sleep 2
[ -n "$(box_up)" ] || fail "Enter's release lost, a press 0.5 s later closed the box"
wait $typist
wait_for 10 box_gone >/dev/null || fail "Enter's release lost, the user's Enter 3.5 s later did not close the box"
ok "Enter's release lost as it opened the box: a press 0.5 s later left it open, one 3.5 s later closed it"
# Enter gone down in another window and never let go there: a press of it in
# the program's window 3.5 s later, of a key the server holds down, is the
# user's own.
xmessage -name other other >/dev/null 2>&1 &
other_pid=$!
other=$(wait_for 10 windows_titled other) || fail "the other window did not appear"
start n.wbmp
xdotool windowfocus --sync "$other"
type_keys "down $enter" "sleep 3.5" "down $enter" "sleep 0.05" "up $enter" &
typist=$!
xdotool sleep 0.3 windowfocus --sync "$main"
wait $typist
expect_runs_in n.wbmp 100 100 1 "Enter held down in another window, its release lost, then pressed in the window"
kill "$other_pid"
other_pid=

# The second pointer's entry comes with the keymap of its own keyboard, where
# Enter is up: that says nothing of the first keyboard's Enter.
xinput create-master second
other_pointer() { "$here/warp_pointer.py" "second pointer" "$@"; }
start n.wbmp
other_pointer 900 700
read -r x y width height < <(client_geometry "$main")
hold_enter 1.0 &
typist=$!
sleep 0.4
other_pointer $((x + width / 2)) $((y + height / 2))
wait $typist
expect_runs_in n.wbmp 100 100 1 "Enter held, the second master pointer moved into the window"
start nodir/x.wbmp
other_pointer 900 700
hold_enter 1.0 &
typist=$!
box=$(wait_for 10 box_up) || fail "no failure box"
read -r x y width height < <(client_geometry "$box")
other_pointer $((x + width / 2)) $((y + height / 2))
wait $typist
sleep 0.3
[ -n "$(box_up)" ] || fail "Enter held, the second master pointer moved onto the box: the box closed"
type_keys "down $enter" "sleep 0.05" "up $enter"
wait_for 10 box_gone >/dev/null || fail "a new Enter did not close the box"
ok "Enter held, the second master pointer moved onto the box it opened: the box stayed open; a new Enter closed it"
echo "1 passed, 0 failed"

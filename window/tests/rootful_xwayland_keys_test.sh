#!/usr/bin/env bash
# Keys on a rootful XWayland: weston's desktop shell on its X11 back end, on a
# private Xvfb server, takes the keys xdotool sends there; a rootful XWayland
# is one of its windows, with the program on it and no X window manager, and
# a Wayland terminal is the other. Super+Tab switches between them, and
# XWayland tells its X clients nothing of it: a key let go in the terminal
# stays down for the X server. Counts runs from the picture (runs_in.py).
#   rootful_xwayland_keys_test.sh PATH/TO/blotterwisp
#
# - Enter held on the button, Super+Tab to the terminal, Enter let go there,
#   Super+Tab back, Enter tapped: one run, the held press; the tap is lost
#   as a repeat of it, as the server still holds Enter down; a second tap
#   runs again.
# - Enter tapped, the same trip away and back, Enter tapped: two runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

program=$(realpath "$1")
begin_test "rootful XWayland" pid terminal_pid xwayland_pid weston_pid
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_weston "$work/weston.log" --width=800 --height=600

# The terminal first, then XWayland, which opens over it with the focus.
weston-terminal >/dev/null 2>&1 &
terminal_pid=$!
start_x_server "$work/xwayland.log" Xwayland -noreset || fail "XWayland did not start: $(cat "$work/xwayland.log")"
xwayland_pid=$x_server_pid
inner=$x_display

# look FILE: what the compositor shows below its panel and the clock on it,
# the terminal or XWayland, into FILE.
look() { xwd -silent -id "$output" | xwdtopnm 2>/dev/null | pnmcut -top 40 >"$1"; }
# Prints "yes" when the compositor shows XWayland as start left it, to within
# the rounding of colours that weston's switcher leaves behind; "no" prints
# "yes" when it does not.
shows_here() {
  look "$work/now.ppm"
  pnmpsnr -machine "$work/here.ppm" "$work/now.ppm" 2>/dev/null | awk '$1 == "inf" || $1 > 40 {print "yes"}'
}
shows_other() { [ -z "$(shows_here)" ] && echo yes || true; }
switch() { xdotool keydown super key Tab keyup super; }
# expect_runs COUNT WHAT
expect_runs() { expect_runs_in 1.wbmp 100 100 "$@"; }

# start: the program afresh on XWayland, with the keyboard focus.
start() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  rm -f 1.wbmp
  DISPLAY=$inner QT_QPA_PLATFORM=xcb "$program" 2>"$work/program.log" &
  pid=$!
  main=$(DISPLAY=$inner wait_for 20 windows_titled Blotterwisp) || fail "the window did not appear"
  DISPLAY=$inner xdotool windowfocus --sync "$main"
  sleep 0.5
  look "$work/here.ppm"
}
# away_and_back [KEYUP]: Super+Tab to the terminal, KEYUP let go there, back.
away_and_back() {
  switch
  wait_for 5 shows_other >/dev/null || fail "Super+Tab did not switch to the terminal"
  [ -z "${1:-}" ] || xdotool keyup "$1" sleep 0.3
  switch
  wait_for 5 shows_here >/dev/null || fail "Super+Tab did not switch back to XWayland"
}

cd "$work"
# The focus never left the program's window for X, and Enter is still down
# there: the tap is a repeat of the held press. Its release lets Enter up.
start
xdotool keydown Return sleep 0.8
away_and_back Return
xdotool key Return
expect_runs 1 "Enter held, let go in the terminal, then tapped"
xdotool key Return
expect_runs 2 "Enter held, let go in the terminal, tapped, then tapped again"

start
xdotool key Return
sleep 0.5
away_and_back
xdotool key Return
expect_runs 2 "Enter tapped, a trip to the terminal and back, tapped again"
echo "1 passed, 0 failed"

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


# look FILE: what the compositor shows below its panel and the clock on it,
# the terminal or XWayland, into FILE.
look() { xwd -silent -id "$output" | xwdtopnm 2>/dev/null | pnmcut -top 40 >"$1"; }
# Prints "yes" when looks $1 and $2 differ by no more than a blinking cursor
# or the off-by-one colours weston's switcher leaves behind.
alike() { pnmpsnr -machine "$1" "$2" 2>/dev/null | awk '$1 == "inf" || $1 > 30 {print "yes"}'; }
# steady: the compositor's look, once it has stopped changing (alike 0.2 s
# apart), into now.ppm.
steady() {
  local i
  look "$work/now.ppm"
  for i in $(seq 25); do
    mv "$work/now.ppm" "$work/before.ppm"
    sleep 0.2
    look "$work/now.ppm"
    [ -z "$(alike "$work/before.ppm" "$work/now.ppm")" ] || return 0
  done
}
# Prints "yes" once the compositor shows, steadily, other than look $1.
shows_other_than() { steady && [ -z "$(alike "$1" "$work/now.ppm")" ] && echo yes || true; }
# switch_to here|other: Super+Tab, and the compositor shows XWayland as start
# left it, or not.
switch_to() {
  xdotool keydown super key Tab keyup super
  steady
  if [ "$1" = here ]; then
    [ -n "$(alike "$work/here.ppm" "$work/now.ppm")" ] || fail "Super+Tab did not switch back to XWayland"
  else
    [ -z "$(alike "$work/here.ppm" "$work/now.ppm")" ] || fail "Super+Tab did not switch to the terminal"
  fi
}
# The terminal first, then XWayland, which opens over it with the focus:
# each waited for until the compositor shows it.
look "$work/desktop.ppm"
weston-terminal >/dev/null 2>&1 &
terminal_pid=$!
wait_for 20 shows_other_than "$work/desktop.ppm" >/dev/null || fail "the terminal did not appear"
cp "$work/now.ppm" "$work/terminal.ppm"
start_x_server "$work/xwayland.log" Xwayland -noreset || fail "XWayland did not start: $(cat "$work/xwayland.log")"
xwayland_pid=$x_server_pid
inner=$x_display
wait_for 20 shows_other_than "$work/terminal.ppm" >/dev/null || fail "XWayland did not come over the terminal"
cp "$work/now.ppm" "$work/xwayland.ppm"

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
  wait_for 20 shows_other_than "$work/xwayland.ppm" >/dev/null || fail "the window was not drawn"
  cp "$work/now.ppm" "$work/here.ppm"
}
# away_and_back [KEYUP]: Super+Tab to the terminal, KEYUP let go there, back.
away_and_back() {
  switch_to other
  [ -z "${1:-}" ] || xdotool keyup "$1" sleep 0.3
  switch_to here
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

#!/usr/bin/env bash
# Keys under GNOME's compositor as a GNOME Wayland session runs the program:
# mutter headless with a virtual monitor, the program on its rootless
# XWayland, the keys typed as mutter's own input through its RemoteDesktop
# interface (mutter_keys.py), on a session bus of the test's own. Counts runs
# from the picture (runs_in.py).
#   mutter_keys_test.sh PATH/TO/blotterwisp
#
# - Tab, Shift+Tab back to the button, Enter opens the failure box; a second
#   later, Enter closes it.
# - Enter held for a second runs once; five quick presses run five times.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${BLOTTERWISP_ON_OWN_BUS:-}" ]; then
  export BLOTTERWISP_ON_OWN_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
source "$here/../../scripts/x_session.sh"

program=$(realpath "$1")
begin_test "mutter" pid keys_pid mutter_pid
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display=blotterwisp-test >"$work/mutter.log" 2>&1 &
mutter_pid=$!
x_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log"; }
DISPLAY=$(wait_for 30 x_display) || fail "mutter started no XWayland: $(cat "$work/mutter.log")"
export DISPLAY
x_up() { xdpyinfo >/dev/null 2>&1 && echo yes || true; }
auth() { find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -1; }
XAUTHORITY=$(wait_for 10 auth) || fail "no XWayland authority file"
export XAUTHORITY
wait_for 30 x_up >/dev/null || fail "XWayland did not answer"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM  # the program chooses XWayland itself

coproc KEYS { "$here/mutter_keys.py"; }
keys_pid=$KEYS_PID
read -r ready <&"${KEYS[0]}" && [ "$ready" = ready ] || fail "mutter's remote desktop session did not start"
# key down|up|tap KEYSYM: one key event through mutter, once it has taken it.
key() {
  echo "$1 $2" >&"${KEYS[1]}"
  read -r _ <&"${KEYS[0]}"
}
readonly tab=ff09 shift=ffe1 enter=ff0d

box_up() { xwininfo -root -tree | grep -q '"blotterwisp": ("blotterwisp"' && echo yes || true; }
box_gone() { [ -z "$(box_up)" ] && echo yes || true; }
# expect_runs COUNT WHAT
expect_runs() { expect_runs_in 1.wbmp 100 100 "$@"; }
# start: the program afresh, its window up.
start() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  "$program" 2>"$work/program.log" &
  pid=$!
  wait_for 20 windows_titled Blotterwisp >/dev/null || fail "the window did not appear: $(cat "$work/program.log")"
  sleep 1  # mapped and given the keyboard focus
}

cd "$work"
key tap $shift  # the session's first key reaches no one
mkdir 1.wbmp    # a folder: the run fails with "File access denied."
start
key tap $tab
key down $shift
key tap $tab
key up $shift
sleep 0.3
key tap $enter
wait_for 10 box_up >/dev/null || fail "Enter after Tab and Shift+Tab opened no failure box"
sleep 1
[ -n "$(box_up)" ] || fail "the release of the Enter that opened the box closed it"
key tap $enter
wait_for 10 box_gone >/dev/null || fail "a second Enter a second later did not close the box"
ok "Tab, Shift+Tab, Enter opened the box; Enter a second later closed it"

rmdir 1.wbmp
start
key down $enter
sleep 1
key up $enter
expect_runs 1 "Enter held for a second"

rm 1.wbmp
start
for _ in 1 2 3 4 5; do key tap $enter; done
expect_runs 5 "five quick Enter presses"
echo "1 passed, 0 failed"

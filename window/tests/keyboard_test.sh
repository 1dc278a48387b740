#!/usr/bin/env bash
# Keys pressed quickly, held or batched while a run is going, and the failure
# box with another program's clipboard, under openbox on a private X server
# with real X events from xdotool and xclip. Each case starts the program
# afresh and counts its runs from the picture (runs_in.py).
#   keyboard_test.sh PATH/TO/blotterwisp
#
# - Each real press of Space or Enter runs once: two Space presses 100 ms
#   apart; two during a run; Space held while Enter is tapped, and the other
#   way round.
# - Enter or Space held down as the failure box opens does not close it; a
#   new press does.
# - The clipboard and the primary selection that another program sets while a
#   box is open stay as it set them; Ctrl+C in the box copies its message as
#   it stands, a zero-width space of the name's own included.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

program=$(realpath "$1")
work=$(mktemp -d)
pid= manager_pid= holder=
cleanup() {
  kill $pid $manager_pid $holder 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*"; }

box_up() { windows_titled blotterwisp | head -1; }
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
runs() { "$here/runs_in.py" "$1" "$2" "$3"; }
# Prints "yes" once file $1 has kept its size and time for half a second.
settled() {
  local before
  before=$(stat -c "%s %y" "$1" 2>/dev/null) || return 0
  sleep 0.5
  [ "$before" = "$(stat -c "%s %y" "$1" 2>/dev/null)" ] && echo yes || true
}

# start NAME WIDTH HEIGHT: the program afresh, its fields typed in (the name
# pasted, as xdotool types no zero-width space), the focus back on the button.
start() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  rm -f ./*.wbmp
  "$program" &
  pid=$!
  main=$(wait_for 20 windows_titled Blotterwisp) || fail "the window did not appear"
  wait_for 10 active_is "$main" >/dev/null || fail "the window is not active"
  sleep 0.3
  printf %s "$1" | xclip -selection clipboard -i
  xdotool key Tab ctrl+v
  xdotool key Tab type --delay 10 "$2"
  xdotool key Tab type --delay 10 "$3"
  xdotool key Tab
  sleep 0.2
}

# expect_runs COUNT WIDTH HEIGHT WHAT
expect_runs() {
  wait_for 20 settled n.wbmp >/dev/null || fail "$4: n.wbmp was not written"
  local counted
  counted=$(runs n.wbmp "$2" "$3")
  [ "$counted" = "$1" ] || fail "$4: $counted runs, not $1"
  ok "$4: $1 runs"
}

cd "$work"
unset QT_QPA_PLATFORM
start_openbox || fail "openbox did not start"

start n.wbmp 8 5
xdotool key --delay 100 space space
expect_runs 2 8 5 "Space pressed twice, 100 ms apart"

start n.wbmp 8 5
xdotool keydown space sleep 1 key Return sleep 0.3 keyup space
expect_runs 2 8 5 "Space held, Enter tapped, Space let go"

start n.wbmp 8 5
xdotool keydown Return sleep 1 key space sleep 0.3 keyup Return
expect_runs 2 8 5 "Enter held, Space tapped, Enter let go"

# About a second a run.
start n.wbmp 999 999
xdotool key Return
sleep 0.2
xdotool key --delay 80 space space
expect_runs 3 999 999 "Enter, then Space twice during the run"

# Space presses on its release: Enter opens the box while Space is held.
for key in Return space; do
  start nodir/x.wbmp 8 5
  xdotool keydown $key
  [ $key = Return ] || xdotool sleep 0.7 key Return
  box=$(wait_for 10 box_up) || fail "no failure box"
  sleep 2
  xdotool keyup $key
  sleep 0.3
  [ -n "$(box_up)" ] || fail "$key held closed the box it opened"
  wait_for 10 active_is "$box" >/dev/null || fail "the box is not active"
  xdotool key $key
  wait_for 10 box_gone >/dev/null || fail "a new $key did not close the box"
  ok "$key held for 2 s left the box open; a new $key closed it"
done

# A long name held open by another process gives a message the box must
# wrap; the name holds a zero-width space of its own.
name=$(printf 'report\u200b_final_%s.wbmp' "$(printf '%.0sx' {1..40})")
start "$name" 8 5
: >"$name"
flock -x "$name" sleep 60 &
holder=$!
sleep 0.2
xdotool key Return
box=$(wait_for 10 box_up) || fail "no failure box for a file in use"
wait_for 10 active_is "$box" >/dev/null || fail "the box is not active"
for selection in clipboard primary; do
  printf 'n\u200bn' | xclip -selection $selection -i
  sleep 0.5
  [ "$(xclip -selection $selection -o)" = "$(printf 'n\u200bn')" ] \
    || fail "the $selection another program set was changed to $(xclip -selection $selection -o | od -c)"
done
ok "the clipboard and primary selection set by another program stay as set"
xdotool key ctrl+c
sleep 0.3
message="Cannot open file \"$PWD/$name\". The file is in use by another program."
copied=$(xclip -selection clipboard -o)
[ "$copied" = "$message" ] || fail "Ctrl+C copied: $copied"
ok "Ctrl+C in the box copied the message as it stands"
xdotool key Escape
wait_for 10 box_gone >/dev/null || fail "Escape did not close the box"
echo "1 passed, 0 failed"

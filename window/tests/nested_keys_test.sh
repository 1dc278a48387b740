#!/usr/bin/env bash
# Keys on a nested X server: Xephyr on a private Xvfb, the program inside it,
# the keys typed on the host with xdotool. Xephyr passes each of the host's
# repeats of a held key on as a release and a press at one time. Counts runs
# from the picture (runs_in.py).
#   nested_keys_test.sh PATH/TO/blotterwisp
#
# - Enter held 2.5 s on the host: one run.
# - Space held 2.5 s on the host: one run, as it is let go.
# - Five Enter taps sent at once inside Xephyr (xdotool's, in one
#   millisecond): five runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

program=$(realpath "$1")
begin_test "nested X server" pid server_pid

host=$DISPLAY
# -noreset: the server stays up as each program started here ends, where it
# would reset between them and refuse the next for a moment.
start_x_server "$work/xephyr.log" Xephyr -screen 800x600 -title nested -noreset \
  || fail "Xephyr did not start: $(cat "$work/xephyr.log")"
server_pid=$x_server_pid
nested=$(wait_for 10 windows_titled nested) || fail "Xephyr's window did not appear on the host"
export DISPLAY=$x_display

# start NAME: the program afresh inside Xephyr, its name field set, the focus
# on the button, and the host's keyboard focus on Xephyr's window.
start() {
  start_with_name "$1"
  DISPLAY=$host xdotool windowfocus --sync "$nested"
  sleep 0.3
}

cd "$work"
for key in Return space; do
  start n.wbmp
  DISPLAY=$host xdotool keydown $key sleep 2.5 keyup $key
  expect_runs_in n.wbmp 100 100 1 "$key held 2.5 s on the host"
done

start n.wbmp
xdotool key --delay 0 Return Return Return Return Return
expect_runs_in n.wbmp 100 100 5 "five Enter taps in one millisecond inside Xephyr"
echo "1 passed, 0 failed"

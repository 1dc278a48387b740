# The X scaffolding shared by the end-to-end tests and the screenshot script:
# a private Xvfb server, the openbox window manager on it, finding and
# measuring the program's windows, the size of the files it writes, and a
# test script's work folder and reports. Source it; it defines functions and
# starts nothing.

# start_x_server LOG SERVER [ARG...]: X server SERVER (Xvfb, Xvnc, Xephyr,
# Xwayland...) with ARGs, on a display number it takes itself (-displayfd),
# so that servers started side by side never race for one; its output goes
# to LOG. Returns once it accepts clients, with its display (":N") in
# x_display and its pid in x_server_pid; fails when it dies first or takes
# more than 30 s.
start_x_server() {
  local log=$1 fifo number=
  shift
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/displayfd.XXXXXX")
  mkfifo "$fifo"
  "$@" -displayfd 3 3>"$fifo" >"$log" 2>&1 &
  x_server_pid=$!
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  x_display=:$number
  [ -n "$number" ]
}

# Runs the calling script again under a private Xvfb server, unless it already
# runs under one: under_xvfb "$0" "$@". The server keeps its settings (xrdb's
# among them) when its last client leaves. Its screen is 1024x768, or as
# xvfb_screen says (WIDTHxHEIGHTxDEPTH). Exits with the script's status.
under_xvfb() {
  [ -n "${BLOTTERWISP_UNDER_XVFB:-}" ] && return 0
  export BLOTTERWISP_UNDER_XVFB=1
  local log status=0
  log=$(mktemp)
  if ! start_x_server "$log" Xvfb -screen 0 "${xvfb_screen:-1024x768x24}" -noreset -nolisten tcp; then
    echo "Xvfb did not start: $(cat "$log")" >&2
    exit 1
  fi
  trap 'kill "$x_server_pid" 2>/dev/null; rm -f "$log"' EXIT
  DISPLAY=$x_display "$@" || status=$?
  exit "$status"
}

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it prints
# something, and prints that; fails when SECONDS pass first.
wait_for() {
  local deadline=$((SECONDS + $1)) out
  shift
  while [ $SECONDS -lt $deadline ]; do
    out=$("$@" 2>/dev/null || true)
    [ -n "$out" ] && { echo "$out"; return 0; }
    sleep 0.1
  done
  return 1
}

# Prints the ids of the visible windows titled exactly $1 (xdotool's own
# match is a case-insensitive regular expression).
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
  done
  return 0
}

# Prints "yes" when window $1 is the active one.
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && echo yes || true; }

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && echo yes || true; }

# Starts openbox and waits until it manages the screen; its pid goes to
# manager_pid.
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  manager_pid=$!
  wait_for 20 wm_running >/dev/null
}

# "X Y WIDTH HEIGHT" of window $1's client area, on the screen.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# "X,Y" of the top-left corner of the window manager's frame around window
# $1, as its _NET_FRAME_EXTENTS tell, or else (twm) of the inside of the
# frame window's border, where twm puts the corner a move names.
frame_origin() {
  local x y left top
  read -r x y _ _ < <(client_geometry "$1")
  if read -r left _ top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,) && [ -n "$top" ]; then
    echo "$((x - left)),$((y - top))"
  else
    xwininfo -id "$(frame_of "$1")" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                          /Border width/ {b=$NF} END {print x + b "," y + b}'
  fi
}

# start_weston LOG [OPTION...]: weston on its X11 back end in a window of
# this X server, with the pixman renderer and the Wayland socket
# blotterwisp-test, OPTIONs added (a shell, a size); its log goes to LOG. Its
# pid goes to weston_pid and its window, which gets the keyboard focus, to
# output; WAYLAND_DISPLAY names its socket. Fails through the caller's fail.
start_weston() {
  local log=$1
  shift
  weston --backend=x11-backend.so --socket=blotterwisp-test --use-pixman "$@" >"$log" 2>&1 &
  weston_pid=$!
  output=$(wait_for 20 weston_window) || fail "weston did not start: $(cat "$log")"
  xdotool windowfocus --sync "$output"
  export WAYLAND_DISPLAY=blotterwisp-test
}
weston_window() { xwininfo -root -tree | awk '/"Weston Compositor/ {print $1}'; }

# start_with_name NAME: $program afresh on the X display, without a window
# manager, the last one's pictures removed; its pid goes to pid, its window
# to main; its name field set to NAME and the focus on the button. Through
# the caller's fail.
start_with_name() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  rm -rf ./*.wbmp nodir
  QT_QPA_PLATFORM=xcb "$program" &
  pid=$!
  main=$(wait_for 20 windows_titled Blotterwisp) || fail "the window did not appear"
  xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key Tab ctrl+a type --delay 10 "$1"
  xdotool key Tab Tab Tab
  sleep 0.3
}

# expect_runs_in FILE WIDTH HEIGHT COUNT WHAT: once picture FILE of WIDTH x
# HEIGHT has settled, COUNT runs of the program wrote it (runs_in.py);
# through the caller's ok and fail.
expect_runs_in() {
  local counted
  wait_for 20 settled "$1" >/dev/null || fail "$5: $1 was not written"
  counted=$("$(dirname "${BASH_SOURCE[0]}")/../window/tests/runs_in.py" "$1" "$2" "$3")
  [ "$counted" = "$4" ] || fail "$5: $counted runs, not $4"
  ok "$5: $4 runs"
}

# The size of file $1 in bytes, or nothing; size_is prints "yes" when it is $2.
file_size() { stat -c %s "$1" 2>/dev/null || true; }
size_is() { [ "$(file_size "$1")" = "$2" ] && echo yes || true; }
# Prints "yes" once file $1 has kept its size and time for half a second.
settled() {
  local before
  before=$(stat -c "%s %y" "$1" 2>/dev/null) || return 0
  sleep 0.5
  [ "$before" = "$(stat -c "%s %y" "$1" 2>/dev/null)" ] && echo yes || true
}

# The window manager's frame around window $1: its ancestor just below the root.
frame_of() {
  local root frame=$1 parent
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
    frame=$parent
  done
  echo "$frame"
}

# shot FILE [WINDOW]: a PNG of WINDOW, or of the whole screen.
shot() {
  if [ -n "${2:-}" ]; then xwd -silent -id "$2"; else xwd -silent -root; fi | xwdtopnm 2>/dev/null | pnmtopng >"$1"
}

# begin_test LABEL NAME...: for a test script, a work folder, in work,
# removed as the script exits, when the processes whose pids stand in the
# variables NAME... (each empty at first, stopped in the order named) are
# stopped too; and fail and ok, which report a check's end, ok under LABEL.
begin_test() {
  test_label=$1
  shift
  test_pids=("$@")
  local name
  for name in "${test_pids[@]}"; do printf -v "$name" %s ""; done
  work=$(mktemp -d)
  trap end_test EXIT
  fail() {
    echo "FAIL: $*" >&2
    exit 1
  }
  ok() { echo "ok ($test_label): $*"; }
}
end_test() {
  local name pids=()
  for name in "${test_pids[@]}"; do [ -z "${!name}" ] || pids+=("${!name}"); done
  [ ${#pids[@]} = 0 ] || kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}

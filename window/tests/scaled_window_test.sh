#!/usr/bin/env bash
# Runs the built program under openbox on a private X server whose desktop is
# scaled by 2, as GNOME and Xfce ask for it (Xft.dpi 192 in the X resources)
# or as KDE Plasma does (QT_SCREEN_SCALE_FACTORS=2), and checks that the whole
# window doubles: the client area 398 x 210 device pixels with its frame at
# 384,214, and the failure box at least 480 wide. With two-monitors, the
# screen is two monitors side by side, LEFT at scale 1 and RIGHT at 2 (as
# KDE Plasma writes it per output): the window opens on LEFT at 199 x 105,
# moved to RIGHT it is 398 x 210, moved back it is pixel for pixel as it
# opened with the size hints it started with, and on RIGHT again its failure
# box is at least 480 wide; a failure box opened on LEFT doubles as it is
# dragged onto RIGHT and halves as it comes back, and one opened on RIGHT
# halves on LEFT. The window and the box stay where they are put, to the
# pixel, dragged by the title bar to the other monitor and back three times,
# and moved to a spot on either monitor (their frame lands on it, as for a
# window Qt placed before showing it). Moved on by a program while the window
# manager is paused as the window is laid out for RIGHT, before its resize
# or after, and by just its frame's top, it stays where it was moved; LEFT,
# and then RIGHT, taken away and put back five times under it, it is laid
# out for the monitor that holds it, as high as it was. With
# two-monitors-mirrored, LEFT is at scale 2 and RIGHT at 1, where a window
# laid out anew with its corner kept would carry its centre back over the
# edge: the window and the box dropped
# with their centre just over the edge, from either side, settle at once,
# laid out for the monitor that holds their centre, at the height they were
# put, growing or shrinking away from the edge; the window does so too with
# openbox stopped for a quarter of a second as it lands, so that openbox
# comes to Qt's resize late. With two-monitors-twm, as
# two-monitors under twm, which frames the window but sets no
# _NET_FRAME_EXTENTS: moved to either monitor, the window is where twm puts
# it, as on its own monitor. With two-monitors-metacity, as two-monitors under
# metacity (GNOME Flashback), whose frame window holds invisible borders
# around the visible frame. A window manager's name after -, as in
# two-monitors-mirrored-twm or -fluxbox, runs the same under that one;
# two-monitors-mirrored-size-only, under a window manager that takes only the
# size from a request for a place and a size (size_only_wm.py), drops the
# window at the edge: it holds still after at most four geometries. With
# three-monitors (under openbox) and three-monitors-bare (no window manager), three monitors of 1000 x 1000
# device pixels at 1.75, 1.25 and 1, in a row and then stacked: the window
# and the box laid out on the second and dropped so that the centre of their
# size on the first falls on its last device-pixel column (row) settle there
# at once, laid out for it, where they were put; the second monitor taken
# away under the window (xrandr --delmonitor), it is laid out for the first,
# as high as it was. Leaves screenshots of the
# window and of the box for a person to look at.
#   scaled_window_test.sh xft-dpi|screen-scale-factors|two-monitors|two-monitors-mirrored|three-monitors
#                         [-bare|-twm|-metacity|-mutter|-xfwm4|-fluxbox|-size-only]
#                         PATH/TO/blotterwisp SHOT.png
set -euo pipefail

source "$(dirname "$0")/../../scripts/x_session.sh"
[[ "$1" = two-monitors* ]] && xvfb_screen=2400x1200x24
[[ "$1" = three-monitors* ]] && xvfb_screen=3000x3000x24
under_xvfb "$0" "$@"

how=$1
program=$(realpath "$2")
shot_file=$(realpath "$3")
work=$(mktemp -d)
pid= manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null || true; wait 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL (scaled by $how): $*" >&2
  exit 1
}
ok() { echo "ok (scaled by $how): $*"; }
box_up() { windows_titled blotterwisp | head -1; }
client_size() { client_geometry "$1" | awk '{print $3 "x" $4}'; }
client_size_is() { [ "$(client_size "$1")" = "$2" ] && echo yes || true; }
# The size a window of fixed size asked X for, in device pixels: its size
# hints' minimum, which Qt sets to its maximum too.
fixed_size() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p'; }
# Prints "yes" when window $1's client area is $2 x $3, give or take 4 pixels
# either way, as text laid out at another scale may be.
client_size_about() {
  local width height
  read -r _ _ width height < <(client_geometry "$1")
  [ $((width - $2)) -le 4 ] && [ $(($2 - width)) -le 4 ] && [ $((height - $3)) -le 4 ] && [ $(($3 - height)) -le 4 ] \
    && echo yes || true
}
# open_failure_box [PAUSE]: the failure box for a name in a missing folder;
# its id goes to box. Returns PAUSE seconds after the box is seen (0.5).
open_failure_box() {
  xdotool key Tab ctrl+a
  xdotool type --delay 20 "nodir/x.wbmp"
  xdotool key shift+Tab Return
  box=$(wait_for 20 box_up) || fail "no failure box"
  sleep "${1:-0.5}"
}
close_failure_box() {
  xdotool key Escape
  wait_for 10 box_gone >/dev/null || fail "Escape did not close the box"
  sleep 0.3
}
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
# box_stays_where_moved X Y: the failure box moved by a program (its client
# area's corner to X,Y, as Qt placed it) 0.05, 0.15 or 0.3 s after it is
# seen stays where it was moved: no place from before the move comes after.
box_stays_where_moved() {
  local delay
  for delay in 0.05 0.15 0.3; do
    open_failure_box $delay
    xdotool windowmove "$box" "$1" "$2"
    lands_at "$box" client "$1,$2" "the box moved $delay s after it opened"
    close_failure_box
  done
  ok "the failure box moved 0.05, 0.15 or 0.3 s after it opened stays where it was moved"
}
# The failure box: at least 480 wide, then closed.
check_failure_box() {
  local width
  open_failure_box
  read -r _ _ width _ < <(client_geometry "$box")
  [ "$width" -ge 480 ] || fail "the failure box is $width wide, less than 480"
  shot "${shot_file%.png}-box.png" "$(frame_of "$box")"
  ok "the failure box is $width wide"
  close_failure_box
}
# box_follows FROM_X TO_X FACTOR: the box opened where it is, at FROM_X, and
# dragged to TO_X on the other monitor, its client area multiplied by FACTOR
# (2, or 1/2 as "/2"), then back.
box_follows() {
  local width height
  local corner
  open_failure_box
  xdotool windowmove "$box" "$1" 300
  corner=$(wait_for 10 corner_at "$box" "$1,300") || fail "moved to $1,300, the box is at $(frame_origin "$box")"
  read -r _ _ width height < <(client_geometry "$box")
  move_to "$box" "$corner" "$2" 300
  wait_for 10 client_size_about "$box" $((width $3)) $((height $3)) >/dev/null \
    || fail "the box of ${width}x$height moved to the other monitor is $(client_geometry "$box" | cut -d' ' -f3-4)"
  lands_at "$box" "$corner" "$2,300" "the box laid out on the other monitor"
  shot "${shot_file%.png}-box-moved-$1.png" "$(frame_of "$box")"
  move_to "$box" "$corner" "$1" 300
  wait_for 10 client_size_about "$box" "$width" "$height" >/dev/null \
    || fail "the box of ${width}x$height moved back is $(client_geometry "$box" | cut -d' ' -f3-4)"
  lands_at "$box" "$corner" "$1,300" "the box laid out back"
  round_trips "$box" $(($2 - $1))
  ok "the failure box of ${width}x$height follows the monitor it is dragged to, and back, and stays where it is put"
  close_failure_box
}
gravity() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*window gravity: //p'; }
# origin WINDOW frame|client: "X,Y" of the window manager's frame, or of the
# client area.
origin() {
  if [ "$2" = frame ]; then frame_origin "$1"; else client_geometry "$1" | awk '{print $1 "," $2}'; fi
}
origin_is() { [ "$(origin "$1" "$2")" = "$3" ] && echo yes || true; }
# Prints which corner of window $1, frame or client, is at $2 (X,Y).
corner_at() {
  local corner
  for corner in frame client; do [ "$(origin "$1" $corner)" = "$2" ] && echo $corner && break; done
  return 0
}
# drag WINDOW DX: dragged by its title bar DX pixels to the side, as a user
# does, and let go.
drag() {
  local x y
  read -r x y _ _ < <(client_geometry "$1")
  xdotool mousemove $((x + 40)) $((y - 6)) mousedown 1 sleep 0.2
  xdotool mousemove_relative -- $(($2 / 2)) 0 sleep 0.1 mousemove_relative -- $(($2 - $2 / 2)) 0 sleep 0.2 mouseup 1
}
moved_from() { [ "$(client_geometry "$1")" != "$2" ] && echo yes || true; }
size_is_not() { [ "$(client_size "$1")" != "$2" ] && echo yes || true; }
# lands_at WINDOW CORNER X,Y WHAT: its CORNER (frame or client) comes to X,Y
# and stays there.
lands_at() {
  wait_for 10 origin_is "$1" "$2" "$3" >/dev/null || fail "$4, the $2 is at $(origin "$1" "$2"), not $3"
  sleep 0.5
  [ "$(origin_is "$1" "$2" "$3")" = yes ] || fail "$4, the $2 moved on to $(origin "$1" "$2")"
}
# round_trips WINDOW DX: dragged DX to the other monitor and back three
# times, it is each time where the window manager put it, to the pixel: laid
# out again for the other scale, it does not move.
round_trips() {
  local start there size
  start=$(frame_origin "$1")
  there="$((${start%,*} + $2)),${start#*,}"
  size=$(client_size "$1")
  for trip in 1 2 3; do
    drag "$1" "$2"
    wait_for 10 size_is_not "$1" "$size" >/dev/null || fail "dragged $2 (trip $trip), it was not laid out again"
    lands_at "$1" frame "$there" "dragged $2 (trip $trip)"
    drag "$1" $((-$2))
    wait_for 10 client_size_is "$1" "$size" >/dev/null || fail "dragged back (trip $trip), the client area is not $size"
    lands_at "$1" frame "$start" "dragged back (trip $trip)"
  done
}
# move_to WINDOW CORNER X Y: moved by a program (xdotool), its CORNER lands on
# X,Y: the frame's for a window Qt placed before showing it, the client
# area's for one it placed later (the failure box), as before any change of
# scale.
move_to() {
  xdotool windowmove "$1" "$3" "$4"
  lands_at "$1" "$2" "$3,$4" "moved to $3,$4"
}

# pause_manager_at WINDOW X: as soon as WINDOW's client area has left the x it
# had, X, the window manager stops; it goes on with pause_manager_ended.
pause_manager_at() {
  local i
  for i in $(seq 100); do [ "$(client_geometry "$1" | cut -d' ' -f1)" != "$2" ] && break; done
  kill -STOP "$manager_pid"
}
pause_manager_ended() { kill -CONT "$manager_pid"; }

# moved_again_while_paused DELAY REST X Y: the main window, on LEFT, moved by
# a program to 1500,300 on RIGHT, the window manager stopped as soon as it is
# there, for DELAY and REST seconds, and the window moved on to X,Y between
# them: before its resize for RIGHT (100 ms after the move) is in the window
# manager's queue, or after. The window manager answers them all at once.
# Laid out for RIGHT, it stays at X,Y, its frame there: no place from before
# the move comes after it. Then it goes back to 300,340.
moved_again_while_paused() {
  local x
  read -r x _ _ _ < <(client_geometry "$main")
  xdotool windowmove "$main" 1500 300
  pause_manager_at "$main" "$x"
  xdotool sleep "$1" windowmove "$main" "$3" "$4" sleep "$2"
  pause_manager_ended
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to RIGHT, the client area is not 398x210"
  lands_at "$main" frame "$3,$4" "moved to RIGHT and on to $3,$4 $1 s into a pause of the window manager"
  move_to "$main" frame 300 340
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved back to LEFT, the client area is not 199x105"
  sleep 0.5
}

# monitor_comes_and_goes NAME GEOMETRY OUTPUT TIMES: monitor NAME taken away
# (xrandr --delmonitor) and put back TIMES times, nobody moving the main
# window: each time it is laid out for the monitor that holds its centre,
# and its frame stays at the height it had.
monitor_comes_and_goes() {
  local y times x width size
  y=$(frame_origin "$main" | cut -d, -f2)
  laid_out_where_it_is() {
    read -r x _ width _ < <(client_geometry "$main")
    size=199x105
    [ "$(side_of "$x" "$width")" = RIGHT ] && size=398x210
    [ "$(client_size "$main")" = $size ] && [ "$(frame_origin "$main" | cut -d, -f2)" = "$y" ] && echo yes || true
  }
  for times in $(seq "$4"); do
    xrandr --delmonitor "$1" >/dev/null
    sleep 0.5
    xrandr --setmonitor "$1" "$2" "$3" >/dev/null
    wait_for 3 laid_out_where_it_is >/dev/null \
      || fail "$1 taken away and put back ($times), the client area is $(client_geometry "$main"), frame $(frame_origin "$main"), not laid out for its monitor at the height $y"
  done
  sleep 1
  [ "$(laid_out_where_it_is)" = yes ] || fail "$1 taken away and put back, it moved on to $(client_geometry "$main")"
}

# settles WINDOW WIDTH HEIGHT WHAT: within 2 s its client area is laid out
# anew at WIDTH x HEIGHT, give or take 4 pixels, and then stays as it is for a
# second; that geometry goes to settled.
settles() {
  wait_for 2 client_size_about "$1" "$2" "$3" >/dev/null \
    || fail "$4, the client area is $(client_geometry "$1"), not about $2x$3"
  settled=$(client_geometry "$1")
  sleep 1
  [ "$(client_geometry "$1")" = "$settled" ] || fail "$4, it moved on from $settled to $(client_geometry "$1")"
}

# side_of X WIDTH: the monitor, LEFT or RIGHT, that holds the centre of a
# client area WIDTH wide whose left edge is at X.
side_of() { [ $(($1 + $2 / 2)) -lt 1200 ] && echo LEFT || echo RIGHT; }
# drop_at_edge WINDOW CORNER X SIDE: moved by a program so that its CORNER
# (frame or client) is at X,320, which puts its centre just over the edge
# between the monitors onto SIDE (LEFT or RIGHT), it settles within a second
# and stays: laid out for SIDE (its client area doubled or halved, give or
# take 4 pixels), its centre on SIDE, its client area as high as the move put
# it, and the right edge of it where the move put it. With a fifth argument,
# paused, the window manager is stopped for 0.25 s as soon as the move has
# taken effect: Qt's resize for the new scale then waits in its queue, and a
# place sent before the window manager has answered it would wait there too.
drop_at_edge() {
  local x y fx fy width height put_x put_y factor now_x now_width
  read -r x y width height < <(client_geometry "$1")
  put_x=$3 put_y=320
  if [ "$2" = frame ]; then
    IFS=, read -r fx fy < <(frame_origin "$1")
    put_x=$((put_x + x - fx)) put_y=$((put_y + y - fy))
  fi
  [ "$(side_of "$put_x" "$width")" = "$4" ] || fail "$3 does not put the centre on $4"
  factor="*2"
  [ "$(side_of "$x" "$width")" = LEFT ] && factor=/2
  xdotool windowmove "$1" "$3" 320
  if [ "${5:-}" = paused ]; then
    pause_manager_at "$1" "$x"
    sleep 0.25
    pause_manager_ended
  fi
  settles "$1" $((width $factor)) $((height $factor)) "dropped at $3 onto $4 at ${width}x$height"
  read -r now_x y now_width _ <<<"$settled"
  [ "$(side_of "$now_x" "$now_width")" = "$4" ] \
    || fail "dropped at $3 onto $4, the window settled with its centre on the other monitor: $settled"
  [ "$y" = "$put_y" ] || fail "dropped at $3 onto $4, the client area is at y $y, not $put_y as put ($settled, frame $(frame_origin "$1"))"
  [ $((now_x + now_width)) = $((put_x + width)) ] \
    || fail "dropped at $3 onto $4, its right edge is at $((now_x + now_width)), not $((put_x + width)) as put"
}

# drop_on_last_line WINDOW CORNER WAY WIDTH HEIGHT: moved by a program so that
# the centre of its client area at WIDTH x HEIGHT (its size on monitor A)
# falls on A's last device-pixel column (WAY row) or row (WAY column), on the
# x or y 999, it settles at once, laid out for A, where it was put, and stays.
drop_on_last_line() {
  local cx cy width height fx fy x y
  read -r cx cy width height < <(client_geometry "$1")
  fx=$cx fy=$cy  # the corner a move places: the frame's, or the client area's
  if [ "$2" = frame ] && [ -n "$(wm_running)" ]; then IFS=, read -r fx fy < <(frame_origin "$1"); fi
  x=$cx y=$cy
  if [ "$3" = row ]; then x=$((999 - ($4 - 1) / 2)); else y=$((999 - ($5 - 1) / 2)); fi
  xdotool windowmove "$1" $((x - cx + fx)) $((y - cy + fy))
  settles "$1" "$4" "$5" "$3: put at $x,$y at ${width}x$height to be laid out for A"
  [ "${settled% * *}" = "$x $y" ] || fail "$3: put at $x,$y to be laid out for A, the client area is $settled"
}

# window_dropped X SIDE LOOK: the main window dropped at the edge onto SIDE
# (drop_at_edge) looks pixel for pixel as LOOK, a shot of it laid out there.
window_dropped() {
  drop_at_edge "$main" frame "$1" "$2"
  shot "$work/dropped.png" "$main"
  cmp -s "$3" "$work/dropped.png" || fail "dropped onto $2, the window is not as it was laid out there"
  ok "dropped at the edge onto $2, the window settles there, as it was laid out there"
}

cd "$work"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
# The window manager, named at the end of the way to scale (openbox where
# none is named, nobody with -bare), and the way to scale without it.
manager=openbox
for name in bare twm metacity mutter xfwm4 fluxbox size-only; do [[ "$how" = *-$name ]] && manager=$name; done
scaling=${how%-"$manager"}
case "$manager" in
  bare) ;;
  twm)
    twm >/dev/null 2>&1 &
    manager_pid=$!
    ;;
  size-only)
    "$(dirname "$0")/size_only_wm.py" >"$work/wm.out" 2>&1 &
    manager_pid=$!
    wait_for 10 cat "$work/wm.out" >/dev/null || fail "the size-only window manager did not start"
    ;;
  openbox) start_openbox || fail "openbox did not start" ;;
  *)
    case "$manager" in
      metacity) metacity --replace >/dev/null 2>&1 & ;;
      fluxbox) HOME=$work fluxbox >/dev/null 2>&1 & ;;
      mutter) mutter --x11 --replace --sm-disable >/dev/null 2>&1 & ;;
      # xfwm4 reads its settings from xfconf, over a session bus; a pause
      # stops xfwm4 itself, whose pid it writes.
      xfwm4)
        dbus-run-session -- sh -c 'echo $$ >"$0"; exec xfwm4 --replace --compositor=off --sm-client-disable' \
          "$work/xfwm4.pid" >/dev/null 2>&1 &
        ;;
    esac
    manager_pid=$!
    wait_for 20 wm_running >/dev/null || fail "$manager did not start"
    [ "$manager" != xfwm4 ] || manager_pid=$(cat "$work/xfwm4.pid")
    ;;
esac
case "$scaling" in
  xft-dpi) echo "Xft.dpi: 192" | xrdb -merge ;;
  screen-scale-factors) export QT_SCREEN_SCALE_FACTORS=2 ;;
  three-monitors*) ;;
  two-monitors*)
    xrandr --setmonitor LEFT 1200/300x1200/300+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 1200/300x1200/300+1200+0 none >/dev/null
    if [ "$scaling" = two-monitors-mirrored ]; then
      export QT_SCREEN_SCALE_FACTORS="LEFT=2;RIGHT=1"
    else
      export QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2"
    fi
    ;;
  *) fail "unknown way to scale: $how" ;;
esac
if [ "$scaling" = three-monitors ]; then
  # Monitors of 1000 x 1000 device pixels at 1.75, 1.25 and 1: Qt rounds the
  # first to 571 logical pixels, which are 999.25 device pixels.
  export QT_SCREEN_SCALE_FACTORS="A=1.75;B=1.25;C=1"
  for way in row column; do
    for name in A B C; do xrandr --delmonitor $name >/dev/null 2>&1 || true; done
    if [ $way = row ]; then
      xrandr --setmonitor A 1000/300x1000/300+0+0 screen --setmonitor B 1000/300x1000/300+1000+0 none \
        --setmonitor C 1000/300x1000/300+2000+0 none >/dev/null
      on_b="1300 300"
    else
      xrandr --setmonitor A 1000/300x1000/300+0+0 screen --setmonitor B 1000/300x1000/300+0+1000 none \
        --setmonitor C 1000/300x1000/300+0+2000 none >/dev/null
      on_b="300 1300"
    fi
    "$program" &
    pid=$!
    main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
    sleep 0.5
    read -r _ _ width height < <(client_geometry "$main")
    xdotool windowfocus --sync "$main"  # the bare server gives no focus
    open_failure_box
    read -r _ _ box_width box_height < <(client_geometry "$box")
    close_failure_box
    # shellcheck disable=SC2086
    xdotool windowmove "$main" $on_b
    wait_for 10 size_is_not "$main" "${width}x$height" >/dev/null || fail "$way: moved to B, it was not laid out again"
    drop_on_last_line "$main" frame $way "$width" "$height"
    shot "${shot_file%.png}-window-$way.png" "$(frame_of "$main")"
    ok "$way: the window dropped with its centre on A's last device pixels settles there, laid out for A"
    # shellcheck disable=SC2086
    xdotool windowmove "$main" $on_b
    wait_for 10 size_is_not "$main" "${width}x$height" >/dev/null || fail "$way: moved to B again, it was not laid out"
    sleep 0.5
    xdotool windowfocus --sync "$main"
    open_failure_box
    drop_on_last_line "$box" client $way "$box_width" "$box_height"
    # The box's own size to the pixel: no resize step cuts its height, odd at
    # 1.75 (147 with Qt 6.4's 32-pixel sign, 175 with later Qt's 48).
    [ "$(client_size "$box")" = "$(fixed_size "$box")" ] \
      || fail "$way: at 1.75 the box is $(client_size "$box"), not the $(fixed_size "$box") it asked for"
    shot "${shot_file%.png}-box-$way.png" "$(frame_of "$box")"
    ok "$way: the failure box dropped the same way settles there, laid out for A"
    close_failure_box
    if [ $way = row ]; then
      # B taken away under the window: Qt puts it on A, its first monitor,
      # and openbox moves it onto A sideways. Within 2 s it is laid out for A,
      # as high as it was, and stays so.
      corner=frame
      [ -n "$(wm_running)" ] || corner=client
      y=$(origin "$main" $corner | cut -d, -f2)
      laid_out_at_height() {
        [ "$(client_size_about "$main" "$width" "$height")" = yes ] \
          && [ "$(origin "$main" $corner | cut -d, -f2)" = "$y" ] && echo yes || true
      }
      xrandr --delmonitor B
      wait_for 2 laid_out_at_height >/dev/null || fail "B taken away under the window, the client area is" \
        "$(client_geometry "$main") with its $corner at $(origin "$main" $corner), not about ${width}x$height at the height $y"
      settled=$(client_geometry "$main")
      sleep 1
      [ "$(client_geometry "$main")" = "$settled" ] \
        || fail "B taken away under the window, it moved on from $settled to $(client_geometry "$main")"
      ok "B taken away under the window, it is laid out for A, as high as it was"
    fi
    kill $pid
    wait $pid 2>/dev/null || true
  done
  echo "1 passed, 0 failed"
  exit 0
fi

"$program" &
pid=$!

main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
sleep 0.5  # placed and painted

if [ "$scaling" = two-monitors ] && [ "$manager" != twm ]; then
  [ "$(client_size_is "$main" 199x105)" = yes ] || fail "on LEFT the client area is not 199x105"
  shot "$work/at-start.png" "$main"
  hints_at_start=$(gravity "$main")
  xdotool windowmove "$main" 1500 300
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to RIGHT, the client area is not 398x210"
  sleep 0.5
  shot "${shot_file%.png}-window.png" "$(frame_of "$main")"
  ok "moved to RIGHT, the client area is 398 x 210"
  xdotool windowmove "$main" 192 107
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved back to LEFT, the client area is not 199x105"
  sleep 0.5
  shot "$work/moved-back.png" "$main"
  cmp -s "$work/at-start.png" "$work/moved-back.png" || fail "moved back to LEFT, the window is not as it opened"
  [ "$(gravity "$main")" = "$hints_at_start" ] || fail "moved back, the gravity is $(gravity "$main"), not $hints_at_start"
  ok "moved back to LEFT, the window is 199 x 105, pixel for pixel as it opened, gravity $hints_at_start"
  round_trips "$main" 1300
  ok "dragged to RIGHT and back three times, the window is each time where the window manager put it"
  for spot in "1500 300" "300 300" "1500 340" "300 340"; do
    # shellcheck disable=SC2086
    move_to "$main" frame $spot
  done
  ok "moved to spots on both monitors, the frame lands on each"
  moved_again_while_paused 0.2 0.1 1600 350
  moved_again_while_paused 0.25 0.05 1600 350
  moved_again_while_paused 0.02 0.25 1600 350
  # By exactly the frame's top, as a program may move it: no rule of
  # distances takes that for the window manager's doing.
  top=$(($(client_geometry "$main" | cut -d' ' -f2) - $(frame_origin "$main" | cut -d, -f2)))
  moved_again_while_paused 0.2 0.1 1500 $((300 + top))
  moved_again_while_paused 0.02 0.25 1500 $((300 - top))
  ok "moved on while the window manager was paused as the window was laid out anew, before its resize or after, and by a title bar, it stays where it was moved"
  monitor_comes_and_goes LEFT 1200/300x1200/300+0+0 screen 5
  ok "LEFT taken away and put back five times under the window, it is each time laid out for its monitor, as high as it was"
  monitor_comes_and_goes RIGHT 1200/300x1200/300+1200+0 none 5
  ok "RIGHT taken away and put back five times, the window is laid out for its monitor, as high as it was"
  move_to "$main" frame 192 107
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved back to 192,107, the client area is not 199x105"
  sleep 0.5
  box_follows 100 1500 "*2"
  xdotool windowmove "$main" 1500 300
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to RIGHT again, the client area is not 398x210"
  check_failure_box
  # Opened on the monitor Qt did not first put it on, the box is laid out
  # once, at the size it has.
  box_stays_where_moved 1600 450
  box_follows 1500 100 /2
  echo "1 passed, 0 failed"
  exit 0
fi

if [ "$scaling" = two-monitors ]; then
  [ "$(frame_of "$main")" != "$main" ] || fail "twm did not frame the window"
  # Where twm puts the client area for a move to a spot, against the spot.
  offset() { client_geometry "$main" | awk -v x="$1" -v y="$2" '{print $1 - x "," $2 - y}'; }
  before=$(client_geometry "$main")
  xdotool windowmove "$main" 300 320
  wait_for 10 moved_from "$main" "$before" >/dev/null || fail "twm did not move the window"
  sleep 0.5
  on_left=$(offset 300 320)
  [ "$on_left" != "0,0" ] || fail "twm put the client area on the spot, not its frame"
  for spot in "1500 320 398x210" "300 320 199x105" "1500 340 398x210" "300 340 199x105"; do
    read -r x y size <<<"$spot"
    xdotool windowmove "$main" "$x" "$y"
    wait_for 10 client_size_is "$main" "$size" >/dev/null || fail "moved to $x,$y, the client area is not $size"
    sleep 0.5
    [ "$(offset "$x" "$y")" = "$on_left" ] \
      || fail "moved to $x,$y and laid out again, the client area is $(offset "$x" "$y") from it, not $on_left"
  done
  ok "moved between the monitors under twm, the window is each time where twm put it"
  shot "${shot_file%.png}-window.png" "$(frame_of "$main")"
  echo "1 passed, 0 failed"
  exit 0
fi

if [ "$manager" = size-only ]; then
  # Under a window manager that takes the size alone from a request for a
  # place and a size, a drop at the edge flips the window between the
  # monitors with each layout: it is followed once, and then holds still.
  xdotool windowmove "$main" 1500 320
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved to RIGHT, the client area is not 199x105"
  sleep 0.5
  xdotool windowmove "$main" 1095 320
  geometries=$(for i in $(seq 60); do client_geometry "$main"; sleep 0.05; done | uniq | wc -l)
  settled=$(client_geometry "$main")
  sleep 1
  [ "$(client_geometry "$main")" = "$settled" ] || fail "dropped at the edge, it moved on from $settled"
  [ "$geometries" -le 4 ] || fail "dropped at the edge, it took $geometries geometries in 3 s"
  ok "dropped at the edge under a window manager that keeps the place, it holds still after $geometries geometries"
  echo "1 passed, 0 failed"
  exit 0
fi

if [ "$scaling" = two-monitors-mirrored ]; then
  [ "$(client_size_is "$main" 398x210)" = yes ] || fail "on LEFT the client area is not 398x210"
  shot "$work/twice.png" "$main"
  move_to "$main" frame 1500 320
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved to RIGHT, the client area is not 199x105"
  sleep 0.5
  shot "$work/once.png" "$main"
  window_dropped 1095 LEFT "$work/twice.png"
  move_to "$main" frame 300 320
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to LEFT, the client area is not 398x210"
  window_dropped 1010 RIGHT "$work/once.png"
  # Its resize and the place that follows it read in order by the window
  # manager, however late it comes to them.
  drop_at_edge "$main" frame 1095 LEFT paused
  move_to "$main" frame 300 320
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to LEFT, the client area is not 398x210"
  sleep 0.5
  drop_at_edge "$main" frame 1010 RIGHT paused
  ok "dropped at the edge either way with the window manager paused, the window settles where it was put"
  move_to "$main" frame 1500 320
  wait_for 10 client_size_is "$main" 199x105 >/dev/null || fail "moved to RIGHT again, the client area is not 199x105"
  sleep 0.5
  xdotool windowfocus --sync "$main"  # twm gives the focus to no window
  open_failure_box
  read -r _ _ width _ < <(client_geometry "$box")
  drop_at_edge "$box" client $((1195 - width / 2)) LEFT
  shot "${shot_file%.png}-box.png" "$(frame_of "$box")"
  read -r _ _ width _ < <(client_geometry "$box")
  drop_at_edge "$box" client $((1205 - width / 2)) RIGHT
  ok "the failure box dropped at the edge onto either monitor settles there, laid out for it"
  close_failure_box
  shot "${shot_file%.png}-window.png" "$(frame_of "$main")"
  if [ -n "$(wm_running)" ] && [ "$manager" != mutter ]; then
    # Fullscreen on LEFT while LEFT is replaced by a monitor of scale 1, then
    # restored: back where it was, laid out for the monitor that holds it.
    # (mutter keeps a window of fixed size from going fullscreen; twm has no
    # fullscreen.)
    move_to "$main" frame 300 320
    wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to LEFT, the client area is not 398x210"
    fullscreen() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && echo yes || true; }
    "$(dirname "$0")/wm_state.py" add fullscreen "$main"
    wait_for 10 fullscreen >/dev/null || fail "the window did not go fullscreen"
    xrandr --delmonitor LEFT >/dev/null
    xrandr --setmonitor OTHER 1200/300x1200/300+0+0 screen >/dev/null
    sleep 1
    "$(dirname "$0")/wm_state.py" remove fullscreen "$main"
    wait_for 10 client_size_is "$main" 199x105 >/dev/null \
      || fail "fullscreen as its monitor became one of scale 1, restored, the client area is $(client_geometry "$main")"
    lands_at "$main" frame 300,320 "fullscreen as its monitor became one of scale 1, restored"
    ok "fullscreen as its monitor became one of scale 1, restored, it is back where it was, laid out for that monitor"
  fi
  echo "1 passed, 0 failed"
  exit 0
fi

read -r _ _ width height < <(client_geometry "$main")
[ "${width}x$height" = "398x210" ] || fail "the client area is ${width}x$height, not 398x210"
origin=$(frame_origin "$main")
[ "$origin" = "384,214" ] || fail "the frame is at $origin, not 384,214"
shot "${shot_file%.png}-window.png" "$(frame_of "$main")"
ok "client area 398 x 210, frame at 384,214"

xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key Return
wait_for 20 size_is 1.wbmp 1250 >/dev/null || fail "Enter did not write the 1,250-byte 1.wbmp"
ok "Enter wrote the 1,250-byte picture"

check_failure_box
echo "1 passed, 0 failed"

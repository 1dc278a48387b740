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
# halves on LEFT. Leaves screenshots of the window and of the box for a person
# to look at.
#   scaled_window_test.sh xft-dpi|screen-scale-factors|two-monitors PATH/TO/blotterwisp SHOT.png
set -euo pipefail

source "$(dirname "$0")/../../scripts/x_session.sh"
[ "$1" = two-monitors ] && xvfb_screen=2400x1200x24
under_xvfb "$0" "$@"

how=$1
program=$(realpath "$2")
shot_file=$(realpath "$3")
work=$(mktemp -d)
pid= manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL (scaled by $how): $*" >&2
  exit 1
}
ok() { echo "ok (scaled by $how): $*"; }
box_up() { windows_titled blotterwisp | head -1; }
client_size_is() {
  local width height
  read -r _ _ width height < <(client_geometry "$1")
  [ "${width}x$height" = "$2" ] && echo yes || true
}
# Prints "yes" when window $1's client area is $2 x $3, give or take 4 pixels
# either way, as text laid out at another scale may be.
client_size_about() {
  local width height
  read -r _ _ width height < <(client_geometry "$1")
  [ $((width - $2)) -le 4 ] && [ $(($2 - width)) -le 4 ] && [ $((height - $3)) -le 4 ] && [ $(($3 - height)) -le 4 ] \
    && echo yes || true
}
# open_failure_box: the failure box for a name in a missing folder; its id
# goes to box.
open_failure_box() {
  xdotool key Tab ctrl+a
  xdotool type --delay 20 "nodir/x.wbmp"
  xdotool key shift+Tab Return
  box=$(wait_for 20 box_up) || fail "no failure box"
  sleep 0.5
}
close_failure_box() {
  xdotool key Escape
  wait_for 10 box_gone >/dev/null || fail "Escape did not close the box"
  sleep 0.3
}
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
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
  open_failure_box
  xdotool windowmove "$box" "$1" 300
  sleep 0.5
  read -r _ _ width height < <(client_geometry "$box")
  xdotool windowmove "$box" "$2" 300
  wait_for 10 client_size_about "$box" $((width $3)) $((height $3)) >/dev/null \
    || fail "the box of ${width}x$height moved to the other monitor is $(client_geometry "$box" | cut -d' ' -f3-4)"
  shot "${shot_file%.png}-box-moved-$1.png" "$(frame_of "$box")"
  xdotool windowmove "$box" "$1" 300
  wait_for 10 client_size_about "$box" "$width" "$height" >/dev/null \
    || fail "the box of ${width}x$height moved back is $(client_geometry "$box" | cut -d' ' -f3-4)"
  ok "the failure box of ${width}x$height follows the monitor it is dragged to, and back"
  close_failure_box
}
gravity() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*window gravity: //p'; }

cd "$work"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
start_openbox || fail "openbox did not start"
case "$how" in
  xft-dpi) echo "Xft.dpi: 192" | xrdb -merge ;;
  screen-scale-factors) export QT_SCREEN_SCALE_FACTORS=2 ;;
  two-monitors)
    xrandr --setmonitor LEFT 1200/300x1200/300+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 1200/300x1200/300+1200+0 none >/dev/null
    export QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2"
    ;;
  *) fail "unknown way to scale: $how" ;;
esac
"$program" &
pid=$!

main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
sleep 0.5  # placed and painted

if [ "$how" = two-monitors ]; then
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
  box_follows 100 1500 "*2"
  xdotool windowmove "$main" 1500 300
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to RIGHT again, the client area is not 398x210"
  check_failure_box
  box_follows 1500 100 /2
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

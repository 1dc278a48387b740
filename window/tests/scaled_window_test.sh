#!/usr/bin/env bash
# Runs the built program under openbox on a private X server whose desktop is
# scaled by 2, as GNOME and Xfce ask for it (Xft.dpi 192 in the X resources)
# or as KDE Plasma does (QT_SCREEN_SCALE_FACTORS=2), and checks that the whole
# window doubles: the client area 398 x 210 device pixels with its frame at
# 384,214, and the failure box at least 480 wide. With two-monitors, the
# screen is two monitors side by side, LEFT at scale 1 and RIGHT at 2 (as
# KDE Plasma writes it per output): the window opens on LEFT at 199 x 105,
# moved to RIGHT it is 398 x 210, moved back it is pixel for pixel as it
# opened, and on RIGHT again its failure box is at least 480 wide. Leaves screenshots of the
# window and of the box for a person to look at.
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
# The failure box for a name in a missing folder: at least 480 wide, then OK.
check_failure_box() {
  local box width
  xdotool key Tab
  xdotool type --delay 20 "nodir/x.wbmp"
  xdotool key shift+Tab Return
  box=$(wait_for 20 box_up) || fail "no failure box"
  sleep 0.5
  read -r _ _ width _ < <(client_geometry "$box")
  [ "$width" -ge 480 ] || fail "the failure box is $width wide, less than 480"
  shot "${shot_file%.png}-box.png" "$(frame_of "$box")"
  ok "the failure box is $width wide"
  xdotool key Escape
  wait_for 10 windows_titled Blotterwisp >/dev/null
  sleep 0.3
}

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
  ok "moved back to LEFT, the window is 199 x 105, pixel for pixel as it opened"
  xdotool windowmove "$main" 1500 300
  wait_for 10 client_size_is "$main" 398x210 >/dev/null || fail "moved to RIGHT again, the client area is not 398x210"
  check_failure_box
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

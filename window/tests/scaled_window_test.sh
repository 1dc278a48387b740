#!/usr/bin/env bash
# Runs the built program under openbox on a private X server whose desktop is
# scaled by 2, as GNOME and Xfce ask for it (Xft.dpi 192 in the X resources)
# or as KDE Plasma does (QT_SCREEN_SCALE_FACTORS=2), and checks that the whole
# window doubles: the client area 398 x 210 device pixels with its frame at
# 384,214, and the failure box at least 480 wide. Leaves a screenshot of the
# window and of the box for a person to look at.
#   scaled_window_test.sh xft-dpi|screen-scale-factors PATH/TO/blotterwisp SHOT.png
set -euo pipefail

source "$(dirname "$0")/../../scripts/x_session.sh"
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

cd "$work"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
start_openbox || fail "openbox did not start"
case "$how" in
  xft-dpi) echo "Xft.dpi: 192" | xrdb -merge ;;
  screen-scale-factors) export QT_SCREEN_SCALE_FACTORS=2 ;;
  *) fail "unknown way to scale: $how" ;;
esac
"$program" &
pid=$!

main=$(wait_for 20 windows_titled Blotterwisp) || fail "the main window did not appear"
sleep 0.5  # placed and painted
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

xdotool key Tab
xdotool type --delay 20 "nodir/x.wbmp"
xdotool key shift+Tab Return
box=$(wait_for 20 box_up) || fail "no failure box"
sleep 0.5
read -r _ _ width _ < <(client_geometry "$box")
[ "$width" -ge 480 ] || fail "the failure box is $width wide, less than 480"
shot "${shot_file%.png}-box.png" "$(frame_of "$box")"
ok "the failure box is $width wide"
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# Keys pressed quickly, held or batched while a run is going, keys held or let
# go where the program could not see them, and the failure box with another
# program's clipboard, under openbox on a private X server with real X events
# from xdotool and xclip; with --no-wm, the keys held or let go out of sight
# and the failure box closed by Enter on the bare server. Each case starts the
# program afresh and counts its runs from the picture (runs_in.py).
#   keyboard_test.sh [--no-wm] PATH/TO/blotterwisp
#
# - Each real press of Space or Enter runs once: two Space presses 100 ms
#   apart; five Enter presses in one millisecond, five Space presses twice;
#   two during a run; Space held while Enter is tapped, and the other way
#   round; the held key let go and pressed again during the run the other
#   started; a key held while the pointer comes into the window; Enter held
#   after the repeat delay was lengthened while the program ran, Enter held
#   while another client keeps the server busy.
# - A Space press whose focus left (Tab, then Shift+Tab back) presses nothing.
# - A key held down in another window, or as the program starts, presses
#   nothing; Enter held on the button presses once, also when the user
#   switches to another window and back while holding it.
# - A release the program could not see (let go in another window, into
#   another client's keyboard grab, or lost with the failure box's window on
#   the bare server) swallows no later press.
# - The button held down by the mouse through another client's grab clicks
#   when let go.
# - A press made during a run that fails is dropped with the failure.
# - Enter or Space held down as the failure box opens does not close it; a
#   new press does. Space held on its OK through another client's grab draws
#   OK up and leaves the box open, also with Ctrl+C held down after Space,
#   taken by the box's Copy.
# - The clipboard and the primary selection that another program sets while a
#   box is open stay as it set them; Ctrl+C in the box copies its message as
#   it stands, a zero-width space of the name's own included.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

manager=openbox
if [ "${1:-}" = "--no-wm" ]; then
  manager=
  shift
fi
program=$(realpath "$1")
work=$(mktemp -d)
pid= manager_pid= holder= other_pid=
cleanup() {
  # The lock's holder is flock's child: the whole group goes.
  [ -z "$holder" ] || kill -- -"$holder" 2>/dev/null || true
  kill $pid $manager_pid $other_pid 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*"; }

box_up() { windows_titled blotterwisp | head -1; }
# The window with the keyboard focus is $1: made so on the bare server, waited
# for under the window manager.
focus_on() {
  if [ -n "$manager" ]; then
    xdotool windowactivate "$1" 2>/dev/null || true
    wait_for 10 active_is "$1" >/dev/null
  else
    xdotool windowfocus --sync "$1"
  fi
}
box_gone() { [ -z "$(box_up)" ] && echo gone || true; }
# A checksum of how window $1 looks.
look_of() { xwd -silent -id "$1" | md5sum; }

# start NAME WIDTH HEIGHT: the program afresh, its fields typed in (the name
# pasted, as xdotool types no zero-width space), the focus back on the button.
start() {
  [ -z "$pid" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  rm -rf ./*.wbmp nodir
  "$program" &
  pid=$!
  main=$(wait_for 20 windows_titled Blotterwisp) || fail "the window did not appear"
  focus_on "$main" || fail "the window is not active"
  sleep 0.3
  printf %s "$1" | xclip -selection clipboard -i
  xdotool key Tab ctrl+v
  xdotool key Tab type --delay 10 "$2"
  xdotool key Tab type --delay 10 "$3"
  xdotool key Tab
  sleep 0.2
}

# expect_runs COUNT WIDTH HEIGHT WHAT
expect_runs() { expect_runs_in n.wbmp "$2" "$3" "$1" "$4"; }

# hold_lock NAME: another program holds file NAME locked until release_lock.
hold_lock() {
  : >>"$1"
  setsid flock -x "$1" sleep 60 &
  holder=$!
  sleep 0.2
}
release_lock() {
  kill -- -"$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=
}

# held_at_start_up [PREFIX]: Enter held as the program starts does nothing;
# one press after it comes up runs once.
held_at_start_up() {
  xdotool keydown Return
  start n.wbmp 8 5
  sleep 1
  [ ! -e n.wbmp ] || fail "Enter held as the program started wrote a picture"
  xdotool keyup Return
  sleep 0.3
  xdotool key Return
  expect_runs 1 8 5 "${1:-}Enter held as the program started, then one press"
}

cd "$work"
unset QT_QPA_PLATFORM
if [ -n "$manager" ]; then
  start_openbox || fail "openbox did not start"
fi
xmessage -name other other >/dev/null 2>&1 &
other_pid=$!
other=$(wait_for 10 windows_titled other) || fail "the other window did not appear"
where=${manager:-the bare server}

if [ -z "$manager" ]; then
  # The failure box's window goes with the focus and the release of the Enter
  # that closed it; the focus comes back to the window with the key up.
  start nodir/n.wbmp 8 5
  xdotool key Return
  box=$(wait_for 10 box_up) || fail "no failure box"
  focus_on "$box"
  sleep 0.3
  xdotool key Return
  wait_for 10 box_gone >/dev/null || fail "Enter did not close the box"
  focus_on "$main"
  sleep 0.3
  mkdir nodir
  xdotool key Return
  cd nodir
  expect_runs 1 8 5 "$where: the box closed with Enter, its cause removed, then one Enter"
  cd ..
fi

# A key held in another window, the program's window then brought forward.
for key in Return space; do
  start n.wbmp 8 5
  focus_on "$other" || fail "the other window is not active"
  xdotool keydown $key sleep 0.8
  focus_on "$main" || fail "the window is not active"
  sleep 1
  xdotool keyup $key
  sleep 0.5
  [ ! -e n.wbmp ] || fail "$key held in another window wrote a picture"
  xdotool key $key
  expect_runs 1 8 5 "$where: $key held in another window, then the window brought forward: nothing; a new press"
done

held_at_start_up "$where: "

start n.wbmp 8 5
xdotool keydown Return sleep 0.8
focus_on "$other" || fail "the other window is not active"
sleep 0.5
focus_on "$main" || fail "the window is not active"
sleep 0.8
xdotool keyup Return
expect_runs 1 8 5 "$where: Enter held while switching away and back"

start n.wbmp 8 5
xdotool keydown Return sleep 0.8
focus_on "$other" || fail "the other window is not active"
xdotool keyup Return
focus_on "$main" || fail "the window is not active"
sleep 0.3
xdotool key Return
expect_runs 2 8 5 "$where: Enter let go in another window, then pressed again"

start n.wbmp 8 5
xdotool keydown Return sleep 0.8
"$here/grab_keyboard.py" 1.5 >/dev/null &
grabber=$!
sleep 0.5
xdotool keyup Return
wait $grabber || fail "the keyboard could not be grabbed"
sleep 0.3
xdotool key Return
expect_runs 2 8 5 "$where: Enter let go into another client's grab, then pressed again"

# The button held down by the mouse while another client grabs the keyboard
# for a moment: the keys' presses end with the focus, not the mouse's. Let go,
# the mouse clicks it.
start n.wbmp 8 5
read -r x y width height < <(client_geometry "$main")
xdotool mousemove $((x + width * 29 / 100)) $((y + height * 84 / 100)) sleep 0.3 mousedown 1 sleep 0.3
"$here/grab_keyboard.py" 0.06 >/dev/null || fail "the keyboard could not be grabbed"
xdotool sleep 0.3 mouseup 1
expect_runs 1 8 5 "$where: the button held down by the mouse through another client's grab, then let go"
xdotool mousemove 1000 700

start n.wbmp 8 5
xdotool key --delay 0 Return Return Return Return Return
expect_runs 5 8 5 "$where: five Enter presses in one millisecond"

# Qt reads X's events ahead of delivering them; each Space press still runs.
start n.wbmp 8 5
xdotool key --delay 0 space space space space space
sleep 0.3
xdotool key --delay 0 space space space space space
expect_runs 10 8 5 "$where: five Space presses in one millisecond, twice"

# X sends the keymap as the pointer comes in; the key held on the button
# stays the button's.
for key in space Return; do
  start n.wbmp 8 5
  xdotool mousemove 1000 700 sleep 0.3 keydown $key sleep 0.5
  read -r x y width height < <(client_geometry "$main")
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) sleep 0.5 keyup $key
  expect_runs 1 8 5 "$where: $key held while the pointer came in, then let go"
  xdotool mousemove 1000 700
done

# About a second a run: the held key let go and pressed again while the
# window is busy with the run the other key started.
for keys in "space Return" "Return space"; do
  read -r held tapped <<<"$keys"
  start n.wbmp 999 999
  xdotool keydown $held sleep 0.8 key $tapped sleep 0.2 keyup $held key $held
  expect_runs 3 999 999 "$where: $held held, $tapped tapped, $held let go and tapped during the run"
done

# A press whose focus left presses nothing, as on a stock push button.
start n.wbmp 8 5
xdotool keydown space sleep 0.3 key Tab sleep 0.2 key shift+Tab sleep 0.3 keyup space
sleep 1
[ ! -e n.wbmp ] || fail "Space held through Tab and Shift+Tab wrote a picture"
ok "$where: Space held through Tab and Shift+Tab, then let go: nothing"
# The keyboard focus leaves the window and comes back while it is busy with
# runs: Qt reads the trip in one batch with the Space press made before it,
# and the press is over all the same. Three runs of about a second each.
for trip in "let go and pressed again there" "held"; do
  start n.wbmp 999 999
  idle=$(look_of "$main")
  xdotool key --delay 0 Return Return Return sleep 0.2 keydown space sleep 0.2
  focus_on "$other" || fail "the other window is not active"
  [ "$trip" = held ] || xdotool keyup space sleep 0.1 keydown space
  focus_on "$main" || fail "the window is not active"
  wait_for 30 settled n.wbmp >/dev/null || fail "the run did not end"
  xdotool keyup space
  sleep 1
  expect_runs 3 999 999 "$where: Enter three times, Space down, the focus away and back during a run ($trip), let go after it"
  [ "$(look_of "$main")" = "$idle" ] || fail "$where: the button is still drawn down"
  ok "$where: the button is drawn up"
done
# Nothing of a key waits for what comes after it: a click right after Space
# was let go comes after its run; an Enter right after the Space that opened
# the failure box goes to that box (or to nothing, where the box has not
# the focus yet), and nothing opens another; a key pressed again right after
# it was let go presses again.
start n.wbmp 8 5
read -r x y _ _ < <(client_geometry "$main")
xdotool mousemove $((x + 50)) $((y + 10))  # over the name field
xdotool keydown space sleep 0.15 keyup space sleep 0.01 click 1
expect_runs 1 8 5 "$where: Space held 150 ms, let go, a click on the name field 10 ms later"
xdotool mousemove 1000 700
start nodir/x.wbmp 8 5
xdotool keydown space sleep 0.12 keyup space sleep 0.03 key Return
sleep 1
[ -z "$(box_up)" ] || xdotool key Escape
wait_for 10 box_gone >/dev/null || fail "$where: Escape did not close the box"
sleep 1
[ -n "$(box_gone)" ] || fail "$where: a second box opened after the first was closed"
ok "$where: Space tapped 120 ms on a failing name, Enter 30 ms later: one box"
for key in Return space; do
  start n.wbmp 8 5
  xdotool keydown --delay 0 $key sleep 0.16 keyup --delay 0 $key sleep 0.004 keydown --delay 0 $key sleep 0.05 keyup $key
  expect_runs 2 8 5 "$where: $key tapped 160 ms, pressed again 4 ms later"
done
if [ -z "$manager" ]; then
  # The focus following the pointer, as a bare server starts out: a key that
  # went down in the root window is no one's when the pointer brings the
  # focus in.
  start n.wbmp 8 5
  xdotool mousemove 1000 700
  "$here/focus_pointer_root.py"
  read -r x y width height < <(client_geometry "$main")
  xdotool keydown Return sleep 0.5 mousemove $((x + width / 2)) $((y + height / 2)) sleep 1 keyup Return
  sleep 0.5
  [ ! -e n.wbmp ] || fail "Enter held outside the window, the pointer brought in (PointerRoot), wrote a picture"
  xdotool key Return
  expect_runs 1 8 5 "$where: Enter held outside the window, the pointer brought in with the focus: nothing; a new press"
  xdotool mousemove 1000 700
fi

# A busy X server: another client's requests hold it for about 100 ms each,
# and the repeats of a held key come up to 50 ms late, the first one past
# the repeat delay and an interval.
for try in 1 2 3; do
  start n.wbmp 8 5
  "$here/busy_server.py" 2.5 10000 &
  busy=$!
  xdotool sleep 0.3 keydown Return sleep 1.5 keyup Return
  wait $busy
  expect_runs 1 8 5 "$where: Enter held 1.5 s on a busy server (try $try)"
done
[ -n "$manager" ] || { echo "1 passed, 0 failed"; exit 0; }

# About a second a run; its file turns into a folder during it.
start n.wbmp 999 999
xdotool key Return
sleep 0.3
until mkdir n.wbmp 2>/dev/null; do rm -f n.wbmp; done  # the run makes it again between bytes
xdotool key Return
box=$(wait_for 10 box_up) || fail "no failure box for the file turned into a folder"
sleep 0.5
[ -n "$(box_up)" ] || fail "the press made during the run closed the box"
rmdir n.wbmp
xdotool key Escape
wait_for 10 box_gone >/dev/null || fail "Escape did not close the box"
sleep 1
[ ! -e n.wbmp ] || fail "the press made during the run ran after the box"
ok "a press made during a run that failed neither closed the box nor ran after it"

start n.wbmp 8 5
xdotool key --delay 100 space space
expect_runs 2 8 5 "Space pressed twice, 100 ms apart"

start n.wbmp 8 5
xdotool keydown space sleep 1 key Return sleep 0.3 keyup space
expect_runs 2 8 5 "Space held, Enter tapped, Space let go"

start n.wbmp 8 5
xdotool keydown Return sleep 1 key space sleep 0.3 keyup Return
expect_runs 2 8 5 "Enter held, Space tapped, Enter let go"

# The repeat delay lengthened while the program runs, as a settings daemon
# applies the user's: the first repeat comes 1.5 s after the press.
start n.wbmp 8 5
xset r rate 1500 20
xdotool keydown Return sleep 2 keyup Return
xset r rate 660 25
expect_runs 1 8 5 "Enter held 2 s, the repeat delay lengthened to 1.5 s while the program ran"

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

# Space held on the box's OK while another client grabs the keyboard for a
# moment (a hotkey daemon, a screenshot tool): the press is over, OK is drawn
# up again, and Space let go leaves the box open. So too with Ctrl+C held
# down after Space, taken by the box's Copy: no widget gets the press of C.
for case in 0.03 0.06 "0.06 ctrl+c"; do
  read -r grab chord <<<"$case"
  what="a $grab s grab${chord:+, $chord held}"
  start nodir/x.wbmp 8 5
  xdotool key Return
  box=$(wait_for 10 box_up) || fail "no failure box"
  focus_on "$box" || fail "the box is not active"
  sleep 0.5
  drawn_up=$(look_of "$box")
  xdotool keydown space sleep 0.3
  [ "$(look_of "$box")" != "$drawn_up" ] || fail "Space did not draw the box's OK down"
  [ -z "$chord" ] || xdotool keydown ctrl keydown c sleep 0.3
  "$here/grab_keyboard.py" "$grab" >/dev/null || fail "the keyboard could not be grabbed"
  sleep 0.3
  [ "$(look_of "$box")" = "$drawn_up" ] || fail "after $what, the box's OK is still drawn down"
  [ -z "$chord" ] || xdotool keyup c keyup ctrl
  xdotool keyup space sleep 0.3
  [ -n "$(box_up)" ] || fail "Space let go after $what closed the box"
  [ "$(look_of "$box")" = "$drawn_up" ] || fail "Space let go after $what, the box's OK is drawn down"
  xdotool key Escape
  wait_for 10 box_gone >/dev/null || fail "Escape did not close the box"
  ok "$where: Space held on the box's OK through $what: drawn up, the box left open"
done

# A long name held open by another process gives a message the box must
# wrap; the name holds a zero-width space of its own.
name=$(printf 'report\u200b_final_%s.wbmp' "$(printf '%.0sx' {1..40})")
start "$name" 8 5
hold_lock "$name"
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
release_lock
echo "1 passed, 0 failed"

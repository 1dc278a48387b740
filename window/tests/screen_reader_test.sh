#!/usr/bin/env bash
# Reads and drives the built program through the real AT-SPI bus, as a screen
# reader does: a private X server, a private D-Bus session with the
# accessibility bus launched in it, and screen_reader_test.py as the client.
#   screen_reader_test.sh PATH/TO/blotterwisp
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x_session.sh"
under_xvfb "$0" "$@"

if [ -z "${BLOTTERWISP_IN_SESSION:-}" ]; then
  export BLOTTERWISP_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

program=$(realpath "$1")
work=$(mktemp -d)
launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The bus launcher and the registry may save settings: keep them in here.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/pictures"
chmod 700 "$XDG_RUNTIME_DIR"

"${BLOTTERWISP_AT_SPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}" --launch-immediately 2>/dev/null &
launcher=$!
a11y_bus() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null \
    | grep -o 'unix:[^"]*' || true
}
wait_for 20 a11y_bus >/dev/null || { echo "FAIL: the accessibility bus did not start" >&2; exit 1; }

# Debian's own Python, which has the pyatspi bindings; it starts the program.
unset QT_QPA_PLATFORM
/usr/bin/python3 "$here/screen_reader_test.py" "$program" "$work/pictures"
echo "1 passed, 0 failed"

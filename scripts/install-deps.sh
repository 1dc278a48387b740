#!/usr/bin/env bash
# Installs the Debian packages Blotterwisp needs, skipping those already there.
#   scripts/install-deps.sh build   what building and running the program needs
#   scripts/install-deps.sh test    that, plus what the tests and benchmark need
#   scripts/install-deps.sh package that, plus what making the .deb needs
#   scripts/install-deps.sh screenshot  what scripts/screenshot.sh needs: the test set
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev libx11-dev libxcb-randr0-dev libxcb-xinput-dev fonts-wine qt6-translations-l10n)
package=(librsvg2-bin dpkg-dev file)
# x11-utils, x11-xserver-utils, x11-apps and netpbm: xwininfo, xprop, xmessage,
# xrdb and the screenshots of the tests on a scaled desktop; xclip: another
# program's clipboard; weston and qt6-wayland: the keys on Wayland; xwayland:
# the keys on a rootful XWayland inside weston; mutter and python3-dbus: the
# keys under GNOME's compositor; twm, metacity, mutter, xfwm4 and fluxbox:
# window managers whose frames and answers to a resize differ from openbox's;
# tigervnc-standalone-server and xinput: the keys on a VNC desktop, with a
# second pointer; xserver-xephyr: the keys on a nested X server;
# fonts-urw-base35: the window with only the fonts a minimal system has.
test=(libgtest-dev libbenchmark-dev xvfb xdotool xclip x11-utils x11-xserver-utils x11-apps netpbm openbox
      weston qt6-wayland xwayland mutter python3-dbus twm metacity xfwm4 fluxbox tigervnc-standalone-server xinput
      xserver-xephyr fonts-urw-base35 desktop-file-utils appstream lintian man-db clang-format at-spi2-core
      python3-pyatspi dbus "${package[@]}")

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test | screenshot) wanted=("${build[@]}" "${test[@]}") ;;
  package) wanted=("${build[@]}" "${package[@]}") ;;
  *) echo "usage: $0 [build|test|package|screenshot]" >&2; exit 2 ;;
esac

missing=()
for name in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$name")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

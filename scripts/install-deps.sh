#!/usr/bin/env bash
# Installs the Debian packages Blotterwisp needs, skipping those already there.
#   scripts/install-deps.sh build   what building and running the program needs
#   scripts/install-deps.sh test    that, plus what the tests and benchmark need
#   scripts/install-deps.sh package that, plus what making the .deb needs
#   scripts/install-deps.sh screenshot  what scripts/screenshot.sh needs
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev librsvg2-bin fonts-wine)
package=(dpkg-dev file)
test=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils openbox desktop-file-utils appstream
      lintian man-db clang-format at-spi2-core python3-pyatspi dbus x11-xserver-utils "${package[@]}")
screenshot=(x11-apps netpbm)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  package) wanted=("${build[@]}" "${package[@]}") ;;
  screenshot) wanted=("${build[@]}" "${test[@]}" "${screenshot[@]}") ;;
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
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

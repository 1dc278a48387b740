#!/usr/bin/env bash
# Installs what the build needs, builds the program and makes the .deb in
# build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
cmake --preset release
cmake --build --preset release
(cd build/release && cpack -B "$PWD/../package")
ls build/package/*.deb

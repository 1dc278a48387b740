#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: in a
# release build with warnings as errors (the ci preset), and under
# AddressSanitizer and UndefinedBehaviorSanitizer (the sanitize preset). The
# tests run side by side, as many at once as the machine has cores.
#   scripts/test.sh                      every test in both builds
#   scripts/test.sh --sanitize-unit-only the sanitize build runs only the
#                                        library's and the widget tests
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize_only=()
case "${1:-}" in
  "") ;;
  --sanitize-unit-only) sanitize_only=(-L 'library|widgets') ;;
  *) echo "usage: $0 [--sanitize-unit-only]" >&2; exit 2 ;;
esac

scripts/install-deps.sh test

jobs=$(nproc)
for preset in ci sanitize; do
  echo "=== $preset ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  selected=()
  [ "$preset" = ci ] || selected=("${sanitize_only[@]}")
  ctest --preset "$preset" -j "$jobs" "${selected[@]}"
done

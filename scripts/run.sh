#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset default -DBLOTTERWISP_BUILD_TESTS=OFF -DBLOTTERWISP_BUILD_BENCHMARKS=OFF
cmake --build --preset default

#!/usr/bin/env bash
# Builds and runs the generation benchmark; pictures are written in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default
cmake --build --preset default --target generation_benchmark
build/default/bench/generation_benchmark --dir=build/default "$@"

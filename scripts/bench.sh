#!/usr/bin/env bash
# Builds and runs the benchmarks: the generation (pictures are written in
# build/) and a paste into a size box. Flags go to both.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default
cmake --build --preset default --target generation_benchmark paste_benchmark
build/default/bench/generation_benchmark --dir=build/default "$@"
build/default/bench/paste_benchmark "$@"

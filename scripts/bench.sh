#!/usr/bin/env bash
# Builds and runs the benchmarks: the generation (pictures are written in
# build/), a paste into a size box and the key state. Flags go to each.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default
cmake --build --preset default --target generation_benchmark paste_benchmark keys_benchmark
build/default/bench/generation_benchmark --dir=build/default "$@"
build/default/bench/paste_benchmark "$@"
build/default/bench/keys_benchmark "$@"

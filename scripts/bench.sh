#!/usr/bin/env bash
# Optimised build of the benchmark programs under bench/, then runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
# No script may ever power the machine off.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
cmake --build build/release
for b in build/release/bin/bench_*; do
  [ -x "$b" ] && "$b"
done

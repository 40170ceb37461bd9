#!/usr/bin/env bash
# Optimised build of the benchmark programs under bench/, then runs them all,
# each case 5 times (the summaries give medians). The machine's load is
# printed before each program: measure on a quiet machine. Extra arguments go
# to every benchmark program, e.g.: scripts/bench.sh --benchmark_filter=DVD
set -euo pipefail
cd "$(dirname "$0")/.."
# No script may ever power the machine off.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
cmake --build build/release
for b in build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b"), load: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$b" --benchmark_repetitions=5 "$@"
done

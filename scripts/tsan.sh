#!/usr/bin/env bash
# Opt-in ThreadSanitizer build of the tests. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
# No test may ever power the machine off.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISK_TSAN=ON -DBRISK_BENCH=OFF >/dev/null
cmake --build build/tsan
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" "$@"

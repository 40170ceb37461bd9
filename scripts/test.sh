#!/usr/bin/env bash
# Sets everything up, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
# Extra arguments go to ctest, e.g.: scripts/test.sh -R IniFile
set -euo pipefail
cd "$(dirname "$0")/.."
# No test may ever power the machine off.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISK_SANITIZE=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Sets everything up, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Without arguments it then
# runs the platform and filter tests once more in an optimised build, where
# races that the debug build's timing hides show up.
# Extra arguments go to ctest, e.g.: scripts/test.sh -R IniFile
set -euo pipefail
cd "$(dirname "$0")/.."
# No test may ever power the machine off.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISK_SANITIZE=ON -DBRISK_BENCH=OFF >/dev/null
cmake --build build/test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"

if [ $# -eq 0 ]; then
  optimised=(platform_tests timeshift_tests huevane_tests colour_kernel_tests)
  cmake -S . -B build/release-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRISK_BENCH=OFF -DBRISK_GUI=OFF >/dev/null
  cmake --build build/release-test --target "${optimised[@]}"
  for t in "${optimised[@]}"; do
    echo "optimised build: $t"
    build/release-test/bin/"$t" --gtest_brief=1
  done
fi

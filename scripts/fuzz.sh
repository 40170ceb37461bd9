#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang, AddressSanitizer and
# UBSan, and runs them from the seed corpus in fuzz/corpus/.
#   scripts/fuzz.sh                 every target for 15 s
#   scripts/fuzz.sh TARGET SECONDS  one target (e.g. fuzz_ini) for a while
# New inputs found go to build/fuzz/corpus/<target>/; a crash stops the run
# and leaves its input in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
export BRISK_POWEROFF=dry-run
scripts/setup.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRISK_SANITIZE=ON -DBRISK_FUZZ=ON -DBRISK_TESTS=OFF -DBRISK_BENCH=OFF -DBRISK_GUI=OFF >/dev/null
cmake --build build/fuzz --target fuzz_all
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=("${1:-}")
seconds=${2:-15}
if [ -z "${targets[0]}" ]; then
  mapfile -t targets < <(cd build/fuzz/bin && ls fuzz_* | sort)
fi
mkdir -p build/fuzz/logs
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  log=build/fuzz/logs/$t.log
  echo "fuzz: $t for ${seconds}s"
  if ! (cd build/fuzz && "bin/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        "corpus/$t" "../../fuzz/corpus/$t" >"logs/$t.log" 2>&1); then
    tail -n 60 "$log"
    echo "fuzz: $t found a fault (input saved in build/fuzz/)"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" || true
done

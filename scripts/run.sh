#!/usr/bin/env bash
# Sets everything up, builds the release configuration and starts the most
# complete runnable piece of the suite on the virtual capture device.
set -euo pipefail
cd "$(dirname "$0")/.."
# A trial run never powers the machine off: a request is only logged.
export BRISK_POWEROFF=dry-run
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
cmake --build build/release
bin=build/release/bin
export BRISK_HOME=${BRISK_HOME:-$PWD/build/home}
mkdir -p "$BRISK_HOME"
if [ -x "$bin/MervoBox" ]; then
  exec "$bin/MervoBox"
fi
# The main program is not built yet. The most complete piece that runs is the
# headless recorder: it opens the virtual Brisk box through the capture
# layer, records 10 seconds in the "DVD" format and prints the file.
echo "MervoBox is not built yet: running brisk-record, the headless recorder,"
echo "on the virtual Brisk box (program directory $BRISK_HOME)."
"$bin/brisk-settings" --check >/dev/null || "$bin/brisk-settings" >/dev/null
exec "$bin/brisk-record" "${1:-DVD}" "${2:-10}"

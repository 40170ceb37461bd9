#!/usr/bin/env bash
# Sets everything up, builds the release configuration and starts the most
# complete runnable piece of the suite on the virtual capture device.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
cmake --build build/release
bin=build/release/bin
export BRISK_HOME=${BRISK_HOME:-$PWD/build/home}
mkdir -p "$BRISK_HOME"
if [ -x "$bin/MervoBox" ]; then
  exec "$bin/MervoBox"
fi
# The main program is not built yet: show the settings the program directory
# holds (written with their defaults on first run).
echo "MervoBox is not built yet; running brisk-settings, the settings tool, on $BRISK_HOME"
exec "$bin/brisk-settings"

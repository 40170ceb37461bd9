#!/usr/bin/env bash
# Sets everything up, builds the release configuration and starts MervoBox on
# the virtual capture device. Without a display it runs MervoBox under Xvfb,
# records for a while (10 s, or the first argument) and shows where the
# recording and a screenshot of the window are.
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
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/MervoBox"
fi

# No display: run MervoBox on a virtual X server, record 10 seconds through
# its automation channel, take a screenshot of the window and say where both
# are, so that the program can be seen working on a server too.
echo "No display: running MervoBox under Xvfb (program directory $BRISK_HOME)."
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
"$bin/MervoBox" >"$BRISK_HOME/MervoBox.log" 2>&1 &
mervobox=$!
ctl="$bin/brisk-ctl"
for _ in $(seq 1 100); do
  "$ctl" state >/dev/null 2>&1 && break
  sleep 0.2
done
"$ctl" command 1035 >/dev/null  # record
sleep "${1:-10}"
shot="$BRISK_HOME/MervoBox.png"
"$ctl" grab "$shot" >/dev/null
file=$("$ctl" state | sed -n 's/.*"recordFile": "\(.*\)".*/\1/p')
"$ctl" command 1035 >/dev/null  # stop
"$ctl" close >/dev/null || true
wait "$mervobox" || true
echo "recording:  $file"
echo "screenshot: $shot"

#!/usr/bin/env bash
# Screenshots of MervoBox on the virtual box for a person to look at: the
# live picture, every settings page, a recording, its playback, a still's
# message and full screen. Runs under Xvfb; whole-screen PNGs go to
# build/screenshots/. The build folder is the first argument (default
# build/release); MervoBox and brisk-ctl are built there first.
set -euo pipefail
cd "$(dirname "$0")/.."
export BRISK_POWEROFF=dry-run
build=${1:-build/release}
out=$PWD/build/screenshots
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target MervoBox brisk-ctl >/dev/null
bin=$PWD/$build/bin
ctl=$bin/brisk-ctl
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh needs $tool" >&2; exit 1; }
done

# Private data and runtime folders: a running copy of the user is not
# disturbed, and this one does not hand itself over to it.
home=$(mktemp -d)
chmod 700 "$home"
export BRISK_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$BRISK_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$out"
rm -f "$out"/*.png
display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
mervobox=
cleanup() {
  if [ -n "$mervobox" ]; then kill "$mervobox" 2>/dev/null || true; fi
  "$ctl" --to "Brisk Tray" close >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

"$bin/MervoBox" >"$out/MervoBox.log" 2>&1 &
mervobox=$!
for _ in $(seq 1 150); do
  "$ctl" state >/dev/null 2>&1 && break
  sleep 0.2
done

# The picture settles for a moment before each shot (painting follows the
# command's reply).
shot() {
  sleep "${2:-1}"
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}
command_id() { "$ctl" command "$1" >/dev/null; }

shot 01-live 2
n=2
for page in 4002:video 4003:advanced 4004:recordformat 4005:timerecord 4007:tv; do
  command_id "${page%%:*}"
  shot "$(printf '%02d' $n)-settings-${page##*:}"
  n=$((n + 1))
done
# The pages without a command of their own: the tree, by keyboard.
if command -v xdotool >/dev/null; then
  command_id 4004
  settings=$(xdotool search --name '^Settings$' | head -1 || true)
  if [ -n "$settings" ]; then
    for page in prefilter disk timerecord timerecordelem; do
      xdotool windowfocus --sync "$settings" 2>/dev/null || true
      xdotool key Down || true
      shot "$(printf '%02d' $n)-settings-$page"
      n=$((n + 1))
    done
    xdotool key Escape || true
  fi
else
  echo "no xdotool: the Prefilter and Disk pages are left out"
fi

command_id 1035  # record
sleep 6
shot "$(printf '%02d' $n)-recording" 0
n=$((n + 1))
file=$("$ctl" state | sed -n 's/.*"recordFile": "\(.*\)".*/\1/p')
sleep 0.6
command_id 1035  # stop
sleep 0.6        # commands closer than 500 ms count as one
command_id 4085  # a still of the live picture
shot "$(printf '%02d' $n)-snap" 0.3
n=$((n + 1))
if [ -n "$file" ]; then
  "$ctl" open "$file" >/dev/null
  shot "$(printf '%02d' $n)-playback" 2
  n=$((n + 1))
fi
command_id 32777  # full screen
shot "$(printf '%02d' $n)-fullscreen" 1.5
command_id 32777
"$ctl" close >/dev/null || true
wait "$mervobox" || true
mervobox=
# MervoBox starts the tray program as it ends: that one is closed too.
for _ in $(seq 1 50); do
  "$ctl" --to "Brisk Tray" --json '{"cmd":"ping"}' >/dev/null 2>&1 && break
  sleep 0.1
done

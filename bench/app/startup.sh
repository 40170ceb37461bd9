#!/usr/bin/env bash
# Speed of the two programs on the virtual box, under Xvfb, on the Release
# build; every figure is the median of 5 runs.
#   MervoBox: process start to the first live frame painted; processor use of
#   the whole program over 20 s of live preview (% of one core) with the
#   frames shown per second (the box sends 25); resident memory while live.
#   MervoTray: resident memory and processor use over 20 s of waiting; from
#   an entry's due second to MervoBox's recording file existing.
# Run from anywhere; needs Xvfb. Measure on a quiet machine: the load is
# printed first. RUNS and WINDOW (seconds) change the counts; ONLY=box or
# ONLY=tray measures one program.
set -euo pipefail
cd "$(dirname "$0")/../.."
export BRISK_POWEROFF=dry-run
build=${BUILD:-build/release}
runs=${RUNS:-5}
window=${WINDOW:-20}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target MervoBox MervoTray brisk-ctl brisk-bench-entry >/dev/null
bin=$PWD/$build/bin
ctl=$bin/brisk-ctl
hz=$(getconf CLK_TCK)

# Private runtime and data folders: nothing of a running copy is touched.
scratch=$(mktemp -d)
chmod 700 "$scratch"
export XDG_RUNTIME_DIR=$scratch/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
display=:$((300 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
frames() {
  { "$ctl" --json '{"cmd":"frames"}' 2>/dev/null || true; } |
    sed -n 's/.*"framesShown": *\([0-9]*\).*/\1/p'
}
# True while a program answers on the channel: any reply counts, also the
# error an unknown command gets; brisk-ctl exits 2 when nobody answers.
answers() {
  local rc=0
  "$ctl" --to "$1" --json '{"cmd":"ping"}' >/dev/null 2>&1 || rc=$?
  [ "$rc" -ne 2 ]
}
# Closes both programs (MervoBox starts the tray again as it ends).
close_all() {
  "$ctl" close >/dev/null 2>&1 || true
  for _ in $(seq 1 100); do answers Brisk || break; sleep 0.1; done
  for _ in $(seq 1 50); do answers "Brisk Tray" && break; sleep 0.1; done
  "$ctl" --to "Brisk Tray" close >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
  # A tray still starting would end the next run's copy as a second one.
  sleep 1
  for _ in $(seq 1 150); do
    pgrep -f "^$bin/MervoTray" >/dev/null || break
    "$ctl" --to "Brisk Tray" close >/dev/null 2>&1 || true
    sleep 0.1
  done
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
export BRISK_HOME=$scratch/home
mkdir -p "$BRISK_HOME"
# A first start makes the data files; it is not counted.
"$bin/MervoBox" >/dev/null 2>&1 &
pids=($!)
for _ in $(seq 1 300); do [ "$(frames)" ] && [ "$(frames)" -gt 0 ] && break; sleep 0.05; done
close_all

first=() cpu=() fps=() rss=()
[ "${ONLY:-}" = tray ] && box_runs=0 || box_runs=$runs
for run in $(seq 1 "$box_runs"); do
  start=$(now_ms)
  "$bin/MervoBox" >/dev/null 2>&1 &
  pid=$!
  pids=($pid)
  shown=
  for _ in $(seq 1 3000); do
    n=$(frames)
    if [ -n "$n" ] && [ "$n" -gt 0 ]; then shown=$(now_ms); break; fi
    sleep 0.005
  done
  [ -n "$shown" ] || { echo "run $run: no frame shown" >&2; close_all; continue; }
  first+=($((shown - start)))
  sleep 2  # past the start-up's own work
  t0=$(cpu_ticks "$pid") f0=$(frames) w0=$(now_ms)
  sleep "$window"
  t1=$(cpu_ticks "$pid") f1=$(frames) w1=$(now_ms)
  rss+=($(rss_mb "$pid"))
  cpu+=($(awk -v t=$((t1 - t0)) -v hz="$hz" -v ms=$((w1 - w0)) 'BEGIN {printf "%.1f", 100 * t / hz / (ms / 1000)}'))
  fps+=($(awk -v f=$((f1 - f0)) -v ms=$((w1 - w0)) 'BEGIN {printf "%.2f", f / (ms / 1000)}'))
  echo "run $run: first frame $((shown - start)) ms, cpu ${cpu[-1]} %, ${fps[-1]} frames/s, rss ${rss[-1]} MB"
  close_all
done
[ "$box_runs" -gt 0 ] && {
echo "MervoBox start to first live frame (median ms): $(printf '%s\n' "${first[@]}" | median)"
echo "MervoBox live preview cpu (median % of one core): $(printf '%s\n' "${cpu[@]}" | median)"
echo "MervoBox frames shown per second (median, box sends 25): $(printf '%s\n' "${fps[@]}" | median)"
echo "MervoBox resident memory while live (median MB): $(printf '%s\n' "${rss[@]}" | median)"
}

# MervoTray alone, waiting for an entry due after the measuring window; at
# the due second it hands over to MervoBox, which records at once.
tcpu=() trss=() handover=()
[ "${ONLY:-}" = box ] && exit 0
for run in $(seq 1 "$runs"); do
  rm -rf "$BRISK_HOME/video"
  due=$("$bin/brisk-bench-entry" "$BRISK_HOME" $((window + 6)) 30)
  "$bin/MervoTray" >/dev/null 2>&1 &
  pid=$!
  pids=($pid)
  for _ in $(seq 1 100); do answers "Brisk Tray" && break; sleep 0.1; done
  # The copy that answers is measured (one left from a hand-over may have won).
  pid=$(pgrep -o -f "^$bin/MervoTray" || echo "$pid")
  sleep 2
  t0=$(cpu_ticks "$pid") w0=$(now_ms)
  sleep "$window"
  t1=$(cpu_ticks "$pid") w1=$(now_ms)
  trss+=($(rss_mb "$pid"))
  tcpu+=($(awk -v t=$((t1 - t0)) -v hz="$hz" -v ms=$((w1 - w0)) 'BEGIN {printf "%.2f", 100 * t / hz / (ms / 1000)}'))
  opened=
  for _ in $(seq 1 30000); do
    if compgen -G "$BRISK_HOME/video/*" >/dev/null; then opened=$(now_ms); break; fi
    sleep 0.002
  done
  if [ -n "$opened" ]; then
    handover+=($((opened - due * 1000)))
  fi
  echo "tray run $run: cpu ${tcpu[-1]} %, rss ${trss[-1]} MB, due to file ${handover[-1]:-none} ms"
  close_all
done
echo "MervoTray idle resident memory (median MB): $(printf '%s\n' "${trss[@]}" | median)"
echo "MervoTray idle cpu (median % of one core): $(printf '%s\n' "${tcpu[@]}" | median)"
echo "due second to recording file (median ms): $(printf '%s\n' "${handover[@]}" | median)"

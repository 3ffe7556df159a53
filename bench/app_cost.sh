#!/usr/bin/env bash
# What the whole tuner costs while it tunes: svtuner in Chromatic mode on a
# live 440 Hz sine (a private PulseAudio server's sine source) in a window on
# Xvfb, the display refreshed every block. For each run: the CPU time it used
# as a share of one core over the measured seconds (after a 3 s start-up),
# its peak resident memory and its thread count.
#
#   bench/app_cost.sh [SECONDS] [RUNS] [INPUT]   defaults: 30 s, 3 runs, the
#                                                 default input (the sine)
# INPUT may be tone:440 (the program's own real-time tone, no sound server
# involved) for comparison. Before the runs, the rate at which blocks reach
# the display is measured (the time the program takes to show 50 blocks),
# so the CPU share can be read against the work done.
#
# Needs a release build (scripts/run.sh or cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-30}
RUNS=${2:-3}
INPUT=(); [[ -n ${3:-} ]] && INPUT=(--input "$3")
PROGRAM=build/release/shell/svtuner
[[ -x $PROGRAM ]] || { echo "app_cost.sh: build first ($PROGRAM missing)" >&2; exit 2; }

WORK=$(mktemp -d)
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
cleanup() {
  [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null || true
  pactl exit 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

pulseaudio -n --daemonize=yes --exit-idle-time=-1 -L module-native-protocol-unix \
  -L "module-null-sink sink_name=spk" \
  -L "module-sine-source source_name=sine rate=44100 frequency=440" 2>/dev/null
pactl set-default-source sine

# A display of our own.
for n in $(seq 90 120); do [[ -e /tmp/.X11-unix/X$n ]] || break; done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$n"
sleep 1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

t0=$(date +%s.%N)
"$PROGRAM" "${INPUT[@]}" --mode chromatic --settings "$WORK/rate.ini" --screenshot "$WORK/rate.png" \
  --after-blocks 50 || echo "app_cost.sh: the rate run did not show 50 blocks" >&2
t1=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" 'BEGIN { printf "50 blocks shown in %.1f s (start-up included; real time is 2.3 s)\n", t1 - t0 }'

printf "%-4s %10s %12s %8s\n" run "cpu(%)" "peakRSS(MB)" threads
for run in $(seq 1 "$RUNS"); do
  "$PROGRAM" "${INPUT[@]}" --mode chromatic --settings "$WORK/settings-$run.ini" &
  pid=$!
  sleep 3
  start=$(cpu_ticks "$pid")
  t0=$(date +%s.%N)
  sleep "$SECONDS_PER_RUN"
  end=$(cpu_ticks "$pid")
  t1=$(date +%s.%N)
  rss=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" || true
  awk -v r="$run" -v c="$((end - start))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v rss="$rss" \
      -v th="$threads" 'BEGIN { printf "%-4s %10.2f %12.1f %8d\n", r, 100 * c / hz / (t1 - t0), rss / 1024, th }'
done

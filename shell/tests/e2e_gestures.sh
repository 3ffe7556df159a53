#!/bin/bash
# The tuner's real window under Xvfb, driven with xdotool: a click on the
# calibration spin, the spin held for 1.2 s and a wheel notch on the
# hundreds digit, each read back from the settings the closing window
# writes. With "tone", instead: the mode lever dragged from Off to Sound
# with a private PulseAudio server, whose null sink's monitor must carry
# the reference tone afterwards and nothing before. Pictures of the panel
# after each script go to the output folder.
# Usage: e2e_gestures.sh SVTUNER OUTPUT_DIR [tone]
set -euo pipefail
svtuner=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# Runs one gesture script against a fresh tuner; prints the stored RefCent.
run() {
    local name=$1 script=$2
    local ini=$work/$name.ini
    printf '[Tips]\nShowTips=0\n' >"$ini"
    XDG_RUNTIME_DIR=$work "$svtuner" --input tone:440 --settings "$ini" >"$work/$name.log" 2>&1 &
    local pid=$!
    local wid
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    sleep 0.5
    # The panel fills the bottom of the window, under the menu bar.
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local top=$((HEIGHT - 306))
    at() { xdotool mousemove --window "$wid" "$1" $((top + $2)); sleep 0.1; }
    eval "$script"
    sleep 0.3
    import -window "$wid" "$out/$name.png" 2>/dev/null || true
    kill -TERM "$pid"
    wait "$pid" || true
    sed -n 's/^RefCent=//p' "$ini"
}

# RMS of raw signed 16-bit mono samples.
rms() { od -An -v -t d2 -w2 "$1" | awk '{ s += $1 * $1; n++ } END { printf "%d\n", n ? sqrt(s / n) : 0 }'; }

if [[ "${3:-}" == tone ]]; then
    export XDG_RUNTIME_DIR=$work
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 -L module-native-protocol-unix \
        -L "module-null-sink sink_name=spk" \
        -L "module-sine-source source_name=sine rate=44100 frequency=440"
    trap 'pactl exit >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    record() { timeout "$1" parec -d spk.monitor --raw --format=s16le --channels=1 --rate=44100 >"$2" || true; }
    run lever-sound '
        record 0.8 "$work/before.raw"
        at 34 85; xdotool mousedown 1
        for y in $(seq 86 95); do at 34 $y; done
        xdotool mouseup 1
        sleep 0.5
        record 1.5 "$work/after.raw"' >/dev/null
    before=$(rms "$work/before.raw")
    after=$(rms "$work/after.raw")
    echo "sink monitor RMS before the drag $before, after $after (of 32767)"
    if ((before > 30 || after < 300)); then
        echo "FAIL lever-sound: no reference tone after the drag"
        exit 1
    fi
    echo "ok   lever-sound"
    exit 0
fi

fail=0
expect() {
    local name=$1 got=$2 low=$3 high=$4
    if [[ -z "$got" || "$got" -lt "$low" || "$got" -gt "$high" ]]; then
        echo "FAIL $name: RefCent '$got', expected $low..$high"
        fail=1
    else
        echo "ok   $name: RefCent $got"
    fi
}

expect spin-click "$(run spin-click 'at 583 45; xdotool click 1')" 1 1
# Held 1.2 s: one step at the press, then one at 500 ms and every 100 ms
# (nine in all; on a busy machine the release may land a step or two off).
expect spin-held "$(run spin-held 'at 583 45; xdotool mousedown 1; sleep 1.2; xdotool mouseup 1')" 7 10
expect wheel-hundreds "$(run wheel-hundreds 'at 545 50; xdotool click 4')" 100 100
expect wheel-down-ones "$(run wheel-down-ones 'at 567 50; xdotool click 5')" -1 -1
# A double click on the spin steps twice (the press and the double click);
# one on the digits sets the standard pitch again.
expect spin-double "$(run spin-double 'at 583 45; xdotool click --repeat 2 --delay 80 1')" 2 2
expect digits-double "$(run digits-double 'at 545 50; xdotool click 4; sleep 0.3; at 560 50; xdotool click --repeat 2 --delay 80 1')" 0 0
exit $fail

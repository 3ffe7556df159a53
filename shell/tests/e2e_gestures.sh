#!/bin/bash
# The tuner's real window under Xvfb, driven with xdotool: a click on the
# calibration spin, the spin held for 1.2 s and a wheel notch on the
# hundreds digit, each read back from the settings the closing window
# writes. Pictures of the panel after each go to the output folder.
# Usage: e2e_gestures.sh SVTUNER OUTPUT_DIR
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
# Held 1.2 s: one step at the press, then one at 500 ms and every 100 ms.
expect spin-held "$(run spin-held 'at 583 45; xdotool mousedown 1; sleep 1.2; xdotool mouseup 1')" 8 10
expect wheel-hundreds "$(run wheel-hundreds 'at 545 50; xdotool click 4')" 100 100
expect wheel-down-ones "$(run wheel-down-ones 'at 567 50; xdotool click 5')" -1 -1
exit $fail

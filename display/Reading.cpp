#include "display/Reading.h"

#include <cmath>

namespace svt {
namespace {

double NoteOf(double hz, double calibration) {
    return 12.0 * std::log2(hz / 27.5) + 21.0 - calibration;
}

}  // namespace

Reading ComputeReading(const ReadingInput& in, JumpFilter& filter) {
    Reading r;
    const int N = in.currentNote;
    double f = 0.0, n = 0.0, d = 0.0;
    int P = N, Q = N;
    if (in.hasResult && IsAnalysing(in.mode)) {
        // A frequency that is not a finite positive number is no pitch.
        f = (std::isfinite(in.frequency) && in.frequency > 0) ? in.frequency : 0.0;
        if (f > 0) {
            n = NoteOf(f, in.calibration);
            if (n < 20.5 || n >= 108.5) {
                f = 0.0;
                n = 0.0;
            } else if (in.mode == TuneMode::Manual) {
                // Fold by octaves towards the assigned note; f keeps the detected value.
                double folded = f;
                while (n < N - 6) n = NoteOf(folded *= 2.0, in.calibration);
                while (n > N + 6) n = NoteOf(folded *= 0.5, in.calibration);
            }
        }
        // Jump filter: one reading far from the current note is replaced by
        // the last accepted one; the next such reading passes.
        if (n >= N - 11 && n <= N + 11) {
            filter.lastPitch = n;
            filter.pitchHeld = 0;
        } else if (filter.pitchHeld == 0) {
            n = filter.lastPitch;
            filter.pitchHeld = 1;
        }
        const int rounded = static_cast<int>(std::floor(n + 0.5));
        if (in.mode == TuneMode::Chromatic) {
            P = rounded;
        } else {
            Q = n == 0.0 ? 0 : rounded;
        }
        d = n - P;
        if (d < -0.5) d = -0.55;
        if (d > 0.5) d = 0.55;
        r.level = in.level;
    } else {
        n = 0.0;
        d = 0.0;
    }

    r.frequency = f;
    r.note = n;
    r.deviation = d;
    r.displayedNote = P;
    r.detectedNote = Q;
    r.flatLamp = n > 0 && d < -0.1;
    r.inTuneLamp = n > 0 && d > -0.2 && d < 0.2;
    r.sharpLamp = n > 0 && d > 0.1;

    r.needleDeviation = IsAnalysing(in.mode) ? in.needleDeviation : 0.0;
    if (f > 0) {
        r.needleLive = true;
        r.needleDeviation = d;
    }
    if (P > 0) {
        r.currentNote = P;
        r.bright = true;
    } else {
        r.currentNote = N;
        r.bright = false;
    }
    return r;
}

}  // namespace svt

// Pluck tracker of the guitar and piano detectors.
#include "analysis/DetectorTracking.h"

#include <algorithm>
#include <cmath>

#include "analysis/PitchScale.h"

namespace svt {

TrackerAction PluckTracker::Step(SharedTracking& shared, bool onset, double strongest) {
    if (shared.tracking) {
        shared.count = 0;
        onsetMax = std::max(onsetMax, strongest);
        if (onset) return TrackerAction::Silent;
        shared.tracking = false;
        return TrackerAction::Detect;
    }
    if (onset) {
        shared.tracking = true;
        shared.count = 0;
        onsetMax = strongest;
        return TrackerAction::Silent;
    }
    // history[q] takes the previous block's result, because Report sets `last` only after Step
    // returns; so the entry at q = 1 is the pitch of the block that ended the onset.
    int& q = shared.count;
    if (q == 0) locked = false;
    // q stops at 11, so the history index stays within 1..11, and the eleventh block after the
    // onset always locks through q > 10.
    if (q <= 10) ++q;
    if (locked) return TrackerAction::Locked;
    history[q] = last;
    if (q <= 5) return TrackerAction::Detect;
    // From the sixth block on, a weak line (below 7.0) or one fallen under 90 % of the onset
    // maximum means the note has settled.
    if (strongest < 7.0 || q > 10 || strongest < 0.9 * onsetMax) {
        Lock(q);
        return TrackerAction::Locked;
    }
    return TrackerAction::Detect;
}

void PluckTracker::Lock(int q) {
    q = std::clamp(q, 1, 11);
    int winner = q, winnerCount = -1;
    for (int i = 1; i <= q; ++i) {
        int count = 0;
        if (history[i] > 0.0) {
            const double ni = BinToNote(history[i], 11025, 2048);
            for (int j = 1; j <= q; ++j)
                if (history[j] > 0.0 && std::fabs(ni - BinToNote(history[j], 11025, 2048)) < 6.0)
                    ++count;
        }
        // If every entry is zero, every count is 0, so q wins and `last` becomes 0.
        if (count >= winnerCount) {
            winnerCount = count;
            winner = i;
        }
    }
    last = history[winner];
    locked = true;
}

}  // namespace svt

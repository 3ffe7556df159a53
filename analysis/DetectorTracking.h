// The pluck tracker of the guitar and piano detectors: notices the attack of
// a new note, stays silent during it, collects the pitches of the following
// blocks and, once the note has settled, locks onto the most frequent one.
#pragma once

namespace svt {

// The tracking flag and count Q (0..11), shared by the guitar and piano
// detectors and cleared when analysis starts or the instrument mode changes.
struct SharedTracking {
    bool tracking = false;
    int count = 0;
};

// What the detector does with the current block.
enum class TrackerAction {
    Silent,  // onset in progress: no pitch
    Detect,  // plain detection
    Locked,  // refine around the locked pitch
};

// One detector's tracker state, kept for the life of the process.
struct PluckTracker {
    bool locked = false;
    double onsetMax = 0.0;    // M: strongest value seen during the onset
    double last = 0.0;        // F: last result in bins, 0 after a block without pitch
    double history[12] = {};  // results of the blocks after the onset, at 1..11

    // Advances the tracker for a block with the given onset flag and strongest
    // value; may lock, which sets `last` to the locked pitch.
    TrackerAction Step(SharedTracking& shared, bool onset, double strongest);

    // Locks onto the history entry (1..q) with the most entries within six
    // semitones of it, the later entry on ties; zero entries count for nothing.
    void Lock(int q);
};

}  // namespace svt

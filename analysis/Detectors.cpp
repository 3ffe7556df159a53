// The three pitch detectors and the state they keep between blocks.
#include "analysis/Detectors.h"

namespace svt {

struct PitchDetectors::State {
    bool tracking = false;
    int trackingCount = 0;
};

PitchDetectors::PitchDetectors() : state_(new State) {}

PitchDetectors::~PitchDetectors() { delete state_; }

double PitchDetectors::DetectGeneral(const DetectorInput&, const DetectorConfig&) { return 0.0; }

double PitchDetectors::DetectGuitar(const DetectorInput&, const DetectorConfig&) { return 0.0; }

double PitchDetectors::DetectPiano(const DetectorInput&, const DetectorConfig&) { return 0.0; }

void PitchDetectors::ResetTracking() {
    state_->tracking = false;
    state_->trackingCount = 0;
}

}  // namespace svt

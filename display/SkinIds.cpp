#include "display/SkinIds.h"

#include <vector>

namespace svt::skin {

namespace {

std::vector<int> BuildPanelImageIds() {
    std::vector<int> ids;
    auto range = [&ids](int first, int last) {
        for (int id = first; id <= last; ++id) ids.push_back(id);
    };
    range(130, 134);  // background, mode lever
    range(139, 150);  // calibration digits and signs
    range(153, 166);  // DISPLAY, WAVE, FREQ, zoom knob
    range(171, 175);  // half-note knob, MIC BOOST
    range(241, 315);  // level slider, lamps, calibration buttons, keyboard
    range(317, 319);  // key overlays
    range(321, 323);
    range(325, 327);
    range(329, 331);
    range(332, 367);  // signal view labels and digits, arrows, input lamps, note panel digits
    range(375, 443);  // accidentals, octave digits and marks, clefs, stave
    range(444, 446);  // blank glyph, blank accidental, blank note panel cell
    range(448, 449);  // blank octave mark, empty stave
    range(451, 453);  // small blank, Zoom, small x
    range(455, 457);  // top-key overlays
    range(467, 468);  // dimmed accidentals
    range(474, 486);  // grey note panel digits, point, Hz, A4
    range(573, 579);  // noise print buttons and lamp
    range(597, 599);  // instrument knob
    ids.push_back(kRangeMarker);
    return ids;
}

}  // namespace

std::span<const int> PanelImageIds() {
    static const std::vector<int> ids = BuildPanelImageIds();
    return ids;
}

}  // namespace svt::skin

/*
 * Maps waveform samples and log magnitudes to plot rows and note harmonics to grid columns, and
 * picks automatic zoom factors for both views.
 */
#include "display/SignalLayout.h"

#include <cmath>
#include <initializer_list>

namespace svt {
namespace {

// Clamps in floating point first, so that infinities and NaN never reach the
// integer conversion; NaN falls to the bottom row.
int ClampRow(double y) {
    if (!(y < 252.0)) return kPlotBottom;
    if (y < 180.0) return kPlotTop;
    return static_cast<int>(y);
}

}  // namespace

// Example: largest sample 0.02 gives 64 * 0.02 = 1.28, then 32 * 0.02 = 0.64 < 1, so zoom 32.
int WaveformAutoZoom(double m) {
    for (int z : {64, 32, 16, 8, 4, 2}) {
        if (z * m < 1.0) return z;
    }
    return 1;
}

int WaveformY(double sample, int zoom) {
    // Row 215 is the zero line and positive samples go down; sample 0.5 at zoom 1 gives
    // floor(235.5) = 235.
    return ClampRow(std::floor(zoom * sample * 40.0 + 215.5));
}

int SpectrumAutoZoom(int note) {
    if (note < 36) return 8;
    if (note < 48) return 4;
    if (note < 60) return 2;
    return 1;
}

int SpectrumY(double v) {
    // Each unit of log magnitude raises the trace five rows: 0 gives row 190, 2 gives 180.
    return ClampRow(std::floor(190.5 - 5.0 * v));
}

void HarmonicsGrid(int note, double calibration, int zoom, bool piano, double k, GridOffsets& out) {
    out.count = 0;
    if (note <= 0 || zoom <= 0) return;
    const double f0 = std::exp2((note + calibration - 21.0) / 12.0) * 5.108390022675737;
    for (int h = 1; out.count < GridOffsets::kMax; ++h) {
        const double stretch = piano ? (1.0 + k * h * h) : 1.0;
        // Line h sits at ceil(h * stretch * f0 * zoom / 2); the loop ends at the first line
        // reaching 512 or at kMax lines.
        const double x = std::ceil(h * stretch * f0 * zoom / 2.0);
        if (!(x < 512.0)) break;
        out.x[out.count++] = static_cast<int>(x);
    }
}

}  // namespace svt

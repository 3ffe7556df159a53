// Geometry of the waveform and spectrum view: automatic zoom, trace y values
// and the harmonics grid.
#pragma once

namespace svt {

inline constexpr int kPlotLeft = 82;
inline constexpr int kPlotTop = 180;     // highest trace row
inline constexpr int kPlotBottom = 251;  // lowest trace row

// Automatic waveform zoom for the largest sample: the first of 64..2 whose
// product with it stays below 1, else 1.
int WaveformAutoZoom(double largestSample);
// Row of a waveform sample at zoom z, clamped to the plot band.
int WaveformY(double sample, int zoom);

// Automatic spectrum zoom for the grid note.
int SpectrumAutoZoom(int note);
// Row of a natural-log magnitude, clamped to the plot band (minus infinity,
// the log of a silent bin, lies at the bottom).
int SpectrumY(double logMagnitude);

struct GridOffsets {
    static constexpr int kMax = 512;
    int x[kMax];
    int count = 0;
};
// Offsets from the plot's left edge of the harmonics-grid lines of note N
// (calibration in semitones), plain or stretched by the piano coefficient.
void HarmonicsGrid(int note, double calibration, int zoom, bool piano, double inharmonicity,
                   GridOffsets& out);

}  // namespace svt

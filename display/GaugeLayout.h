// Geometry of the tuning gauge's needle and the cell layouts of the numeric
// readouts (note panel, header frequency, level, zoom).
#pragma once

#include <QPoint>

#include "display/SessionTypes.h"

namespace svt {

struct NeedleLine {
    QPoint outer;
    QPoint inner;
};
// The needle for a deviation in semitones (pivot (218, 135), below the face).
NeedleLine NeedleGeometry(double deviation);

// One image placed at a point; a readout is a short list of them.
struct Cell {
    int image = 0;
    int x = 0;
    int y = 0;
    int width = 0;  // columns of the image that are copied
};
struct CellRow {
    static constexpr int kMax = 12;
    Cell cells[kMax];
    int count = 0;
    void Add(int image, int x, int y, int width) {
        if (count < kMax) cells[count++] = Cell{image, x, y, width};
    }
};

// Reference row of the note panel: "A4" and the calibrated A4 frequency, grey.
CellRow ReferenceFrequencyCells(double calibration);
// Base frequency row of the note panel: the calibrated frequency of note N, black.
CellRow BaseFrequencyCells(int note, double calibration);
// Header frequency readout; empty in Sound and Off.
CellRow HeaderFrequencyCells(double frequency, TuneMode mode);
// Level readout in dB; empty for a level that is not negative or not finite.
CellRow LevelReadoutCells(double level);
// Zoom readout; empty outside Chromatic and Manual.
CellRow ZoomReadoutCells(int factor, TuneMode mode);

}  // namespace svt

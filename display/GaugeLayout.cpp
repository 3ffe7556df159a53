#include "display/GaugeLayout.h"

#include <cmath>

namespace svt {
namespace {

int Round(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// Note-panel images.
constexpr int kBlackDigit0 = 356, kGreyDigit0 = 474;
constexpr int kBlackPoint = 366, kGreyPoint = 484, kBlackHz = 367, kGreyHz = 485;
constexpr int kPanelBlank = 446, kLabelA4 = 486;
// Signal-view font.
constexpr int kSmallDigit0 = 335, kSmallPoint = 345, kSmallMinus = 346, kSmallBlank = 451;
constexpr int kSmallX = 453, kLabelDb = 332, kLabelHz = 333, kLabelZoom = 452;

int Digit(long long v, long long unit) { return static_cast<int>((v / unit) % 10); }

// floor(x) as an integer; values beyond any readout's width are capped so the
// conversion stays defined (only the low digits are ever shown).
long long Whole(double x) { return static_cast<long long>(std::floor(std::fmin(x, 1e12))); }

}  // namespace

NeedleLine NeedleGeometry(double deviation) {
    const double theta = 1.6 * deviation;
    const int x1 = Round(75.0 * std::sin(theta));
    const int y1 = Round(75.0 * std::cos(theta));
    const int r = std::abs(Round(5.5 * theta)) + 12;
    return {QPoint(218 + Round(0.9333333333333333 * x1), 135 - Round(0.9333333333333333 * y1)),
            QPoint(218 + Round(r * x1 * 0.013333333333333334),
                   135 - Round(r * y1 * 0.013333333333333334))};
}

CellRow ReferenceFrequencyCells(double calibration) {
    const double v = 27.5 * std::exp2((calibration + 48.0) / 12.0) + 0.005;
    const long long whole = Whole(v);
    const int y = 43;
    CellRow row;
    row.Add(kLabelA4, 432, y, 16);
    row.Add(kGreyDigit0 + Digit(whole, 100), 448, y, 8);
    row.Add(kGreyDigit0 + Digit(whole, 10), 456, y, 8);
    row.Add(kGreyDigit0 + Digit(whole, 1), 464, y, 8);
    row.Add(kGreyPoint, 472, y, 4);
    row.Add(kGreyDigit0 + Digit(Whole(10 * v), 1), 476, y, 8);
    row.Add(kGreyDigit0 + Digit(Whole(100 * v), 1), 484, y, 8);
    row.Add(kGreyHz, 494, y, 12);
    return row;
}

CellRow BaseFrequencyCells(int note, double calibration) {
    const double v = 27.5 * std::exp2((note - 21 + calibration) / 12.0) + 0.005;
    const long long whole = Whole(v);
    const int y = 110;
    CellRow row;
    row.Add(v >= 1000 ? kBlackDigit0 + Digit(whole, 1000) : kPanelBlank, 440, y, 8);
    row.Add(v >= 100 ? kBlackDigit0 + Digit(whole, 100) : kPanelBlank, 448, y, 8);
    row.Add(v >= 10 ? kBlackDigit0 + Digit(whole, 10) : kPanelBlank, 456, y, 8);
    row.Add(kBlackDigit0 + Digit(whole, 1), 464, y, 8);
    row.Add(kBlackPoint, 472, y, 4);
    row.Add(kBlackDigit0 + Digit(Whole(10 * v), 1), 476, y, 8);
    row.Add(kBlackDigit0 + Digit(Whole(100 * v), 1), 484, y, 8);
    row.Add(kBlackHz, 494, y, 12);
    return row;
}

CellRow HeaderFrequencyCells(double frequency, TuneMode mode) {
    CellRow row;
    const int y = 168;
    if (std::isfinite(frequency) && frequency > 0) {
        const double v = frequency + 0.005;
        const long long whole = Whole(v);
        row.Add(v >= 1000 ? kSmallDigit0 + Digit(whole, 1000) : kSmallBlank, 351, y, 8);
        row.Add(v >= 100 ? kSmallDigit0 + Digit(whole, 100) : kSmallBlank, 359, y, 8);
        row.Add(v >= 10 ? kSmallDigit0 + Digit(whole, 10) : kSmallBlank, 367, y, 8);
        row.Add(kSmallDigit0 + Digit(whole, 1), 375, y, 8);
        row.Add(kSmallPoint, 383, y, 4);
        row.Add(kSmallDigit0 + Digit(Whole(10 * v), 1), 387, y, 8);
        row.Add(kSmallDigit0 + Digit(Whole(100 * v), 1), 395, y, 8);
        row.Add(kLabelHz, 403, y, 18);
    } else if (IsAnalysing(mode)) {
        row.Add(kSmallBlank, 351, y, 8);
        row.Add(kSmallBlank, 359, y, 8);
        row.Add(kSmallMinus, 367, y, 8);
        row.Add(kSmallMinus, 375, y, 8);
        row.Add(kSmallBlank, 383, y, 4);
        row.Add(kSmallMinus, 387, y, 8);
        row.Add(kSmallMinus, 395, y, 8);
        row.Add(kLabelHz, 403, y, 18);
    }
    return row;
}

CellRow LevelReadoutCells(double level) {
    CellRow row;
    // Digital silence gives minus infinity; a level that is not a finite
    // number has no digits to show, so the field stays empty.
    if (!std::isfinite(level) || level >= 0) return row;
    const int y = 168;
    const double m = -level + 0.005;
    const long long whole = Whole(m);
    row.Add(kSmallMinus, 499, y, 8);
    row.Add(m >= 100 ? kSmallDigit0 + Digit(whole, 100) : kSmallBlank, 507, y, 8);
    row.Add(m >= 10 ? kSmallDigit0 + Digit(whole, 10) : kSmallBlank, 515, y, 8);
    row.Add(kSmallDigit0 + Digit(whole, 1), 523, y, 8);
    row.Add(kSmallPoint, 531, y, 4);
    row.Add(kSmallDigit0 + Digit(Whole(10 * m), 1), 535, y, 8);
    row.Add(kSmallDigit0 + Digit(Whole(100 * m), 1), 543, y, 8);
    row.Add(kLabelDb, 551, y, 18);
    return row;
}

CellRow ZoomReadoutCells(int factor, TuneMode mode) {
    CellRow row;
    if (!IsAnalysing(mode)) return row;
    const int y = 168;
    row.Add(kLabelZoom, 99, y, 30);
    row.Add(kSmallX, 129, y, 8);
    if (factor >= 10) {
        row.Add(kSmallDigit0 + (factor / 10) % 10, 137, y, 8);
        row.Add(kSmallDigit0 + factor % 10, 145, y, 8);
    } else {
        row.Add(kSmallDigit0 + ((factor % 10) + 10) % 10, 137, y, 8);
        row.Add(kSmallBlank, 145, y, 8);
    }
    return row;
}

}  // namespace svt

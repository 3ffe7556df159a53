#include "display/GaugeLayout.h"

#include <cmath>

#include "display/SkinIds.h"

namespace svt {
namespace {

int Round(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

// Note-panel images.
using skin::kPanelBlank;
constexpr int kBlackDigit0 = skin::kPanelDigitBlack0, kGreyDigit0 = skin::kPanelDigitGrey0;
constexpr int kBlackPoint = skin::kPanelPointBlack, kGreyPoint = skin::kPanelPointGrey;
constexpr int kBlackHz = skin::kPanelHzBlack, kGreyHz = skin::kPanelHzGrey;
constexpr int kLabelA4 = skin::kPanelA4;
// Signal-view font.
using skin::kLabelDb, skin::kLabelHz, skin::kLabelZoom;
using skin::kSmallBlank, skin::kSmallDigit0, skin::kSmallMinus, skin::kSmallPoint;
constexpr int kSmallX = skin::kSmallTimes;

int Digit(long long v, long long unit) {
    return static_cast<int>((v / unit) % 10);
}

// floor(x) as an integer; values beyond any readout's width are capped so the
// conversion stays defined (only the low digits are ever shown).
long long Whole(double x) {
    return static_cast<long long>(std::floor(std::fmin(x, 1e12)));
}

// The value's integer digits in 8-pixel cells from x (the leading ones blank
// while the value is smaller than their place), a 4-pixel point, then two
// decimals: the layout every numeric readout shares.
void AddDecimal(CellRow& row, double v, int x, int y, int intDigits, int digit0, int blank,
                int point) {
    const long long whole = Whole(v);
    long long unit = 1;
    for (int i = 1; i < intDigits; ++i) unit *= 10;
    for (; unit >= 1; unit /= 10, x += 8) {
        row.Add(unit == 1 || v >= unit ? digit0 + Digit(whole, unit) : blank, x, y, 8);
    }
    row.Add(point, x, y, 4);
    row.Add(digit0 + Digit(Whole(10 * v), 1), x + 4, y, 8);
    row.Add(digit0 + Digit(Whole(100 * v), 1), x + 12, y, 8);
}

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
    CellRow row;
    row.Add(kLabelA4, 432, 43, 16);
    AddDecimal(row, v, 448, 43, 3, kGreyDigit0, kPanelBlank, kGreyPoint);
    row.Add(kGreyHz, 494, 43, 12);
    return row;
}

CellRow BaseFrequencyCells(int note, double calibration) {
    const double v = 27.5 * std::exp2((note - 21 + calibration) / 12.0) + 0.005;
    CellRow row;
    AddDecimal(row, v, 440, 110, 4, kBlackDigit0, kPanelBlank, kBlackPoint);
    row.Add(kBlackHz, 494, 110, 12);
    return row;
}

CellRow HeaderFrequencyCells(double frequency, TuneMode mode) {
    CellRow row;
    const int y = 168;
    if (std::isfinite(frequency) && frequency > 0) {
        AddDecimal(row, frequency + 0.005, 351, y, 4, kSmallDigit0, kSmallBlank, kSmallPoint);
        row.Add(kLabelHz, 403, y, 18);
    } else if (IsAnalysing(mode)) {
        const int dashes[] = {kSmallBlank, kSmallBlank, kSmallMinus, kSmallMinus};
        for (int i = 0; i < 4; ++i) row.Add(dashes[i], 351 + 8 * i, y, 8);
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
    row.Add(kSmallMinus, 499, 168, 8);
    AddDecimal(row, -level + 0.005, 507, 168, 3, kSmallDigit0, kSmallBlank, kSmallPoint);
    row.Add(kLabelDb, 551, 168, 18);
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

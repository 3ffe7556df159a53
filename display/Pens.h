// The solid pens and the brush the panel draws its lines and bars with.
#pragma once

#include <QRgb>

namespace svt {

struct Pen {
    int width;
    QRgb colour;
};

inline constexpr Pen NeedlePitchPen{2, 0xff000000};      // needle while a pitch is detected
inline constexpr Pen NeedleNoPitchPen{2, 0xffc0c0c0};    // needle while none is
inline constexpr Pen HarmonicsGridPen{1, 0xff4f95ac};    // 79, 149, 172
inline constexpr Pen TracePen{1, 0xffd8efef};            // 216, 239, 239
inline constexpr Pen RangeBarOutlinePen{1, 0xffdef7f7};  // 222, 247, 247
inline constexpr QRgb RangeBarFillColour = 0xff8cbece;   // 140, 190, 206

}  // namespace svt

// Records the repaint requests the panel makes.
#pragma once

#include "display/DisplayHost.h"

#include <QRect>
#include <vector>

namespace svt::test {

struct RecordingHost : DisplayHost {
    void Invalidate(const QRect& rect) override { rects.push_back(rect); }
    void InvalidateAll() override { ++all; }
    std::vector<QRect> rects;
    int all = 0;
};

}  // namespace svt::test

// Records the repaint requests the panel makes.
#pragma once

#include <QRect>
#include <vector>

#include "display/DisplayHost.h"

namespace svt::test {

struct RecordingHost : DisplayHost {
    void Invalidate(const QRect& rect) override { rects.push_back(rect); }
    void InvalidateAll() override { ++all; }
    std::vector<QRect> rects;
    int all = 0;
};

}  // namespace svt::test

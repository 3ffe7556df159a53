// What the window that shows the panel gives the display: repaint requests.
// Invalidating never erases; the window repaints from the composite.
#pragma once

#include <QRect>

namespace svt {

class DisplayHost {
  public:
    virtual ~DisplayHost() = default;
    // Asks for a repaint of `rect` (window pixels). Window thread only.
    virtual void Invalidate(const QRect& rect) = 0;
    // Asks for a repaint of the whole panel. Window thread only.
    virtual void InvalidateAll() = 0;
};

}  // namespace svt

// Colours of the notation and readout art. The panel art paints the areas
// under these images (note panel, signal view header band) with the same
// colours, so the cells sit on the background without a seam.
#pragma once

#include <QColor>

#include "Common.h"

namespace skingen::notation {

// Note panel: a white display window (the stave part is filled white at run
// time), dark ink for bright glyphs, light grey for dimmed ones.
inline const QColor& kNotePaper = pal::kNotePanel;  // shared with the panel: no seam
inline const QColor kNoteInk{22, 26, 34};
inline const QColor kNoteInkDim{206, 210, 216};
inline const QColor kDigitBlack{0, 0, 0};
inline const QColor kDigitGrey{128, 132, 138};

// Signal view header band and the light text of its small font.
inline const QColor& kSignalHeader = pal::kSignalHeader;
inline const QColor& kSignalText = pal::kSignalText;

// Keyboard overlays: the shaded tint (the range bar's fill) and the dot.
inline const QColor kKeyShade{140, 190, 206};
inline const QColor kKeyShadeBlack{46, 104, 132};
inline const QColor kKeyDot{222, 38, 30};

}  // namespace skingen::notation

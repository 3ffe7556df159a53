// The plain panel: brushed metal, windows, engraving and every fixed label,
// without the controls that have state images.
#pragma once

#include <QImage>

#include "PanelText.h"

namespace skingen {

QImage DrawPanelBase(const PanelText& t);

}  // namespace skingen

// The A4 calibration in cents, -600..600, by edit box, spin and slider.
#pragma once

#include "shell/RangeValueDialog.h"

namespace svt {

class CalibrationDialog final : public RangeValueDialog {
    Q_OBJECT
  public:
    explicit CalibrationDialog(QWidget* parent = nullptr)
        : RangeValueDialog({135, 1000, 1001, 1002, -600, 600, 100, 0}, parent) {}
    int& cents = value;
};

}  // namespace svt

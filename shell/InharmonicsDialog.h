#pragma once

#include "shell/RangeValueDialog.h"

namespace svt {

// The piano inharmonicity ratio, 0..100 (steps of 0.000025), reset to 10.
class InharmonicsDialog final : public RangeValueDialog {
    Q_OBJECT
  public:
    explicit InharmonicsDialog(QWidget* parent = nullptr)
        : RangeValueDialog({136, 1003, 1004, 1005, 0, 100, 10, 10}, parent) {
        value = 10;
    }
    int& ratio = value;
};

}  // namespace svt

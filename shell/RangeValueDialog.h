// A dialog that edits one integer within limits through an edit box, a
// spin arrow pair and a slider kept in step with each other, with a Reset
// button. The calibration and the piano-inharmonicity dialogs are two of
// these with their own template and limits.
#pragma once

#include <functional>

#include "shell/DialogBuilder.h"

class QLineEdit;

namespace svt {

class RangeValueDialog : public TemplateDialog {
    Q_OBJECT
  public:
    struct Layout {
        int templateId;
        int editId, spinId, sliderId;
        int minimum, maximum, tickEvery, resetValue;
    };
    RangeValueDialog(const Layout& layout, QWidget* parent);

    // The value the dialog shows when it opens and holds after OK.
    int value = 0;

    // Shows a validation prompt; a message box unless replaced (tests).
    void SetPromptHandler(std::function<void(const QString&)> prompt) {
        prompt_ = std::move(prompt);
    }

    QLineEdit* Edit() const;
    TickSlider* Slider() const;
    SpinArrows* Spin() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOk() override;
    void OnCommand(int id) override;

  private:
    // Reads the edit box into `value`; on a failure prompts and puts the
    // focus back into the box. A number outside the limits is still stored.
    bool ReadEdit();
    void ShowValue();   // edit box and slider
    void MoveSlider();  // slider only, clamped to its ends
    void Step(int direction);
    bool PointerOverExempt() const;

    Layout layout_;
    std::function<void(const QString&)> prompt_;
    bool validating_ = false;
};

}  // namespace svt

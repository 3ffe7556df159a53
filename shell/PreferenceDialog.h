// The processing load (display every 1st, 2nd or 3rd analysed frame) and
// the language of the user interface.
#pragma once

#include "shell/DialogBuilder.h"

class QComboBox;

namespace svt {

class PreferenceDialog final : public TemplateDialog {
    Q_OBJECT
  public:
    // Without the Korean module only English is offered.
    explicit PreferenceDialog(QWidget* parent = nullptr,
                              bool koreanAvailable = KoreanModuleAvailable());
    static bool KoreanModuleAvailable();

    int loadChoice = 0;       // 0 HIGH, 1 MEDIUM, 2 LOW
    int languageChoice = -1;  // 0 English, 1 Korean, -1 none

    QComboBox* LanguageList() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void OnOk() override;
};

}  // namespace svt

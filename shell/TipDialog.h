// "Tip of the Day": one of 34 usage tips at a time, remembering in the
// settings store which tip comes next and whether to show the dialog at
// start-up.
#pragma once

#include "shell/DialogBuilder.h"

class QCheckBox;
class QLabel;

namespace svt {

class ProfileStore;

class TipDialog final : public TemplateDialog {
    Q_OBJECT
  public:
    static constexpr int kTipCount = 34;
    // String id of tip `number` (0..33).
    static int TipStringId(int number);
    // Whether the dialog should open when the main window first shows.
    static bool ShowAtStartUp(const ProfileStore& store);

    // Reads the settings and shows the next tip.
    TipDialog(ProfileStore& store, QWidget* parent = nullptr);

    // The tip shown and the number of the one after it.
    int ShownTip() const { return shownTip_; }
    int NextTip() const { return tipNumber_; }
    QString TipText() const;
    QCheckBox* ShowTipsBox() const;

    // "Close", the close box and Escape: stores the settings and closes.
    void reject() override;

  protected:
    void OnCommand(int id) override;

  private:
    void ShowNextTip();

    ProfileStore& store_;
    int tipNumber_ = 0;
    int shownTip_ = 0;
};

// Shows the tip dialog modally over `parent`.
void ShowTipDialog(ProfileStore& store, QWidget* parent);

}  // namespace svt

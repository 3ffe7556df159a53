// The two white keys at which the stave changes to the bass and to the
// treble clef, each on a slider from A1 (7) to E6 (39), the bass boundary
// never above the treble boundary.
#pragma once

#include "shell/DialogBuilder.h"

class QLabel;

namespace svt {

// The name of a clef boundary ("A1" .. "E6"), empty outside 7..39.
QString ClefBoundaryName(int whiteKey);

class ClefChangeDialog final : public TemplateDialog {
    Q_OBJECT
  public:
    static constexpr int kLowest = 7, kHighest = 39, kReset = 23;
    explicit ClefChangeDialog(QWidget* parent = nullptr);

    int bassBoundary = kReset;
    int trebleBoundary = kReset;

    TickSlider* BassSlider() const;
    TickSlider* TrebleSlider() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void OnCommand(int id) override;

  private:
    void ShowBoundaries();
};

}  // namespace svt

/*
 * Fills the frame's dialog call points. Each entry builds its dialog on the stack, loads it from
 * the view's current values, and runs it modally. It returns the edited values, or nullopt when
 * the dialog is not accepted. The caller applies what comes back. Tip and about entries return
 * nothing.
 */
#include "shell/DialogCallPoints.h"

#include <cmath>

#include "shell/AboutBox.h"
#include "shell/CalibrationDialog.h"
#include "shell/ClefChangeDialog.h"
#include "shell/InharmonicsDialog.h"
#include "shell/PreferenceDialog.h"
#include "shell/TipDialog.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

// The session's doubles as the whole numbers the dialogs show.
int RoundToInt(double v) {
    // Halves round upward: 2.5 gives 3 and -0.5 gives 0.
    return static_cast<int>(std::floor(v + 0.5));
}

}  // namespace

FrameDialogs MakeFrameDialogs(ProfileStore& store) {
    FrameDialogs d;
    d.calibration = [](QWidget* parent, const TunerView& view) -> std::optional<int> {
        CalibrationDialog dialog(parent);
        // A calibration of 0.013 is shown as 1.3, which rounds to 1.
        dialog.cents = RoundToInt(view.Calibration() * 100);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.cents;
    };
    d.inharmonics = [](QWidget* parent, const TunerView& view) -> std::optional<int> {
        InharmonicsDialog dialog(parent);
        // An inharmonicity of 0.0005 is shown as 20.
        dialog.ratio = RoundToInt(view.Inharmonicity() * 40000);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.ratio;
    };
    d.clefChange = [](QWidget* parent,
                      const TunerView& view) -> std::optional<std::pair<int, int>> {
        ClefChangeDialog dialog(parent);
        // Set before exec() so the dialog's showEvent puts them on its sliders.
        dialog.bassBoundary = view.ClefBoundLow();
        dialog.trebleBoundary = view.ClefBoundHigh();
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return std::pair(dialog.bassBoundary, dialog.trebleBoundary);
    };
    d.preferences = [](QWidget* parent,
                       const PreferenceChoice& current) -> std::optional<PreferenceChoice> {
        // Korean is offered when the language can switch, or when Korean is already in use.
        PreferenceDialog dialog(parent, current.koreanOffered || current.korean);
        dialog.loadChoice = current.processingLoad;
        dialog.languageChoice = current.korean ? 1 : 0;
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // The choice starts as a copy of the current one, so fields the dialog does not edit pass
        // through unchanged.
        PreferenceChoice choice = current;
        choice.processingLoad = dialog.loadChoice;
        // A negative language choice leaves the language as it was; 1 selects Korean and any other
        // non-negative value does not.
        if (dialog.languageChoice >= 0) choice.korean = dialog.languageChoice == 1;
        return choice;
    };
    // The store is captured by reference and used each time the tip dialog opens.
    d.tipOfTheDay = [&store](QWidget* parent) { ShowTipDialog(store, parent); };
    d.about = [](QWidget* parent) { ShowAboutBox(parent); };
    return d;
}

}  // namespace svt

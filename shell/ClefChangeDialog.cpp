/*
 * Holds the clef-change dialog's two boundary keys and keeps its two sliders and name labels
 * showing them. Each slider drag clamps its own boundary against the other one, so the bass cannot
 * be dragged above the treble. It then redraws both sliders and labels through ShowBoundaries.
 * Callers may set the two public boundaries directly before exec(), and showEvent puts those
 * values on screen.
 */
#include "shell/ClefChangeDialog.h"

#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace svt {
namespace {

constexpr int kBassSlider = 1043, kTrebleSlider = 1042;
constexpr int kBassName = 1044, kTrebleName = 1045;
constexpr int kResetButton = 3;

}  // namespace

// Out-of-range keys give an empty name. Worked values: key 7 is letter 0 ('A') in octave 12/7 = 1,
// giving "A1". Key 23 is letter 2 ('C') in octave 28/7 = 4, giving "C4". Key 39 gives "E6".
QString ClefBoundaryName(int whiteKey) {
    if (whiteKey < ClefChangeDialog::kLowest || whiteKey > ClefChangeDialog::kHighest) return {};
    // White key 0 is A0; letters repeat every seven keys, octaves start at C.
    static const char kLetters[] = "ABCDEFG";
    const int letter = whiteKey % 7;
    const int octave = (whiteKey + 5) / 7;
    return QStringLiteral("%1%2").arg(QChar(kLetters[letter])).arg(octave);
}

ClefChangeDialog::ClefChangeDialog(QWidget* parent) : TemplateDialog(672, parent) {
    for (TickSlider* slider : {BassSlider(), TrebleSlider()}) {
        if (slider == nullptr) continue;
        // Every tick value is 2 modulo 7, so each tick falls on a C key. A page step of 7 moves by
        // one octave.
        slider->setRange(kLowest, kHighest);
        slider->setPageStep(7);
        slider->SetTicks({9, 16, 23, 30, 37});  // the C keys C2 .. C6
    }
    if (TickSlider* bass = BassSlider()) {
        connect(bass, &QSlider::valueChanged, this, [this](int position) {
            // With treble at 23, dragging bass to 30 stores 23, and ShowBoundaries snaps the thumb
            // back to 23.
            bassBoundary = std::min(position, trebleBoundary);
            ShowBoundaries();
        });
    }
    if (TickSlider* treble = TrebleSlider()) {
        connect(treble, &QSlider::valueChanged, this, [this](int position) {
            trebleBoundary = std::max(position, bassBoundary);
            ShowBoundaries();
        });
    }
}

TickSlider* ClefChangeDialog::BassSlider() const {
    return dynamic_cast<TickSlider*>(Control(kBassSlider));
}
TickSlider* ClefChangeDialog::TrebleSlider() const {
    return dynamic_cast<TickSlider*>(Control(kTrebleSlider));
}

// The boundaries are usually assigned after construction, so they are pushed to the controls here
// rather than in the constructor.
void ClefChangeDialog::showEvent(QShowEvent* event) {
    ShowBoundaries();
    TemplateDialog::showEvent(event);
}

void ClefChangeDialog::ShowBoundaries() {
    const auto show = [this](TickSlider* slider, int nameId, int boundary) {
        if (slider) {
            // The blocker stops setValue from re-entering the valueChanged handlers, which would
            // clamp and redraw again.
            const QSignalBlocker block(slider);
            slider->setValue(boundary);
            // A drag in progress would put the thumb back where the pointer is.
            slider->setSliderPosition(boundary);
        }
        if (auto* name = ControlAs<QLabel>(nameId)) name->setText(ClefBoundaryName(boundary));
    };
    show(BassSlider(), kBassName, bassBoundary);
    show(TrebleSlider(), kTrebleName, trebleBoundary);
}

void ClefChangeDialog::OnCommand(int id) {
    if (id != kResetButton) return;
    // Both boundaries go to key 23 (C4).
    bassBoundary = trebleBoundary = kReset;
    ShowBoundaries();
}

}  // namespace svt

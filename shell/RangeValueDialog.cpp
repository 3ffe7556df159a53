/*
 * Keeps one integer, `value`, in step across an edit box, spin arrows and a tick slider, each
 * optional in the template. Slider moves write straight into `value` and the box; spin steps and
 * Reset change `value` and redraw both; typed text is read only on focus-out or OK, through
 * ReadEdit, which prompts on a non-number or out-of-range number.
 */
#include "shell/RangeValueDialog.h"

#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "resources/ResourceModule.h"

namespace svt {
namespace {

// Control ids of the template's Reset and Cancel buttons.
constexpr int kResetButton = 3;
constexpr int kCancelButton = 2;

// Korean wording when a language module is loaded; limits 0 and 100 give "Enter an integer between
// 0 and 100." otherwise.
QString RangePrompt(int low, int high) {
    const QString text = ResourceModule::Instance().HasLanguageModule()
                             ? QStringLiteral("%1에서 %2 사이의 정수를 입력하십시오.")
                             : QStringLiteral("Enter an integer between %1 and %2.");
    return text.arg(low).arg(high);
}

}  // namespace

RangeValueDialog::RangeValueDialog(const Layout& layout, QWidget* parent)
    : TemplateDialog(layout.templateId, parent), layout_(layout) {
    prompt_ = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    if (QLineEdit* edit = Edit()) edit->installEventFilter(this);
    if (SpinArrows* spin = Spin())
        connect(spin, &SpinArrows::Stepped, this, &RangeValueDialog::Step);
    if (TickSlider* slider = Slider()) {
        slider->setRange(layout.minimum, layout.maximum);
        slider->setTickInterval(layout.tickEvery);
        slider->setPageStep(layout.tickEvery);
        // After setRange a position always lies within the limits, so this path never stores an
        // out-of-range value.
        connect(slider, &QSlider::valueChanged, this, [this](int position) {
            value = position;
            if (QLineEdit* edit = Edit()) edit->setText(QString::number(value));
        });
    }
}

QLineEdit* RangeValueDialog::Edit() const {
    return ControlAs<QLineEdit>(layout_.editId);
}
TickSlider* RangeValueDialog::Slider() const {
    return dynamic_cast<TickSlider*>(Control(layout_.sliderId));
}
SpinArrows* RangeValueDialog::Spin() const {
    return ControlAs<SpinArrows>(layout_.spinId);
}

void RangeValueDialog::showEvent(QShowEvent* event) {
    ShowValue();
    TemplateDialog::showEvent(event);
}

void RangeValueDialog::ShowValue() {
    if (QLineEdit* edit = Edit()) edit->setText(QString::number(value));
    MoveSlider();
}

void RangeValueDialog::MoveSlider() {
    if (TickSlider* slider = Slider()) {
        // Without the block, setting the position would run the slider handler and replace an
        // out-of-range `value`, such as 150 with maximum 100, by the clamped 100.
        const QSignalBlocker block(slider);
        slider->setValue(value);  // a value beyond the range shows at the nearest end
    }
}

// A typed value outside the limits only moves toward them: 150 with maximum 100 steps down to 149,
// never up.
void RangeValueDialog::Step(int direction) {
    if (direction > 0 && value < layout_.maximum) ++value;
    if (direction < 0 && value > layout_.minimum) --value;
    ShowValue();
}

bool RangeValueDialog::ReadEdit() {
    QLineEdit* edit = Edit();
    if (edit == nullptr) return true;
    bool isNumber = false;
    const int typed = edit->text().trimmed().toInt(&isNumber);
    if (isNumber) value = typed;
    if (isNumber && typed >= layout_.minimum && typed <= layout_.maximum) return true;
    // Guards the focus-out the message box itself causes, so ReadEdit does not prompt twice.
    validating_ = true;
    prompt_(RangePrompt(layout_.minimum, layout_.maximum));
    validating_ = false;
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool RangeValueDialog::PointerOverExempt() const {
    // Pressing Cancel, Reset or the slider must not be interrupted by a
    // prompt about the text the user is abandoning.
    for (int id : {kCancelButton, kResetButton, layout_.sliderId}) {
        const QWidget* w = Control(id);
        if (w && w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos())))
            return true;
    }
    return false;
}

bool RangeValueDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit() && event->type() == QEvent::FocusOut && !validating_ && isVisible() &&
        !PointerOverExempt()) {
        ReadEdit();
        MoveSlider();
    }
    return TemplateDialog::eventFilter(watched, event);
}

void RangeValueDialog::OnOk() {
    // On a failure the prompt has run and focus is back in the box, so the dialog stays open.
    if (ReadEdit()) accept();
}

void RangeValueDialog::OnCommand(int id) {
    if (id != kResetButton) return;
    value = layout_.resetValue;
    ShowValue();
}

}  // namespace svt

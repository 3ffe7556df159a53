/*
 * Shows one tip at a time from kTipCount resource strings, starting at the tip number stored in
 * the settings and advancing with the Next button. The constructor reads the stored number and the
 * check box state; reject writes both back, so the next opening continues where this one stopped.
 */
#include "shell/TipDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "resources/ResourceModule.h"
#include "tuner/ProfileStore.h"

namespace svt {
namespace {

constexpr int kFrame = 1048;
constexpr int kTipText = 1045;
constexpr int kShowTipsBox = 1042;
constexpr int kNextTipButton = 3;
const QString kSection = QStringLiteral("Tips");
const QString kShowTips = QStringLiteral("ShowTips");
const QString kNumber = QStringLiteral("Number");

void PaintWhite(QWidget* w) {
    if (w == nullptr) return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

}  // namespace

int TipDialog::TipStringId(int number) {
    return number == 0 ? 61269 : 61234 + number;
}

bool TipDialog::ShowAtStartUp(const ProfileStore& store) {
    // A missing entry counts as 1, so tips show until the user clears the box.
    return store.GetProfileInt(kSection, kShowTips, 1) != 0;
}

TipDialog::TipDialog(ProfileStore& store, QWidget* parent)
    : TemplateDialog(332, parent), store_(store) {
    PaintWhite(Control(kFrame));
    PaintWhite(Control(kTipText));
    if (QCheckBox* box = ShowTipsBox()) box->setChecked(ShowAtStartUp(store_));
    tipNumber_ = store_.GetProfileInt(kSection, kNumber, 0);
    ShowNextTip();
}

QCheckBox* TipDialog::ShowTipsBox() const {
    return ControlAs<QCheckBox>(kShowTipsBox);
}

QString TipDialog::TipText() const {
    const QLabel* label = ControlAs<QLabel>(kTipText);
    return label ? label->text() : QString();
}

void TipDialog::ShowNextTip() {
    // A stored number outside 0..kTipCount-1 restarts at tip 0.
    if (tipNumber_ < 0 || tipNumber_ >= kTipCount) tipNumber_ = 0;
    shownTip_ = tipNumber_;
    if (auto* label = ControlAs<QLabel>(kTipText))
        label->setText(ResourceModule::Instance().String(TipStringId(tipNumber_)));
    // Wraps after the last tip: showing tip 33 leaves 0 as the next.
    tipNumber_ = (tipNumber_ + 1) % kTipCount;
}

void TipDialog::OnCommand(int id) {
    if (id == kNextTipButton) ShowNextTip();
}

void TipDialog::reject() {
    const QCheckBox* box = ShowTipsBox();
    // A template without the check box stores 0.
    store_.WriteProfileInt(kSection, kShowTips, box && box->isChecked() ? 1 : 0);
    store_.WriteProfileInt(kSection, kNumber, tipNumber_);
    TemplateDialog::reject();
}

void ShowTipDialog(ProfileStore& store, QWidget* parent) {
    TipDialog dialog(store, parent);
    dialog.exec();
}

}  // namespace svt

#include "shell/MixerPicker.h"

#include <QComboBox>
#include <QPushButton>

namespace svt {

MixerPicker::MixerPicker(const QStringList& names, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Sound Mixer"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setGeometry(400, 300, 300, 110);
    setFixedSize(300, 110);
    list_ = new QComboBox(this);
    // The names are data from the sound cards: plain text, never markup.
    list_->addItems(names);
    list_->setCurrentIndex(0);
    list_->setGeometry(20, 20, 260, list_->sizeHint().height());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(120, 50, 60, 20 + 4);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int MixerPicker::Choice() const {
    return std::max(list_->currentIndex(), 0);
}

int MixerPicker::Pick(const QStringList& names, QWidget* parent) {
    MixerPicker picker(names, parent);
    picker.exec();  // OK and the close box alike: the highlighted entry counts
    return picker.Choice();
}

}  // namespace svt

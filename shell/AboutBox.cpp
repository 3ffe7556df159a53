#include "shell/AboutBox.h"

#include <QMouseEvent>

#include "resources/ResourceModule.h"

namespace svt {

AboutDialog::AboutDialog(QWidget* parent) : TemplateDialog(100, parent) {
    // The hand shows over the box only; it goes with the box however it closes.
    setCursor(ResourceModule::Instance().Cursor(414));
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    TemplateDialog::mousePressEvent(event);
}

void ShowAboutBox(QWidget* parent) {
    AboutDialog dialog(parent);
    dialog.exec();
}

}  // namespace svt

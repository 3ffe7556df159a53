#include "shell/PanelWidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "display/SkinIds.h"
#include "resources/ResourceModule.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {
constexpr int kHandCursorId = 414;
}  // namespace

PanelWidget::PanelWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(skin::kPanelWidth, skin::kPanelHeight);
    setFocusPolicy(Qt::StrongFocus);
    // The composite covers every pixel: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    ReloadCursors();
}

void PanelWidget::ReloadCursors() {
    handCursor_ = ResourceModule::Instance().Cursor(kHandCursorId);
    if (cursor().shape() == Qt::BitmapCursor) setCursor(handCursor_);
}

QSize PanelWidget::sizeHint() const {
    return {skin::kPanelWidth, skin::kPanelHeight};
}

void PanelWidget::Invalidate(const QRect& rect) {
    update(rect);
}

void PanelWidget::InvalidateAll() {
    update();
}

void PanelWidget::ShowError(const QString& text, const QString& caption) {
    if (handlers_.error) handlers_.error(text, caption);
}

void PanelWidget::PostToUi(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void PanelWidget::StampPitchTime() {
    if (handlers_.pitchShown) handlers_.pitchShown();
}

void PanelWidget::UpdateCaption() {
    if (handlers_.captionChanged) handlers_.captionChanged();
}

void PanelWidget::BlockShown() {
    if (handlers_.blockShown) handlers_.blockShown();
}

void PanelWidget::SetPointerCursor(PointerCursor shape) {
    if (shape == PointerCursor::Hand)
        setCursor(handCursor_);
    else
        unsetCursor();
}

void PanelWidget::paintEvent(QPaintEvent*) {
    if (!view_) return;
    QPainter painter(this);
    view_->Panel().Paint(painter);
    painter.end();
    if (!painted_) {
        painted_ = true;
        // After the first copy to the screen, so the panel shows behind
        // whatever opens now; queued, so no dialog runs inside a paint.
        if (handlers_.firstPaint)
            QMetaObject::invokeMethod(this, handlers_.firstPaint, Qt::QueuedConnection);
    }
}

void PanelWidget::keyPressEvent(QKeyEvent* event) {
    if (handlers_.keyPress && handlers_.keyPress(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWidget::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat sends a release before each repeated press; the buttons
    // stay down until the key really comes up.
    if (view_ && !event->isAutoRepeat()) view_->OnKeyUp();
    QWidget::keyReleaseEvent(event);
}

void PanelWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (handlers_.contextMenu) handlers_.contextMenu(event->globalPos());
    event->accept();
}

}  // namespace svt

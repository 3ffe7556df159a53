#include "shell/PanelWidget.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWheelEvent>
#include <cstdint>

#include "display/SkinIds.h"
#include "resources/ResourceModule.h"
#include "tuner/PanelPointer.h"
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
    setMouseTracking(true);  // hover cursor and key shading without a button held
    ReloadCursors();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
        connect(wakeNotifier_, &QSocketNotifier::activated, this, &PanelWidget::RunPosted);
    }
}

PanelWidget::~PanelWidget() {
    delete wakeNotifier_;
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void PanelWidget::SetView(TunerView* view) {
    pointer_.reset();
    view_ = view;
    if (view_) pointer_ = std::make_unique<PanelPointer>(*view_, *this);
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

bool PanelWidget::AskYesNo(const QString& text, const QString& caption) {
    return handlers_.question && handlers_.question(text, caption);
}

int PanelWidget::ChooseMixer(const QStringList& names) {
    return handlers_.chooseMixer ? handlers_.chooseMixer(names) : 0;
}

void PanelWidget::PostToUi(std::function<void()> call) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(call));
    }
    const uint64_t one = 1;
    if (wakeFd_ < 0 || ::write(wakeFd_, &one, sizeof one) != sizeof one) {
        // No eventfd: wake through Qt's own queue instead.
        QMetaObject::invokeMethod(this, &PanelWidget::RunPosted, Qt::QueuedConnection);
    }
}

void PanelWidget::RunPosted() {
    uint64_t count;
    if (wakeFd_ >= 0) [[maybe_unused]]
        ssize_t n = ::read(wakeFd_, &count, sizeof count);
    // One call at a time from the front, so a call that opens a modal dialog
    // (a nested event loop that runs this again) keeps the posting order.
    // Calls posted meanwhile wait for the next wake.
    size_t pending;
    {
        std::lock_guard lock(postedMutex_);
        pending = posted_.size();
    }
    for (; pending > 0; --pending) {
        std::function<void()> call;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return;
            call = std::move(posted_.front());
            posted_.pop_front();
        }
        call();
    }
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

void PanelWidget::mousePressEvent(QMouseEvent* event) {
    if (pointer_ && event->button() == Qt::LeftButton) pointer_->Press(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (pointer_ && event->button() == Qt::LeftButton)
        pointer_->Release(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void PanelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives only as this event (the
    // base class would pass it on as a press as well).
    if (pointer_ && event->button() == Qt::LeftButton)
        pointer_->DoubleClick(event->position().toPoint());
    event->accept();
}

void PanelWidget::mouseMoveEvent(QMouseEvent* event) {
    if (pointer_) pointer_->Move(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void PanelWidget::leaveEvent(QEvent* event) {
    if (pointer_) pointer_->Leave();
    QWidget::leaveEvent(event);
}

void PanelWidget::wheelEvent(QWheelEvent* event) {
    // Whole notches only: a touchpad's many small steps add up to them.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / 120;
    if (pointer_ && notches != 0) {
        wheelRest_ -= notches * 120;
        pointer_->Wheel(event->position().toPoint(), notches * 120);
    }
    event->accept();
}

}  // namespace svt

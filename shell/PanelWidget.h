// The window that shows the tuner's panel: a thin widget that copies the
// panel's composite to the screen, forwards keys, focus, the pointer and the
// context-menu request, and implements TunerHost for TunerView. UI thread
// only, except PostToUi.
#pragma once

#include <QCursor>
#include <QWidget>
#include <deque>
#include <functional>
#include <mutex>

#include "tuner/TunerHost.h"

class QSocketNotifier;

namespace svt {

class TunerView;

class PanelWidget final : public QWidget, public TunerHost {
    Q_OBJECT
  public:
    // What the frame wants to hear from the panel.
    struct Handlers {
        // A key press; returns whether it was taken (an accelerator matched).
        std::function<bool(QKeyEvent*)> keyPress;
        // The context menu was asked for at this screen point.
        std::function<void(const QPoint&)> contextMenu;
        std::function<void()> firstPaint;  // once, after the first copy to the screen
        std::function<void()> pitchShown;
        std::function<void()> blockShown;
        std::function<void()> captionChanged;
        // An error for the user: text and caption.
        std::function<void(const QString&, const QString&)> error;
    };

    explicit PanelWidget(QWidget* parent = nullptr);
    ~PanelWidget() override;

    // The view whose panel this widget shows; null detaches it (the widget
    // then paints nothing and forwards nothing).
    void SetView(TunerView* view) { view_ = view; }
    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    // Reloads the hand cursor from the current resource module.
    void ReloadCursors();

    QSize sizeHint() const override;

    // TunerHost.
    void Invalidate(const QRect& rect) override;
    void InvalidateAll() override;
    void ShowError(const QString& text, const QString& caption) override;
    // Any thread: queued for this widget's thread; dropped once it is gone.
    // The calling thread touches only a mutex and an eventfd, nothing of Qt.
    void PostToUi(std::function<void()> call) override;
    void StampPitchTime() override;
    void UpdateCaption() override;
    void BlockShown() override;
    void SetPointerCursor(PointerCursor cursor) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void RunPosted();

    TunerView* view_ = nullptr;
    int wakeFd_ = -1;  // eventfd: posted calls are waiting
    QSocketNotifier* wakeNotifier_ = nullptr;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;  // guarded by postedMutex_
    Handlers handlers_;
    QCursor handCursor_;
    bool painted_ = false;
};

}  // namespace svt

// The window that shows the tuner's panel: a thin widget that copies the
// panel's composite to the screen, forwards keys, focus, the pointer and the
// context-menu request, and implements TunerHost for TunerView. UI thread
// only, except PostToUi.
#pragma once

#include <QCursor>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "tuner/TunerHost.h"

class QSocketNotifier;

namespace svt {

class PanelPointer;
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
        // A Yes/No question (information icon): text and caption; true for Yes.
        std::function<bool(const QString&, const QString&)> question;
        // The mixer picker: product names; returns the chosen index.
        std::function<int(const QStringList&)> chooseMixer;
    };

    explicit PanelWidget(QWidget* parent = nullptr);
    ~PanelWidget() override;

    // The view whose panel this widget shows; null detaches it (the widget
    // then paints nothing and forwards nothing).
    void SetView(TunerView* view);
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
    bool AskYesNo(const QString& text, const QString& caption) override;
    int ChooseMixer(const QStringList& names) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The pointer goes to the panel's gestures, in panel coordinates.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void RunPosted();

    TunerView* view_ = nullptr;
    std::unique_ptr<PanelPointer> pointer_;  // the gestures on view_'s panel
    int wheelRest_ = 0;                      // wheel distance short of a notch
    int wakeFd_ = -1;                        // eventfd: posted calls are waiting
    QSocketNotifier* wakeNotifier_ = nullptr;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;  // guarded by postedMutex_
    Handlers handlers_;
    QCursor handCursor_;
    bool painted_ = false;
};

}  // namespace svt

// Pointer gestures on the panel: presses, releases, double clicks, movement,
// the wheel and the pointer leaving the window, hit-tested against the
// panel's rectangles and turned into TunerView operations. Holds the drag
// and pressed state, the wheel accumulator and the auto-repeat of held
// controls; draws nothing itself beyond asking the view and the skin panel.
//
// Window thread only: the window forwards its events in panel coordinates,
// and the repeat timer fires on the same thread.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>

namespace svt {

class TunerHost;
class TunerView;

// A one-shot timer: Arm(ms) (re)starts it, Cancel() stops it; when it
// expires the handler runs once. Cancel() guarantees no later run of the
// handler for an earlier Arm().
class RepeatTimer {
  public:
    virtual ~RepeatTimer() = default;
    virtual void SetHandler(std::function<void()> handler) = 0;
    virtual void Arm(int milliseconds) = 0;
    virtual void Cancel() = 0;
};

// The product's timer: a single-shot QTimer on the calling thread.
std::unique_ptr<RepeatTimer> MakeQtRepeatTimer();

class PanelPointer {
  public:
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 100;

    // The host shows the cursor (only when it changes); `timer` may be
    // null: a QTimer is used.
    PanelPointer(TunerView& view, TunerHost& host, std::unique_ptr<RepeatTimer> timer = nullptr);
    ~PanelPointer();
    PanelPointer(const PanelPointer&) = delete;
    PanelPointer& operator=(const PanelPointer&) = delete;

    void Press(QPoint p);
    void Release(QPoint p);
    void DoubleClick(QPoint p);
    void Move(QPoint p);
    void Leave();
    // `delta` is the signed wheel distance, 120 per notch.
    void Wheel(QPoint p, int delta);

    // Read-out for tests: the hand is shown.
    bool HandShown() const { return handShown_; }

  private:
    enum class Drag {
        None,
        Lever,
        ZoomKnob,
        InstrumentKnob,
        HalfNoteKnob,
        Thumb,
        LowerMarker,
        UpperMarker
    };

    void RepeatStep();
    void ArmRepeat() { timer_->Arm(kFirstRepeatMs); }
    bool InharmonicityArrowsLive() const;
    bool WantsHand(QPoint p) const;
    void UpdateCursor(bool hand);
    void PressInputSlider(QPoint p, bool doubleClick);
    void PressSpin(QPoint p);
    void PressCapture();
    void PressArrows(QPoint p);
    void StepKnob(Drag knob, int direction);
    void MoveDrag(QPoint p);
    void PublishPointer();

    TunerView& view_;
    TunerHost& host_;
    std::unique_ptr<RepeatTimer> timer_;

    QPoint press_;
    QPoint pointer_{-1, -1};
    Drag drag_ = Drag::None;
    int leverOffset_ = 0;
    int thumbOffset_ = 0;
    bool keyPressed_ = false;
    bool shrinkPressed_ = false;
    bool expandPressed_ = false;
    bool spinPressed_ = false;
    int spinDirection_ = 0;
    bool capturePressed_ = false;
    int wheelAccumulator_ = 0;
    bool handShown_ = false;
};

}  // namespace svt

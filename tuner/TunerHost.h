// What the window that shows the tuner gives TunerView: repaint requests,
// message boxes, a way to run code on the UI thread, and a few frame duties.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "display/DisplayHost.h"

namespace svt {

class TunerHost : public DisplayHost {
  public:
    // A message box with the stop icon and an OK button. UI thread.
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // Queues `call` to run on the UI thread; any thread. Calls still queued
    // when the window goes away are dropped.
    virtual void PostToUi(std::function<void()> call) = 0;
    // A pitch was shown just now (keeps the screen saver away). UI thread.
    virtual void StampPitchTime() {}
    // The mode changed; the frame may retitle itself. UI thread.
    virtual void UpdateCaption() {}
    // An analysis result was drawn (every displayed block, pitch or not).
    // UI thread.
    virtual void BlockShown() {}
    // The pointer's shape over the panel: the arrow, or the hand over
    // something that reacts to a click. UI thread.
    enum class PointerCursor { Arrow, Hand };
    virtual void SetPointerCursor(PointerCursor) {}
    // A question box with the information icon and the buttons Yes and No;
    // true for Yes. UI thread.
    virtual bool AskYesNo(const QString& text, const QString& caption) { return false; }
    // Lets the user pick one of several sound mixers (product names in
    // device order, the first selected); returns the chosen index. UI thread.
    virtual int ChooseMixer(const QStringList& names) { return 0; }
};

}  // namespace svt

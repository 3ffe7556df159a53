// A host for TunerView in tests: records repaint requests and message boxes,
// and queues posted calls until the test (acting as the UI thread) runs them
// with the queue's RunPending or RunUntil.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "testsupport/UiQueue.h"
#include "tuner/TunerHost.h"

namespace svt::test {

class FakeTunerHost final : public TunerHost, public test::UiQueue {
  public:
    void Invalidate(const QRect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    void ShowError(const QString& text, const QString& caption) override {
        errors << caption + ": " + text;
        if (duringError) duringError();  // what the box's event loop runs
    }
    void PostToUi(std::function<void()> call) override { Post(std::move(call)); }
    void StampPitchTime() override { ++pitchStamps; }
    void SetPointerCursor(PointerCursor cursor) override { cursors.push_back(cursor); }
    bool AskYesNo(const QString& text, const QString& caption) override {
        questions << caption + ": " + text;
        return answerYes;
    }
    int ChooseMixer(const QStringList& names) override {
        mixerChoices << names;
        return mixerChoice;
    }

    int invalidations = 0;
    int pitchStamps = 0;
    QStringList errors;
    std::vector<PointerCursor> cursors;  // every cursor change, in order
    QStringList questions;
    bool answerYes = false;
    QList<QStringList> mixerChoices;
    int mixerChoice = 0;
    std::function<void()> duringError;
};

}  // namespace svt::test

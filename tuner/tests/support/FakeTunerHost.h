// A host for TunerView in tests: records repaint requests and message boxes,
// and queues posted calls until the test (acting as the UI thread) runs them.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "tuner/TunerHost.h"

namespace svt::testing {

class FakeTunerHost final : public TunerHost {
  public:
    void Invalidate(const QRect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    void ShowError(const QString& text, const QString& caption) override {
        errors << caption + ": " + text;
        if (duringError) duringError();  // what the box's event loop runs
    }
    void PostToUi(std::function<void()> call) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
        cv_.notify_all();
    }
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

    // Runs the calls queued so far, as one turn of an event loop does, and
    // returns how many ran. Calls queued meanwhile wait for the next turn: a
    // live capture thread queues one per block, so running until the queue
    // is empty might never end.
    int RunPending() {
        std::deque<std::function<void()>> turn;
        {
            std::lock_guard lock(mutex_);
            turn.swap(queue_);
        }
        for (auto& call : turn) call();
        return static_cast<int>(turn.size());
    }
    // Runs posted calls as they come until `done` holds or `timeoutMs` passes.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                cv_.wait_for(lock, std::chrono::milliseconds(2), [&] { return !queue_.empty(); });
                if (queue_.empty()) continue;
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            call();
        }
        return true;
    }

    // The window went away: calls still queued are dropped, as the real
    // window's event queue drops them.
    void DropPending() {
        std::lock_guard lock(mutex_);
        queue_.clear();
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

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace svt::testing

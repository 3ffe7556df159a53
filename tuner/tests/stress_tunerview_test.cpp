// Mode switches with live data flowing: the UI thread (the test) switches
// between Chromatic, Off, Sound and Manual while the capture thread keeps
// delivering results; no deadlock, no race report, no use after free.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <random>
#include <string>

#include "display/tests/SyntheticSkin.h"
#include "testsupport/FakeCaptureEngine.h"
#include "testsupport/Watchdog.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

TEST(TunerViewStress, ThousandModeSwitchesWithLiveData) {
    QTemporaryDir dir;
    ProfileStore store(dir.filePath("tuner.ini"));
    test::FakeTunerHost host;
    test::SyntheticSkin skin;
    test::FakeCaptureEngine::Control tone;

    TunerView::Parts parts;
    parts.host = &host;
    parts.store = &store;
    parts.images = &skin;
    parts.engineFactory = [&] { return std::make_unique<test::FakeCaptureEngine>(tone); };
    auto midiOut = std::make_unique<RecordingMidiOut>();
    RecordingMidiOut& midi = *midiOut;
    parts.midiOut = std::move(midiOut);
    auto view = std::make_unique<TunerView>(std::move(parts));
    view->OnCreate();

    // A hang fails within a minute, naming the step it hung in.
    std::atomic<int> step{-1};
    test::Watchdog watchdog(std::chrono::seconds(60), [&] {
        return "at mode switch " + std::to_string(step.load()) + " of 1000";
    });
    std::mt19937 random(12345);
    for (int i = 0; i < 1000; ++i) {
        step = i;
        switch (random() % 4) {
            case 0:
                view->OnTuneChromatic();
                break;
            case 1:
                view->OnTuneOff();
                break;
            case 2:
                view->OnTuneSound();
                break;
            default:
                view->OnTuneManual();
                break;
        }
        if (i % 7 == 0) view->SelectNote(40 + static_cast<int>(random() % 40));
        if (i % 11 == 0) view->SetInstrument(static_cast<InstrumentMode>(random() % 3));
        if (i % 13 == 0) view->OnCaptureNoisePrint();
        tone.frequency = 100.0 + (i % 50) * 10.0;
        host.RunPending();  // let some results through
    }
    // Some results got through, and closing leaves nothing running.
    EXPECT_GT(host.pitchStamps, 0);
    view->OnDestroy();
    host.RunPending();
    ASSERT_TRUE(view->Analyzer());
    EXPECT_FALSE(view->Analyzer()->IsRunning());
    // Every tone that started was ended by a later mode change.
    EXPECT_LE(midi.opens - midi.closes, 1);
    host.DropPending();  // the window is gone: queued calls never run
    step = 1000;
    view.reset();
}

}  // namespace
}  // namespace svt

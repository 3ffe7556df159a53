/*
 * Tests the driver around pitch analysis: creation through a capture-engine factory, Start's
 * checks, start and stop, note and mode settings, block delivery, the merge of two spectra, noise
 * print reports and the block hook. Recorder collects listener calls and, through a static
 * pointer, each per-block result, since the result hook is a plain function with no object. Live
 * ties an analyzer to a FakeCaptureEngine that hands over blocks only when the test calls Deliver.
 * Analyzers created with an empty factory have no engine and are fed through PushSamples. A
 * Recorder must exist before blocks arrive, or their results are not recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "analysis/PitchScale.h"
#include "testsupport/FakeCaptureEngine.h"
#include "testsupport/Signals.h"

namespace svt {
namespace {

using test::FakeCaptureEngine;

// Records what the analyzer reports. The result hook is a plain function,
// so results go to one static recorder at a time.
class Recorder : public AnalysisListener {
  public:
    // The newest Recorder takes every hook result, so a test keeps one Recorder alive at a time.
    Recorder() { current = this; }
    ~Recorder() override { current = nullptr; }
    ResultHook GetResultHook() override { return &Recorder::Hook; }
    void OnAnalysisStopped() override { ++stopped; }
    // Only whether each print pointer was non-null is kept: an early stop reports both null, and a
    // full print reports both set.
    void OnNoisePrintCaptured(const double* a, const double* b) override {
        ++printReports;
        gotPrint0 = a != nullptr;
        gotPrint1 = b != nullptr;
    }
    void OnAnalysisError(int32_t code) override { errors.push_back(code); }

    // The whole result is copied into last, so tests can compare its pointers and level with the
    // analyzer's own buffers afterwards.
    static void Hook(AnalysisResult* r) {
        if (!current) return;
        current->frequencies.push_back(r->frequency);
        current->blockCounts.push_back(r->blockCount);
        current->last = *r;
    }

    static inline Recorder* current = nullptr;
    std::vector<double> frequencies;
    std::vector<uint32_t> blockCounts;
    std::vector<int32_t> errors;
    AnalysisResult last;
    int stopped = 0, printReports = 0;
    bool gotPrint0 = false, gotPrint1 = false;
};

// An analyzer on a fake engine without a thread of its own: blocks arrive
// only when the test delivers them.
struct Live {
    Recorder rec;
    FakeCaptureEngine::Control control;
    FakeCaptureEngine* engine = nullptr;
    std::unique_ptr<PitchAnalyzer> analyzer;

    // A non-zero initResult makes the fake engine's setup fail, so Create returns null and reports
    // that code to the listener.
    explicit Live(int32_t initResult = 0) {
        control.initResult = initResult;
        // Unthreaded, blocks arrive only inside Deliver, so block counts are exact right after
        // each call.
        control.threaded = false;
        // The factory keeps a raw pointer to the engine it builds, so the test can call Deliver
        // and read Sink on the engine the analyzer owns.
        analyzer = PitchAnalyzer::Create(&rec, [this] {
            auto e = std::make_unique<FakeCaptureEngine>(control);
            engine = e.get();
            return e;
        });
    }
};

// The arguments after the inharmonicity are the same in every test here, with a note range of 21
// to 108.
int32_t StartWith(PitchAnalyzer& a, int32_t selector, int32_t ref, int32_t mode, double b) {
    return a.Start(selector, ref, mode, b, false, nullptr, nullptr, 21, 108);
}

TEST(PitchAnalyzer, CreationFollowsTheEngine) {
    {
        Live live;
        ASSERT_TRUE(live.analyzer);
        EXPECT_EQ(live.engine->FramesPerBlock(), 2048u);
        EXPECT_EQ(live.engine->Sink(), live.analyzer.get());
        EXPECT_TRUE(live.rec.errors.empty());
    }
    {
        Live live(kCaptureNoDevice);
        EXPECT_FALSE(live.analyzer);
        EXPECT_EQ(live.rec.errors, std::vector<int32_t>{kCaptureNoDevice});
    }
    {
        Recorder rec;
        // A factory that yields no engine makes Create fail without any error reaching the
        // listener.
        EXPECT_FALSE(PitchAnalyzer::Create(&rec, [] { return std::unique_ptr<CaptureEngine>(); }));
        EXPECT_TRUE(rec.errors.empty());
    }
    {
        // Offline: no engine, so Start reports -16.
        Recorder rec;
        auto offline = PitchAnalyzer::Create(&rec, {});
        ASSERT_TRUE(offline);
        EXPECT_EQ(StartWith(*offline, 0, 69, General, 0.0), -1);
        EXPECT_EQ(rec.errors, std::vector<int32_t>{kAnalysisStartError});
        EXPECT_FALSE(offline->IsRunning());
    }
}

TEST(PitchAnalyzer, StartValidatesEachParameter) {
    struct Case {
        int32_t selector, ref, mode;
        double b;
        int32_t want;
    };
    // Rejected rows: selector 2, reference 20 and 109, mode 3, inharmonicity 0.003 and -0.001; the
    // two accepted rows sit on the edges (reference 21 and 108, inharmonicity 0.0025).
    const Case cases[] = {
        {2, 69, General, 0.0, kAnalysisBadStartParam},
        {0, 20, General, 0.0, kAnalysisBadStartParam},
        {0, 109, Guitar, 0.0, kAnalysisBadStartParam},
        {0, 69, 3, 0.0, kAnalysisBadStartParam},
        {1, 69, Piano, 0.003, kAnalysisBadStartParam},
        {0, 69, Piano, -0.001, kAnalysisBadStartParam},
        {1, 108, Piano, 0.0025, 0},
        {0, 21, Guitar, 0.0, 0},
    };
    for (const Case& c : cases) {
        Live live;
        ASSERT_TRUE(live.analyzer);
        const int32_t r = StartWith(*live.analyzer, c.selector, c.ref, c.mode, c.b);
        // Start returns only 0 or -1; the specific code goes to the listener.
        EXPECT_EQ(r, c.want == 0 ? 0 : -1) << c.selector << " " << c.ref << " " << c.mode;
        if (c.want) {
            EXPECT_EQ(live.rec.errors, std::vector<int32_t>{c.want});
            EXPECT_FALSE(live.analyzer->IsRunning());
            // A refused Start never reaches the engine.
            EXPECT_EQ(live.control.starts, 0);
        } else {
            EXPECT_TRUE(live.analyzer->IsRunning());
            EXPECT_EQ(live.analyzer->GetReferenceNote(), c.ref);
            EXPECT_EQ(live.analyzer->GetInputSelector(), c.selector);
        }
    }
    // A refused inharmonicity still leaves the mode at Piano.
    Live live;
    StartWith(*live.analyzer, 0, 69, Piano, 0.003);
    EXPECT_EQ(live.analyzer->GetInstrumentMode(), Piano);
    EXPECT_EQ(live.analyzer->GetInharmonicity(), 0.00025);
}

TEST(PitchAnalyzer, StartAndStopDriveTheEngine) {
    Live live;
    PitchAnalyzer& a = *live.analyzer;
    EXPECT_EQ(StartWith(a, 0, 69, General, 0.0), 0);
    // A second Start while running still returns 0.
    EXPECT_EQ(StartWith(a, 0, 69, General, 0.0), 0);  // already running: engine not started again
    EXPECT_EQ(live.control.starts, 1);
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(live.control.stops, 1);
    EXPECT_EQ(live.rec.stopped, 1);  // the engine's OnStop reaches the listener
    // Stopping a stopped analyzer does not call the engine again.
    a.Stop();
    EXPECT_EQ(live.control.stops, 1);

    // An engine that fails to start makes Start return -1 and forwards the engine's code to the
    // listener.
    live.control.startResult = kCaptureStartError;
    EXPECT_EQ(StartWith(a, 0, 69, General, 0.0), -1);
    EXPECT_EQ(live.rec.errors, std::vector<int32_t>{kCaptureStartError});
    EXPECT_FALSE(a.IsRunning());
}

TEST(PitchAnalyzer, NoteSettingsAndBounds) {
    Recorder rec;
    auto a = PitchAnalyzer::Create(&rec, {});
    ASSERT_TRUE(a);
    // The detector's bounds lie one semitone beyond the note range: notes 20 and 109 here, 20 and
    // 22 for the range 21 to 21 below.
    EXPECT_NEAR(a->GetDetectorConfig().lowBin, NoteToBin(20), 1e-12);
    EXPECT_NEAR(a->GetDetectorConfig().highBin, NoteToBin(109), 1e-9);

    // Refused: low above high, low under 21, high over 108, reference 109; each reports -18 and
    // leaves the bounds as they were.
    EXPECT_EQ(a->SetNoteRange(60, 59), -1);
    EXPECT_EQ(a->SetNoteRange(20, 60), -1);
    EXPECT_EQ(a->SetNoteRange(21, 109), -1);
    EXPECT_EQ(a->SetReferenceNote(109), -1);
    EXPECT_EQ(rec.errors, (std::vector<int32_t>{-18, -18, -18, -18}));
    EXPECT_NEAR(a->GetDetectorConfig().lowBin, NoteToBin(20), 1e-12);

    EXPECT_EQ(a->SetNoteRange(21, 21), 0);
    EXPECT_NEAR(a->GetDetectorConfig().lowBin, NoteToBin(20), 1e-12);
    EXPECT_NEAR(a->GetDetectorConfig().highBin, NoteToBin(22), 1e-12);
    EXPECT_EQ(a->SetReferenceNote(57), 0);
    EXPECT_EQ(a->GetReferenceNote(), 57);

    // Piano widens the bounds to a quarter tone beyond the keyboard.
    EXPECT_EQ(a->SetInstrumentMode(Piano, 0.001), 0);
    // These bounds ignore the single-note range set above.
    EXPECT_NEAR(a->GetDetectorConfig().lowBin, NoteToBin(20.5), 1e-12);
    EXPECT_NEAR(a->GetDetectorConfig().highBin, NoteToBin(108.5), 1e-9);
    EXPECT_EQ(a->GetInharmonicity(), 0.001);
    // An inharmonicity of 0.01 and mode 5 are both refused, and the earlier mode and inharmonicity
    // stay.
    EXPECT_EQ(a->SetInstrumentMode(Piano, 0.01), -1);
    EXPECT_EQ(a->SetInstrumentMode(5, 0.0), -1);
    EXPECT_EQ(rec.errors.back(), kAnalysisBadInstrument);
    EXPECT_EQ(a->GetInstrumentMode(), Piano);
    EXPECT_EQ(a->GetInharmonicity(), 0.001);
}

TEST(PitchAnalyzer, BlockHookRunsWholeBlocksOnly) {
    Live live;
    const auto tone = test::Sine(440, 0.3, 6144 + 100);
    live.engine->Deliver(tone.data(), 6144);
    // 6144 samples are exactly three blocks, one result each.
    EXPECT_EQ(live.rec.blockCounts, (std::vector<uint32_t>{1, 2, 3}));
    live.engine->Deliver(tone.data(), 2047);
    EXPECT_EQ(live.rec.blockCounts.size(), 3u);
    live.engine->Deliver(tone.data(), 2048 + 100);  // the remainder is dropped
    // Had the 2047 samples been kept, 2047 + 2148 = 4195 would give two blocks; one means a short
    // delivery is not buffered.
    EXPECT_EQ(live.rec.blockCounts.size(), 4u);
    const AnalysisResult& r = live.rec.last;
    EXPECT_EQ(r.spectrumLength, 2048);
    EXPECT_EQ(r.sampleCount, 2048);
    // The result points into the analyzer's own buffers: channel 0's recent samples and its level.
    EXPECT_EQ(r.samples, live.analyzer->Spectrum()->GetRecentSamples(0));
    EXPECT_EQ(r.level, live.analyzer->Spectrum()->GetLevel(0, 0));
}

TEST(PitchAnalyzer, MergeCapsTheLowRateSpectrumWithTheFullRateOne) {
    // A tone above 5512 Hz folds down in the unfiltered 11025 Hz channel;
    // the merge must remove the fold where the full-rate spectrum is low.
    Recorder rec;
    auto a = PitchAnalyzer::Create(&rec, {});
    // The reference analyzer has the analyzer's channel layout: channel 0 at 11025 Hz and channel
    // 1 at 44100 Hz, both 2048 long.
    auto reference = SpectrumAnalyzer::Create(44100, 2048, 16, 6144);
    reference->AddChannel(11025, 2048);
    reference->AddChannel(44100, 2048);
    const auto tone = test::HarmonicTone(7000, 0.5, 1, 0, 2048 * 4);
    for (int b = 0; b < 4; ++b) {
        a->PushSamples(tone.data() + b * 2048, 2048);
        reference->PushBlock(tone.data() + b * 2048, 2048);
    }
    const double* merged = rec.last.cleanSpectrum;
    const double* low = reference->GetCleanSpectrum(0, 0);
    const double* full = reference->GetCleanSpectrum(1, 0);
    // A full-rate bin is four times as wide as a low-rate one, so low bin i covers the same Hz as
    // full bin i/4; bins from 1024 up are the mirrored half and stay as they are.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(merged[i], std::min(low[i], full[i / 4])) << i;
    for (int i = 1024; i < 2048; ++i) ASSERT_EQ(merged[i], low[i]) << i;
    // The fold at 11025 - 7000 = 4025 Hz (bin 748) is gone.
    EXPECT_LT(merged[748], low[748] - 3.0);
}

TEST(PitchAnalyzer, NoisePrintReports) {
    {
        // Stop before ten blocks: reported once, with no prints.
        Live live;
        PitchAnalyzer& a = *live.analyzer;
        StartWith(a, 0, 69, General, 0.0);
        a.CaptureNoisePrint();
        const auto noise = test::HarmonicTone(200, 0.1, 5, 1.0, 2048 * 5);
        live.engine->Deliver(noise.data(), 2048 * 5);
        // Stopping after five blocks ends the capture before it is complete.
        a.Stop();
        EXPECT_EQ(live.rec.printReports, 1);
        EXPECT_FALSE(live.rec.gotPrint0);
        EXPECT_FALSE(live.rec.gotPrint1);
    }
    {
        // Ten blocks: reported by the tenth block, with both prints, once.
        Recorder rec;
        auto a = PitchAnalyzer::Create(&rec, {});
        a->CaptureNoisePrint();
        const auto noise = test::HarmonicTone(200, 0.1, 5, 1.0, 2048 * 12);
        a->PushSamples(noise.data(), 2048 * 9);
        EXPECT_EQ(rec.printReports, 0);
        // Before the print is complete GetNoisePrint returns false, even given a null buffer.
        EXPECT_FALSE(a->GetNoisePrint(nullptr));
        a->PushSamples(noise.data(), 2048);
        EXPECT_EQ(rec.printReports, 1);
        EXPECT_TRUE(rec.gotPrint0 && rec.gotPrint1);
        a->PushSamples(noise.data(), 2048 * 2);
        // Blocks after the print is taken bring no further report.
        EXPECT_EQ(rec.printReports, 1);
        std::vector<double> print(2048);
        EXPECT_TRUE(a->GetNoisePrint(print.data()));
    }
}

TEST(PitchAnalyzer, NonFinitePrintValuesAreIgnored) {
    // A print holding NaN or infinities (a damaged one handed in by the
    // owner) must neither silence the tuner nor let NaN reach the detectors:
    // such bins are taken as holding no noise.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto tone = test::HarmonicTone(440, 0.5, 6, 1.0, 2048 * 12);
    // Every third bin is damaged, in both prints, in each mode in turn on one analyzer.
    for (double bad : {nan, inf, -inf}) {
        Recorder rec;
        auto a = PitchAnalyzer::Create(&rec, {});
        for (int mode : {General, Guitar, Piano}) {
            a->SetInstrumentMode(mode, 0.0);
            std::vector<double> print(2048, 0.5);
            for (int k = 0; k < 2048; k += 3) print[k] = bad;
            a->SetNoiseReduction(true, print.data(), print.data());
            a->PushSamples(tone.data(), 2048 * 12);
            const double* clean = rec.last.cleanSpectrum;
            ASSERT_TRUE(std::none_of(clean, clean + 2048, [](double v) { return std::isnan(v); }))
                << "print " << bad << " mode " << mode;
            EXPECT_NEAR(rec.frequencies.back(), 440.0, 0.3) << "print " << bad << " mode " << mode;
            rec.frequencies.clear();
        }
    }
}

TEST(PitchAnalyzer, BlockHookFollowsTheNewestInstanceOnly) {
    Recorder rec;
    auto first = PitchAnalyzer::Create(&rec, {});
    // The hook is taken from the first instance, then a second is created.
    const BlockHook hook = first->GetBlockHook();
    auto second = PitchAnalyzer::Create(&rec, {});
    const auto tone = test::Sine(440, 0.3, 2048);
    hook(tone.data(), 2048);
    EXPECT_EQ(second->Spectrum()->GetBlockCount(), 1u);
    EXPECT_EQ(first->Spectrum()->GetBlockCount(), 0u);
    second.reset();
    // With the second instance gone, the hook reaches neither instance: the first still holds no
    // blocks.
    hook(tone.data(), 2048);  // the destroyed instance is no longer reachable
    EXPECT_EQ(first->Spectrum()->GetBlockCount(), 0u);
}

// End-to-end sanity through the driver; the detectors' own accuracy tests
// hold the finer tolerances.
TEST(PitchAnalyzer, SineA4IsFoundInEveryMode) {
    const auto tone = test::HarmonicTone(440, 0.4, 1, 0, 2048 * 20);
    for (int mode : {General, Guitar, Piano}) {
        Recorder rec;
        auto a = PitchAnalyzer::Create(&rec, {});
        a->SetInstrumentMode(mode, 0.0);
        a->PushSamples(tone.data(), 2048 * 20);
        // Twenty blocks give twenty results, one per block.
        ASSERT_EQ(rec.frequencies.size(), 20u);
        // The tolerance is five cents: 440 × (2^(5/1200) − 1) is about 1.27 Hz.
        EXPECT_NEAR(rec.frequencies.back(), 440.0, 440.0 * (std::exp2(5 / 1200.0) - 1))
            << "mode " << mode;
    }
}

}  // namespace
}  // namespace svt

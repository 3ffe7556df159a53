// The reference tone as the tuner itself hears it: rendered offline by the
// real synthesizer and analysed block by block by the pitch analysis engine.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "testsupport/PitchMeasure.h"
#include "tuner/FluidSynthMidiOut.h"
#include "tuner/ReferenceTone.h"

namespace svt {
namespace {

using test::Cents;

constexpr double kRate = 44100.0;
constexpr uint32_t kBlock = PitchAnalyzer::kBlockSize;
// The tone itself is within half a cent of its frequency (ToneRender_test);
// what the analyzer reads of it, block by block, errs by up to 2.5 cents on
// this wavering oboe (mostly sharp), so a stretch's mean is held to 3.
constexpr double kTolerance = 3.0;

// Collects the frequency of every analysed block (the hook is a plain
// function, so the collector is process-wide; the test's thread pushes).
class BlockFrequencies final : public AnalysisListener {
  public:
    BlockFrequencies() { current = this; }
    ~BlockFrequencies() override { current = nullptr; }
    ResultHook GetResultHook() override { return &Hook; }
    void OnAnalysisStopped() override {}
    void OnNoisePrintCaptured(const double*, const double*) override {}
    void OnAnalysisError(int32_t code) override { errors.push_back(code); }

    std::vector<double> frequencies;
    std::vector<int32_t> errors;

  private:
    static void Hook(AnalysisResult* result) {
        if (current) current->frequencies.push_back(result->frequency);
    }
    static inline BlockFrequencies* current = nullptr;
};

class ToneEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QFile::exists(kDefaultSoundfont)) GTEST_SKIP() << "no soundfont";
        FluidSynthMidiOut::Options options;
        options.audioDrivers.clear();
        synth = std::make_unique<FluidSynthMidiOut>(options);
        ASSERT_TRUE(synth->Open()) << synth->LastError();
        NewAnalyzer();
    }

    // An analyzer that has heard nothing yet.
    void NewAnalyzer() {
        analyzer = PitchAnalyzer::Create(&listener, {});
        ASSERT_TRUE(analyzer);
        ASSERT_EQ(analyzer->SetNoteRange(36, 108), 0);  // the default range C2..C8
    }

    // Renders whole blocks of the left channel as 16-bit samples into the
    // analyzer, and returns the mean frequency of the blocks between `from`
    // and `to` seconds (the oboe's pitch wavers: the mean over a stretch of
    // seconds is its pitch).
    double RenderAndAnalyse(double from, double to) {
        const uint32_t blocks = static_cast<uint32_t>(to * kRate / kBlock);
        std::vector<float> left(blocks * kBlock), right(left.size());
        EXPECT_TRUE(synth->Render(left.data(), right.data(), int(left.size())));
        std::vector<int16_t> samples(left.size());
        for (size_t i = 0; i < left.size(); ++i)
            samples[i] = int16_t(std::clamp(left[i] * 2.0f, -1.0f, 1.0f) * 32767.0f);
        const size_t first = listener.frequencies.size() + size_t(from * kRate / kBlock);
        analyzer->PushSamples(samples.data(), uint32_t(samples.size()));
        double sum = 0.0;
        size_t count = 0;
        for (size_t i = first; i < listener.frequencies.size(); ++i, ++count) {
            EXPECT_GT(listener.frequencies[i], 0.0) << "a block without pitch";
            sum += listener.frequencies[i];
        }
        return count ? sum / double(count) : 0.0;
    }

    BlockFrequencies listener;
    std::unique_ptr<FluidSynthMidiOut> synth;
    std::unique_ptr<PitchAnalyzer> analyzer;
};

// The analyzer hears the tone where it should be, across its range and at
// calibrations either way, over the stretch the tone's keys are tuned on
// (rendered longer when the bend is down, so the same part of the sample
// plays).
TEST_F(ToneEngineTest, SoundModeToneIsHeardAtItsCalibratedPitch) {
    double worst = 0.0;
    for (const double calibration : {-0.75, 0.0, 2.5, -6.0}) {
        const double stretch = std::exp2(-calibration / 12.0);
        for (const int key : {36, 45, 57, 64, 69, 76, 88, 96, 108}) {
            // The analyzer listens to C2..C8.
            if (key + calibration < 36 || key + calibration > 108) continue;
            ASSERT_TRUE(synth->Open());
            StartTone(*synth, key, calibration);
            const double hz = RenderAndAnalyse(0.2 * stretch, 2.2 * stretch);
            const double expected = 440.0 * std::exp2((key - 69 + calibration) / 12.0);
            const double cents = Cents(hz, expected);
            EXPECT_NEAR(cents, 0.0, kTolerance) << "key " << key << ", calibration " << calibration;
            if (std::fabs(cents) > std::fabs(worst)) worst = cents;
            EndTone(*synth, key);
            NewAnalyzer();
        }
    }
    std::printf("engine: worst %+.3f cents\n", worst);
    EXPECT_TRUE(listener.errors.empty());
}

// A note change restrikes: the engine follows to the new note.
TEST_F(ToneEngineTest, FollowsANoteChange) {
    StartTone(*synth, 69, -0.75);
    RenderAndAnalyse(0.2, 1.0);
    ChangeNote(*synth, 69, 64);
    const double e4 = RenderAndAnalyse(0.2, 2.2);
    EXPECT_NEAR(Cents(e4, 440.0 * std::exp2((64 - 69 - 0.75) / 12.0)), 0.0, kTolerance);
}

}  // namespace
}  // namespace svt

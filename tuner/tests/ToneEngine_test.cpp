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
        analyzer = PitchAnalyzer::Create(&listener, {});
        ASSERT_TRUE(analyzer);
        ASSERT_EQ(analyzer->SetNoteRange(36, 108), 0);  // the default range C2..C8
    }

    // Renders whole blocks of the left channel as 16-bit samples into the
    // analyzer, and returns the median frequency of the blocks from `skip`
    // seconds on.
    double RenderAndAnalyse(double seconds, double skip) {
        const uint32_t blocks = static_cast<uint32_t>(seconds * kRate / kBlock);
        std::vector<float> left(blocks * kBlock), right(left.size());
        EXPECT_TRUE(synth->Render(left.data(), right.data(), int(left.size())));
        std::vector<int16_t> samples(left.size());
        for (size_t i = 0; i < left.size(); ++i)
            samples[i] = int16_t(std::clamp(left[i] * 2.0f, -1.0f, 1.0f) * 32767.0f);
        const size_t first = listener.frequencies.size() + size_t(skip * kRate / kBlock);
        analyzer->PushSamples(samples.data(), uint32_t(samples.size()));
        std::vector<double> steady(listener.frequencies.begin() + first,
                                   listener.frequencies.end());
        if (steady.empty()) return 0.0;
        for (double f : steady) EXPECT_GT(f, 0.0) << "a block without pitch";
        std::nth_element(steady.begin(), steady.begin() + steady.size() / 2, steady.end());
        return steady[steady.size() / 2];
    }

    BlockFrequencies listener;
    std::unique_ptr<FluidSynthMidiOut> synth;
    std::unique_ptr<PitchAnalyzer> analyzer;
};

TEST_F(ToneEngineTest, SoundModeToneIsHeardAtItsCalibratedPitch) {
    StartTone(*synth, 69, -0.75);
    const double a4 = RenderAndAnalyse(1.5, 0.5);
    std::printf("engine: A4 at -75 cents %.2f Hz (%+.2f cents)\n", a4, Cents(a4, 421.35));
    EXPECT_NEAR(Cents(a4, 421.35), 0.0, 6.0) << a4 << " Hz";

    // A note change restrikes: the engine follows to the new note.
    ChangeNote(*synth, 69, 64);
    const double e4 = RenderAndAnalyse(1.5, 0.5);
    const double expected = 440.0 * std::exp2((64 - 69 - 0.75) / 12.0);
    std::printf("engine: E4 at -75 cents %.2f Hz (%+.2f cents)\n", e4, Cents(e4, expected));
    EXPECT_NEAR(Cents(e4, expected), 0.0, 6.0) << e4 << " Hz";
    EXPECT_TRUE(listener.errors.empty());
}

}  // namespace
}  // namespace svt

#include "analysis/PitchAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "analysis/PitchScale.h"

namespace svt {

namespace {

// The block hook is a plain function, so it reaches the analyzer through one
// process-wide reference: the most recently constructed analyzer.
std::mutex gInstanceMutex;
std::condition_variable gInstanceIdle;
PitchAnalyzer* gInstance = nullptr;

constexpr double kPianoLowExponent = -1.0 / 24.0;
constexpr double kPianoHighExponent = 87.5 / 12.0;

double LowBinFor(int lowest) {
    return kA0Bin * std::exp2((lowest - 22) / 12.0);
}
double HighBinFor(int highest) {
    return kA0Bin * std::exp2((highest - 20) / 12.0);
}

}  // namespace

std::unique_ptr<PitchAnalyzer> PitchAnalyzer::Create(AnalysisListener* listener,
                                                     CaptureEngineFactory factory) {
    std::unique_ptr<PitchAnalyzer> analyzer(new PitchAnalyzer(listener));
    PitchAnalyzer& a = *analyzer;

    if (factory) {
        a.ownedEngine_ = factory();
        if (!a.ownedEngine_) return nullptr;
        const int32_t code = a.ownedEngine_->Init(&a, kBlockSize);
        if (code != 0) {
            if (listener) listener->OnAnalysisError(code);
            a.ownedEngine_.reset();
            return nullptr;
        }
        a.engine_ = a.ownedEngine_.get();
    }

    a.spectrum_ = SpectrumAnalyzer::Create(44100, kBlockSize, kHistoryDepth, 6144);
    if (!a.spectrum_ || a.spectrum_->AddChannel(11025, kSpectrumSize) < 0 ||
        a.spectrum_->AddChannel(44100, kSpectrumSize) < 0) {
        if (listener) listener->OnAnalysisError(kAnalysisBufferError);
        a.spectrum_.reset();
        return nullptr;  // the engine, if any, goes with the object
    }
    return analyzer;
}

PitchAnalyzer::PitchAnalyzer(AnalysisListener* listener) : listener_(listener) {
    config_.mode = General;
    config_.lowBin = LowBinFor(kLowestNote);
    config_.highBin = HighBinFor(kHighestNote);
    config_.inharmonicity = kDefaultInharmonicity;
    if (listener_) resultHook_ = listener_->GetResultHook();
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    gInstance = this;
}

PitchAnalyzer::~PitchAnalyzer() {
    // Destroying the engine stops its thread; the Stop it triggers finds
    // running already cleared and leaves the engine alone.
    running_.store(0);
    ownedEngine_.reset();
    // Once no longer the process-wide instance, wait for any block hook that
    // had already picked this object up.
    std::unique_lock<std::mutex> lock(gInstanceMutex);
    if (gInstance == this) gInstance = nullptr;
    gInstanceIdle.wait(lock, [this] { return hookUsers_ == 0; });
}

int32_t PitchAnalyzer::Fail(int32_t code) {
    if (listener_) listener_->OnAnalysisError(code);
    return -1;
}

int32_t PitchAnalyzer::IsRunning() const {
    return running_.load();
}

// Stores the mode and, for Piano, validates and stores the inharmonicity with
// the quarter-tone bounds. Caller holds configMutex_. False for a bad value;
// a Piano mode stays stored even when its inharmonicity is refused.
bool PitchAnalyzer::StoreInstrumentMode(int32_t mode, double inharmonicity) {
    if (mode == Piano) {
        config_.mode = Piano;
        if (!(inharmonicity >= 0.0 && inharmonicity <= kMaxInharmonicity)) return false;
        config_.inharmonicity = inharmonicity;
        config_.lowBin = kA0Bin * std::exp2(kPianoLowExponent);
        config_.highBin = kA0Bin * std::exp2(kPianoHighExponent);
        return true;
    }
    if (mode == Guitar || mode == General) {
        config_.mode = static_cast<InstrumentMode>(mode);
        return true;
    }
    return false;
}

int32_t PitchAnalyzer::Start(int32_t inputSelector, int32_t referenceNote, int32_t mode,
                             double inharmonicity, bool noiseReduction, const double* print0,
                             const double* print1, int32_t lowestNote, int32_t highestNote) {
    if (!engine_ || !spectrum_) return Fail(kAnalysisStartError);
    bool valid = false;
    {
        std::lock_guard<std::mutex> lock(configMutex_);
        if (inputSelector == 0 || inputSelector == 1) {
            inputSelector_ = inputSelector;
            if (IsValidNote(referenceNote)) {
                referenceNote_ = referenceNote;
                valid = StoreInstrumentMode(mode, inharmonicity);
            }
        }
    }
    if (!valid) return Fail(kAnalysisBadStartParam);
    SetNoiseReduction(noiseReduction, print0, print1);
    SetNoteRange(lowestNote, highestNote);
    if (running_.load()) return 0;
    const int32_t code = engine_->Start();
    if (code != 0) return Fail(code);
    running_.store(1);
    std::lock_guard<std::mutex> lock(configMutex_);
    trackingResetPending_ = true;
    return 0;
}

int32_t PitchAnalyzer::Stop() {
    if (!engine_ || !spectrum_) return 0;
    if (running_.exchange(0) == 0) return 0;  // only one caller performs the stop
    const int32_t code = engine_->Stop();
    if (code != 0 && listener_) listener_->OnAnalysisError(code);

    bool report = false;
    std::array<double, kSpectrumSize> print0, print1;
    bool have0 = false, have1 = false;
    {
        std::lock_guard<std::mutex> lock(noiseMutex_);
        if (noisePrintPending_) {
            noisePrintPending_ = false;
            report = true;
            have0 = spectrum_->GetNoisePrint(0, print0.data());
            have1 = spectrum_->GetNoisePrint(1, print1.data());
        }
    }
    if (report && listener_)
        listener_->OnNoisePrintCaptured(have0 ? print0.data() : nullptr,
                                        have1 ? print1.data() : nullptr);
    return 0;
}

int32_t PitchAnalyzer::SetReferenceNote(int32_t note) {
    if (!IsValidNote(note)) return Fail(kAnalysisBadNote);
    std::lock_guard<std::mutex> lock(configMutex_);
    referenceNote_ = note;
    return 0;
}

int32_t PitchAnalyzer::SetNoteRange(int32_t lowestNote, int32_t highestNote) {
    if (!IsValidNote(lowestNote) || !IsValidNote(highestNote) || highestNote < lowestNote)
        return Fail(kAnalysisBadNote);
    std::lock_guard<std::mutex> lock(configMutex_);
    lowestNote_ = lowestNote;
    highestNote_ = highestNote;
    config_.lowBin = LowBinFor(lowestNote);
    config_.highBin = HighBinFor(highestNote);
    return 0;
}

int32_t PitchAnalyzer::SetInstrumentMode(int32_t mode, double inharmonicity) {
    {
        std::lock_guard<std::mutex> lock(configMutex_);
        if (StoreInstrumentMode(mode, inharmonicity)) {
            trackingResetPending_ = true;
            return 0;
        }
    }
    return Fail(kAnalysisBadInstrument);
}

int32_t PitchAnalyzer::SetNoiseReduction(bool on, const double* print0, const double* print1) {
    if (!spectrum_) return 0;
    spectrum_->SetNoiseReduction(0, on, print0);
    spectrum_->SetNoiseReduction(1, on, print1);
    return 0;
}

bool PitchAnalyzer::GetNoisePrint(double* out) const {
    return spectrum_ && spectrum_->GetNoisePrint(0, out);
}

int32_t PitchAnalyzer::CaptureNoisePrint() {
    if (!spectrum_) return 0;
    std::lock_guard<std::mutex> lock(noiseMutex_);
    spectrum_->StartNoiseCapture(0);
    spectrum_->StartNoiseCapture(1);
    noisePrintPending_ = true;
    return 0;
}

BlockHook PitchAnalyzer::GetBlockHook() {
    return &PitchAnalyzer::BlockHookEntry;
}

void PitchAnalyzer::OnStart() {}

void PitchAnalyzer::OnStop() {
    Stop();
    if (listener_) listener_->OnAnalysisStopped();
}

void PitchAnalyzer::OnError(int32_t code) {
    if (listener_) listener_->OnAnalysisError(code);
}

// Capture thread: hands the blocks to the process-wide instance, keeping it
// alive for the duration of the call.
void PitchAnalyzer::BlockHookEntry(const int16_t* samples, uint32_t count) {
    PitchAnalyzer* target;
    {
        std::lock_guard<std::mutex> lock(gInstanceMutex);
        target = gInstance;
        if (!target) return;
        ++target->hookUsers_;
    }
    target->PushSamples(samples, count);
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (--target->hookUsers_ == 0) gInstanceIdle.notify_all();
}

void PitchAnalyzer::PushSamples(const int16_t* samples, uint32_t count) {
    if (!samples || !spectrum_) return;
    for (uint32_t n = 0; n + kBlockSize <= count; n += kBlockSize) {
        spectrum_->PushBlock(samples + n, kBlockSize);
        AnalyzeBlock();
    }
}

void PitchAnalyzer::AnalyzeBlock() {
    if (!spectrum_) return;
    SpectrumAnalyzer& sa = *spectrum_;

    DetectorConfig cfg;
    bool resetTracking;
    {
        std::lock_guard<std::mutex> lock(configMutex_);
        cfg = config_;
        resetTracking = trackingResetPending_;
        trackingResetPending_ = false;
    }
    if (resetTracking) detectors_.ResetTracking();

    result_.level = sa.GetLevel(0, 0);
    result_.spectrumLength = static_cast<int32_t>(kSpectrumSize);
    result_.sampleCount = static_cast<int32_t>(kBlockSize);
    result_.blockCount = sa.GetBlockCount();
    result_.samples = sa.GetRecentSamples(0);

    // The autocorrelation that refines low notes sees the input less the
    // print's steady lines, as hum would pull the period it finds. The lines
    // are checked against channel 0's own spectrum, so this comes before the
    // merge.
    const double* recent = sa.GetRecentSamples(-3);
    if (recent && sa.RemoveNoiseLines(0, recent, kRecentSamples, lessLines_.data()))
        recent = lessLines_.data();

    // Merge: bin i at 11025 Hz and bin i/4 at 44100 Hz lie at nearly the same
    // frequency; taking the smaller removes what the unfiltered low rate
    // folds down from above its Nyquist frequency. The raw spectra are merged
    // and channel 0's own noise print subtracted afterwards: merging the two
    // noise-reduced spectra would let the coarse channel's print (21.5 Hz
    // bins) cut wide notches into the fine one and silence notes near the noise.
    double* clean = sa.MutableCleanSpectrum(0, 0);
    double* log = sa.MutableLogSpectrum(0, 0);
    const double* fullLog = sa.GetLogSpectrum(1, 0);
    constexpr int kMerged = kSpectrumSize / 2;
    if (clean) std::copy(clean, clean + kMerged, ownClean_.begin());
    if (log && fullLog)
        for (int i = 0; i < kMerged; ++i)
            if (fullLog[i / 4] < log[i]) log[i] = fullLog[i / 4];
    if (clean && log) {
        std::copy(log, log + kMerged, clean);
        sa.SubtractNoisePrint(0, clean, kMerged);
    }
    result_.logSpectrum = log;
    result_.cleanSpectrum = clean;

    DetectorInput in;
    in.log = log;
    in.clean = clean;
    in.ownClean = clean ? ownClean_.data() : nullptr;
    in.frame = sa.GetFrame(0, 0);
    in.recent = recent;
    in.level = result_.level;
    in.spectrum = &sa;
    double frequency = 0.0;
    if (in.log && in.clean && in.frame && in.recent) {
        switch (cfg.mode) {
            case Piano:
                frequency = detectors_.DetectPiano(in, cfg);
                break;
            case Guitar:
                frequency = detectors_.DetectGuitar(in, cfg);
                break;
            default:
                frequency = detectors_.DetectGeneral(in, cfg);
                break;
        }
    }
    // A pitch is a positive finite frequency; anything else is no pitch.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) frequency = 0.0;
    result_.frequency = frequency;
    if (resultHook_) resultHook_(&result_);

    ReportNoisePrintIfCaptured();
}

void PitchAnalyzer::ReportNoisePrintIfCaptured() {
    bool have0, have1;
    {
        std::lock_guard<std::mutex> lock(noiseMutex_);
        if (!noisePrintPending_ || spectrum_->IsCapturingNoise(0) || spectrum_->IsCapturingNoise(1))
            return;
        noisePrintPending_ = false;
        have0 = spectrum_->GetNoisePrint(0, reportPrint0_.data());
        have1 = spectrum_->GetNoisePrint(1, reportPrint1_.data());
    }
    if (listener_)
        listener_->OnNoisePrintCaptured(have0 ? reportPrint0_.data() : nullptr,
                                        have1 ? reportPrint1_.data() : nullptr);
}

int32_t PitchAnalyzer::GetReferenceNote() const {
    std::lock_guard<std::mutex> lock(configMutex_);
    return referenceNote_;
}

int32_t PitchAnalyzer::GetInputSelector() const {
    std::lock_guard<std::mutex> lock(configMutex_);
    return inputSelector_;
}

InstrumentMode PitchAnalyzer::GetInstrumentMode() const {
    std::lock_guard<std::mutex> lock(configMutex_);
    return config_.mode;
}

double PitchAnalyzer::GetInharmonicity() const {
    std::lock_guard<std::mutex> lock(configMutex_);
    return config_.inharmonicity;
}

void PitchAnalyzer::GetNoteRange(int32_t* lowest, int32_t* highest) const {
    std::lock_guard<std::mutex> lock(configMutex_);
    if (lowest) *lowest = lowestNote_;
    if (highest) *highest = highestNote_;
}

DetectorConfig PitchAnalyzer::GetDetectorConfig() const {
    std::lock_guard<std::mutex> lock(configMutex_);
    return config_;
}

}  // namespace svt

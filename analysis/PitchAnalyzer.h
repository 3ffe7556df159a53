// The engine's front object: owns the capture engine (when live) and the
// spectrum analyser, runs the detector of the current instrument mode on
// every block and hands one AnalysisResult per block to its owner.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "analysis/AnalysisTypes.h"
#include "analysis/Detectors.h"
#include "analysis/LagRefine.h"
#include "analysis/SpectrumAnalyzer.h"
#include "audio/CaptureEngine.h"

namespace svt {

// Called on the capture thread (or the pushing thread of an offline
// analyzer) with the record of each block; the record is overwritten by the
// next block, so the hook must finish with it before returning.
using ResultHook = void (*)(AnalysisResult* result);

// Implemented by the analyzer's owner.
class AnalysisListener {
  public:
    virtual ~AnalysisListener() = default;
    // Owner's thread, once at construction.
    virtual ResultHook GetResultHook() = 0;
    // Owner's thread (from Stop) or capture thread (when capture ends).
    virtual void OnAnalysisStopped() = 0;
    // Capture thread (capture finished) or the thread calling Stop. Each
    // print is 2048 doubles or null; the arrays are valid only during the call.
    virtual void OnNoisePrintCaptured(const double* print0, const double* print1) = 0;
    // Any thread: owner's (operations), capture thread (engine failures).
    virtual void OnAnalysisError(int32_t code) = 0;
};

// The driver's own operations, in slot order, as its owner sees them (so an
// owner can be tested against a double). Owner's thread unless noted; each
// returns 0, or -1 after reporting the code through OnAnalysisError.
class AnalysisDriver {
  public:
    virtual ~AnalysisDriver() = default;
    virtual int32_t IsRunning() const = 0;
    virtual int32_t Start(int32_t inputSelector, int32_t referenceNote, int32_t mode,
                          double inharmonicity, bool noiseReduction, const double* print0,
                          const double* print1, int32_t lowestNote, int32_t highestNote) = 0;
    // Owner's thread, or the capture thread through the engine's OnStop.
    virtual int32_t Stop() = 0;
    virtual int32_t SetReferenceNote(int32_t note) = 0;
    virtual int32_t SetNoteRange(int32_t lowestNote, int32_t highestNote) = 0;
    virtual int32_t SetInstrumentMode(int32_t mode, double inharmonicity) = 0;
    // Each print is 2048 doubles; a null print keeps that channel's stored print.
    virtual int32_t SetNoiseReduction(bool on, const double* print0, const double* print1) = 0;
    // Copies channel 0's print (2048 doubles) into `out`; false while a
    // capture is in progress.
    virtual bool GetNoisePrint(double* out) const = 0;
    virtual int32_t CaptureNoisePrint() = 0;
};

class PitchAnalyzer : public AnalysisDriver, public CaptureSink {
  public:
    static constexpr uint32_t kBlockSize = 2048;
    static constexpr uint32_t kHistoryDepth = 16;
    static constexpr uint32_t kSpectrumSize = 2048;

    // With a factory: creates and initialises the capture engine with this
    // object as its sink; returns none when there is no engine afterwards.
    // With an empty factory: an offline analyzer without engine, fed through
    // PushSamples; returns none when the spectrum analyser cannot be built.
    static std::unique_ptr<PitchAnalyzer> Create(AnalysisListener* listener,
                                                 CaptureEngineFactory factory);
    ~PitchAnalyzer() override;

    PitchAnalyzer(const PitchAnalyzer&) = delete;
    PitchAnalyzer& operator=(const PitchAnalyzer&) = delete;

    // AnalysisDriver.
    int32_t IsRunning() const override;
    int32_t Start(int32_t inputSelector, int32_t referenceNote, int32_t mode, double inharmonicity,
                  bool noiseReduction, const double* print0, const double* print1,
                  int32_t lowestNote, int32_t highestNote) override;
    int32_t Stop() override;
    int32_t SetReferenceNote(int32_t note) override;
    int32_t SetNoteRange(int32_t lowestNote, int32_t highestNote) override;
    int32_t SetInstrumentMode(int32_t mode, double inharmonicity) override;
    int32_t SetNoiseReduction(bool on, const double* print0, const double* print1) override;
    bool GetNoisePrint(double* out) const override;
    int32_t CaptureNoisePrint() override;

    // CaptureSink.
    BlockHook GetBlockHook() override;
    void OnStart() override;
    // Owner's thread from the engine's Stop, or the capture thread as it ends.
    void OnStop() override;
    // Owner's or capture thread.
    void OnError(int32_t code) override;

    // Runs `count` / 2048 whole blocks through the analyser and the detector,
    // exactly as the block hook does (a remainder is dropped). Capture thread,
    // or the one thread that feeds an offline analyzer.
    void PushSamples(const int16_t* samples, uint32_t count);

    // Read-outs of the stored configuration; any thread.
    int32_t GetReferenceNote() const;
    int32_t GetInputSelector() const;
    InstrumentMode GetInstrumentMode() const;
    double GetInharmonicity() const;
    void GetNoteRange(int32_t* lowest, int32_t* highest) const;
    DetectorConfig GetDetectorConfig() const;
    // The analyser, for the pushing thread's read-outs (tests, tools).
    const SpectrumAnalyzer* Spectrum() const { return spectrum_.get(); }

  private:
    explicit PitchAnalyzer(AnalysisListener* listener);
    static void BlockHookEntry(const int16_t* samples, uint32_t count);
    int32_t Fail(int32_t code);
    bool StoreInstrumentMode(int32_t mode, double inharmonicity);
    void AnalyzeBlock();
    void ReportNoisePrintIfCaptured();

    AnalysisListener* listener_ = nullptr;
    ResultHook resultHook_ = nullptr;
    AnalysisResult result_;  // capture thread
    // The engine is owned by ownedEngine_; engine_ is set once at
    // construction and never written again, so the capture thread's Stop
    // (through OnStop) can read it while the destructor releases the engine.
    std::unique_ptr<CaptureEngine> ownedEngine_;
    CaptureEngine* engine_ = nullptr;
    std::unique_ptr<SpectrumAnalyzer> spectrum_;
    PitchDetectors detectors_;  // capture thread
    // Channel 0's own clean spectrum of the newest block, before the merge
    // (capture thread): peaks are placed on it, as the merge flattens them.
    std::array<double, kSpectrumSize / 2> ownClean_{};
    // The recent samples less the noise print's lines (capture thread).
    std::array<double, kRecentSamples> lessLines_{};

    // Configuration written by the owner's thread, read by the capture thread
    // as one snapshot per block.
    mutable std::mutex configMutex_;
    int32_t inputSelector_ = 0;
    int32_t referenceNote_ = 69;
    int32_t lowestNote_ = 21;
    int32_t highestNote_ = 108;
    DetectorConfig config_;
    bool trackingResetPending_ = false;

    std::atomic<int32_t> running_{0};

    // Noise-print hand-over: the request and its report are serialised so a
    // new request can never be mistaken for a finished one.
    mutable std::mutex noiseMutex_;
    bool noisePrintPending_ = false;
    std::array<double, kSpectrumSize> reportPrint0_{};  // capture thread's copies
    std::array<double, kSpectrumSize> reportPrint1_{};

    // Number of block-hook calls currently inside this object (guarded by
    // the process-wide instance mutex); the destructor waits for them.
    int hookUsers_ = 0;
};

}  // namespace svt

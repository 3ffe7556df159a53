// Runs the analysis engine over sound input for svtuner-analyze: the same
// PitchAnalyzer path as live capture, blocks pushed in order, each block's
// result handed to a ResultWriter. Input sources stay apart from the output:
// a live source creates its analyzer with a capture-engine factory and the
// same WriterListener, Configure and ResultWriter.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "tools/analyze/AnalyzeOptions.h"
#include "tools/analyze/ResultWriter.h"

namespace svt::analyze {

// Listener that forwards every result to a writer (or to none) and keeps the
// noise prints and errors the analyzer reports. The result hook is a plain
// function, so the most recently created listener is its target.
class WriterListener : public AnalysisListener {
  public:
    explicit WriterListener(ResultWriter* writer);
    ~WriterListener() override;

    ResultHook GetResultHook() override;
    void OnAnalysisStopped() override {}
    // Thread that pushes the blocks (or calls Stop).
    void OnNoisePrintCaptured(const double* print0, const double* print1) override;
    void OnAnalysisError(int32_t code) override;

    bool HasPrints() const { return !print0_.empty() && !print1_.empty(); }
    const std::vector<double>& Print0() const { return print0_; }
    const std::vector<double>& Print1() const { return print1_; }
    int32_t LastError() const { return lastError_; }
    uint32_t Blocks() const { return blocks_; }

  private:
    static void Hook(AnalysisResult* result);
    static std::atomic<WriterListener*> current_;

    ResultWriter* writer_;
    std::vector<double> print0_, print1_;
    int32_t lastError_ = 0;
    uint32_t blocks_ = 0;
};

// Applies the instrument mode, inharmonicity and note range of the options.
bool Configure(PitchAnalyzer& analyzer, const AnalyzeOptions& options, std::string* error);

// Analyses options.file (with the noise print of options.noisePrintFile when
// given) and writes the results to `out`. Returns false with a one-line
// error before anything is written when the input cannot be used.
bool AnalyzeFile(const AnalyzeOptions& options, std::ostream& out, std::string* error);

}  // namespace svt::analyze

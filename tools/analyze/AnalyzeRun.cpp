/*
 * Runs PitchAnalyzer over a sound file and sends each block's result to a ResultWriter. When a
 * noise file is given, it is analysed first with a writer-less listener to capture a noise print.
 * The main file is then read through SoundFileStream and pushed in whole blocks. The engine's
 * result hook is a plain function, so WriterListener registers itself in the shared atomic
 * current_, and the hook forwards to the most recently constructed listener that is still alive.
 * Configure and the noise print are applied before any samples are pushed.
 */
#include "tools/analyze/AnalyzeRun.h"

#include <algorithm>

#include "audio/SoundFileStream.h"

namespace svt::analyze {

namespace {
// Samples per analysis block; only whole multiples of it are ever pushed to the analyzer.
constexpr uint32_t kBlock = PitchAnalyzer::kBlockSize;
// Number of blocks the noise file must supply for a print to be taken.
constexpr uint32_t kNoiseBlocks = 10;
}  // namespace

// Shared by all listeners, because the hook receives no pointer back to its listener.
std::atomic<WriterListener*> WriterListener::current_{nullptr};

WriterListener::WriterListener(ResultWriter* writer) : writer_(writer) {
    // A newer listener takes over the hook from any older one still alive.
    current_ = this;
}

WriterListener::~WriterListener() {
    WriterListener* self = this;
    // Clears the slot only if it still points here, so destroying an older listener leaves a newer
    // one registered.
    current_.compare_exchange_strong(self, nullptr);
}

ResultHook WriterListener::GetResultHook() {
    return &WriterListener::Hook;
}

void WriterListener::Hook(AnalysisResult* result) {
    WriterListener* self = current_.load();
    if (!self) return;
    // Counted even when there is no writer, as during noise-print capture.
    ++self->blocks_;
    if (self->writer_)
        self->writer_->Block({result->blockCount - 1, result->frequency, result->level});
}

// Both prints are cleared first, so a null pointer leaves that print empty and HasPrints false;
// each non-null one is copied as kSpectrumSize values.
void WriterListener::OnNoisePrintCaptured(const double* print0, const double* print1) {
    print0_.clear();
    print1_.clear();
    if (print0) print0_.assign(print0, print0 + PitchAnalyzer::kSpectrumSize);
    if (print1) print1_.assign(print1, print1 + PitchAnalyzer::kSpectrumSize);
}

void WriterListener::OnAnalysisError(int32_t code) {
    lastError_ = code;
}

// A nonzero return from either setter counts as refusal; the note range is only sent when the
// options carry one, and error must be non-null.
bool Configure(PitchAnalyzer& analyzer, const AnalyzeOptions& options, std::string* error) {
    if (analyzer.SetInstrumentMode(options.mode, options.inharmonicity) != 0) {
        *error = "the instrument mode or inharmonicity was refused";
        return false;
    }
    if (options.hasRange && analyzer.SetNoteRange(options.lowestNote, options.highestNote) != 0) {
        *error = "the note range was refused";
        return false;
    }
    return true;
}

namespace {

// Reads exactly `count` samples unless the source ends first.
size_t ReadFully(SoundFileStream& source, int16_t* out, size_t count) {
    // Read may return fewer samples than asked, so it is called repeatedly; a return of 0 ends the
    // loop with a short count.
    size_t got = 0;
    while (got < count) {
        const size_t n = source.Read(out + got, count - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// The print is requested before PushSamples so that it is taken from these samples; fewer than all
// ten blocks is an error.
bool CaptureNoisePrint(const std::string& path, std::vector<double>* print0,
                       std::vector<double>* print1, std::string* error) {
    auto source = SoundFileStream::Open(path, error);
    if (!source) return false;
    std::vector<int16_t> samples(kNoiseBlocks * kBlock);
    if (ReadFully(*source, samples.data(), samples.size()) < samples.size()) {
        // A short read is either a read failure or a file that ended early; each gets its own
        // message.
        if (source->Failed()) {
            *error = "noise file " + source->Error();
            return false;
        }
        *error = "noise file '" + path + "' is shorter than ten blocks (0.47 s at 44100 Hz)";
        return false;
    }
    WriterListener listener(nullptr);
    auto analyzer = PitchAnalyzer::Create(&listener, {});
    if (!analyzer) {
        *error = "cannot create the analysis engine";
        return false;
    }
    analyzer->CaptureNoisePrint();
    analyzer->PushSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    if (!listener.HasPrints()) {
        *error = "no noise print could be taken from '" + path + "'";
        return false;
    }
    *print0 = listener.Print0();
    *print1 = listener.Print1();
    return true;
}

}  // namespace

bool AnalyzeFile(const AnalyzeOptions& options, std::ostream& out, std::string* error) {
    std::vector<double> print0, print1;
    if (!options.noisePrintFile.empty() &&
        !CaptureNoisePrint(options.noisePrintFile, &print0, &print1, error))
        return false;

    auto source = SoundFileStream::Open(options.file, error);
    if (!source) return false;
    // Rejects a short file early when the header gives a length; for example, 2000 expected
    // samples is below one block and fails here.
    const std::string tooShort =
        "'" + options.file + "' is shorter than one block (2048 samples at 44100 Hz)";
    // -1: the header does not know the length; it is checked after reading.
    if (const int64_t expected = source->ExpectedSamples(); expected >= 0 && expected < kBlock) {
        *error = tooShort;
        return false;
    }

    ResultWriter writer(out, options.format, options.calibrationCents);
    WriterListener listener(&writer);
    auto analyzer = PitchAnalyzer::Create(&listener, {});
    if (!analyzer) {
        *error = "cannot create the analysis engine";
        return false;
    }
    if (!Configure(*analyzer, options, error)) return false;
    // print1 is passed together with print0 because both come from the same capture.
    if (!print0.empty()) analyzer->SetNoiseReduction(true, print0.data(), print1.data());

    writer.Begin();
    // Sixteen blocks per read keep the calls few while leaving room for a carried remainder.
    std::vector<int16_t> buffer(16 * kBlock);
    size_t filled = 0;
    for (;;) {
        const size_t got = source->Read(buffer.data() + filled, buffer.size() - filled);
        filled += got;
        // With 2048-sample blocks and filled = 5000, whole = 4096 is pushed and 904 samples are
        // carried over.
        const size_t whole = filled - filled % kBlock;
        analyzer->PushSamples(buffer.data(), static_cast<uint32_t>(whole));
        // Moves the unpushed tail to the front so the next read completes that block.
        std::copy(buffer.begin() + whole, buffer.begin() + filled, buffer.begin());
        filled -= whole;
        if (got == 0) break;  // a final partial block is dropped, as in live capture
    }
    // The blocks printed so far stay, but no summary claims a whole file.
    if (source->Failed()) {
        out.flush();
        *error = source->Error();
        return false;
    }
    // This catches files whose header gave no length and that ended before one full block.
    if (source->SamplesRead() < kBlock) {
        *error = tooShort;
        return false;
    }
    // Writes the summary line in summary format, and flushes.
    writer.Finish();
    return true;
}

}  // namespace svt::analyze

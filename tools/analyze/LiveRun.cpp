#include "tools/analyze/LiveRun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ErrorMessages.h"
#include "analysis/PitchAnalyzer.h"
#include "audio/BackendCaptureEngine.h"
#include "audio/CaptureChoice.h"
#include "tools/analyze/AnalyzeRun.h"
#include "tools/analyze/ResultWriter.h"

namespace svt::analyze {

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

// How long --list-devices waits for the sound server.
constexpr auto kListTimeout = std::chrono::seconds(5);

// Forwards each result to the writer until the wanted number of blocks, and
// keeps the first error. The result hook runs on the capture thread; the
// other operations come from either thread.
class LiveListener : public AnalysisListener {
  public:
    LiveListener(ResultWriter* writer, std::ostream& out, int64_t wantedBlocks)
        : writer_(writer), out_(out), wanted_(wantedBlocks) {
        current_ = this;
    }
    ~LiveListener() override {
        LiveListener* self = this;
        current_.compare_exchange_strong(self, nullptr);
    }

    ResultHook GetResultHook() override { return &LiveListener::Hook; }
    // Capture thread (capture ended) or the owner's thread.
    void OnAnalysisStopped() override {}
    void OnNoisePrintCaptured(const double*, const double*) override {}
    // Owner's thread or capture thread.
    void OnAnalysisError(int32_t code) override {
        {
            std::lock_guard lock(mutex_);
            if (error_ == 0) error_ = code;
        }
        changed_.notify_all();
    }

    // Owner's thread: waits until enough blocks, an error or a stop request.
    void Wait() {
        std::unique_lock lock(mutex_);
        while (!gStopRequested && error_ == 0 && !(wanted_ > 0 && written_ >= wanted_)) {
            changed_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    int32_t Error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

  private:
    // Capture thread.
    static void Hook(AnalysisResult* result) {
        LiveListener* self = current_.load();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (self->wanted_ > 0 && self->written_ >= self->wanted_) return;
            self->writer_->Block({result->blockCount - 1, result->frequency, result->level});
            self->out_.flush();  // a live reading is wanted now, also through a pipe
            ++self->written_;
        }
        self->changed_.notify_all();
    }

    static std::atomic<LiveListener*> current_;
    ResultWriter* writer_;
    std::ostream& out_;
    const int64_t wanted_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t written_ = 0;  // guarded by mutex_
    int32_t error_ = 0;    // guarded by mutex_
};

std::atomic<LiveListener*> LiveListener::current_{nullptr};

void OnSignal(int) {
    gStopRequested = 1;
}

// The capture input from the environment, then the options.
bool ChooseInput(const AnalyzeOptions& options, CaptureChoice* choice, std::string* error) {
    if (!ApplyCaptureEnvironment(choice, error)) return false;
    if (!options.audioApi.empty() && !ParseAudioApi(options.audioApi, &choice->api, error))
        return false;
    if (!options.device.empty()) {
        choice->kind = CaptureChoice::Kind::Device;
        choice->device = options.device;
    }
    if (!options.input.empty()) {
        if (!ParseCaptureInput(options.input, choice, error)) return false;
        if (choice->kind == CaptureChoice::Kind::Device) {
            *error = "cannot read sound file '" + options.input + "': no such file";
            return false;
        }
    }
    return true;
}

}  // namespace

void RequestLiveStop() {
    gStopRequested = 1;
}

int ListCaptureDevices(const AnalyzeOptions& options, std::ostream& out, std::ostream& err) {
    CaptureChoice choice;
    std::string error;
    if (!ChooseInput(options, &choice, &error)) {
        err << "svtuner-analyze: " << error << '\n';
        return 2;
    }
    // A sound server that is stopped (not dead) would hold the listing for
    // its client's own time-out; the listing runs on a thread of its own and
    // is given up after a few seconds. A thread left behind ends with the
    // process.
    struct Listing {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;                   // guarded by mutex
        std::vector<CaptureDeviceInfo> devices;  // guarded by mutex
    };
    auto listing = std::make_shared<Listing>();
    std::thread([listing, api = choice.api] {
        RtAudioBackend backend(api);
        std::vector<CaptureDeviceInfo> devices = backend.ListDevices();
        std::lock_guard lock(listing->mutex);
        listing->devices = std::move(devices);
        listing->finished = true;
        listing->done.notify_all();
    }).detach();
    std::unique_lock lock(listing->mutex);
    if (!listing->done.wait_for(lock, kListTimeout, [&] { return listing->finished; })) {
        err << "svtuner-analyze: no capture device was found: the sound server does not answer\n";
        return 2;
    }
    if (listing->devices.empty()) {
        err << "svtuner-analyze: no capture device was found (is the sound server running?)\n";
        return 2;
    }
    for (const CaptureDeviceInfo& d : listing->devices) out << d.id << '\t' << d.name << '\n';
    return 0;
}

int AnalyzeLive(const AnalyzeOptions& options, std::ostream& out, std::ostream& err) {
    CaptureChoice choice;
    std::string error;
    if (!ChooseInput(options, &choice, &error)) {
        err << "svtuner-analyze: " << error << '\n';
        return 2;
    }
    std::shared_ptr<CaptureBackend> backend = MakeCaptureBackend(choice, &error);
    if (!backend) {
        err << "svtuner-analyze: " << error << '\n';
        return 2;
    }

    gStopRequested = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    ResultWriter writer(out, options.format, options.calibrationCents);
    LiveListener listener(&writer, out, options.blocks);
    int32_t code = 0;
    {
        auto analyzer = PitchAnalyzer::Create(&listener, MakeCaptureEngineFactory(backend));
        if (!analyzer) {
            code = listener.Error() != 0 ? listener.Error() : kCaptureInitError;
        } else if (!Configure(*analyzer, options, &error)) {
            err << "svtuner-analyze: " << error << '\n';
            return 2;
        } else {
            writer.Begin();
            if (analyzer->Start(0, 69, options.mode, options.inharmonicity, false, nullptr, nullptr,
                                options.lowestNote, options.highestNote) == 0) {
                listener.Wait();
                analyzer->Stop();
            }
            code = listener.Error();
        }
        // Destroying the analyzer ends the capture thread, the writer's only
        // other user.
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (code != 0) {
        out.flush();
        err << "svtuner-analyze: " << EnglishErrorText(code) << '\n';
        return 2;
    }
    writer.Finish();
    return 0;
}

}  // namespace svt::analyze

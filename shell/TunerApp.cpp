/*
 * Runs the program from the command line to the end of the event loop. Main handles bad options,
 * --help and --version before any QApplication exists; Start then builds in order the
 * single-instance lock, the capture input, the settings store, the language, skin images and
 * screen-saver guard, and last the main frame, which receives them as services. Settings warnings,
 * the start-up mode and the screenshot are queued on timers so they run inside the event loop.
 */
#include "shell/TunerApp.h"

#include <unistd.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "audio/CaptureChoice.h"
#include "display/ResourceSkinImages.h"
#include "mixer/MixerBackend.h"
#include "resources/ResourceModule.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/DialogCallPoints.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenSaverGuard.h"
#include "shell/SingleInstance.h"
#include "tuner/FluidSynthMidiOut.h"
#include "tuner/ProfileStore.h"
#include "tuner/TunerText.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

constexpr int kRunningMessage = 61400;

// Off, and any value outside the listed ones, gives kCmdTuneOff.
int ModeCommand(TuneMode mode) {
    switch (mode) {
        case TuneMode::Chromatic:
            return kCmdTuneChromatic;
        case TuneMode::Manual:
            return kCmdTuneManual;
        case TuneMode::Sound:
            return kCmdTuneSound;
        case TuneMode::Off:
            break;
    }
    return kCmdTuneOff;
}

// The capture input of the environment, then of the command line, fixed for
// the process. False with a message when it cannot be used.
bool SelectInput(const ProgramOptions& options, QString* error) {
    // Each stage runs only after the previous one succeeded, so `message` holds the first failure;
    // command-line values override what the environment set.
    CaptureChoice choice;
    std::string message;
    bool ok = ApplyCaptureEnvironment(&choice, &message);
    if (ok && !options.audioApi.isEmpty())
        ok = ParseAudioApi(options.audioApi.toStdString(), &choice.api, &message);
    if (ok && !options.input.isEmpty())
        ok = ParseCaptureInput(options.input.toStdString(), &choice, &message);
    std::shared_ptr<CaptureBackend> backend;
    if (ok) {
        backend = MakeCaptureBackend(choice, &message);
        ok = backend != nullptr;
    }
    if (!ok) {
        *error = QString::fromStdString(message);
        return false;
    }
    SelectCaptureInput(std::move(backend));
    return true;
}

// SIGINT and SIGTERM close the window as Exit does, so the settings are
// saved: the handler only writes a byte that the UI thread reads.
int gSignalPipe[2] = {-1, -1};

// Only write() is called, one of the calls POSIX permits in a signal handler; its result is
// ignored.
void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
}

void CloseOnTerminate(QWidget* frame) {
    // Without a pipe no handlers are installed and the signals keep their default action.
    if (pipe(gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, frame);
    QObject::connect(notifier, &QSocketNotifier::activated, frame, [frame] {
        char byte;
        // Drains the byte so the notifier does not fire again for it.
        [[maybe_unused]] ssize_t n = read(gSignalPipe[0], &byte, 1);
        frame->close();
    });
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
}

}  // namespace

int TunerApp::Main(int argc, char** argv) {
    QStringList args;
    // argv[0] is skipped; QApplication later gets the untouched argc/argv for Qt's own options.
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    ProgramOptions options;
    QString error;
    if (!ParseProgramOptions(args, &options, &error)) {
        std::fprintf(stderr, "svtuner: %s\n", qPrintable(error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(ProgramUsage()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("svtuner (Sonvale Tuner) %s\n", SVT_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    // The desktop matches the window to the installed menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.sonvale.svtuner"));
    TunerApp tuner(std::move(options));
    // A non-zero status ends the program without entering the event loop.
    if (const int status = tuner.Start(); status != 0) return status;
    return app.exec();
}

TunerApp::TunerApp(ProgramOptions options) : options_(std::move(options)) {}

TunerApp::~TunerApp() {
    // The frame first: it saves the settings and stops the analyzer.
    frame_.reset();
    screenSaver_.reset();
}

int TunerApp::Start() {
    instance_ = std::make_unique<SingleInstance>();
    // The lock comes before any input or settings are opened, so a second start only reports and
    // signals the running copy.
    if (!instance_->TryLock()) return OtherCopyRuns();

    QString error;
    if (!SelectInput(options_, &error)) {
        std::fprintf(stderr, "svtuner: %s\n", qPrintable(error));
        return 2;
    }
    store_ = std::make_unique<ProfileStore>(
        options_.settingsFile.isEmpty() ? ProfileStore::DefaultPath() : options_.settingsFile);
    const bool systemKorean = QLocale::system().language() == QLocale::Korean;
    language_ = std::make_unique<LanguageSelector>(*store_, systemKorean,
                                                   ResourceModule::FindLanguageModule());
    language_->SelectAtStartUp();
    images_ = std::make_unique<ResourceSkinImages>();
    screenSaver_ = std::make_unique<ScreenSaverGuard>();

    CMainFrame::Services services;
    services.store = store_.get();
    services.language = language_.get();
    services.images = images_.get();
    services.engineFactory = DefaultCaptureEngineFactory();
    FluidSynthMidiOut::Options synthOptions;
    synthOptions.tuningCache = DefaultKeyTuningCachePath();
    services.midiOut = std::make_unique<FluidSynthMidiOut>(std::move(synthOptions));
    services.screenSaver = screenSaver_.get();
    services.mixerBackend = CreateMixerBackend;
    frame_ = std::make_unique<CMainFrame>(std::move(services));
    frame_->Dialogs() = MakeFrameDialogs(*store_);
    frame_->show();
    CloseOnTerminate(frame_.get());
    // A failed Listen is ignored: the program runs on without the activation socket.
    instance_->Listen([this] { frame_->BringToFront(); });

    // Deferred to the first event-loop turn, after the frame has been shown.
    QTimer::singleShot(0, frame_.get(), [this] {
        ReportSettingsProblems();
        if (options_.mode) frame_->RunCommand(ModeCommand(*options_.mode));
    });
    if (!options_.screenshot.isEmpty()) ArrangeScreenshot();
    return 0;
}

int TunerApp::OtherCopyRuns() {
    // The running copy's language is not known here; the message follows
    // this system's language.
    if (QLocale::system().language() == QLocale::Korean) {
        // Loads a language module only on a Korean system and only when one is found.
        if (const QString module = ResourceModule::FindLanguageModule(); !module.isEmpty())
            ResourceModule::Instance().LoadLanguageModule(module);
    }
    const QString message = Text(kRunningMessage, "Sonvale Tuner is running.");
    std::fprintf(stderr, "svtuner: %s\n", qPrintable(message));
    QMessageBox box(QMessageBox::NoIcon, Text(kCaptionStringId, "Sonvale Tuner"), message,
                    QMessageBox::Ok);
    box.exec();
    // Asked after the box is dismissed; the answer is ignored and the status is 1 either way.
    instance_->AskRunningCopyToActivate();
    return 1;
}

void TunerApp::ReportSettingsProblems() {
    if (store_->Problems().isEmpty()) return;
    for (const QString& problem : store_->Problems())
        std::fprintf(stderr, "svtuner: %s\n", qPrintable(problem));
    QMessageBox::warning(frame_.get(), frame_->windowTitle(), store_->Problems().join("\n"));
}

void TunerApp::ArrangeScreenshot() {
    const int wanted = options_.afterBlocks;
    // Exit status 0 only when the image was written and at least the wanted number of blocks had
    // been shown.
    auto write = [this](int shown) {
        const bool ok = frame_->View().Panel().SaveComposite(options_.screenshot);
        if (!ok)
            std::fprintf(stderr, "svtuner: cannot write %s\n", qPrintable(options_.screenshot));
        if (shown < options_.afterBlocks)
            std::fprintf(stderr, "svtuner: only %d of %d blocks were analysed in time\n", shown,
                         options_.afterBlocks);
        QApplication::exit(ok && shown >= options_.afterBlocks ? 0 : 1);
    };
    if (wanted == 0) {
        // After the first paint and the start-up mode.
        QTimer::singleShot(200, frame_.get(), [write] { write(0); });
        return;
    }
    // Shared by the handler and the timeout, both of which outlive this call.
    auto shown = std::make_shared<int>(0);
    frame_->SetBlockShownHandler([shown, wanted, write] {
        // The count reaches `wanted` exactly once, so the queued write happens once even as blocks
        // keep coming.
        if (++*shown == wanted) QTimer::singleShot(0, [write, wanted] { write(wanted); });
    });
    // Blocks come every 46 ms; a run that has not got there in twice that
    // time plus half a minute has no input and ends with what it shows.
    QTimer::singleShot(30000 + wanted * 93, frame_.get(), [shown, wanted, write] {
        // For 10 blocks the deadline is 30000 + 10 * 93 = 30930 ms; when the count got there
        // earlier this does nothing.
        if (*shown < wanted) write(*shown);
    });
}

}  // namespace svt

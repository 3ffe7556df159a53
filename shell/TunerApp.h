// The program: reads the command line, lets only one copy run, picks the
// language, opens the settings and the capture input, creates the main frame
// and runs until it closes. UI thread only.
#pragma once

#include <QString>
#include <memory>

#include "shell/ProgramOptions.h"

namespace svt {

class CMainFrame;
class LanguageSelector;
class ProfileStore;
class ResourceSkinImages;
class ScreenSaverGuard;
class SingleInstance;

class TunerApp {
  public:
    // The whole program; returns the exit status (2 for a bad option or
    // input, 1 when another copy runs or start-up fails).
    static int Main(int argc, char** argv);

    explicit TunerApp(ProgramOptions options);
    ~TunerApp();

    // After QApplication exists. Returns 0 when the frame shows, else the
    // exit status.
    int Start();
    CMainFrame* Frame() const { return frame_.get(); }

  private:
    int OtherCopyRuns();
    void ArrangeScreenshot();
    void ReportSettingsProblems();

    ProgramOptions options_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<ProfileStore> store_;
    std::unique_ptr<LanguageSelector> language_;
    std::unique_ptr<ResourceSkinImages> images_;
    std::unique_ptr<ScreenSaverGuard> screenSaver_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace svt

// dxlauncher PROGRAM: starts PROGRAM when the machine has what the tuner
// needs; otherwise says what is missing and opens the prerequisites page.
#include <spawn.h>
#include <unistd.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "setup/DirectXProbe.h"
#include "setup/HelpPage.h"
#include "setup/Launcher.h"
#include "setup/LinuxRuntime.h"

namespace {

using namespace svt::setup;

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

class ProcessHost final : public LauncherHost {
  public:
    ProcessHost(int& argc, char** argv, bool canShowBox)
        : argc_(argc), argv_(argv), canShowBox_(canShowBox) {}

    void Exec(const std::string& program) override { ExecProgram(program); }

    bool ShowRequirement(const std::string& caption, const std::string& text) override {
        if (!canShowBox_) return false;
        QApplication app(argc_, argv_);
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        // Wide enough that the paths and the install command stay on one line.
        box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: 36em; }"));
        box.exec();
        return true;
    }

    void PrintError(const std::string& text) override { std::fputs(text.c_str(), stderr); }

    void OpenPage(const std::string& url) override {
        // The desktop's handler for the page, started without a shell and
        // not waited for; the URL is our own file path.
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
        pid_t child = 0;
        ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    }

  private:
    int& argc_;
    char** argv_;
    bool canShowBox_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: dxlauncher PROGRAM\n", stderr);
        return 2;
    }
    LinuxRuntime runtime;
    LaunchRequest request;
    request.program = argv[1];
    request.version = ProbeDirectXVersion(runtime);
    if (request.version < kVersion8) {
        request.missing = MissingPrerequisites(runtime.Paths());
        const std::string page = FindHelpPage("prerequisites.html");
        if (!page.empty())
            request.helpPage =
                QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString();
        if (QLocale::system().language() == QLocale::Korean) request.language = Language::Korean;
    }
    bool canShowBox = HasDisplay();
    for (Prerequisite p : request.missing)
        if (p == Prerequisite::PlatformPlugin) canShowBox = false;
    ProcessHost host(argc, argv, canShowBox);
    return RunLauncher(request, host);
}

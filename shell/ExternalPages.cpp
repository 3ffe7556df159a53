/*
 * Finds the files and starts the programs that the Help menu and the recording control open
 * outside the program. Data files are looked up in three folders relative to the program, and the
 * first match wins. Web addresses can have their site replaced from the settings. The level
 * control is chosen from the tools found on the search path and started detached.
 */
#include "shell/ExternalPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace svt {

QString FindDataFile(const QString& relative, const QString& programDir) {
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    // The bases are tried in order, so a copy beside the program shadows the build-tree and
    // install copies.
    for (const QString& base : {dir, dir + "/..", dir + "/../share/svtuner"}) {
        const QString candidate = base + "/" + relative;
        // cleanPath folds the "..", so "/opt/app/bin/../help/x.html" is returned as
        // "/opt/app/help/x.html".
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

QString FindHelpPage(const QString& helpFileName, bool korean, const QString& programDir) {
    // Only the last extension is dropped, so "svtuner.chm" becomes "svtuner".
    const QString stem = QFileInfo(helpFileName).completeBaseName();
    if (stem.isEmpty()) return {};
    if (korean) {
        // A missing Korean page falls back to the plain page.
        const QString page = FindDataFile("help/" + stem + "-ko.html", programDir);
        if (!page.isEmpty()) return page;
    }
    return FindDataFile("help/" + stem + ".html", programDir);
}

QUrl WebPageUrl(const QString& address, const QString& site) {
    QUrl url(address);
    const QUrl host(site);
    if (!site.isEmpty() && host.isValid() && !host.host().isEmpty()) {
        url.setScheme(host.scheme());
        url.setHost(host.host());
        url.setPort(host.port());
    }
    return url;
}

QStringList RecordControlCommand() {
    // The PulseAudio control is preferred whenever it is installed.
    if (!QStandardPaths::findExecutable("pavucontrol").isEmpty()) return {"pavucontrol", "--tab=4"};
    if (QStandardPaths::findExecutable("alsamixer").isEmpty()) return {};
    // The ALSA mixer is a terminal program, so it is only used when one of these terminals exists.
    for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
        if (!QStandardPaths::findExecutable(terminal).isEmpty())
            return {terminal, "-e", "alsamixer", "-V", "capture"};
    }
    return {};
}

bool StartRecordControl() {
    QStringList command = RecordControlCommand();
    if (command.isEmpty()) return false;
    // The first element is the program; what is left are its arguments.
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

}  // namespace svt

// What the Help menu and the Record Control command open outside the program:
// the help page shipped with the program, the maker's web pages and the
// system's recording-level control. Openings are not waited for and their
// failures show nothing. UI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace svt {

// The data file `relative` (e.g. "help/svtuner.html") beside the program, one
// folder up (the build tree) or in ../share/svtuner (the install layout);
// empty when none of them has it. `programDir` defaults to the program's.
QString FindDataFile(const QString& relative, const QString& programDir = {});

// The help page for the help file name of the resource module (whatever its
// extension, the page is the HTML file of the same base name), the Korean
// page "<name>-ko.html" first when `korean`. Empty when none is installed.
QString FindHelpPage(const QString& helpFileName, bool korean, const QString& programDir = {});

// The address of a web-page string: the string as it stands, or with its
// scheme, host and port taken from `site` when that is a valid address.
QUrl WebPageUrl(const QString& address, const QString& site);

// The program and arguments that open the system's recording-level control:
// the PulseAudio volume control on its input page when installed, else the
// ALSA mixer's capture view in a terminal. Empty when neither is found.
QStringList RecordControlCommand();

// Starts the recording-level control detached; false when it cannot start.
bool StartRecordControl();

}  // namespace svt

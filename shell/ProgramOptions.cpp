/*
 * Parses the command line into ProgramOptions in one pass, stopping at the first error with a
 * message in error, and supplies the usage text. Options QApplication reads itself are skipped,
 * together with their value when they take one, so they are not reported as unknown. Options apply
 * in order, so a repeated option keeps its last value. Fields the arguments never name keep
 * whatever the caller put in options.
 */
#include "shell/ProgramOptions.h"

#include <QSet>

namespace svt {
namespace {

// Options QApplication reads itself; those in the first set take a value.
const QSet<QString> kQtValueOptions = {
    "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",          "-display",
    "-style",        "-stylesheet",         "-geometry",      "-qwindowgeometry", "-title",
    "-qwindowtitle", "-qwindowicon",        "-name",          "-session"};
const QSet<QString> kQtFlagOptions = {"-reverse", "-sync", "-nograb", "-dograb"};

// Matches the four mode words exactly and case-sensitively, and leaves mode untouched on anything
// else.
bool ParseMode(const QString& text, TuneMode* mode) {
    if (text == "chromatic")
        *mode = TuneMode::Chromatic;
    else if (text == "manual")
        *mode = TuneMode::Manual;
    else if (text == "sound")
        *mode = TuneMode::Sound;
    else if (text == "off")
        *mode = TuneMode::Off;
    else
        return false;
    return true;
}

}  // namespace

bool ParseProgramOptions(const QStringList& args, ProgramOptions* options, QString* error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (kQtValueOptions.contains(arg)) {
            // Skips the option's value too; a value option as the last argument simply ends the
            // loop.
            ++i;
            continue;
        }
        if (kQtFlagOptions.contains(arg)) continue;
        if (arg == "--version") {
            options->version = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            continue;
        }
        // The options with a value: "--name VALUE" or "--name=VALUE".
        QString name = arg, value;
        bool inlineValue = false;
        // Only double-dash arguments with a name before '=' split. '--=x' and '-x=y' stay whole
        // and are rejected as unknown, and '--input=' gives an empty value.
        if (const qsizetype eq = arg.indexOf('='); arg.startsWith("--") && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inlineValue = true;
        }
        static const QStringList kValued = {"--input", "--audio-api",  "--settings",
                                            "--mode",  "--screenshot", "--after-blocks"};
        // The whole argument is quoted in the error, so '--foo=1' is reported as '--foo=1'.
        if (!kValued.contains(name)) {
            *error = QStringLiteral("unknown option '%1' (try --help)").arg(arg);
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(name);
                return false;
            }
            // The next argument is taken even if it starts with '-', so '--input --help' sets
            // input to '--help'.
            value = args[++i];
        }
        // An empty value is refused in both forms, for example '--mode=' or '--mode ""'.
        if (value.isEmpty()) {
            *error = QStringLiteral("option %1 needs a value").arg(name);
            return false;
        }
        if (name == "--input") {
            options->input = value;
        } else if (name == "--audio-api") {
            if (value != "pulse" && value != "alsa" && value != "jack") {
                *error =
                    QStringLiteral("--audio-api must be pulse, alsa or jack, not '%1'").arg(value);
                return false;
            }
            options->audioApi = value;
        } else if (name == "--settings") {
            options->settingsFile = value;
        } else if (name == "--mode") {
            TuneMode mode;
            if (!ParseMode(value, &mode)) {
                *error = QStringLiteral("--mode must be chromatic, manual, sound or off, not '%1'")
                             .arg(value);
                return false;
            }
            options->mode = mode;
        } else if (name == "--screenshot") {
            options->screenshot = value;
        } else {  // --after-blocks
            bool ok = false;
            const int n = value.toInt(&ok);
            // toInt fails on non-digits and on text beyond int range. '250000' parses but exceeds
            // 100000, so it is refused.
            if (!ok || n < 0 || n > 100000) {
                *error =
                    QStringLiteral("--after-blocks must be a number from 0 to 100000, not '%1'")
                        .arg(value);
                return false;
            }
            options->afterBlocks = n;
        }
    }
    // Checked after the loop, so the two options may come in either order. '--after-blocks 0'
    // alone is accepted.
    if (options->afterBlocks > 0 && options->screenshot.isEmpty()) {
        *error = QStringLiteral("--after-blocks needs --screenshot");
        return false;
    }
    return true;
}

// Lists only the program's own options, not those QApplication reads.
QString ProgramUsage() {
    return QStringLiteral(
        "Usage: svtuner [options]\n"
        "A real-time chromatic instrument tuner.\n"
        "\n"
        "  --input DEVICE|FILE|tone:FREQ  capture from a device, a sound file played in\n"
        "                                 real time, or a generated tone (default: the\n"
        "                                 system's default input)\n"
        "  --audio-api pulse|alsa|jack    the audio system to capture through (default pulse)\n"
        "  --settings FILE                keep the settings in FILE instead of the user's\n"
        "  --mode chromatic|manual|sound|off\n"
        "                                 start in this tuning mode\n"
        "  --screenshot FILE.png          write the panel as a PNG file, then quit\n"
        "  --after-blocks N               ... after N analysed blocks (default: at once)\n"
        "  --version                      print the version and quit\n"
        "  --help                         print this text and quit\n");
}

}  // namespace svt

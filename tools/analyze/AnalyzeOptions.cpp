/*
 * Parses the arguments in one pass: each option checks and consumes its own values, and any error
 * returns at once. After the loop, the options are checked against each other for live use and
 * file analysis. The result carries ok, help or a one-line error. Because the combination checks
 * come after the loop, the order of the options does not matter.
 */
#include "tools/analyze/AnalyzeOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace svt::analyze {

namespace {

// Rejects empty text, trailing characters ("0.5x"), overflow and non-finite values ("inf"). strtod
// skips leading spaces, so " 3" is accepted. *out is left unchanged on failure.
bool ParseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod only sets errno on error, so it is cleared first to tell a fresh ERANGE from a stale
    // value.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool ParseInt(const std::string& text, int* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The bound of ±100000 keeps the cast to int exact; callers check the narrower ranges
    // themselves.
    if (errno != 0 || *end != '\0' || v < -100000 || v > 100000) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: svtuner-analyze [options] FILE\n"
           "       svtuner-analyze --live [--device ID | --input FILE|tone:FREQ]\n"
           "                       [--audio-api pulse|alsa|jack] [--blocks N] [options]\n"
           "       svtuner-analyze --list-devices [--audio-api pulse|alsa|jack]\n"
           "Analyses a sound file block by block (2048 samples at 44100 Hz) and prints\n"
           "block, time (s), frequency (Hz, 0 for none), note, cents and level (dBFS).\n"
           "With --live the blocks come from a capture input, until interrupted or N blocks.\n"
           "  --mode general|guitar|piano   instrument mode (default general)\n"
           "  --inharmonicity B             piano string inharmonicity, 0..0.0025\n"
           "  --range LOW HIGH              MIDI notes searched, 21..108\n"
           "  --calibration CENTS           A4 shift for notes and cents, -600..600\n"
           "  --noise-print NOISEFILE       subtract the noise of NOISEFILE's first ten blocks\n"
           "  --json                        one JSON object per block\n"
           "  --summary                     one line: pitched and total blocks, median pitch\n"
           "  --live                        analyse live capture (default: the default input)\n"
           "  --device ID                   capture from this device (see --list-devices)\n"
           "  --input FILE|tone:FREQ        capture from a sound file or a tone, in real time\n"
           "  --audio-api pulse|alsa|jack   sound system for capture devices (default pulse)\n"
           "  --blocks N                    stop live analysis after N blocks\n"
           "  --list-devices                print the capture devices, the default first\n"
           "  --help                        this text\n"
           "SVT_AUDIO_INPUT and SVT_AUDIO_API choose the live input when no option does.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    AnalyzeOptions& o = r.options;
    // Records the error and returns a copy of r, so each error is reported with "return
    // fail(...)".
    auto fail = [&r](std::string message) {
        r.ok = false;
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value(k) is the k-th argument after the option, or null past the end, so an option given
        // last fails instead of reading beyond args.
        auto value = [&](size_t k) -> const std::string* {
            return i + k < args.size() ? &args[i + k] : nullptr;
        };
        // --help wins over anything after it, even invalid arguments, but an error found earlier
        // has already returned.
        if (a == "--help" || a == "-h") {
            r.ok = true;
            r.help = true;
            return r;
        } else if (a == "--mode") {
            const std::string* v = value(1);
            if (!v) return fail("--mode needs a value: general, guitar or piano");
            if (*v == "general")
                o.mode = General;
            else if (*v == "guitar")
                o.mode = Guitar;
            else if (*v == "piano")
                o.mode = Piano;
            else
                return fail("--mode must be general, guitar or piano, not '" + *v + "'");
            // Skips the value just consumed, so it is not read as an option or file.
            i += 1;
        } else if (a == "--inharmonicity") {
            const std::string* v = value(1);
            // ParseNumber writes the field before the range check; on failure the whole result is
            // marked not ok anyway.
            if (!v || !ParseNumber(*v, &o.inharmonicity) || o.inharmonicity < 0.0 ||
                o.inharmonicity > kMaxInharmonicity)
                return fail("--inharmonicity needs a number from 0 to 0.0025");
            i += 1;
        } else if (a == "--range") {
            const std::string* lo = value(1);
            const std::string* hi = value(2);
            // Together with HIGH >= LOW, the two bounds keep both notes within 21..108: "--range
            // 40 88" passes, "--range 60 50" fails.
            if (!lo || !hi || !ParseInt(*lo, &o.lowestNote) || !ParseInt(*hi, &o.highestNote) ||
                o.lowestNote < 21 || o.highestNote > 108 || o.highestNote < o.lowestNote)
                return fail("--range needs two MIDI notes LOW HIGH with 21 <= LOW <= HIGH <= 108");
            // Marks the range as given, since 21..108 is also the default.
            o.hasRange = true;
            i += 2;
        } else if (a == "--calibration") {
            const std::string* v = value(1);
            // fabs makes the bound inclusive on both sides: -600 and 600 pass, 600.5 fails.
            if (!v || !ParseNumber(*v, &o.calibrationCents) || std::fabs(o.calibrationCents) > 600)
                return fail("--calibration needs a number of cents from -600 to 600");
            i += 1;
        } else if (a == "--noise-print") {
            const std::string* v = value(1);
            if (!v || v->empty()) return fail("--noise-print needs a sound file");
            o.noisePrintFile = *v;
            i += 1;
        } else if (a == "--live") {
            o.live = true;
        } else if (a == "--list-devices") {
            o.listDevices = true;
        } else if (a == "--device" || a == "--input" || a == "--audio-api") {
            const std::string* v = value(1);
            if (!v || v->empty()) return fail(a + " needs a value (see --help)");
            // One branch serves three options; the reference picks which field gets the value.
            std::string& slot = a == "--device" ? o.device : a == "--input" ? o.input : o.audioApi;
            slot = *v;
            i += 1;
        } else if (a == "--blocks") {
            const std::string* v = value(1);
            char* end = nullptr;
            errno = 0;
            // A missing value gives n = 0, and n <= 0 also rejects "0" and negative counts; errno
            // catches overflow.
            const long long n = v ? std::strtoll(v->c_str(), &end, 10) : 0;
            if (!v || v->empty() || errno != 0 || *end != '\0' || n <= 0)
                return fail("--blocks needs a positive number of blocks");
            o.blocks = n;
            i += 1;
        } else if (a == "--json" || a == "--summary") {
            const OutputFormat f = a == "--json" ? OutputFormat::Json : OutputFormat::Summary;
            // Repeating the same format is accepted; only mixing --json and --summary fails.
            if (o.format != OutputFormat::Text && o.format != f)
                return fail("--json and --summary cannot be combined");
            o.format = f;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option '" + a + "' (see --help)");
        } else if (!o.file.empty()) {
            return fail("only one sound file can be analysed at a time");
        } else {
            o.file = a;
        }
    }
    // Live and device listing take no sound file and no noise print, and at most one of --device
    // and --input.
    if (o.live || o.listDevices) {
        if (!o.file.empty())
            return fail("a sound file is analysed without --live; use --live --input FILE");
        if (!o.device.empty() && !o.input.empty())
            return fail("--device and --input cannot be combined");
        if (!o.noisePrintFile.empty())
            return fail("--noise-print works on sound files, not with --live");
    } else {
        // blocks > 0 shows that --blocks was given, since parsing rejects 0.
        if (!o.device.empty() || !o.input.empty() || !o.audioApi.empty() || o.blocks > 0)
            return fail("--device, --input, --audio-api and --blocks need --live");
        if (o.file.empty()) return fail("no sound file given (see --help)");
    }
    r.ok = true;
    return r;
}

}  // namespace svt::analyze

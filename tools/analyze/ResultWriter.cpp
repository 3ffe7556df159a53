/*
 * Formats per-block pitch results as a text table, JSON lines, or a single summary line. ReadNote
 * turns a frequency into the nearest MIDI note and cents, with the calibration applied; NoteName
 * and Fixed turn these into strings. ResultWriter expects Begin, then one Block per result, then
 * Finish. In summary format, Block only counts blocks and collects pitched frequencies, and Finish
 * prints their median.
 */
#include "tools/analyze/ResultWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/PitchAnalyzer.h"

namespace svt::analyze {

namespace {

// printf-style formatting of one number; "-0.0" is shown as "0.0".
std::string Fixed(double v, int decimals) {
    char buf[64];
    // The precision comes from decimals through the "*" width.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A string made only of "-", "0" and "." is a negative zero such as "-0.00", and its sign is
    // dropped.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// A block's time is its index times this value; block 10 is at about 0.464 s.
constexpr double kSecondsPerBlock = PitchAnalyzer::kBlockSize / 44100.0;

}  // namespace

NoteReading ReadNote(double frequency, double calibrationCents) {
    NoteReading r;
    // Zero, negative, NaN and infinite frequencies return an unpitched reading.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) return r;
    // At 440 Hz with calibration 10, fractional = 69 - 0.1 = 68.9, so the note is 69 and cents is
    // -10.
    const double fractional = 12.0 * std::log2(frequency / 440.0) + 69.0 - calibrationCents / 100.0;
    r.pitched = true;
    // Rounds half up, so cents stays within -50..+50.
    r.note = static_cast<int>(std::floor(fractional + 0.5));
    r.cents = (fractional - r.note) * 100.0;
    return r;
}

double LevelToDecibels(double level) {
    // The engine level is 20 * ln(amplitude), and dividing by ln 10 gives 20 * log10(amplitude).
    return level / std::log(10.0);
}

std::string NoteName(int note) {
    static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};
    // Floor division for negative notes: note -1 gives (-12)/12 - 1 = -2, so it is "B-2"; note 60
    // gives "C4".
    const int octave = (note >= 0 ? note / 12 : (note - 11) / 12) - 1;
    const int pitchClass = ((note % 12) + 12) % 12;
    return std::string(kNames[pitchClass]) + std::to_string(octave);
}

ResultWriter::ResultWriter(std::ostream& out, OutputFormat format, double calibrationCents)
    : out_(out), format_(format), calibrationCents_(calibrationCents) {}

void ResultWriter::Begin() {
    if (format_ == OutputFormat::Text)
        out_ << "# block\ttime(s)\tfrequency(Hz)\tnote\tcents\tlevel(dBFS)\n";
}

void ResultWriter::Block(const BlockLine& line) {
    ++blocks_;
    if (format_ == OutputFormat::Summary) {
        // Unpitched blocks are still counted in blocks_, so the summary shows pitched out of
        // total.
        if (ReadNote(line.frequency, calibrationCents_).pitched) pitched_.push_back(line.frequency);
        return;
    }
    out_ << FormatBlock(line) << '\n';
}

void ResultWriter::Finish() {
    if (format_ == OutputFormat::Summary) out_ << FormatSummary() << '\n';
    out_.flush();
}

std::string ResultWriter::FormatBlock(const BlockLine& line) const {
    const NoteReading n = ReadNote(line.frequency, calibrationCents_);
    const double frequency = n.pitched ? line.frequency : 0.0;
    const std::string time = Fixed(line.index * kSecondsPerBlock, 3);
    const double db = LevelToDecibels(line.level);
    // A non-finite dB is printed as "-inf" when negative and as "nan" otherwise, since NaN
    // compares false.
    const bool levelKnown = std::isfinite(db);
    if (format_ == OutputFormat::Json) {
        std::string s = "{\"block\":" + std::to_string(line.index) + ",\"time\":" + time +
                        ",\"frequency\":" + Fixed(frequency, 2) + ",\"note\":";
        s += n.pitched ? "\"" + NoteName(n.note) + "\"" : "null";
        s += ",\"cents\":" + (n.pitched ? Fixed(n.cents, 1) : std::string("null"));
        s += ",\"level\":" + (levelKnown ? Fixed(db, 2) : std::string("null")) + "}";
        return s;
    }
    return std::to_string(line.index) + '\t' + time + '\t' + Fixed(frequency, 2) + '\t' +
           (n.pitched ? NoteName(n.note) : "-") + '\t' + (n.pitched ? Fixed(n.cents, 1) : "-") +
           '\t' + (levelKnown ? Fixed(db, 2) : (db < 0 ? "-inf" : "nan"));
}

std::string ResultWriter::FormatSummary() const {
    std::string s = std::to_string(pitched_.size()) + '\t' + std::to_string(blocks_) + '\t';
    if (pitched_.empty()) return s + "0.00\t-\t-";
    std::vector<double> sorted = pitched_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // With an even count, the median is the mean of the two middle values; for example, 4 values
    // average sorted[1] and sorted[2].
    const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    const NoteReading r = ReadNote(median, calibrationCents_);
    return s + Fixed(median, 2) + '\t' + NoteName(r.note) + '\t' + Fixed(r.cents, 1);
}

}  // namespace svt::analyze

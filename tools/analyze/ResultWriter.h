// Turns per-block analysis results into svtuner-analyze's output: a text
// table, JSON lines or a one-line summary.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/analyze/AnalyzeOptions.h"

namespace svt::analyze {

// The nearest note of a frequency against A4 = 440 Hz shifted by the
// calibration, with the deviation from it.
struct NoteReading {
    bool pitched = false;
    int note = 0;        // MIDI number, 69 = A4
    double cents = 0.0;  // -50..+50
};
NoteReading ReadNote(double frequency, double calibrationCents);
std::string NoteName(int note);  // sharps, scientific octave: 61 -> "C#4"

struct BlockLine {
    uint32_t index = 0;      // 0-based block number
    double frequency = 0.0;  // Hz, 0 for none
    double level = 0.0;      // the engine's level, 20 * ln(half the peak-to-peak amplitude)
};

// The engine's level in decibels relative to full scale (20 * log10).
double LevelToDecibels(double level);

class ResultWriter {
  public:
    ResultWriter(std::ostream& out, OutputFormat format, double calibrationCents);

    void Begin();                       // the header line of the text form
    void Block(const BlockLine& line);  // one line, or collected for the summary
    void Finish();                      // the summary line

    std::string FormatBlock(const BlockLine& line) const;
    std::string FormatSummary() const;

  private:
    std::ostream& out_;
    OutputFormat format_;
    double calibrationCents_;
    uint32_t blocks_ = 0;
    std::vector<double> pitched_;
};

}  // namespace svt::analyze

// Enumerations of the tuning session that the display draws from.
#pragma once

namespace svt {

enum class TuneMode : int { Chromatic = 0, Manual = 1, Sound = 2, Off = 3 };
enum class ViewMode : int { Waveform = 0, Spectrum = 1 };
enum class HalfNoteStyle : int { Auto = 0, SharpAlways = 1, FlatAlways = 2 };

inline bool IsAnalysing(TuneMode m) {
    return m == TuneMode::Chromatic || m == TuneMode::Manual;
}

}  // namespace svt

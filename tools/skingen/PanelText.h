// The words on the panel, per language. Every text-bearing panel image is
// drawn once from each table.
#pragma once

#include <QString>

#include "SkinWriter.h"

namespace skingen {

struct PanelText {
    Lang lang;
    QString title, subtitle, modelLine;
    QString mode, manual, chromatic, off, sound;
    QString flat, inTune, sharp, cent;
    QString view, wave, freq, display;
    QString zoom, zoomAuto;
    QString instrument, general, guitar, piano;
    QString calibration, cents;
    QString halfNote, halfAutoLabel;
    QString halfAuto, halfSharp, halfFlat;                    // legends under the half-note knob
    QString noise, capturedLamp, noisePrint, noiseReduction;  // "\n" breaks a line
    QString input, mic, lineIn, micBoost, level;
    QString signalFreq, signalLevel;
};

const PanelText& EnglishText();
const PanelText& KoreanText();

// The family for text of `lang`: DejaVu for Latin, Nanum for Hangul.
QString LabelFamily(Lang lang, bool condensed = true);

}  // namespace skingen

#include "display/NoteNames.h"

namespace svt {
namespace {

// Pitch class counted from A: A, A#/Bb, B, C, C#/Db, D, D#/Eb, E, F, F#/Gb, G, G#/Ab.
constexpr int kLetter[12][3] = {
    {1, 1, 1}, {2, 1, 2}, {2, 2, 2}, {3, 3, 3}, {3, 3, 4}, {4, 4, 4},
    {5, 4, 5}, {5, 5, 5}, {6, 6, 6}, {6, 6, 7}, {7, 7, 7}, {7, 7, 1},
};
// Black keys shown with a flat under Auto: Bb and Eb; the others take a sharp.
constexpr bool kBlack[12] = {false, true,  false, false, true,  false,
                             true,  false, false, true,  false, true};
constexpr bool kAutoFlat[12] = {false, true,  false, false, false, false,
                                true,  false, false, false, false, false};

bool InRange(int note) {
    return note >= 21 && note <= 108;
}
int StyleColumn(HalfNoteStyle style) {
    const int s = static_cast<int>(style);
    return (s == 1 || s == 2) ? s : 0;
}

}  // namespace

int LetterIndex(int note, HalfNoteStyle style) {
    if (!InRange(note)) return 0;
    return kLetter[(note - 21) % 12][StyleColumn(style)];
}

int AccidentalIndex(int note, HalfNoteStyle style) {
    if (!InRange(note)) return 1;
    const int pc = (note - 21) % 12;
    if (!kBlack[pc]) return 1;
    switch (StyleColumn(style)) {
        case 1:
            return 2;
        case 2:
            return 0;
        default:
            return kAutoFlat[pc] ? 0 : 2;
    }
}

int OctaveSlot(int note) {
    return (note >= 12 && note < 120) ? note / 12 - 1 : 9;
}

}  // namespace svt

// A MIDI output that takes short messages packed into one 32-bit word: status
// byte in bits 0-7, first data byte in bits 8-15, second in bits 16-23.
#pragma once

#include <cstdint>

namespace svt {

class MidiOut {
public:
    virtual ~MidiOut() = default;
    // Opens the output; false when it cannot sound (no synthesizer, no
    // instrument set, no audio output). UI thread.
    virtual bool Open() = 0;
    // Sends one packed short message; ignored while closed. UI thread.
    virtual void ShortMsg(uint32_t message) = 0;
    // Silences and closes the output; harmless when not open. UI thread.
    virtual void Close() = 0;
};

}  // namespace svt

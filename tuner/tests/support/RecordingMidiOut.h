// A MIDI output for tests that records every packed message it is sent.
#pragma once

#include <cstdint>
#include <vector>

#include "tuner/MidiOut.h"

namespace svt::testing {

class RecordingMidiOut final : public MidiOut {
public:
    struct Log {
        std::vector<uint32_t> messages;
        int opens = 0, closes = 0;
        bool failOpen = false;
    };
    explicit RecordingMidiOut(Log& log) : log_(log) {}
    bool Open() override {
        ++log_.opens;
        return !log_.failOpen;
    }
    void ShortMsg(uint32_t m) override { log_.messages.push_back(m); }
    void Close() override { ++log_.closes; }

private:
    Log& log_;
};

}  // namespace svt::testing

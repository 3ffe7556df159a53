// A MidiOut that records what it is given, for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tuner/MidiOut.h"

namespace svt {

class RecordingMidiOut final : public MidiOut {
  public:
    bool Open() override {
        ++opens;
        open = openResult;
        return openResult;
    }
    void ShortMsg(uint32_t message) override { messages.push_back(message); }
    void Close() override {
        ++closes;
        open = false;
    }

    bool openResult = true;
    bool open = false;
    int opens = 0;
    int closes = 0;
    std::vector<uint32_t> messages;
};

}  // namespace svt

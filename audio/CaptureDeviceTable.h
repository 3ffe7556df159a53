// The process-wide table of capture device identifiers (at most 20). It is
// only appended to and lives as long as the program; the engine always uses
// its first entry, so the device a process starts with stays its device.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace svt {

class CaptureDeviceTable {
  public:
    static constexpr size_t kCapacity = 20;

    // The table shared by every engine of the process.
    static CaptureDeviceTable& Process();

    // Appends while fewer than kCapacity entries are held. Any thread.
    void Append(const std::string& id);
    std::optional<std::string> First() const;
    size_t Count() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> ids_;
};

}  // namespace svt

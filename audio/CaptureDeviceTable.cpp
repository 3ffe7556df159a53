/*
 * A mutex-guarded, append-only list of device identifiers with one process-wide instance.
 */
#include "audio/CaptureDeviceTable.h"

namespace svt {

CaptureDeviceTable& CaptureDeviceTable::Process() {
    // Built once on first use, even when threads race to it.
    static CaptureDeviceTable table;
    return table;
}

void CaptureDeviceTable::Append(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Identifiers past the twentieth are dropped silently; duplicates are kept.
    if (ids_.size() < kCapacity) ids_.push_back(id);
}

std::optional<std::string> CaptureDeviceTable::First() const {
    std::lock_guard lock(mutex_);
    if (ids_.empty()) return std::nullopt;
    return ids_.front();
}

size_t CaptureDeviceTable::Count() const {
    std::lock_guard lock(mutex_);
    return ids_.size();
}

}  // namespace svt

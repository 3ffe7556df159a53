// ProbeDirectXVersion: the highest runtime level a machine reaches, as a
// version code. Shared by dxlauncher and the installer action.
#pragma once

#include <cstdint>

#include "setup/DirectXRuntime.h"

namespace svt::setup {

// Version codes, highest level the probe reached.
inline constexpr uint32_t kVersionNone = 0;
inline constexpr uint32_t kVersion1 = 0x100;
inline constexpr uint32_t kVersion2 = 0x200;
inline constexpr uint32_t kVersion3 = 0x300;
inline constexpr uint32_t kVersion5 = 0x500;
inline constexpr uint32_t kVersion6 = 0x600;
inline constexpr uint32_t kVersion6_1 = 0x601;
inline constexpr uint32_t kVersion7 = 0x700;
inline constexpr uint32_t kVersion8 = 0x800;  // 8 or later: the tuner can run

// Runs the probe steps in order; the first that fails gives the result. Every
// object and module obtained is released before returning. Never fails as
// such: a failure is a lower code.
uint32_t ProbeDirectXVersion(DirectXRuntime& runtime);

}  // namespace svt::setup

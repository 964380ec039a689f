#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The four BIOS settings. The indices select items of the window's lists; the reference
// clock is the edit's reading, used without clamping.
struct ClockInputs {
    std::int32_t referenceClock = 200; // MHz
    int multiplierIndex = 30; // 0..42, multiplier (50 - i) / 2
    int memoryIndex = 0; // 0..7, selects MemRatio
    int hyperTransportIndex = 0; // 0..7, multiplier 5, 4, 3, 2.5, 2, 1.5, 1, 0.5
};

struct ClockResults {
    double cpuClock = 0; // MHz
    std::int32_t memoryDivider = 0; // 5..50
    double memoryClock = 0; // MHz
    double hyperTransportClock = 0; // MHz
};

// Ratios of the memory settings 200, 180, 166, 150, 140, 133, 120, 100. Written as bit
// patterns: computing 5/6 or 2/3 under upward rounding would give other doubles.
inline constexpr std::array<double, 8> MemRatio = {
    std::bit_cast<double>(std::uint64_t { 0x3FF0000000000000 }),
    std::bit_cast<double>(std::uint64_t { 0x3FED47AE147AE148 }),
    std::bit_cast<double>(std::uint64_t { 0x3FEAAAAAAAAAAAAB }),
    std::bit_cast<double>(std::uint64_t { 0x3FE8000000000000 }),
    std::bit_cast<double>(std::uint64_t { 0x3FE6E147AE147AE1 }),
    std::bit_cast<double>(std::uint64_t { 0x3FE5555555555555 }),
    std::bit_cast<double>(std::uint64_t { 0x3FE4000000000000 }),
    std::bit_cast<double>(std::uint64_t { 0x3FE0000000000000 }),
};

// Gives the specified doubles only while the upward rounding direction is in force.
ClockResults CalculateClocks(const ClockInputs &inputs);

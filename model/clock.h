#pragma once

#include <cstdint>

// The four BIOS settings. The indices select rows of model/setting_items.h's tables, which the
// window's lists show; the reference clock is the edit's reading, used without clamping.
struct ClockInputs {
    std::int32_t referenceClock = 200; // MHz
    int multiplierIndex = 30; // MultiplierItems
    int memoryIndex = 0; // MemRatio
    int hyperTransportIndex = 0; // HyperTransportItems
};

struct ClockResults {
    double cpuClock = 0; // MHz
    std::int32_t memoryDivider = 0; // 5..50
    double memoryClock = 0; // MHz
    double hyperTransportClock = 0; // MHz
};

// Exact whatever rounding direction the caller has in force: the calculation runs under the
// upward direction, on which its doubles depend, and gives the caller's direction back.
ClockResults CalculateClocks(const ClockInputs &inputs);

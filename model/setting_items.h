#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The items of the three BIOS settings' lists: the text the window shows and the number the
// calculation takes, in one row so that they cannot drift apart; a list index selects a row.
struct SettingItem {
    std::string_view text;
    double value;
};

// CPU multiplier: item i is (50 - i) / 2, written without decimals when whole.
inline constexpr auto MultiplierItems = std::to_array<SettingItem>({ { "25", 25 }, { "24.5", 24.5 },
    { "24", 24 }, { "23.5", 23.5 }, { "23", 23 }, { "22.5", 22.5 }, { "22", 22 }, { "21.5", 21.5 },
    { "21", 21 }, { "20.5", 20.5 }, { "20", 20 }, { "19.5", 19.5 }, { "19", 19 }, { "18.5", 18.5 },
    { "18", 18 }, { "17.5", 17.5 }, { "17", 17 }, { "16.5", 16.5 }, { "16", 16 }, { "15.5", 15.5 },
    { "15", 15 }, { "14.5", 14.5 }, { "14", 14 }, { "13.5", 13.5 }, { "13", 13 }, { "12.5", 12.5 },
    { "12", 12 }, { "11.5", 11.5 }, { "11", 11 }, { "10.5", 10.5 }, { "10", 10 }, { "9.5", 9.5 },
    { "9", 9 }, { "8.5", 8.5 }, { "8", 8 }, { "7.5", 7.5 }, { "7", 7 }, { "6.5", 6.5 }, { "6", 6 },
    { "5.5", 5.5 }, { "5", 5 }, { "4.5", 4.5 }, { "4", 4 } });

// Memory clock: the most it may be, as a multiple of the reference clock. The texts name it at
// a 200 MHz reference; three allow a little more than they say. Written as bit patterns: 5/6
// or 2/3 computed under upward rounding would give other doubles.
inline constexpr auto MemRatio = std::to_array<SettingItem>({
    { "200", std::bit_cast<double>(std::uint64_t { 0x3FF0000000000000 }) }, // 1
    { "180", std::bit_cast<double>(std::uint64_t { 0x3FED47AE147AE148 }) }, // 0.915 = 183/200
    { "166", std::bit_cast<double>(std::uint64_t { 0x3FEAAAAAAAAAAAAB }) }, // just above 5/6
    { "150", std::bit_cast<double>(std::uint64_t { 0x3FE8000000000000 }) }, // 0.75
    { "140", std::bit_cast<double>(std::uint64_t { 0x3FE6E147AE147AE1 }) }, // 0.715 = 143/200
    { "133", std::bit_cast<double>(std::uint64_t { 0x3FE5555555555555 }) }, // just below 2/3
    { "120", std::bit_cast<double>(std::uint64_t { 0x3FE4000000000000 }) }, // 0.625 = 125/200
    { "100", std::bit_cast<double>(std::uint64_t { 0x3FE0000000000000 }) }, // 0.5
});

// HyperTransport multiplier: item k is 5 - k below 2, then (8 - k) / 2; always one decimal.
inline constexpr auto HyperTransportItems = std::to_array<SettingItem>({ { "5.0", 5 }, { "4.0", 4 },
    { "3.0", 3 }, { "2.5", 2.5 }, { "2.0", 2 }, { "1.5", 1.5 }, { "1.0", 1 }, { "0.5", 0.5 } });

template <std::size_t N>
constexpr std::array<std::string_view, N> TextsOf(const std::array<SettingItem, N> &items)
{
    std::array<std::string_view, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = items[i].text;
    return texts;
}

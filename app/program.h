#pragma once

#include <array>

// How the program names itself to the desktop, and its icon: one picture in two sizes.
inline constexpr char ProgramName[] = "zentrova";
inline constexpr char ProgramTitle[] = "Zentrova";
inline constexpr std::array<const char *, 2> MainIcon = { ":/icon-16.bmp", ":/icon-32.bmp" };

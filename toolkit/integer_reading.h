#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Reads a text as a 32-bit integer: leading spaces, then either an optional sign with decimal
// digits, or a hexadecimal prefix ($, x, X, 0x, 0X) with hexadecimal digits; nothing may follow.
// Anything else, or a number beyond 32 bits, reads as no integer. Eight hexadecimal digits are
// the 32-bit pattern, so $FFFFFFFF reads as -1.
std::optional<std::int32_t> ReadInteger(QStringView text);

// The text with every decimal digit of another script (Arabic-Indic, full-width, Devanagari
// and the rest) replaced by the same digit 0 to 9; everything else stays as it is.
QString WithPlainDigits(QStringView text);

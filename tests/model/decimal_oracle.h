#pragma once

// Expected clock texts made the slow, plain way: from the complete decimal expansion of a
// double, rounded as a string of digits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The exact value of |value| in decimal, without trailing zeros: "65.625", "0",
// "0.1000000000000000055511151231257827021181583404541015625". Every finite double is a
// whole number times a power of two, m * 2^p, which is m * 5^-p / 10^-p for p < 0: the
// digits are those of the whole number m * 5^-p, with the point -p places from the right.
inline std::string ExactDecimal(double value)
{
    constexpr std::uint32_t Base = 1000000000; // nine decimal digits a limb
    std::vector<std::uint32_t> limbs; // least significant first
    const auto multiply = [&limbs](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs) {
            const std::uint64_t product = std::uint64_t { limb } * factor + carry;
            limb = static_cast<std::uint32_t>(product % Base);
            carry = product / Base;
        }
        for (; carry != 0; carry /= Base)
            limbs.push_back(static_cast<std::uint32_t>(carry % Base));
    };

    // frexp and ldexp only move the exponent, so they are exact in any rounding direction.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    auto wholeNumber = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int power = exponent - 53;
    for (; wholeNumber != 0; wholeNumber /= Base)
        limbs.push_back(static_cast<std::uint32_t>(wholeNumber % Base));

    std::size_t decimals = 0;
    while (power > 0) {
        const int twos = std::min(power, 30);
        multiply(std::uint32_t { 1 } << twos);
        power -= twos;
    }
    while (power < 0) {
        const int fives = std::min(-power, 13); // 5^13 still fits a factor of 32 bits
        std::uint32_t factor = 1;
        for (int i = 0; i < fives; ++i)
            factor *= 5;
        multiply(factor);
        power += fives;
        decimals += static_cast<std::size_t>(fives);
    }

    if (limbs.empty())
        limbs.push_back(0);
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string nine = std::to_string(*limb);
        digits += std::string(9 - nine.size(), '0') + nine;
    }
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals == 0)
        return digits;
    digits.insert(digits.size() - decimals, 1, '.');
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.')
        digits.pop_back();
    return digits;
}

// The clock text of a magnitude written as exact decimal digits ("98.47500000000000852651"):
// two decimals rounded half away from zero, which the third decimal alone decides; a minus
// sign unless the rounded magnitude is zero.
inline std::string ClockTextOfDecimal(std::string magnitude, bool negative, std::string_view mark)
{
    std::size_t point = magnitude.find('.');
    if (point == std::string::npos) {
        point = magnitude.size();
        magnitude += '.';
    }
    magnitude.append(3, '0'); // at least three decimals, so the third can be read
    const bool up = magnitude[point + 3] >= '5';
    std::string rounded = magnitude.substr(0, point) + magnitude.substr(point + 1, 2);
    if (up) {
        std::size_t i = rounded.size();
        while (i > 0 && rounded[i - 1] == '9')
            rounded[--i] = '0';
        if (i == 0)
            rounded.insert(0, 1, '1');
        else
            ++rounded[i - 1];
    }
    rounded.erase(0, std::min(rounded.find_first_not_of('0'), rounded.size() - 3));
    const bool zero = rounded.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text += rounded.substr(0, rounded.size() - 2);
    text += mark;
    text += rounded.substr(rounded.size() - 2);
    text += " MHz";
    return text;
}

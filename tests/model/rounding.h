#pragma once

#include <cfenv>

// Sets a floating-point rounding direction for one scope and restores the previous one.
class RoundingDirection {
public:
    explicit RoundingDirection(int direction)
        : previous_(std::fegetround())
    {
        std::fesetround(direction);
    }
    ~RoundingDirection() { std::fesetround(previous_); }
    RoundingDirection(const RoundingDirection &) = delete;
    RoundingDirection &operator=(const RoundingDirection &) = delete;

private:
    int previous_;
};

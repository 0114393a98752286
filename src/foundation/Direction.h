#pragma once
// One of the four board directions, with its grid vector. Directions are equal when
// their sides are (the vectors are not compared).
#include <functional>

#include "foundation/IntVector2.h"

namespace QuorvelBrevint {

struct Direction {
    enum Side : int { front = 1, back = 2, left = 3, right = 4 };  // 0 is no side

    Side _side = static_cast<Side>(0);
    IntVector2 _dirVector;

    Direction() = default;
    explicit Direction(Side side) : _side(side), _dirVector(vectorOf(side)) {}

    Side side() const { return _side; }
    IntVector2 dirVector() const { return _dirVector; }

    // The opposite direction; a direction with no side gives the zero direction.
    Direction operator-() const {
        switch (_side) {
            case front: return Direction(back);
            case back: return Direction(front);
            case left: return Direction(right);
            case right: return Direction(left);
        }
        return Direction();
    }
    friend bool operator==(const Direction& a, const Direction& b) { return a._side == b._side; }
    friend bool operator!=(const Direction& a, const Direction& b) { return !(a == b); }
    int hashCode() const { return static_cast<int>(_side); }

    static IntVector2 vectorOf(Side side) {
        switch (side) {
            case front: return {0, 1};
            case back: return {0, -1};
            case left: return {-1, 0};
            case right: return {1, 0};
        }
        return {0, 0};
    }
};

}  // namespace QuorvelBrevint

template <>
struct std::hash<QuorvelBrevint::Direction> {
    size_t operator()(const QuorvelBrevint::Direction& d) const noexcept { return static_cast<size_t>(d.hashCode()); }
};

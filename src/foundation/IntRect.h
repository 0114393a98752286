#pragma once
// An integer rectangle of grid cells, [xMin, xMax) x [zMin, zMax), with an optional list
// of cells inside it that do not belong to it. The list is shared, not copied, by copies
// of the rectangle: the board and its input read the same one.
#include <memory>
#include <vector>

#include "foundation/IntVector2.h"

struct IntRect {
    int32_t xMin = 0;
    int32_t zMin = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<std::vector<IntVector2>> disabledArea;  // may be absent

    IntRect() = default;
    IntRect(int32_t left, int32_t bot, int32_t w, int32_t h) : xMin(left), zMin(bot), width(w), height(h) {}
    IntRect(int32_t left, int32_t bot, int32_t w, int32_t h, std::shared_ptr<std::vector<IntVector2>> disabled)
        : xMin(left), zMin(bot), width(w), height(h), disabledArea(std::move(disabled)) {}

    void setDisableArea(std::shared_ptr<std::vector<IntVector2>> list) { disabledArea = std::move(list); }

    int32_t xMax() const { return xMin + width; }
    int32_t zMax() const { return zMin + height; }

    bool Contains(IntVector2 p) const {
        if (p.x < xMin || p.x >= xMax() || p.z < zMin || p.z >= zMax()) return false;
        if (disabledArea)
            for (const auto& d : *disabledArea)
                if (d == p) return false;
        return true;
    }
};

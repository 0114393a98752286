#pragma once
// The pure steps of a summon tab's carousel, under its widgets.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/Transform.h"

struct SummonCarousel {
    // The first index of the re-order that brings the old nearest card (index o) to the
    // place of the new nearest (index n): count - d for d > 0, -d for d < 0, n for d = 0,
    // with d = n - o.
    static int reorderStart(int count, int n, int o);
    // The new local position of each child (grid order) given the positions noted before:
    // the child at (s + k) mod count gets the position k.
    static std::vector<engine::Vector3> reorder(const std::vector<engine::Vector3>& positions, int n, int o);
    // The picking point: the clip-area centre (corners 0 and 2) minus 0.01 times the
    // momentum after the spring dampening (strength 9 over 2 s).
    static engine::Vector3 pickingPoint(const engine::Vector3& corner0, const engine::Vector3& corner2,
                                        const engine::Vector3& momentum, float momentumAmount);
    // The index of the point nearest to pick (the first on a tie), none for no points.
    static std::optional<size_t> nearest(const std::vector<engine::Vector3>& points, const engine::Vector3& pick);
};

/*
 * Rotates a ring of card positions and finds the card closest to a picking point shifted by scroll
 * momentum. nearest() applied to pickingPoint() gives an index that can serve as n or o in
 * reorder(), which takes its rotation from reorderStart(). No state is kept between calls.
 */
#include "shop/summon/SummonCarousel.h"

#include "platform/gui/SpringMath.h"

int SummonCarousel::reorderStart(int count, int n, int o) {
    const int d = n - o;
    if (d > 0) return count - d;
    if (d < 0) return -d;
    return n;
}

std::vector<engine::Vector3> SummonCarousel::reorder(const std::vector<engine::Vector3>& positions, int n, int o) {
    const int count = static_cast<int>(positions.size());
    std::vector<engine::Vector3> out = positions;
    if (count == 0) return out;
    // With count 5, n 3 and o 1 the start is 5 - 2 = 3, so child 3 gets position 0 and child 1
    // gets position 3, the place of the new nearest.
    const int s = reorderStart(count, n, o);
    for (int k = 0; k < count; ++k) {
        int idx = ((s + k) % count + count) % count;
        out[idx] = positions[k];
    }
    return out;
}

engine::Vector3 SummonCarousel::pickingPoint(const engine::Vector3& corner0, const engine::Vector3& corner2,
                                             const engine::Vector3& momentum, float momentumAmount) {
    engine::Vector3 centre = (corner0 + corner2) * 0.5f;
    engine::Vector3 m = momentum * momentumAmount;
    return centre - gui::SpringMath::springDampen(m, 9, 2) * 0.01f;
}

std::optional<size_t> SummonCarousel::nearest(const std::vector<engine::Vector3>& points, const engine::Vector3& pick) {
    std::optional<size_t> best;
    float bestDistance = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        engine::Vector3 d = points[i] - pick;
        float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        // The first point is taken unconditionally, so the initial distance of 0 never competes.
        if (!best || sq < bestDistance) {
            best = i;
            bestDistance = sq;
        }
    }
    return best;
}

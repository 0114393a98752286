#pragma once
// A line through points, recorded: positions, widths, colours.
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops the last points.
    void setPositionCount(int n) { positions_.resize(n > 0 ? static_cast<size_t>(n) : 0, Vector3(0)); }
    // An index outside the points is ignored (reads the origin).
    void setPosition(int index, const Vector3& p) {
        if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
    }
    Vector3 getPosition(int index) const {
        return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3(0);
    }
    const std::vector<Vector3>& positions() const { return positions_; }
    void setPositions(std::vector<Vector3> p) { positions_ = std::move(p); }

    float startWidth = 1, endWidth = 1;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
    bool useWorldSpace = true;
    bool loop = false;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine

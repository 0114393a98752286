/*
 * Reads and writes the local position; without a transform, reads give zero and writes do nothing.
 */
#include "platform/gui/TweenPosition.h"

#include "platform/engine/Transform.h"

namespace gui {

Vector3 TweenPosition::value() const { return transform() ? transform()->localPosition() : Vector3{0, 0, 0}; }

void TweenPosition::setValue(const Vector3& position) {
    if (transform()) transform()->setLocalPosition(position);
}

}  // namespace gui

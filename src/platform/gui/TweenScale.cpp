/*
 * Reads and writes the local scale; without a transform, reads give one and writes do nothing.
 */
#include "platform/gui/TweenScale.h"

#include "platform/engine/Transform.h"

namespace gui {

Vector3 TweenScale::value() const { return transform() ? transform()->localScale() : Vector3{1, 1, 1}; }

void TweenScale::setValue(const Vector3& scale) {
    if (transform()) transform()->setLocalScale(scale);
}

}  // namespace gui

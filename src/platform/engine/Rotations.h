#pragma once
// Rotations that look somewhere and their blend, in the engine's frame (left-handed, y up,
// z forward).
#include "platform/engine/Transform.h"

namespace engine::math {

// The rotation whose forward axis (+z) points along forward, with its up axis as near to
// up as it can be. A zero forward gives the identity; a forward along up keeps a right
// axis of its own choosing.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = math::up());

// Component-wise blend from a to b by t (clamped to 0..1), then normalised: a cheap turn
// for short steps, not at a constant speed. b is taken with the sign nearer a, so the
// blend never passes through a zero quaternion.
Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace engine::math

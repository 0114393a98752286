#pragma once
// Tweens of transforms and delayed calls. Each returns a running tween whose target is
// the transform, so destroying the object kills its tweens silently, and
// Tweens::kill(transform) stops them. A null target gives a killed tween and a logged
// error, so chained option calls stay safe.
#include <glm/glm.hpp>

#include "platform/engine/Material.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace tween {

using engine::Transform;
using engine::Vector3;

enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // the Euler angles as given, full turns included
};

// World and local positions, whole or one axis.
TweenPtr move(Transform* t, const Vector3& end, float duration, bool snapping = false);
TweenPtr moveX(Transform* t, float end, float duration);
TweenPtr moveY(Transform* t, float end, float duration);
TweenPtr moveZ(Transform* t, float end, float duration);
TweenPtr localMove(Transform* t, const Vector3& end, float duration, bool snapping = false);
TweenPtr localMoveX(Transform* t, float end, float duration, bool snapping = false);
TweenPtr localMoveY(Transform* t, float end, float duration, bool snapping = false);
TweenPtr localMoveZ(Transform* t, float end, float duration);

// Euler angles in degrees. Relative rotations (setRelative) add the angles, full turns
// included, as FastBeyond360 does.
TweenPtr rotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr localRotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);

// Turns the local rotation by the Euler angles (degrees) over the duration, applying each
// step's share on top of whatever the rotation is then: tweens running at the same time on
// one transform add up instead of overwriting each other.
TweenPtr localRotateBy(Transform* t, const Vector3& byEuler, float duration);

// Local scale.
TweenPtr scale(Transform* t, const Vector3& end, float duration);
TweenPtr scale(Transform* t, float end, float duration);
TweenPtr scaleX(Transform* t, float end, float duration);
TweenPtr scaleY(Transform* t, float end, float duration);
TweenPtr scaleZ(Transform* t, float end, float duration);

// A punch swings the local value towards start + punch and back, `vibrato` times, each
// swing back past the start by `elasticity` (0..1) of the swing out; it ends on the
// start value. The first swing reaches the full punch.
TweenPtr punchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr punchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr punchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);

// A shake moves the local value to random points around the start, `vibrato` points
// per second, each within `strength` per axis, turning by up to `randomness` degrees
// from the opposite of the previous direction; fading out shrinks the points towards
// the end. It ends on the start value. The shake has its own random source, so it never
// takes values scripted for the game's shared one.
TweenPtr shakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
TweenPtr shakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenPtr shakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);

// A material's colour, or only its alpha. The tween holds the material (shared with its
// renderers) and has it as target.
TweenPtr color(const engine::MaterialPtr& m, const engine::Color& end, float duration);
TweenPtr fade(const engine::MaterialPtr& m, float endAlpha, float duration);

// Calls fn after `delay` seconds, in real time unless ignoreTimeScale is false.
TweenPtr delayedCall(float delay, Callback fn, bool ignoreTimeScale = true);

// Kills every running tween of the object (target) or with it as id.
int killTweens(const engine::Object* target, bool complete = false);

}  // namespace tween

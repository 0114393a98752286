#pragma once
// The board's own tweens of a transform, for the motions it starts hundreds of times a
// battle (the dice's pulse and shake, a die's rise back to the board). Each writes exactly
// the values of the shortcut tweens it stands for, at the same moments, and ends with them:
// the shortcuts keep a getter, a setter and a curve as std::functions per tween, these keep
// the transform and the few numbers the curve needs. They are running tweens like any
// other: found, paused and killed by their transform, killed silently when it is destroyed.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace diceTweens {

using engine::Transform;
using engine::Vector3;

// What a punch swings.
enum class Punched { LocalPosition, LocalScale };

// A punch as tween::punchPosition and tween::punchScale give it: from the start value
// towards start + punch and back, `vibrato` times, each swing back past the start by
// `elasticity` of the swing out, ending on the start value.
class PunchTween final : public tween::Tween {
public:
    PunchTween(Transform* t, Punched what, const Vector3& punch, float duration, int vibrato, float elasticity)
        : Tween(duration),
          t_(t),
          what_(what),
          punch_(punch),
          swings_(2.0f * static_cast<float>(vibrato < 1 ? 1 : vibrato) + 1.0f),
          elasticity_(elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity)) {}

    // The swing's offset at an eased fraction (the shortcut's curve, term for term).
    Vector3 offsetAt(float f) const {
        constexpr float kPi = 3.14159265358979f;
        float s = std::sin(f * kPi * swings_);
        const float firstPeak = 1.0f / (2.0f * swings_);
        const float envelope = f <= firstPeak ? 1.0f : (1.0f - f) / (1.0f - firstPeak);
        if (s < 0) s *= elasticity_;
        return punch_ * (s * envelope);
    }

protected:
    void startup() override { base_ = what_ == Punched::LocalScale ? t_->localScale() : t_->localPosition(); }
    void render(int loopIndex, double localTime, bool) override {
        const Vector3 v = base_ + offsetAt(fraction(loopIndex, localTime));
        if (what_ == Punched::LocalScale)
            t_->setLocalScale(v);
        else
            t_->setLocalPosition(v);
    }

private:
    Transform* t_;  // the target: the tween is killed before it is written once it is gone
    Punched what_;
    Vector3 punch_;
    float swings_, elasticity_;
    Vector3 base_{0};
};

// tween::localMoveY(t, y, d) and tween::scale(t, s, d) started one after the other, as one
// tween: they start, are written and end together, the height before the scale each time.
class RiseTween final : public tween::Tween {
public:
    RiseTween(Transform* t, float y, float scale, float duration) : Tween(duration), t_(t), endY_(y), endScale_(scale) {}

protected:
    void startup() override {
        startY_ = t_->localPosition().y;
        changeY_ = endY_ - startY_;
        startScale_ = t_->localScale();
        changeScale_ = endScale_ - startScale_;
    }
    void render(int loopIndex, double localTime, bool) override {
        // As a value tween of one loop: the loop's base (0) plus the eased fraction.
        const float f = 0.0f + fraction(loopIndex, localTime);
        Vector3 p = t_->localPosition();
        p.y = startY_ + changeY_ * f;
        t_->setLocalPosition(p);
        t_->setLocalScale(startScale_ + changeScale_ * f);
    }

private:
    Transform* t_;
    float endY_;
    Vector3 endScale_;
    float startY_ = 0, changeY_ = 0;
    Vector3 startScale_{0}, changeScale_{0};
};

// Running, with the transform as target (as the shortcuts start theirs). Null for a null
// transform; the callers test theirs.
inline std::shared_ptr<PunchTween> punch(Transform* t, Punched what, const Vector3& punch, float duration,
                                         int vibrato = 10, float elasticity = 1) {
    if (!t) return nullptr;
    auto tw = std::make_shared<PunchTween>(t, what, punch, duration, vibrato, elasticity);
    tw->setTarget(t);
    tween::Tweens::add(tw);
    return tw;
}

inline std::shared_ptr<RiseTween> rise(Transform* t, float y, float scale, float duration) {
    if (!t) return nullptr;
    auto tw = std::make_shared<RiseTween>(t, y, scale, duration);
    tw->setTarget(t);
    tween::Tweens::add(tw);
    return tw;
}

}  // namespace diceTweens

/*
 * Makes ready-to-run tweens for transforms and materials, and calls that fire after a delay. A
 * shortcut turns a null target away through dead; otherwise it builds a tween, ties it to its
 * target and hands it to Tweens::add. Plain values use ValueTween with a getter and a setter,
 * while punches, shakes, turns and delayed calls have classes of their own. OffsetTween and
 * RotationTween take their starting value in startup and work out each render from it, so startup
 * has to come before the first render. Shakes share one seed counter, which each new shake moves
 * on.
 */
#include "platform/tween/Shortcuts.h"

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenBlocks.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace tween {

namespace {

constexpr float kShortcutPi = 3.14159265358979f;

// What a shortcut on a null transform gives: already killed, so options and queries
// on it are harmless.
class DeadTween final : public Tween {
public:
    // Killed from birth, and dead never passes it to Tweens::add.
    DeadTween() : Tween(0) { killed_ = true; }

protected:
    void render(int, double, bool) override {}
};

// Logs the misuse but still returns a real tween, so a caller can chain options without checking
// for null.
TweenPtr dead(const char* what) {
    engine::Log::error(std::string("Tween: ") + what + " of a null target ignored");
    return detail::makeTween<DeadTween>();
}

// The getter and setter passed in here capture the bare Transform pointer, which does not keep the
// transform alive. setTarget is what lets the tween notice that its target is gone, so it is
// called before the tween is added and can run.
template <typename T>
TweenPtr bound(Transform* t, std::function<T()> get, std::function<void(const T&)> set, T end, float duration,
               bool snapping = false) {
    auto tw = detail::makeTween<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    tw->setTarget(t);
    if (snapping) tw->setSnapping(true);
    Tweens::add(tw);
    return tw;
}

uint32_t& shakeSeed() {
    static uint32_t seed = 0x5eed;
    return seed;
}

// Puts the seed back on an engine reset, so the shakes made after it go through the same series of
// seeds again. The flag keeps it to one hook however many shakes are made.
void hookShakeReset() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Engine::addResetHook([] { shakeSeed() = 0x5eed; });
}

// The local value a punch or a shake writes.
enum class Channel { LocalPosition, LocalScale, LocalEuler };

// How far from its start a punch or a shake is at each eased fraction.
struct Curve {
    // Chooses which group of the fields below counts; the other group keeps its defaults and is
    // not read.
    bool shake = false;
    Vector3 v{0};  // the punch, or the shake's strength
    // a punch
    float swings = 0;
    // Scales the swings against the punch: 0 removes them, 1 makes them as strong as the forward
    // ones.
    float elasticity = 0;
    // a shake
    float duration = 0;
    // Points per second of the shake.
    int vibrato = 0;
    // In degrees: how far each new direction may stray from the exact opposite of the last.
    float randomness = 0;
    bool fadeOut = false;
    uint32_t seed = 0;
};

Curve punchCurve(Vector3 punch, int vibrato, float elasticity) {
    Curve c;
    c.v = punch;
    // Counts half waves of a sine. A whole number makes the sine end at zero, and an odd one makes
    // the last swing go forward: vibrato 10 gives 21, that is 11 forward and 10 back. A vibrato
    // below 1 counts as 1.
    c.swings = 2.0f * static_cast<float>(vibrato < 1 ? 1 : vibrato) + 1.0f;
    c.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    return c;
}

// The hook is set up before a seed is taken, so even the first shake's step of the counter is
// undone by a reset. The duration is kept in the curve because the number of points depends on it.
Curve shakeCurve(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    hookShakeReset();
    Curve c;
    c.shake = true;
    c.v = strength;
    c.duration = duration;
    c.vibrato = vibrato;
    c.randomness = randomness;
    c.fadeOut = fadeOut;
    c.seed = shakeSeed()++;  // taken when the shake is made, its points when it starts
    return c;
}

// Writes start + offset(eased fraction) to a local value of the target (punches and shakes).
class OffsetTween final : public Tween {
public:
    OffsetTween(Transform* t, Channel channel, float duration, const Curve& curve)
        : Tween(duration), t_(t), channel_(channel), curve_(curve) {}

protected:
    // The base is read at the start and not when the tween is made, so a delayed or sequenced
    // punch begins from whatever value the target has by then.
    void startup() override {
        base_ = read();
        if (curve_.shake) makePoints();
    }
    void render(int loopIndex, double localTime, bool) override {
        // Writes the whole value from the base and does not add to the current one, so rounding
        // cannot build up, but anything else written to this channel meanwhile is lost. The offset
        // is zero at fraction 1, which brings the target back to its base.
        write(base_ + offset(fraction(loopIndex, localTime)));
    }

private:
    Vector3 read() const {
        switch (channel_) {
            case Channel::LocalPosition: return t_->localPosition();
            case Channel::LocalScale: return t_->localScale();
            case Channel::LocalEuler: break;
        }
        return t_->localEulerAngles();
    }
    void write(const Vector3& v) const {
        switch (channel_) {
            case Channel::LocalPosition: t_->setLocalPosition(v); return;
            case Channel::LocalScale: t_->setLocalScale(v); return;
            case Channel::LocalEuler: t_->setLocalEulerAngles(v); return;
        }
    }
    // Fills points_ with the corners of the shake's path. The generator belongs to this call and
    // is seeded from the curve, so the path depends on no other shake's draws.
    void makePoints() {
        std::mt19937 rng(curve_.seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Vibrato 10 over 0.5 seconds gives 5 stretches and so 6 points. At least 2 stretches are
        // kept, since with 1 there would be only the two resting ends and no movement.
        int n = static_cast<int>(std::lround(static_cast<double>(curve_.vibrato) * curve_.duration));
        if (n < 2) n = 2;
        // All points begin at zero and the loop skips the first and last, so the shake leaves from
        // the base and returns to it.
        points_.assign(static_cast<size_t>(n) + 1, Vector3(0));
        const Vector3 strength = curve_.v;
        float angle = (unit(rng) + 1.0f) * 180.0f;
        for (int i = 1; i < n; ++i) {
            // With n = 5 the inner points are scaled by 0.8, 0.6, 0.4 and 0.2.
            float amp = curve_.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            // Adds about half a turn, so that successive points lie on opposite sides; a
            // randomness of 90 makes the step anything from 90 to 270 degrees. The first point
            // keeps its random angle.
            if (i > 1) angle += 180.0f + unit(rng) * curve_.randomness;
            float r = angle * kShortcutPi / 180.0f;
            // x and y lie on an ellipse set by the strength; z has no part in the angle and gets a
            // random share of its own.
            points_[i] = Vector3(std::cos(r) * strength.x, std::sin(r) * strength.y, unit(rng) * strength.z) * amp;
        }
    }
    // Maps an eased fraction to a distance from the base. For a shake, points_ must have been
    // filled by startup.
    Vector3 offset(float f) const {
        if (curve_.shake) {
            const int n = static_cast<int>(points_.size()) - 1;
            // Back and elastic eases can leave [0, 1]. These two checks hold such fractions at the
            // resting ends and keep points_[i + 1] within the list.
            if (f <= 0) return points_[0];
            if (f >= 1) return points_[n];
            // Straight lines join the points: f = 0.5 with n = 5 gives x = 2.5, halfway between
            // points 2 and 3.
            float x = f * static_cast<float>(n);
            int i = static_cast<int>(x);
            float k = x - static_cast<float>(i);
            return points_[i] * (1 - k) + points_[i + 1] * k;
        }
        const float swings = curve_.swings;
        float s = std::sin(f * kShortcutPi * swings);
        float firstPeak = 1.0f / (2.0f * swings);
        // Full strength up to the first peak, then a straight fall to 0 at the end. With 3 swings
        // the first peak is at 1/6; at f = 0.5 the sine is -1 and the envelope 0.5 / (5/6) = 0.6,
        // so an elasticity of 0.5 gives -0.3 of the punch. swings is at least 3, so neither
        // division meets a zero.
        float envelope = f <= firstPeak ? 1.0f : (1.0f - f) / (1.0f - firstPeak);
        if (s < 0) s *= curve_.elasticity;
        return curve_.v * (s * envelope);
    }

    Transform* t_;  // read only while the target is alive (checked before every render)
    Channel channel_;
    Curve curve_;
    Vector3 base_{0};
    std::vector<Vector3> points_;  // a shake's, from its start
};

TweenPtr offsetTween(Transform* t, Channel channel, float duration, const Curve& curve) {
    auto tw = detail::makeTween<OffsetTween>(t, channel, duration, curve);
    tw->setTarget(t);
    Tweens::add(tw);
    return tw;
}

// Brings an angle into [-180, 180]. fmod keeps the sign, hence a check on each side: 350 becomes
// -10 and -190 becomes 170, while 180 and -180 stay as they are.
float wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class RotationTween final : public Tween {
public:
    RotationTween(Transform* t, Vector3 end, float duration, RotateMode mode, bool world)
        : Tween(duration), t_(t), endArg_(end), mode_(mode), world_(world) {}

protected:
    void startup() override {
        engine::Quaternion q = world_ ? t_->rotation() : t_->localRotation();
        // A slerp takes one arc between two fixed rotations. It cannot make more than one full
        // turn or carry on from loop to loop, so relative, incremental and non-Fast turns
        // interpolate Euler angles instead.
        slerp_ = mode_ == RotateMode::Fast && !relative() && loopType() != LoopType::Incremental;
        double distance = 0;
        if (slerp_) {
            qStart_ = q;
            qEnd_ = engine::math::euler(endArg_);
            // q and -q are the same rotation; the sign with the non-negative dot product gives the
            // shorter way round.
            if (glm::dot(qStart_, qEnd_) < 0) qEnd_ = -qEnd_;
            distance = engine::math::angle(qStart_, qEnd_);
        } else {
            eStart_ = engine::math::eulerAngles(q);
            eEnd_ = relative() ? eStart_ + endArg_ : endArg_;
            // Moves each end angle to its equal within 180 of the start: from 10 to 350 the end
            // becomes -10, a turn of -20 and not +340.
            if (mode_ == RotateMode::Fast && !relative())
                for (int i = 0; i < 3; ++i) eEnd_[i] = eStart_[i] + wrap180(eEnd_[i] - eStart_[i]);
            Vector3 d = glm::abs(eEnd_ - eStart_);
            // The largest change on a single axis stands for the length of the turn, not the true
            // angle between the two rotations.
            distance = std::max(d.x, std::max(d.y, d.z));
        }
        // For a speed-based tween duration_ holds a speed until now, and the real duration is
        // known only once the distance is: 90 at a speed of 45 lasts 2. A speed of zero or less
        // gives a duration of 0.
        if (speedBased()) setDurationInternal(duration_ > 0 ? distance / duration_ : 0);
    }
    void render(int loopIndex, double localTime, bool) override {
        float f = fraction(loopIndex, localTime);
        engine::Quaternion q;
        if (slerp_) {
            q = glm::slerp(qStart_, qEnd_, f);
        } else {
            // Each finished loop adds one whole change: halfway through the loop with index 2, a
            // change of 90 stands at 2.5 * 90 = 225.
            float base = loopType() == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
            q = engine::math::euler(eStart_ + (eEnd_ - eStart_) * (base + f));
        }
        if (world_)
            t_->setRotation(q);
        else
            t_->setLocalRotation(q);
    }

private:
    Transform* t_;  // read only while the target is alive (checked before every render)
    Vector3 endArg_;
    RotateMode mode_;
    bool world_;
    bool slerp_ = false;
    engine::Quaternion qStart_{1, 0, 0, 0}, qEnd_{1, 0, 0, 0};
    Vector3 eStart_{0}, eEnd_{0};
};

// Each render turns by the part of the angles since the last render, after the rotation
// the transform has then; the fraction reached so far is the tween's own state.
class AdditiveRotationTween final : public Tween {
public:
    AdditiveRotationTween(Transform* t, Vector3 by, float duration) : Tween(duration), t_(t), by_(by) {}

protected:
    void startup() override { applied_ = 0; }
    // Forgets the fraction reached without turning the transform back, so the next pass adds to
    // the rotation the last one left.
    void loopRestarted() override { applied_ = 0; }
    void render(int loopIndex, double localTime, bool) override {
        float f = fraction(loopIndex, localTime);
        // Going from 0.25 to 0.4 turns by 0.15 of by_, which is 13.5 of 90. When the fraction
        // falls, the share is negative and the turn is undone by that much.
        float share = f - applied_;
        applied_ = f;
        if (share == 0) return;
        // Multiplied on the right, so the turn is about the transform's own axes as they stand
        // now.
        t_->setLocalRotation(t_->localRotation() * engine::math::euler(by_ * share));
    }

private:
    Transform* t_;  // read only while the target is alive (checked before every render)
    Vector3 by_;
    float applied_ = 0;
};

TweenPtr rotation(Transform* t, const Vector3& end, float duration, RotateMode mode, bool world) {
    if (!t) return dead(world ? "rotate" : "localRotate");
    auto tw = detail::makeTween<RotationTween>(t, end, duration, mode, world);
    tw->setTarget(t);
    Tweens::add(tw);
    return tw;
}

class DelayedCallTween final : public Tween {
public:
    // The delay is passed as the tween's duration, so the call is due at the tween's completion
    // and there is nothing to render on the way.
    DelayedCallTween(float delay, Callback fn) : Tween(delay), fn_(std::move(fn)) {}

protected:
    void render(int, double, bool) override {}
    void completed() override { call(fn_, "delayed call"); }
    // The base knows nothing of fn_, so it has to be dropped here too, or its captures would live
    // as long as the tween.
    void releaseCallbacks() override {
        Tween::releaseCallbacks();
        replaceCallback(fn_, nullptr);
    }

private:
    Callback fn_;
};

}  // namespace

TweenPtr move(Transform* t, const Vector3& end, float d, bool snapping) {
    if (!t) return dead("move");
    return bound<Vector3>(
        t, [t] { return t->position(); }, [t](const Vector3& v) { t->setPosition(v); }, end, d, snapping);
}

TweenPtr moveX(Transform* t, float end, float d) {
    if (!t) return dead("moveX");
    return bound<float>(
        t, [t] { return t->position().x; },
        [t](const float& v) {
            // The position is read afresh for each write and only x is replaced, so a moveY or
            // moveZ on the same transform can run at the same time. The other single-axis
            // shortcuts work the same way.
            auto p = t->position();
            p.x = v;
            t->setPosition(p);
        },
        end, d);
}

TweenPtr moveY(Transform* t, float end, float d) {
    if (!t) return dead("moveY");
    return bound<float>(
        t, [t] { return t->position().y; },
        [t](const float& v) {
            auto p = t->position();
            p.y = v;
            t->setPosition(p);
        },
        end, d);
}

TweenPtr moveZ(Transform* t, float end, float d) {
    if (!t) return dead("moveZ");
    return bound<float>(
        t, [t] { return t->position().z; },
        [t](const float& v) {
            auto p = t->position();
            p.z = v;
            t->setPosition(p);
        },
        end, d);
}

TweenPtr localMove(Transform* t, const Vector3& end, float d, bool snapping) {
    if (!t) return dead("localMove");
    return bound<Vector3>(
        t, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->setLocalPosition(v); }, end, d, snapping);
}

TweenPtr localMoveX(Transform* t, float end, float d, bool snapping) {
    if (!t) return dead("localMoveX");
    return bound<float>(
        t, [t] { return t->localPosition().x; },
        [t](const float& v) {
            // As in moveX, but on the local position, so the end value is relative to the parent.
            auto p = t->localPosition();
            p.x = v;
            t->setLocalPosition(p);
        },
        end, d, snapping);
}

TweenPtr localMoveY(Transform* t, float end, float d, bool snapping) {
    if (!t) return dead("localMoveY");
    return bound<float>(
        t, [t] { return t->localPosition().y; },
        [t](const float& v) {
            auto p = t->localPosition();
            p.y = v;
            t->setLocalPosition(p);
        },
        end, d, snapping);
}

TweenPtr localMoveZ(Transform* t, float end, float d) {
    if (!t) return dead("localMoveZ");
    return bound<float>(
        t, [t] { return t->localPosition().z; },
        [t](const float& v) {
            auto p = t->localPosition();
            p.z = v;
            t->setLocalPosition(p);
        },
        end, d);
}

TweenPtr rotate(Transform* t, const Vector3& endEuler, float d, RotateMode mode) {
    return rotation(t, endEuler, d, mode, true);
}

TweenPtr localRotate(Transform* t, const Vector3& endEuler, float d, RotateMode mode) {
    return rotation(t, endEuler, d, mode, false);
}

// Unlike localRotate, which writes a rotation computed from its start, this adds to whatever the
// transform has at each render, so it can run along with other changes to the rotation.
TweenPtr localRotateBy(Transform* t, const Vector3& byEuler, float d) {
    if (!t) return dead("localRotateBy");
    auto tw = detail::makeTween<AdditiveRotationTween>(t, byEuler, d);
    tw->setTarget(t);
    Tweens::add(tw);
    return tw;
}

TweenPtr scale(Transform* t, const Vector3& end, float d) {
    if (!t) return dead("scale");
    return bound<Vector3>(
        t, [t] { return t->localScale(); }, [t](const Vector3& v) { t->setLocalScale(v); }, end, d);
}

TweenPtr scale(Transform* t, float end, float d) { return scale(t, Vector3(end), d); }

namespace {
// axis indexes the scale vector unchecked and must be 0, 1 or 2.
TweenPtr scaleAxis(Transform* t, int axis, float end, float d) {
    if (!t) return dead("scale axis");
    return bound<float>(
        t, [t, axis] { return t->localScale()[axis]; },
        [t, axis](const float& v) {
            auto s = t->localScale();
            s[axis] = v;
            t->setLocalScale(s);
        },
        end, d);
}
}  // namespace

TweenPtr scaleX(Transform* t, float end, float d) { return scaleAxis(t, 0, end, d); }
TweenPtr scaleY(Transform* t, float end, float d) { return scaleAxis(t, 1, end, d); }
TweenPtr scaleZ(Transform* t, float end, float d) { return scaleAxis(t, 2, end, d); }

// The punch is an offset, not an end value: the local position swings out by it and comes back.
TweenPtr punchPosition(Transform* t, const Vector3& punch, float d, int vibrato, float elasticity) {
    if (!t) return dead("punchPosition");
    return offsetTween(t, Channel::LocalPosition, d, punchCurve(punch, vibrato, elasticity));
}

TweenPtr punchScale(Transform* t, const Vector3& punch, float d, int vibrato, float elasticity) {
    if (!t) return dead("punchScale");
    return offsetTween(t, Channel::LocalScale, d, punchCurve(punch, vibrato, elasticity));
}

TweenPtr punchRotation(Transform* t, const Vector3& punch, float d, int vibrato, float elasticity) {
    if (!t) return dead("punchRotation");
    return offsetTween(t, Channel::LocalEuler, d, punchCurve(punch, vibrato, elasticity));
}

TweenPtr shakePosition(Transform* t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    // Checked before shakeCurve is called, so a shake on a null target uses up no seed and the
    // later shakes stay the same.
    if (!t) return dead("shakePosition");
    return offsetTween(t, Channel::LocalPosition, d, shakeCurve(d, strength, vibrato, randomness, fadeOut));
}

TweenPtr shakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return shakePosition(t, d, Vector3(strength), vibrato, randomness, fadeOut);
}

TweenPtr shakeRotation(Transform* t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    if (!t) return dead("shakeRotation");
    return offsetTween(t, Channel::LocalEuler, d, shakeCurve(d, strength, vibrato, randomness, fadeOut));
}

TweenPtr color(const engine::MaterialPtr& m, const engine::Color& end, float d) {
    if (!m) return dead("color");
    // The functions capture the MaterialPtr itself, not a bare pointer as the transform shortcuts
    // do; the target key set below is just its address.
    auto tw = detail::makeTween<ValueTween<engine::Color>>([m] { return m->color(); },
                                                          [m](const engine::Color& c) { m->setColor(c); }, end, d);
    Tweens::add(tw);
    return tw->setTargetKey(TweenId(m.get()));
}

TweenPtr fade(const engine::MaterialPtr& m, float endAlpha, float d) {
    if (!m) return dead("fade");
    auto tw = detail::makeTween<ValueTween<float>>([m] { return m->color().a; },
                                                  [m](const float& a) {
                                                      // Reads the colour again for each write, so changes
                                                      // to red, green and blue made meanwhile are kept. A
                                                      // color tween on the same material writes alpha as
                                                      // well, and the later write of the two stands.
                                                      auto c = m->color();
                                                      c.a = a;
                                                      m->setColor(c);
                                                  },
                                                  endAlpha, d);
    Tweens::add(tw);
    return tw->setTargetKey(TweenId(m.get()));
}

// No target is set, so the end of an object does not stop the call: whatever fn captures must
// still be valid when the delay is over, or the returned tween must be killed first.
TweenPtr delayedCall(float delay, Callback fn, bool ignoreTimeScale) {
    auto tw = detail::makeTween<DelayedCallTween>(delay, std::move(fn));
    tw->setUpdate(ignoreTimeScale);
    Tweens::add(tw);
    return tw;
}

int killTweens(const engine::Object* target, bool complete) {
    // Null matches nothing here, not even tweens that have no target.
    if (!target) return 0;
    return Tweens::kill(TweenId(target), complete);
}

}  // namespace tween

#pragma once
// A tween of one value through a getter and a setter: float, double, int (rounded to the
// nearest whole number), and the GLM vectors (positions, scales, colours as Vector4).
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenBlocks.h"
#include "platform/tween/Tweens.h"

namespace tween {

template <typename T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Adjusts the start and end values once they are known (rotation's shortest way).
    using EndsAdjuster = std::function<void(T& start, T& end)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), endArg_(end) {}

    // Starts from this value instead of the current one.
    std::shared_ptr<ValueTween> from(T start) {
        from_ = start;
        hasFrom_ = true;
        return std::static_pointer_cast<ValueTween>(shared_from_this());
    }
    void adjustEnds(EndsAdjuster fn) { adjust_ = std::move(fn); }
    T startValue() const { return start_; }
    T endValue() const { return hasStarted() ? end_ : endArg_; }

protected:
    void startup() override {
        start_ = hasFrom_ ? from_ : (getter_ ? getter_() : T{});
        end_ = relative() ? start_ + endArg_ : endArg_;
        if (adjust_) adjust_(start_, end_);
        change_ = end_ - start_;
        if (speedBased()) {
            double speed = duration_;
            double distance = magnitude(change_);
            setDurationInternal(speed > 0 ? distance / speed : 0);
        }
    }
    void render(int loopIndex, double localTime, bool) override {
        float f = fraction(loopIndex, localTime);
        float base = loopType() == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
        T v = value(base + f);
        if (setter_) setter_(v);
    }

private:
    T value(float f) const {
        if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(std::lround(static_cast<double>(start_) + static_cast<double>(change_) * f));
        } else if constexpr (std::is_floating_point_v<T>) {
            T v = start_ + change_ * static_cast<T>(f);
            return snapping() ? std::round(v) : v;
        } else {
            T v = start_ + change_ * f;
            return snapping() ? glm::round(v) : v;
        }
    }
    static double magnitude(const T& v) {
        if constexpr (std::is_arithmetic_v<T>)
            return std::abs(static_cast<double>(v));
        else
            return static_cast<double>(glm::length(v));
    }

    Getter getter_;
    Setter setter_;
    T endArg_;
    T from_{};
    bool hasFrom_ = false;
    T start_{};
    T end_{};
    T change_{};
    EndsAdjuster adjust_;
};

// A running value tween; the value type follows the end value:
//   tween::to([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.3f);
template <typename T>
std::shared_ptr<ValueTween<T>> to(std::type_identity_t<std::function<T()>> getter,
                                  std::type_identity_t<std::function<void(const T&)>> setter, T end, float duration) {
    auto t = detail::makeTween<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    Tweens::add(t);
    return t;
}

}  // namespace tween

#pragma once
// Frame-rate independent springs for the UI's glides.
//
// springLerp(strength, dt): the fraction of the remaining distance a spring of that
//   strength covers in dt seconds, 1 - e^(-strength * dt). Repeated every frame it
//   approaches the target at the same pace whatever the frame rate.
// springDampen(velocity, strength, dt): a velocity that decays as e^(-strength * t);
//   returns the distance it travels in dt and leaves the decayed velocity. Over a long
//   time the total travel is velocity / strength.
#include <cmath>

#include "platform/gui/UIRect.h"

namespace gui {

struct SpringMath {
    static float springLerp(float strength, float deltaTime) {
        if (deltaTime <= 0 || strength <= 0) return 0;
        return 1.0f - std::exp(-strength * deltaTime);
    }
    template <typename V>
    static V springLerp(const V& from, const V& to, float strength, float deltaTime) {
        return from + (to - from) * springLerp(strength, deltaTime);
    }
    static Vector3 springDampen(Vector3& velocity, float strength, float deltaTime) {
        if (deltaTime <= 0) return {0, 0, 0};
        if (strength <= 0) return velocity * deltaTime;
        float keep = std::exp(-strength * deltaTime);
        Vector3 travel = velocity * ((1.0f - keep) / strength);
        velocity *= keep;
        return travel;
    }
};

}  // namespace gui

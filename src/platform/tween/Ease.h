#pragma once
// Easing curves: map the linear fraction of a tween's time to the fraction of its change.
#include <string>

namespace tween {

enum class Ease {
    Unset,  // take the global default (Linear unless changed)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased fraction for t in [0, 1] (clamped). Back and elastic curves leave [0, 1]
// on the way, every curve gives 0 at 0 and 1 at 1.
float evaluate(Ease ease, float t);
const char* easeName(Ease ease);

}  // namespace tween

#pragma once
// One digit of an animated number: ten child widgets, index = digit. A new digit fades in
// while the old one swells to twice its size and fades out, both in 0.3 s.
#include <vector>

#include "platform/engine/GameObject.h"

class UI_CounterDigitNode : public engine::MonoBehaviour {
public:
    static constexpr float FadeSeconds = 0.3f;
    std::vector<engine::Ref<engine::Transform>> digitList;  // exactly ten

    void setDigit(int digit);

    void start() override;
    void onDespawned() override;
};

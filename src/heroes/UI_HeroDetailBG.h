#pragma once
// The element-coloured 3D background of the hero detail popup: a light effect with four
// named element lights, one switched on by element code.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

class UI_HeroDetailBG : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> gfxTemplate;
    engine::Ref<engine::Transform> gfxContainer;
    engine::Ref<engine::GameObject> elementBg;
    std::vector<engine::Ref<engine::GameObject>> elementLight;  // red, blue, green, yellow

    // Every light off, then light code - 1 on for codes 1..number of lights.
    void SetBG(int eleType);
    // Makes the effect and finds its lights, once (templates call it after wiring).
    void setUp();
    void awake() override { setUp(); }
    void start() override { setUp(); }

    static constexpr const char* kLightNames[4] = {"L_RED_00", "L_BULE_00", "L_GREEN_00", "L_YELLOW_00"};
};

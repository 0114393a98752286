#pragma once
// A button that repeats while held: after QB_Setting::longPressDuration seconds of real
// time it raises OnUpgradeTick once every frame until released.
#include <functional>

#include "platform/engine/BoxCollider.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"

class UI_KeepPressingButton : public engine::MonoBehaviour {
public:
    using UpgradeCallBack = std::function<void()>;

    engine::Ref<gui::UIButton> uiButton;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    bool pressed = false;
    float _lastPress = 0;
    UpgradeCallBack OnUpgradeTick;

    void onPressButtonClick();
    void onPressRelease();

    void start() override;
    void update() override;
};

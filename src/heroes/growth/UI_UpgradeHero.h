#pragma once
// The press logic of the level-up tab's feed button. A press starts a hold; held longer
// than the long-press time it raises OnUpgradeTick each time the interval since the last
// tick passes minUpgradeDelay + extraUpgradeDelay / (held ^ speed + 1), so the ticks come
// faster the longer the hold lasts. A release within the long-press time counts as a tap:
// one OnUpgradeTick first. Every release then raises OnUpgradeFinish. Both get (seconds
// since the last tick, seconds held). All times are real time since start-up.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UIButton;
class UIEventTrigger;
}  // namespace gui
namespace engine {
class BoxCollider;
}

class UI_UpgradeHero : public engine::MonoBehaviour {
public:
    using UpgradeCallBack = std::function<void(float deltaTime, float pressedTime)>;

    bool pressed = false;
    float _lastPress = 0;
    float lastUpgradeTime = -1;
    float timeSinceStartUpgrade = 0;
    float minUpgradeDelay = 0.1f;
    float extraUpgradeDelay = 0;  // set on the button's template
    float speed = 2;

    UpgradeCallBack OnUpgradeTick;
    UpgradeCallBack OnUpgradeFinish;

    engine::Ref<gui::UIButton> uiButton;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<gui::UIEventTrigger> eventTrigger;

    void awake() override;
    void update() override;

    void onPressButtonClick();
    void onPressRelease();
    void CallbackIfReachedTime();
    void ResetDelay();

private:
    static float now();
    bool buttonEnabled() const;
};

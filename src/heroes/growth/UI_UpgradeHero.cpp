/*
 * Turns press and release events and a per-frame check into the tick and finish callbacks. awake
 * hooks up the events, a press stamps the clock, update measures the hold and hands over to
 * CallbackIfReachedTime, and a release ends it. _lastPress and lastUpgradeTime carry the state
 * between these steps.
 */
#include "heroes/growth/UI_UpgradeHero.h"

#include <cmath>

#include "foundation/QB_Setting.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"

float UI_UpgradeHero::now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

bool UI_UpgradeHero::buttonEnabled() const {
    gui::UIButton* b = uiButton.get();
    return b && b->isEnabled();
}

void UI_UpgradeHero::awake() {
    if (!uiButton) uiButton = engine::Ref<gui::UIButton>(gameObject()->getComponent<gui::UIButton>());
    if (!boxCollider) boxCollider = engine::Ref<engine::BoxCollider>(gameObject()->getOrAddComponent<engine::BoxCollider>());
    if (!eventTrigger) eventTrigger = engine::Ref<gui::UIEventTrigger>(gameObject()->getOrAddComponent<gui::UIEventTrigger>());
    engine::Ref<UI_UpgradeHero> self(this);
    gui::EventDelegate::add(eventTrigger->onPress, gui::EventDelegate(this, "onPressButtonClick", [self] {
                                if (self) self->onPressButtonClick();
                            }));
    gui::EventDelegate::add(eventTrigger->onRelease, gui::EventDelegate(this, "onPressRelease", [self] {
                                if (self) self->onPressRelease();
                            }));
}

void UI_UpgradeHero::onPressButtonClick() {
    if (!buttonEnabled()) return;
    pressed = true;
    _lastPress = lastUpgradeTime = now();
    timeSinceStartUpgrade = 0;
}

void UI_UpgradeHero::update() {
    timeSinceStartUpgrade = now() - _lastPress;
    if (pressed && timeSinceStartUpgrade > QB_Setting::longPressDuration) CallbackIfReachedTime();
}

void UI_UpgradeHero::CallbackIfReachedTime() {
    float t = now();
    // With minUpgradeDelay 0.1, speed 2 and an extraUpgradeDelay of 0.9, a hold of 1 s gives 0.1 +
    // 0.9 / 2 = 0.55 s, and one of 3 s gives 0.1 + 0.9 / 10 = 0.19 s.
    float interval = minUpgradeDelay + extraUpgradeDelay / (std::pow(timeSinceStartUpgrade, speed) + 1);
    if (t - lastUpgradeTime > interval) {
        if (OnUpgradeTick) OnUpgradeTick(t - lastUpgradeTime, timeSinceStartUpgrade);
        lastUpgradeTime = t;
    }
}

void UI_UpgradeHero::onPressRelease() {
    // A button disabled during the hold still has its release handled, because pressed is set;
    // otherwise the hold would not end here.
    if (!buttonEnabled() && !pressed) return;
    pressed = false;
    _lastPress = 0;
    float t = now();
    if (timeSinceStartUpgrade <= QB_Setting::longPressDuration && OnUpgradeTick)
        OnUpgradeTick(t - lastUpgradeTime, timeSinceStartUpgrade);
    if (OnUpgradeFinish) OnUpgradeFinish(t - lastUpgradeTime, timeSinceStartUpgrade);
}

// Restarts the hold length without a release: ticks pause until the long-press time has passed
// again, and the interval is back at its longest.
void UI_UpgradeHero::ResetDelay() {
    _lastPress = now();
    timeSinceStartUpgrade = 0;
}

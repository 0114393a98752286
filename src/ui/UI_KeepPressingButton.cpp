/*
 * Turns press and release events into a repeating tick. A press stores its time, update compares
 * that time with the clock each frame, and a release ends the hold.
 */
#include "ui/UI_KeepPressingButton.h"

#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void UI_KeepPressingButton::start() {
    // Parts already assigned are kept; missing ones are added to this object.
    if (!boxCollider) boxCollider = gameObject()->getOrAddComponent<engine::BoxCollider>();
    if (!eventTrigger) eventTrigger = gameObject()->getOrAddComponent<gui::UIEventTrigger>();
    engine::Ref<UI_KeepPressingButton> self(this);
    gui::EventDelegate::add(eventTrigger->onPress, gui::EventDelegate(this, "onPressButtonClick", [self] {
                                if (self) self->onPressButtonClick();
                            }));
    gui::EventDelegate::add(eventTrigger->onRelease, gui::EventDelegate(this, "onPressRelease", [self] {
                                if (self) self->onPressRelease();
                            }));
}

void UI_KeepPressingButton::onPressButtonClick() {
    if (!uiButton || !uiButton->isEnabled()) return;
    pressed = true;
    _lastPress = static_cast<float>(engine::Time::realtimeSinceStartup());
}

void UI_KeepPressingButton::onPressRelease() {
    // The pressed test lets a release end the hold even if the button was disabled meanwhile;
    // otherwise update would keep ticking.
    if ((uiButton && uiButton->isEnabled()) || pressed) {
        pressed = false;
        _lastPress = 0;
    }
}

void UI_KeepPressingButton::update() {
    if (!pressed) return;
    // A tick does not move _lastPress, so once the limit is passed every further frame ticks.
    if (static_cast<float>(engine::Time::realtimeSinceStartup()) - _lastPress > QB_Setting::longPressDuration)
        if (OnUpgradeTick) OnUpgradeTick();
}

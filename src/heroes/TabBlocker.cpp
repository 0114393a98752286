/*
 * Looks up the blocker object and the toggle on each call, so where one is missing the call does
 * nothing and isShown() gives false.
 */
#include "heroes/TabBlocker.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIToggle.h"

void TabBlocker::setTapAction(std::function<void()> action) {
    engine::GameObject* block = tabBlock.get();
    if (!block) return;
    // A trigger already on the object is reused, so calling this again does not stack up
    // components.
    auto* trigger = block->getOrAddComponent<gui::UIEventTrigger>();
    gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(std::move(action)));
}

void TabBlocker::show() {
    if (engine::GameObject* block = tabBlock.get()) block->setActive(true);
}

void TabBlocker::hide() {
    if (engine::GameObject* block = tabBlock.get()) block->setActive(false);
}

bool TabBlocker::isShown() const {
    engine::GameObject* block = tabBlock.get();
    return block && block->activeSelf();
}

void TabBlocker::switchTabOn() {
    if (gui::UIToggle* t = tab.get()) t->setValue(true);
}

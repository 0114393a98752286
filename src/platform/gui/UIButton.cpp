/*
 * Turns UI events into button states and click callbacks. Events reach handleUIEvent(), which
 * ignores them while the button is disabled; state changes go through setState() to apply(), which
 * recolours the target's widget and swaps its sprite name. The target's original colour has to be
 * read before the first tint, so awake() stores it and apply() does so if that has not happened
 * yet.
 */
#include "platform/gui/UIButton.h"

#include "platform/engine/Collider.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UISprite.h"

namespace gui {

namespace {
// The button whose onClick is running, null at other times.
UIButton* gCurrentButton = nullptr;
}

UIButton* UIButton::current() { return gCurrentButton; }

engine::GameObject* UIButton::target() const { return tweenTarget ? tweenTarget.get() : gameObject(); }

bool UIButton::isEnabled() const {
    if (!isActiveAndEnabled()) return false;
    auto* c = gameObject()->getComponent<engine::Collider>();
    return !c || c->enabled();
}

void UIButton::setIsEnabled(bool on) {
    // Compared with the button's own switches, not its object's activity: a hidden button
    // is switched too, and shows the state when it is shown again.
    auto* collider = gameObject()->getComponent<engine::Collider>();
    // For example, a hidden button with an enabled collider counts as on here, although
    // isEnabled() returns false for it.
    bool own = enabled() && (!collider || collider->enabled());
    if (own == on) return;
    if (auto* c = collider)
        c->setEnabled(on);
    else
        setEnabled(on);
    // Switching a collider does not go through the button's own enabled flag, so the new state is
    // applied here.
    setState(on ? State::Normal : State::Disabled);
}

void UIButton::setDefaultColor(const Color& c) {
    defaultColor_ = c;
    colorKnown_ = true;
    apply();
}

void UIButton::awake() {
    if (engine::GameObject* t = target())
        if (auto* w = t->getComponent<UIWidget>()) {
            defaultColor_ = w->color();
            colorKnown_ = true;
        }
    // A sprite name set beforehand is kept; otherwise the target's present sprite becomes the one
    // to return to.
    if (normalSprite.empty())
        if (engine::GameObject* t = target())
            if (auto* s = t->getComponent<UISprite>()) normalSprite = s->spriteName();
}

void UIButton::onEnable() {
    UIEventSystem::install();
    // A button whose collider is off starts in the disabled look even though the component itself
    // is enabled.
    setState(isEnabled() ? State::Normal : State::Disabled);
}

void UIButton::onDisable() { setState(State::Disabled); }

void UIButton::setState(State s) {
    state_ = s;
    apply();
}

void UIButton::apply() {
    engine::GameObject* t = target();
    if (!t || !t->isAlive()) return;
    if (auto* w = t->getComponent<UIWidget>()) {
        // Reached when awake() found no widget to read; the colour must be saved before the switch
        // below overwrites it.
        if (!colorKnown_) {
            defaultColor_ = w->color();
            colorKnown_ = true;
        }
        switch (state_) {
            case State::Normal: w->setColor(defaultColor_); break;
            case State::Hover: w->setColor(hover); break;
            case State::Pressed: w->setColor(pressed); break;
            case State::Disabled: w->setColor(disabledColor); break;
        }
    }
    if (auto* s = t->getComponent<UISprite>()) {
        // The normal sprite is the fallback: with just pressedSprite set, hovering shows
        // normalSprite.
        const std::string* name = &normalSprite;
        if (state_ == State::Hover && !hoverSprite.empty()) name = &hoverSprite;
        if (state_ == State::Pressed && !pressedSprite.empty()) name = &pressedSprite;
        if (state_ == State::Disabled && !disabledSprite.empty()) name = &disabledSprite;
        // With no name to show, the target keeps its sprite; an unchanged name is not set again.
        if (!name->empty() && s->spriteName() != *name) s->setSpriteName(*name);
    }
}

void UIButton::handleUIEvent(UIEventKind kind, const UIEventArgs& a) {
    // Checked for each event, so a button switched off while pressed ignores the release that
    // follows and stays in its disabled look.
    if (!isEnabled()) return;
    switch (kind) {
        case UIEventKind::Hover: setState(a.state ? State::Hover : State::Normal); break;
        case UIEventKind::Press: setState(a.state ? State::Pressed : State::Normal); break;
        case UIEventKind::DragOut: setState(State::Normal); break;
        case UIEventKind::Click: {
            // Saved so that a click triggered inside a callback returns current() to the outer
            // button afterwards.
            UIButton* saved = gCurrentButton;
            gCurrentButton = this;
            EventDelegate::execute(onClick);
            gCurrentButton = saved;
            break;
        }
        default: break;
    }
}

}  // namespace gui

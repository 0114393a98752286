#pragma once
// A clickable control: onClick runs when the object is clicked while the button is
// enabled (UIButton::current() is the button meanwhile). Its state (normal, hover,
// pressed, disabled) tints the target's widget and, when sprite names are given, swaps
// the target sprite's name.
//
// isEnabled: the component is enabled and the object's collider (when it has one) is
// enabled. setIsEnabled switches the collider (or, without one, the component), also
// while the object is inactive.
#include <string>

#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventRelay.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UIButton : public engine::Behaviour, public UIEventRelay {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    engine::Ref<engine::GameObject> tweenTarget;  // the own object when not set
    Color hover = colors::rgba32(225, 200, 150);
    Color pressed = colors::rgba32(183, 163, 123);
    Color disabledColor = colors::grey;
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
    EventDelegate::List onClick;

    bool isEnabled() const;
    void setIsEnabled(bool enabled);
    State state() const { return state_; }
    void setState(State s);
    // The target widget's colour when normal (read from it when the button first runs).
    Color defaultColor() const { return defaultColor_; }
    void setDefaultColor(const Color& c);

    static UIButton* current();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

protected:
    void handleUIEvent(UIEventKind kind, const UIEventArgs& args) override;

private:
    engine::GameObject* target() const;
    void apply();
    Color defaultColor_ = colors::white;
    bool colorKnown_ = false;
    State state_ = State::Normal;
};

}  // namespace gui

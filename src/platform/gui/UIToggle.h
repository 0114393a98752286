#pragma once
// An on/off control. Clicking flips it; in a group (group != 0) turning one on turns the
// group's others off, so at most one is on. A toggle that is on in a group cannot be
// clicked off unless optionCanBeNone; setting value false in code always works.
// onChange runs after each change (UIToggle::current() is the toggle meanwhile); the
// active sprite shows (alpha 1) while on and hides (alpha 0) while off.
#include <vector>

#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UIToggle : public engine::Behaviour, public UIEventHandler {
public:
    int group = 0;
    engine::Ref<UIWidget> activeSprite;
    bool startsActive = false;
    bool optionCanBeNone = false;
    EventDelegate::List onChange;

    bool value() const { return value_; }
    void setValue(bool v);
    bool isOn() const { return value_; }
    bool isChecked() const { return value_; }

    static UIToggle* current();
    // Every enabled toggle, in the order they were enabled.
    static std::vector<UIToggle*> list();
    // The toggle that is on in the group, none when none is.
    static UIToggle* getActiveToggle(int group);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onClick() override;

private:
    void set(bool v, bool notify);
    bool value_ = false;
    bool initialised_ = false;
};

}  // namespace gui

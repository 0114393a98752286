#pragma once
// Tweens the alpha of a widget or a panel: the UI rect on the tweener's object, or else
// the first one below it.
#include "platform/engine/Object.h"
#include "platform/gui/UIRect.h"
#include "platform/gui/UITweener.h"

namespace gui {

class TweenAlpha : public UITweener {
public:
    float from = 1;
    float to = 1;

    // The target's alpha (1 when there is no target).
    float value() const;
    void setValue(float alpha);
    UIRect* target() const;

    void setStartToCurrentValue() { from = value(); }
    void setEndToCurrentValue() { to = value(); }

protected:
    void onUpdate(float eased) override { setValue(from + (to - from) * eased); }

private:
    mutable engine::Ref<UIRect> target_;
};

}  // namespace gui

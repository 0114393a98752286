#pragma once
// Tweens the local position of the tweener's object.
#include "platform/gui/UIRect.h"
#include "platform/gui/UITweener.h"

namespace gui {

class TweenPosition : public UITweener {
public:
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};

    Vector3 value() const;
    void setValue(const Vector3& position);

    void setStartToCurrentValue() { from = value(); }
    void setEndToCurrentValue() { to = value(); }

protected:
    void onUpdate(float eased) override { setValue(from + (to - from) * eased); }
};

}  // namespace gui

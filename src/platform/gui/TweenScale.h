#pragma once
// Tweens the local scale of the tweener's object.
#include "platform/gui/UIRect.h"
#include "platform/gui/UITweener.h"

namespace gui {

class TweenScale : public UITweener {
public:
    Vector3 from{1, 1, 1};
    Vector3 to{1, 1, 1};

    Vector3 value() const;
    void setValue(const Vector3& scale);

    void setStartToCurrentValue() { from = value(); }
    void setEndToCurrentValue() { to = value(); }

protected:
    void onUpdate(float eased) override { setValue(from + (to - from) * eased); }
};

}  // namespace gui

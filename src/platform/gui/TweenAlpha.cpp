/*
 * Finds the UI rect that the tween fades and reads or writes its alpha.
 */
#include "platform/gui/TweenAlpha.h"

#include "platform/engine/GameObject.h"

namespace gui {

// The found rect is cached; the search is repeated only while the reference is empty.
UIRect* TweenAlpha::target() const {
    if (!target_ && gameObject()) {
        UIRect* r = gameObject()->getComponent<UIRect>();
        if (!r) r = gameObject()->getComponentInChildren<UIRect>(true);
        target_ = r;
    }
    return target_.get();
}

float TweenAlpha::value() const {
    UIRect* r = target();
    return r ? r->alpha() : 1.0f;
}

void TweenAlpha::setValue(float alpha) {
    if (UIRect* r = target()) r->setAlpha(alpha);
}

}  // namespace gui

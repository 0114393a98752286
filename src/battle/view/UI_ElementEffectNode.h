#pragma once
// The element badge of an enemy's info container: the attack countdown (on its
// background) and the element icon take turns, each held 1.8 s with 0.2 s cross-fades,
// the countdown first.
#include <string>

#include "board/Element.h"
#include "platform/engine/Component.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

class UI_ElementEffectNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> elementEffectSprite;
    engine::Ref<gui::UILabel> countDownLabel;
    engine::Ref<gui::UISprite> elementCountDownBg;

    void init(Element::Type elementType, int countDown);
    void updateCountDownUI(int countDown);
    void reset() {}

    // The icon sprite of an element; none for an element without one.
    static const char* spriteNameOf(Element::Type elementType);

    void onDespawned() override;
};

/*
 * Sets up an enemy's element badge and hands its widgets to a tween helper as two groups that
 * alternate. The countdown number can be refreshed later through updateCountDownUI without
 * restarting that alternation.
 */
#include "battle/view/UI_ElementEffectNode.h"

#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "ui/TweenHelper.h"

const char* UI_ElementEffectNode::spriteNameOf(Element::Type elementType) {
    switch (elementType) {
        case Element::Type::Fire: return "Icon001";
        case Element::Type::Water: return "Icon002";
        case Element::Type::Wood: return "Icon003";
        case Element::Type::Thunder: return "Icon004";
        default: return nullptr;
    }
}

void UI_ElementEffectNode::init(Element::Type elementType, int countDown) {
    updateCountDownUI(countDown);
    // An element without an icon name leaves the sprite as it was.
    if (const char* sprite = spriteNameOf(elementType); sprite && elementEffectSprite)
        elementEffectSprite->setSpriteName(sprite);
    // Only widgets that are present join a group, so the helper gets no null pointers but may get
    // an empty group.
    std::vector<gui::UIWidget*> countDownGroup, iconGroup;
    if (elementCountDownBg) countDownGroup.push_back(elementCountDownBg.get());
    if (countDownLabel) countDownGroup.push_back(countDownLabel.get());
    if (elementEffectSprite) iconGroup.push_back(elementEffectSprite.get());
    TweenHelper::FadeInOutWithSprites(countDownGroup, iconGroup, 1.8f, 0.2f);
}

// Touches the text alone, so it can be called at any point of the fade.
void UI_ElementEffectNode::updateCountDownUI(int countDown) {
    if (countDownLabel) countDownLabel->setText(std::to_string(countDown));
}

void UI_ElementEffectNode::onDespawned() { if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name()); }

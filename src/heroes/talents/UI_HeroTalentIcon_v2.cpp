/*
 * Shows one talent slot by swapping the sprite names, tint and active flag of its child sprites. A
 * talent needs both a type and a rate call, while the seal and the empty hole reuse the type
 * sprite as their picture and blank the rate background. Each setter looks its sprite up first, so
 * an icon built without one of the parts skips that step.
 */
#include "heroes/talents/UI_HeroTalentIcon_v2.h"

#include "foundation/HeroTalentData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"

void UI_HeroTalentIcon_v2::setColor(const engine::Color& color) {
    if (gui::UISprite* s = talenRateSprite.get()) s->setColor(color);
    if (gui::UISprite* s = talenTypeSprite.get()) s->setColor(color);
}

void UI_HeroTalentIcon_v2::type(int value) {
    if (gui::UISprite* s = talenTypeSprite.get()) s->setSpriteName(HeroTalentData::getTalentTypeSpriteName(value));
}

void UI_HeroTalentIcon_v2::rate(int value) {
    if (gui::UISprite* s = talenRateSprite.get()) s->setSpriteName(HeroTalentData::getTalentRateSpriteName(value));
}

void UI_HeroTalentIcon_v2::setSeal() {
    if (gui::UISprite* s = talenRateSprite.get()) s->setSpriteName("");
    if (gui::UISprite* s = talenTypeSprite.get()) s->setSpriteName("TalentSeal001");
}

void UI_HeroTalentIcon_v2::setEmpty() {
    if (gui::UISprite* s = talenRateSprite.get()) s->setSpriteName("");
    if (gui::UISprite* s = talenTypeSprite.get()) s->setSpriteName("TalentHole");
}

void UI_HeroTalentIcon_v2::enablePlusSprite(bool flag) {
    if (gui::UISprite* s = plusSprite.get()) s->gameObject()->setActive(flag);
}

UI_HeroTalentIcon_v2* UI_HeroTalentIcon_v2::build(engine::GameObject* root, bool withPlus) {
    auto* icon = root->addComponent<UI_HeroTalentIcon_v2>();
    icon->talenRateSprite =
        engine::Ref<gui::UISprite>(engine::GameObject::create("Rate", root->transform())->addComponent<gui::UISprite>());
    icon->talenTypeSprite =
        engine::Ref<gui::UISprite>(engine::GameObject::create("Type", root->transform())->addComponent<gui::UISprite>());
    // The plus sign starts inactive and waits for enablePlusSprite(true). Without withPlus the
    // reference stays empty and enablePlusSprite does nothing.
    if (withPlus) {
        engine::GameObject* plus = engine::GameObject::create("Plus", root->transform());
        icon->plusSprite = engine::Ref<gui::UISprite>(plus->addComponent<gui::UISprite>());
        plus->setActive(false);
    }
    return icon;
}

/*
 * Draws a talent slot with two sprites that serve two kinds of look. A real talent uses rate for
 * the frame and type for the symbol; the hole, seal and empty looks go through showState, which
 * hides the frame and puts their picture on the type sprite.
 */
#include "heroes/UI_HeroTalentIcon.h"

#include "foundation/DebugHelper.h"
#include "foundation/HeroTalentData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"

void UI_HeroTalentIcon::rate(int value) {
    if (gui::UISprite* s = talenRateSprite.get()) {
        // showState may have switched the frame off, so an icon going from a hole to a talent
        // needs it activated again.
        s->gameObject()->setActive(true);
        s->setSpriteName(HeroTalentData::getTalentRateSpriteName(value));
    }
}

void UI_HeroTalentIcon::type(int value) {
    gui::UISprite* s = talenTypeSprite.get();
    if (!s) return;
    const std::string name = HeroTalentData::getTalentTypeSpriteName(value);
    if (name.empty()) DebugHelper::LogWarning("UI_HeroTalentIcon: no symbol for talent type " + std::to_string(value));
    s->setSpriteName(name);
    // An empty name hides the symbol, and the next type with a name brings it back.
    s->gameObject()->setActive(!name.empty());
}

void UI_HeroTalentIcon::showState(const char* spriteName) {
    if (gui::UISprite* s = talenRateSprite.get()) {
        s->setSpriteName("");
        s->gameObject()->setActive(false);
    }
    if (gui::UISprite* s = talenTypeSprite.get()) {
        s->setSpriteName(spriteName);
        s->gameObject()->setActive(true);
    }
}

void UI_HeroTalentIcon::setHole() { showState("TalentHole"); }
void UI_HeroTalentIcon::setSeal() { showState("TalentSeal001"); }
void UI_HeroTalentIcon::setEmpty() { showState("TalentIcon002"); }

// The tint stays through later rate, type and state calls, since none of them sets a colour.
void UI_HeroTalentIcon::setColor(const gui::Color& color) {
    if (gui::UISprite* s = talenRateSprite.get()) s->setColor(color);
    if (gui::UISprite* s = talenTypeSprite.get()) s->setColor(color);
}

UI_HeroTalentIcon* UI_HeroTalentIcon::build(engine::GameObject* root) {
    auto* icon = root->addComponent<UI_HeroTalentIcon>();
    icon->talenRateSprite = engine::Ref<gui::UISprite>(
        engine::GameObject::create("Rate", root->transform())->addComponent<gui::UISprite>());
    icon->talenTypeSprite = engine::Ref<gui::UISprite>(
        engine::GameObject::create("Type", root->transform())->addComponent<gui::UISprite>());
    return icon;
}

#pragma once
// A talent slot icon: a rate frame and a type symbol, or the hole, seal or empty symbol.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIRect.h"

namespace gui {
class UISprite;
}

class UI_HeroTalentIcon : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> talenRateSprite;
    engine::Ref<gui::UISprite> talenTypeSprite;

    // "TalentBG" + the rate as three digits.
    void rate(int value);
    // "Talent" + the type as three digits; a negative type shows no symbol (logged).
    void type(int value);
    void setHole();
    void setSeal();
    void setEmpty();
    void setColor(const gui::Color& color);
    // A frame and a symbol, for templates.
    static UI_HeroTalentIcon* build(engine::GameObject* root);

private:
    void showState(const char* spriteName);
};

#pragma once
// A talent slot's icon on the talent screen: the rate background, the type symbol (which
// also shows the seal and the empty hole) and an optional plus sign.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UISprite;
}

class UI_HeroTalentIcon_v2 : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> talenRateSprite;
    engine::Ref<gui::UISprite> talenTypeSprite;
    engine::Ref<gui::UISprite> plusSprite;  // may be absent

    void setColor(const engine::Color& color);
    // "Talent" + the type in three digits; nothing shown for a negative type.
    void type(int value);
    // "TalentBG" + the rate in three digits.
    void rate(int value);
    void setSeal();
    void setEmpty();
    void enablePlusSprite(bool flag);

    // The icon's parts under root (the rate sprite, the type sprite, with plus a plus sign).
    static UI_HeroTalentIcon_v2* build(engine::GameObject* root, bool withPlus = false);
};

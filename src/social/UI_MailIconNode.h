#pragma once
// A one-sprite icon cell of the mail screens, placed by templates.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UISprite;
}

class UI_MailIconNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> icon;

    // Shows the sprite at its natural pixel size.
    void init(const std::string& spriteName);
};

#pragma once
// The popup other screens show when the hero box is full (template "HeroLimitPopup",
// popup name POPUP_HERO_LIMIT). Its users fill the five labels and decide what each
// button does: every button closes the popup and then reports LEFT, CENTER or RIGHT to
// the popup's callback, as the base popup does; the popup itself changes nothing.
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}

class HeroLimitPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<gui::UILabel> popupTitle;
    engine::Ref<gui::UILabel> popupDesc;
    engine::Ref<gui::UILabel> leftButtonText;
    engine::Ref<gui::UILabel> centerButtonText;
    engine::Ref<gui::UILabel> rightButtonText;

    void init() override {}

    static constexpr const char* kTemplateName = "HeroLimitPopup";
    // The root panel (also the faded one), the five labels and the buttons "LeftButton",
    // "CenterButton" and "RightButton".
    static void buildTemplate(engine::GameObject* root);
    // Makes "HeroLimitPopup" known to the popup manager.
    static void registerTemplate();
};

#pragma once
// The summon confirmation ("HeroSummonPopup"): a title, what is summoned, its price text
// and two buttons. The summon screen fills the labels and the popup name at each showing;
// the confirm control (object "Right Button") answers RIGHT, the other one LEFT, the
// back key BACK.
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}

class HeroSummonPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<gui::UILabel> popupTitle;
    engine::Ref<gui::UILabel> requireDesc;
    engine::Ref<gui::UILabel> requireLabel;
    engine::Ref<gui::UILabel> leftButtonText;
    engine::Ref<gui::UILabel> rightButtonText;

    void init() override {}

    static constexpr const char* kTemplateName = "HeroSummonPopup";
    static constexpr const char* kConfirmObjectName = "Right Button";
    static constexpr const char* kCancelObjectName = "Left Button";
    static void buildTemplate(engine::GameObject* root);
    // Makes "HeroSummonPopup" known to the popup manager.
    static void registerTemplate();
};

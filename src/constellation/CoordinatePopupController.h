#pragma once
// The popup in which the player types a coordinate of the star map to go to
// ("CoordinatePopup", POPUP_COORDINATE). Confirming reports RIGHT only when both fields
// hold text; the owner reads and converts them.
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIInput;
class UILabel;
}  // namespace gui

class CoordinatePopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "CoordinatePopup";

    engine::Ref<gui::UIInput> xInput;
    engine::Ref<gui::UIInput> yInput;
    engine::Ref<gui::UILabel> titelLabel;
    engine::Ref<gui::UILabel> okBtnLabel;
    engine::Ref<gui::UILabel> cancelBtnLabel;

    void init() override;
    void onRightBtnClick() override;

    // Title, the two fields and the cancel / confirm buttons.
    static void buildTemplate(engine::GameObject* root);
    // Makes the template known to the popup manager under kTemplateName.
    static void registerTemplate();
};

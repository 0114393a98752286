#pragma once
// The general message popup ("GeneralPopup"): a title, a text and one button (OK kinds)
// or two (confirm: left cancels, right confirms). The tag picks the panel when it shows;
// any other tag shows no buttons, so only the back key or the owner closes it. Its
// show and close animations are a one-frame wait.
#include <string>

#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}

class GeneralPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<engine::GameObject> okPanel;       // one centre button
    engine::Ref<engine::GameObject> confirmPanel;  // left cancel, right confirm
    engine::Ref<gui::UILabel> popupTitle;
    engine::Ref<gui::UILabel> textDesc;
    engine::Ref<gui::UILabel> leftButtonText;
    engine::Ref<gui::UILabel> centerButtonText;
    engine::Ref<gui::UILabel> rightButtonText;

    std::string title() const;
    void setTitle(const std::string& text);  // writes the label only when the text differs
    std::string description() const;
    void setDescription(const std::string& text);
    bool hasTwoButtons() const;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    engine::Routine showWithAnimation() override;
    engine::Routine closeWithAnimation() override;

    // The built-in template: root panel, title, text, the two button panels.
    static void buildTemplate(engine::GameObject* root);
};

#pragma once
// The general check-box popup ("GeneralCheckBoxPopup"): a title, a text, a labelled check
// box and one button (OK) or two (confirm) by tag, none for any other tag. Used as a
// confirmation the player can ask not to see again: the owner reads isChecked() when the
// answer comes. Its show and close animations are a one-frame wait.
#include <string>

#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UIToggle;
}

class GeneralCheckBoxPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<engine::GameObject> okPanel;
    engine::Ref<engine::GameObject> confirmPanel;
    engine::Ref<gui::UILabel> popupTitle;
    engine::Ref<gui::UILabel> textDesc;
    engine::Ref<gui::UIToggle> checkBox;
    engine::Ref<gui::UILabel> checkBoxText;
    engine::Ref<gui::UILabel> leftButtonText;
    engine::Ref<gui::UILabel> centerButtonText;
    engine::Ref<gui::UILabel> rightButtonText;

    std::string title() const;
    void setTitle(const std::string& text);  // writes the label only when the text differs
    std::string description() const;
    void setDescription(const std::string& text);
    std::string checkBoxLabel() const;
    void setCheckBoxLabel(const std::string& text);
    bool isChecked() const;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    engine::Routine showWithAnimation() override;
    engine::Routine closeWithAnimation() override;

    // The built-in template: root panel, title, text, the check box, the button panels.
    static void buildTemplate(engine::GameObject* root);
};

#pragma once
// What the general message popups share: their labels, their OK / confirm button panels
// and the localised button texts.
#include <functional>
#include <string>

#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class PopupBaseControllerV2;

namespace generalpopup {

std::string textOf(const engine::Ref<gui::UILabel>& l);
// Writes the label only when the text differs (a write re-lays the label out).
void setIfDifferent(const engine::Ref<gui::UILabel>& l, const std::string& text);
gui::UILabel* label(engine::GameObject* parent, const std::string& name);

struct ButtonPanels {
    engine::Ref<engine::GameObject> okPanel;       // one centre button
    engine::Ref<engine::GameObject> confirmPanel;  // left cancel, right confirm
    engine::Ref<gui::UILabel> left;
    engine::Ref<gui::UILabel> center;
    engine::Ref<gui::UILabel> right;
};
// "OkPanel" with "CenterButton", "ConfirmPanel" with "LeftButton" and "RightButton" under
// root; the buttons call the popup's click handlers while it lives.
ButtonPanels buildButtonPanels(engine::GameObject* root, PopupBaseControllerV2* popup);
// Centre and right read OK, left reads cancel.
void localizeButtons(const engine::Ref<gui::UILabel>& left, const engine::Ref<gui::UILabel>& center,
                     const engine::Ref<gui::UILabel>& right);

}  // namespace generalpopup

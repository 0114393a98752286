#pragma once
// A button of the extraction screens' templates that only holds its parts; nothing reads
// it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui

class UI_ViewExtractRequestButton : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> markIcon;
    engine::Ref<gui::UIButton> requestButton;
    engine::Ref<gui::UILabel> requestCountLabel;
    engine::Ref<gui::UIButton> friendExtractButton;
    engine::Ref<gui::UILabel> friendExtractCountLabel;
};

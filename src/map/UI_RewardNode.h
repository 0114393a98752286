#pragma once
// A reward row widget kept with the result screen's cells. Nothing fills it: its init does
// nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UIButton;
class UILabel;
class UIScrollView;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_RewardNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UISprite> icon;
    engine::Ref<gui::UILabel> titleLabel, msgLabel;
    engine::Ref<gui::UISprite> nonFinishSprite;
    engine::Ref<gui::UIButton> redeemButton;
    engine::Ref<gui::UISprite> doneRedeem;
    engine::Ref<gui::UIScrollView> dragScrollView;

    void init() {}
};

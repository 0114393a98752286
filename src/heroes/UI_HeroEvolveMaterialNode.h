#pragma once
// One stone an evolution path needs: its frame by display grade, name, icon and the
// required quantity (never the owned one).
#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui
class Item;

class UI_HeroEvolveMaterialNode : public engine::MonoBehaviour {
public:
    std::array<std::string, 3> frameNames{"StoneFrameGold", "StoneFrameSilver", "StoneFrame"};  // gold, silver, normal
    engine::Ref<gui::UISprite> stoneFrame;
    engine::Ref<gui::UILabel> materialNameLabel;
    engine::Ref<gui::UILabel> materialCountLabel;
    engine::Ref<gui::UITexture> materialItemTexture;

    // Without an item row the frame and name stay as they were; the quantity shows anyway.
    void init(const std::shared_ptr<Item>& item, int qty);

    static void buildTemplate(engine::GameObject* root);
};

#pragma once
// A chip the mission gave, on the mission result screen: face down with the card of the
// chip's display grade, turned over by the screen to show the chip and its count.
#include <cstdint>
#include <memory>

#include "map/UI_RewardOpeningCell.h"

namespace gui {
class UILabel;
}
class Item;

class UI_RewardChipCell : public UI_RewardOpeningCell {
public:
    engine::Ref<engine::Transform> chipTextureContainer;  // the part that turns over
    engine::Ref<gui::UITexture> chipTexture_Known;
    engine::Ref<gui::UISprite> chipSprite_Unknown;
    engine::Ref<gui::UILabel> chipCountLabel;

    // A cell with its widgets (the screen's template builds its cells with it).
    static UI_RewardChipCell* build(engine::Transform* parent);
    void initWithItem(const std::shared_ptr<Item>& item, int32_t count);

protected:
    engine::Transform* turningPart() override { return chipTextureContainer.get(); }
    gui::UISprite* card() override { return chipSprite_Unknown.get(); }
    gui::UITexture* picture() override { return chipTexture_Known.get(); }
};

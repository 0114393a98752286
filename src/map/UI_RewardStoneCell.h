#pragma once
// A stone the mission gave, on the mission result screen: picture, name and count, shown
// at once (stones do not turn over).
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UILabel;
class UITexture;
}  // namespace gui
class Item;

class UI_RewardStoneCell : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UITexture> stoneTexture;
    engine::Ref<gui::UILabel> stoneNameLabel;
    engine::Ref<gui::UILabel> stoneCountLabel;

    static UI_RewardStoneCell* build(engine::Transform* parent);
    void initWithItem(const std::shared_ptr<Item>& item, int32_t count);
    void onDespawned() override;
};

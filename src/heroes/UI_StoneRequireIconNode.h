#pragma once
// A required stone: its picture, the required quantity and the owned count.
// Stand-in until the hero collection builds it behind the same names: it keeps the stone,
// writes the caption, the required quantity and the owned count ("0" when not owned) to
// its labels, and names the texture it would show ("#item_{id}-icon").
#include <memory>
#include <string>

#include "foundation/Item.h"
#include "net/UserItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"

class UI_StoneRequireIconNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<Item> item;
    engine::Ref<gui::UILabel> stoneCountValueLabel;  // the owned count; callers flash it when short
    engine::Ref<gui::UILabel> countLabel;            // the required quantity
    engine::Ref<gui::UILabel> captionLabel;
    std::string textureName;
    int required = 0;

    void init(std::shared_ptr<Item> stone, int requiredQty) {
        show(std::move(stone), requiredQty);
        if (gui::UILabel* l = stoneCountValueLabel.get()) l->setText("0");
    }
    void init(const std::shared_ptr<UserItem>& owned, int requiredQty) {
        show(owned ? owned->item : nullptr, requiredQty);
        if (!item && owned) textureName = "#item_" + std::to_string(owned->itemId) + "-icon";
        if (gui::UILabel* l = stoneCountValueLabel.get()) l->setText(std::to_string(owned ? owned->qty : 0));
    }
    void onDespawned() override {
        item.reset();
        textureName.clear();
        required = 0;
    }

private:
    void show(std::shared_ptr<Item> stone, int requiredQty) {
        item = std::move(stone);
        required = requiredQty;
        textureName = item ? "#item_" + std::to_string(item->item_id) + "-icon" : std::string();
        if (gui::UILabel* l = countLabel.get()) l->setText(std::to_string(requiredQty));
        if (gui::UILabel* l = captionLabel.get()) l->setText(gui::Localization::get("[[common_stone_count]]"));
    }
};

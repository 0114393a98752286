#pragma once
// The cell that shows one item a growth or talent operation needs: its icon, the required
// amount, a caption and the owned amount. Callers take it from the UI pool, fill it with
// init, find it again by item, and tint, hide or flash its widgets themselves; going back
// to the pool undoes the tints, the hiding and the flashing.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/TweenHelper.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UITexture;
}  // namespace gui
class Item;
class UserItem;

class UI_StoneRequireIconNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UITexture> stoneTexture;
    engine::Ref<gui::UILabel> stoneRequireLabel;
    engine::Ref<gui::UILabel> stoneCountLabel;
    engine::Ref<gui::UILabel> stoneCountValueLabel;
    // The owned-amount label's colour from the template, kept when the cell is created.
    TweenHelper::Color32 stoneCountValueLabelColor;

    const std::shared_ptr<Item>& item() const { return item_; }
    void item(std::shared_ptr<Item> value) { item_ = std::move(value); }

    // An item required in the given amount; the owned amount reads "0".
    void init(std::shared_ptr<Item> item, int requireAmount);
    // The same with the owned item, then its quantity as the owned amount.
    void init(const std::shared_ptr<UserItem>& userItem, int requireAmount);
    // Back to the template's look.
    void reset();

    void awake() override;
    void onDespawned() override;

    static constexpr const char* kTemplateName = "UI_StoneRequireIconNode";
    static void buildTemplate(engine::GameObject* root);
    // Registers the template (again after a test reset) and gives its pool template.
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

    // Keeps the owned amount's colour once (at creation, or on the first reset of a cell
    // whose template wired its labels after the component woke).
    void keepTemplateColor();

private:
    std::shared_ptr<Item> item_;
    bool colorKept_ = false;
};

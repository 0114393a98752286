/*
 * Fills one stone cell from an item row and a quantity, and builds the widgets it writes to. The
 * icon is not set here: UI_HeroEvolveNode loads it into materialItemTexture after init.
 */
#include "heroes/UI_HeroEvolveMaterialNode.h"

#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

void UI_HeroEvolveMaterialNode::init(const std::shared_ptr<Item>& item, int qty) {
    if (item) {
        if (gui::UISprite* frame = stoneFrame.get()) {
            // There is no default case, so a grade outside these three leaves the frame's current
            // sprite in place.
            switch (item->itemDisplay()) {
                case Item::ItemDisplay::Gold: frame->setSpriteName(frameNames[0]); break;
                case Item::ItemDisplay::Silver: frame->setSpriteName(frameNames[1]); break;
                case Item::ItemDisplay::Normal: frame->setSpriteName(frameNames[2]); break;
            }
        }
        // The row's name is a localization key and is translated before it is shown.
        if (gui::UILabel* l = materialNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(item->name));
    }
    if (gui::UILabel* l = materialCountLabel.get()) l->setText(std::to_string(qty));
}

// Wires the refs in code; init checks each one, so a cell lacking a widget still fills the others.
void UI_HeroEvolveMaterialNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroEvolveMaterialNode>();
    node->stoneFrame = engine::Ref<gui::UISprite>(engine::GameObject::create("Frame", root->transform())->addComponent<gui::UISprite>());
    node->materialNameLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Name", root->transform())->addComponent<gui::UILabel>());
    node->materialCountLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("Count", root->transform())->addComponent<gui::UILabel>());
    node->materialItemTexture =
        engine::Ref<gui::UITexture>(engine::GameObject::create("Icon", root->transform())->addComponent<gui::UITexture>());
}

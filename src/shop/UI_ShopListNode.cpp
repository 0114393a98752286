/*
 * Builds the widgets of a shop list row and fills in its name and icon. buildRow puts the
 * component and its child widgets on an object the caller already has, while buildTemplate creates
 * such an object for a pool and hands it to buildRow, so both kinds of row are identical.
 */
#include "shop/UI_ShopListNode.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

void UI_ShopListNode::init(const std::string& iconNameText, const std::string& productText) {
    if (auto* l = productNameLabel.get()) l->setText(productText);
    if (auto* s = icon.get()) s->setSpriteName(iconNameText);
}

UI_ShopListNode* UI_ShopListNode::buildRow(engine::GameObject* row) {
    auto* node = row->addComponent<UI_ShopListNode>();
    auto sprite = [row](const char* name) {
        return engine::Ref<gui::UISprite>(
            engine::GameObject::create(name, row->transform())->addComponent<gui::UISprite>());
    };
    node->body = sprite("Body");
    node->iconBg = sprite("IconBg");
    node->icon = sprite("Icon");
    node->specialEvent = sprite("SpecialEvent");
    node->firstBuySprite = sprite("FirstBuy");
    // Both badges start hidden and init does not touch them, so whoever fills the row has to
    // switch them on.
    node->specialEvent->gameObject()->setActive(false);
    node->firstBuySprite->gameObject()->setActive(false);
    node->productNameLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("ProductName", row->transform())->addComponent<gui::UILabel>());
    auto* btn = engine::GameObject::create("ItemButton", row->transform());
    // The button sits on a child object with a sprite of its own, apart from Body.
    btn->addComponent<gui::UISprite>();
    node->itemBtn = engine::Ref<gui::UIButton>(btn->addComponent<gui::UIButton>());
    return node;
}

std::shared_ptr<engine::PoolTemplate> UI_ShopListNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory("ShopListRow", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopListRow", parent);
        buildRow(go);
        return go;
    });
}

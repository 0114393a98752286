/*
 * Shows one required item with its icon, required amount and owned amount in a pooled cell. Both
 * init overloads start from reset, so what an earlier user tinted, hid or animated is gone before
 * new values are written. reset in turn depends on keepTemplateColor having read the owned-amount
 * colour before anyone changed it.
 */
#include "heroes/UI_StoneRequireIconNode.h"

#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "net/UserItem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Tweens.h"

void UI_StoneRequireIconNode::keepTemplateColor() {
    // A second read could take a caller's tint for the template colour. Without a label the flag
    // stays false, so the next reset tries again.
    if (colorKept_) return;
    if (gui::UILabel* l = stoneCountValueLabel.get()) {
        stoneCountValueLabelColor = TweenHelper::Color32::of(l->color());
        colorKept_ = true;
    }
}

void UI_StoneRequireIconNode::awake() { keepTemplateColor(); }

void UI_StoneRequireIconNode::reset() {
    keepTemplateColor();  // a template that wires its labels after awake
    if (gui::UILabel* l = stoneCountValueLabel.get()) {
        // The tween is killed before the colour is restored, otherwise its next step could
        // overwrite it.
        tween::Tweens::kill(l);
        l->setColor(stoneCountValueLabelColor.toColor());
        l->setText("0");
        l->gameObject()->setActive(true);
    }
    if (gui::UITexture* t = stoneTexture.get()) {
        // Clearing the texture keeps an item without an icon from showing the previous item's
        // picture.
        t->setMainTexture(nullptr);
        t->setColor(gui::Color(1, 1, 1, 1));
    }
    item_.reset();
    if (gui::UILabel* l = stoneRequireLabel.get()) l->setColor(gui::Color(1, 1, 1, 1));
    if (gui::UILabel* l = stoneCountLabel.get()) l->gameObject()->setActive(true);
}

// The item is taken by value, so passing the cell's own item() works even though reset clears
// item_.
void UI_StoneRequireIconNode::init(std::shared_ptr<Item> shown, int requireAmount) {
    reset();
    item_ = std::move(shown);
    if (item_) {
        std::shared_ptr<engine::TextureAsset> icon;
        // Item 301 loads "#item_301-icon".
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
            icon = bundles->Load<engine::TextureAsset>(StringFormat::format("#item_{0}-icon", item_->item_id), true);
        if (!icon) DebugHelper::Log("UI_StoneRequireIconNode: no icon for item " + std::to_string(item_->item_id));
        if (icon)
            if (gui::UITexture* t = stoneTexture.get()) t->setMainTexture(icon);
    }
    // The amounts and the caption are written even when the item is null.
    if (gui::UILabel* l = stoneRequireLabel.get()) l->setText(std::to_string(requireAmount));
    if (gui::UILabel* l = stoneCountLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_stone_count]]"));
    if (gui::UILabel* l = stoneCountValueLabel.get()) l->setText("0");
}

void UI_StoneRequireIconNode::init(const std::shared_ptr<UserItem>& userItem, int requireAmount) {
    // A null userItem still gives a usable cell, with the required amount and "0" owned.
    init(userItem ? userItem->item : nullptr, requireAmount);
    if (!userItem) return;
    // This has to follow the other init, which sets the owned amount to "0".
    if (gui::UILabel* l = stoneCountValueLabel.get()) l->setText(std::to_string(userItem->qty));
}

void UI_StoneRequireIconNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_StoneRequireIconNode::buildTemplate(engine::GameObject* root) {
    auto* texture = engine::GameObject::create("StoneTexture", root->transform())->addComponent<gui::UITexture>();
    auto label = [root](const char* name) {
        return engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>();
    };
    gui::UILabel* require = label("StoneRequireLabel");
    gui::UILabel* caption = label("StoneCountLabel");
    gui::UILabel* owned = label("StoneCountValueLabel");
    owned->setColor(gui::Color(1.0f, 0.8f, 0.2f, 1.0f));  // the template's amber owned amount
    auto* node = root->addComponent<UI_StoneRequireIconNode>();
    node->stoneTexture = engine::Ref<gui::UITexture>(texture);
    node->stoneRequireLabel = engine::Ref<gui::UILabel>(require);
    node->stoneCountLabel = engine::Ref<gui::UILabel>(caption);
    node->stoneCountValueLabel = engine::Ref<gui::UILabel>(owned);
    // The labels are wired only after addComponent, when awake may already have run without them,
    // so the amber colour is captured explicitly here.
    node->keepTemplateColor();
}

std::shared_ptr<engine::PoolTemplate> UI_StoneRequireIconNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> stoneRequirePoolTemplate =
        engine::PoolTemplate::registered(kTemplateName);
    return stoneRequirePoolTemplate;
}

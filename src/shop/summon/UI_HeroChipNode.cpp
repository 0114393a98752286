/*
 * Shows the chips owned for one summon offer: the icon, the number and whether that number is
 * enough. init() stores the hero and the offer, sets the count, which picks a bright or dim tint,
 * and last finds an icon in the atlas or as a separate texture. A press on the button goes through
 * OnHeroSelected() to the subscribers. Nodes come from a pool template, so onDespawned() clears
 * the data and images of the last use.
 */
#include "shop/summon/UI_HeroChipNode.h"

#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/WidgetSet.h"

void UI_HeroChipNode::init(std::shared_ptr<HeroData> hero, std::shared_ptr<SummonChipData> offer, int owned) {
    heroData = std::move(hero);
    summonChipData = std::move(offer);
    // The offer has to be stored before this call, because qty() compares the count with the
    // required quantity. The call also comes ahead of the hero check, so a node without a hero
    // still takes its count.
    qty(owned);
    if (!heroData) {
        DebugHelper::LogError("[HeroChipNode] Cannot load atlasicon and icon with null HeroData.");
        WidgetSet::setActive(iconSprite.get(), false);
        WidgetSet::setActive(iconTexture.get(), false);
        return;
    }
    const std::string itemId = std::to_string(requiredItemId());
    // The icon follows the item the offer requires, while the log lines name the hero: item 301 is
    // looked up as #item_301-atlasicon and, if that fails, as the texture #item_301-icon. Sprite
    // and texture are alternatives, so showing one hides the other.
    if (gui::UISprite* s = iconSprite.get();
        s && QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite("#item_" + itemId + "-atlasicon", s)) {
        WidgetSet::setActive(s, true);
        WidgetSet::setActive(iconTexture.get(), false);
        return;
    }
    const std::string heroId = std::to_string(heroData->hero_id);
    DebugHelper::LogError("[HeroChipNode] Cannot load atlasicon with Hero ID : " + heroId);
    auto tex = QuorvelBrevint::AssetBundleManager::GetInstance()->Load<engine::TextureAsset>("#item_" + itemId + "-icon");
    if (!tex) {
        DebugHelper::LogError("[HeroChipNode] Cannot load icon with Hero ID : " + heroId);
        return;
    }
    if (gui::UITexture* t = iconTexture.get()) {
        t->setMainTexture(tex);
        WidgetSet::setActive(t, true);
    }
    WidgetSet::setActive(iconSprite.get(), false);
}

void UI_HeroChipNode::qty(int value) {
    if (value == _qty) return;
    _qty = value;
    if (gui::UILabel* l = chipCountLabel.get()) l->setText(std::to_string(value));
    // For an offer that needs 10, a count of 9 dims the icon and 10 brightens it.
    if (value < requiredItemQty())
        Dim();
    else
        Brighten();
}

void UI_HeroChipNode::IsSelected(bool value) {
    _isSelected = value;
    WidgetSet::setActive(selectedFrame.get(), value);
}

void UI_HeroChipNode::Brighten() {
    if (gui::UISprite* s = iconSprite.get()) s->setColor(normalColor);
    if (gui::UITexture* t = iconTexture.get()) t->setColor(normalColor);
}

void UI_HeroChipNode::Dim() {
    if (gui::UISprite* s = iconSprite.get()) s->setColor(dimColor);
    if (gui::UITexture* t = iconTexture.get()) t->setColor(dimColor);
}

void UI_HeroChipNode::OnHeroSelected() {
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (!heroSelectedCallback.empty()) heroSelectedCallback(this);
}

void UI_HeroChipNode::onDespawned() {
    // Letting go of the hero and the offer keeps an idle pooled node from holding shared data
    // alive.
    heroData.reset();
    summonChipData.reset();
    _qty = 0;
    if (gui::UITexture* t = iconTexture.get()) t->setMainTexture(nullptr);
    if (gui::UISprite* s = iconSprite.get()) {
        s->setSpriteName("");
        s->setAtlas(nullptr);
    }
    if (gui::UILabel* l = chipCountLabel.get()) l->setText("");
    // This also hides a visible selection frame, which is why _isSelected is cleared with it;
    // init() switches the icon sprite back on when the atlas has the icon.
    for (gui::UISprite* s : gameObject()->getComponentsInChildren<gui::UISprite>(false)) s->gameObject()->setActive(false);
    _isSelected = false;
    // The next use may be in a different list, so the link to the old scroll view is dropped.
    if (gui::UIDragScrollView* d = dragScrollView.get()) d->scrollView.reset();
}

std::shared_ptr<engine::PoolTemplate> UI_HeroChipNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(kTemplateName, parent);
        go->addComponent<engine::BoxCollider>();
        auto* node = go->addComponent<UI_HeroChipNode>();
        auto child = [go](const char* name) { return engine::GameObject::create(name, go->transform()); };
        node->iconSprite = engine::Ref<gui::UISprite>(child("IconSprite")->addComponent<gui::UISprite>());
        node->iconTexture = engine::Ref<gui::UITexture>(child("IconTexture")->addComponent<gui::UITexture>());
        auto* frame = child("SelectedFrame");
        node->selectedFrame = engine::Ref<gui::UISprite>(frame->addComponent<gui::UISprite>());
        frame->setActive(false);
        node->chipCountLabel = engine::Ref<gui::UILabel>(child("ChipCount")->addComponent<gui::UILabel>());
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(go->addComponent<gui::UIDragScrollView>());
        // The click handler holds a Ref, so a press delivered after the node is gone does nothing.
        engine::Ref<UI_HeroChipNode> self(node);
        gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                    if (auto* n = self.get()) n->OnHeroSelected();
                                }));
        return go;
    });
}

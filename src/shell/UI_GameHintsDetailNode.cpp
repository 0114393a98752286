/*
 * Fills one page of the tips viewer and builds the pooled template such pages come from.
 * buildTemplate wires the labels, the sprite and the numbered atlases once; init then writes one
 * tip into them. When the pool takes a page back, onDespawned calls reset, which empties what init
 * wrote but keeps the atlases for the next tip.
 */
#include "shell/UI_GameHintsDetailNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"

// The two-digit padding follows the fixed "TIP00": 7 gives "TIP0007", 12 gives "TIP0012" and 123
// gives "TIP00123". init and buildTemplate both take the name from here, so the sprite asked for
// is the one the atlas holds.
std::string UI_GameHintsDetailNode::spriteNameFor(int n) { return StringFormat::format("TIP00{0:D2}", n); }

void UI_GameHintsDetailNode::init(int n) {
    std::string number = std::to_string(n);
    if (auto* l = titleLabel.get()) l->setText(gui::Localization::get("[[tips_" + number + "_title]]"));
    if (auto* l = hintsDetailLabel.get()) l->setText(gui::Localization::get("[[tips_" + number + "_description]]"));
    if (auto* s = hintsSprite.get()) {
        // The text keys use the plain number (tip 7 reads "[[tips_7_title]]"), while the picture
        // needs an atlas at index n. An index out of range or an empty reference is logged and the
        // atlas cleared, so a reused page can't show an earlier tip's picture beside the new text.
        if (n >= 0 && static_cast<size_t>(n) < tipAtlas.size() && tipAtlas[static_cast<size_t>(n)]) {
            s->setAtlas(tipAtlas[static_cast<size_t>(n)].get());
            s->setSpriteName(spriteNameFor(n));
        } else {
            engine::Log::error("UI_GameHintsDetailNode: no picture atlas for tip " + number);
            s->setAtlas(nullptr);
        }
    }
}

void UI_GameHintsDetailNode::reset() {
    if (auto* l = titleLabel.get()) l->setText("");
    if (auto* l = hintsDetailLabel.get()) l->setText("");
    if (auto* s = hintsSprite.get()) s->setAtlas(nullptr);
    // The drag link points at the scroll view of the viewer that used the page, so it is dropped
    // before another viewer takes the page.
    if (auto* d = dragScrollView.get()) d->scrollView.reset();
}

void UI_GameHintsDetailNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + name());
    reset();
}

std::shared_ptr<engine::PoolTemplate> UI_GameHintsDetailNode::buildTemplate(int atlasCount) {
    return engine::PoolTemplate::fromFactory("GameHintsDetailNode", [atlasCount](engine::Transform* parent) {
        auto* go = engine::GameObject::create("GameHintsDetailNode", parent);
        auto* node = go->addComponent<UI_GameHintsDetailNode>();
        node->titleLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Title", go->transform())->addComponent<gui::UILabel>());
        node->hintsDetailLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("Detail", go->transform())->addComponent<gui::UILabel>());
        node->hintsSprite =
            engine::Ref<gui::UISprite>(engine::GameObject::create("Picture", go->transform())->addComponent<gui::UISprite>());
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(go->addComponent<gui::UIDragScrollView>());
        auto* atlases = engine::GameObject::create("Atlases", go->transform());
        // Atlas 0 is made as well, so that the position in tipAtlas equals the tip number and init
        // can index it directly.
        for (int n = 0; n < atlasCount; ++n) {
            auto* a = engine::GameObject::create(spriteNameFor(n), atlases->transform())->addComponent<gui::UIAtlas>();
            gui::UISpriteData sprite;
            sprite.name = spriteNameFor(n);
            sprite.width = 256;
            sprite.height = 256;
            a->addSprite(sprite);
            node->tipAtlas.emplace_back(a);
        }
        return go;
    });
}

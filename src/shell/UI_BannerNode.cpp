/*
 * Fills a reusable banner object with one promotion's picture and link values. buildTemplate makes
 * the widgets once, init overwrites the values for each use, and onDespawned lets go of the
 * picture, the extra values and the event handlers.
 */
#include "shell/UI_BannerNode.h"

#include "foundation/ObjectExtensions.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"

void UI_BannerNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_BannerNode>();
    auto* texture = root->addComponent<gui::UITexture>();
    texture->setDimensions(kWidth, kHeight);
    node->bannerTexture = engine::Ref<gui::UITexture>(texture);
    root->addComponent<engine::BoxCollider>()->size = engine::Vector3(kWidth, kHeight, 1);
    node->eventTrigger = engine::Ref<gui::UIEventTrigger>(root->addComponent<gui::UIEventTrigger>());
    node->dragScrollView = engine::Ref<gui::UIDragScrollView>(root->addComponent<gui::UIDragScrollView>());
    node->eventMark = engine::Ref<engine::GameObject>(engine::GameObject::create("EventMark", root->transform()));
}

void UI_BannerNode::init(std::shared_ptr<Value> extra, std::shared_ptr<engine::TextureAsset> picture, int id,
                         int linkedType, bool hide) {
    promotionDict = std::move(extra);
    promotionId = id;
    type = linkedType;
    hideMark = hide;
    // The node may have served another promotion, so the link values go back to their defaults
    // first; a key missing below would otherwise keep the old banner's value.
    themeId = 0;
    url.clear();
    target = 0;
    hero_summon_type = 2;
    if (promotionDict && promotionDict->is_object()) {
        const Value& d = *promotionDict;
        // Returns true only if the key exists and converts. Otherwise out keeps its value, so one
        // bad entry costs only itself.
        auto readInt = [&d](const char* key, int& out) {
            auto it = d.find(key);
            if (it == d.end()) return false;
            try {
                out = static_cast<int>(ObjectExtensions::ToInt64(*it));
                return true;
            } catch (const std::exception& e) {
                engine::Log::warning(std::string("UI_BannerNode: \"") + key + "\" is no number: " + e.what());
                return false;
            }
        };
        readInt("themeId", themeId);
        if (auto it = d.find("url"); it != d.end()) url = ObjectExtensions::ToString(*it);
        readInt("target", target);
        int summon = 0;
        // Maps 3 to 0, 4 to 1 and any other number to 2, which is also the default when the key is
        // missing.
        if (readInt("hero_summon_type", summon)) hero_summon_type = summon == 3 ? 0 : summon == 4 ? 1 : 2;
    }
    if (auto* t = bannerTexture.get()) t->setMainTexture(std::move(picture));
    // The mark starts hidden whatever hide says; showing it takes a later toggleEvent(true).
    toggleEvent(false);
}

void UI_BannerNode::toggleEvent(bool show) {
    if (auto* m = eventMark.get()) m->setActive(show);
}

void UI_BannerNode::onDespawned() {
    promotionDict.reset();
    themeId = 0;
    if (auto* t = bannerTexture.get()) t->setMainTexture(nullptr);
    if (auto* e = eventTrigger.get()) {
        // Handlers added for this promotion must go, or they would run as well when the node is
        // used for the next one.
        e->onClick.clear();
        e->onPress.clear();
        e->onRelease.clear();
    }
}

/*
 * Keeps two optional dictionaries, empty until they are handed over together, and serves lookups
 * and the gathering from them. The references point at scene objects, so gathering moves the very
 * nodes and links the scene shows.
 */
#include "map/DistrictController.h"

#include "foundation/DebugHelper.h"
#include "map/UI_DistrictNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UISprite.h"

// Gives null in three cases: nothing stored yet, an unknown key, or a reference that holds no
// object.
UI_DistrictNode* DistrictController::getDistrict(const std::string& key) const {
    if (!_districtNodeDict) return nullptr;
    const engine::Ref<UI_DistrictNode>* node = _districtNodeDict->get(key);
    return node ? node->get() : nullptr;
}

gui::UISprite* DistrictController::getLink(const std::string& key) const {
    if (!_linkNodeDict) return nullptr;
    const engine::Ref<gui::UISprite>* link = _linkNodeDict->get(key);
    return link ? link->get() : nullptr;
}

void DistrictController::saveDistrictsAndLinks(NodeDict districts, LinkDict links) {
    _districtNodeDict = std::move(districts);
    _linkNodeDict = std::move(links);
}

void DistrictController::collectDistrictsAndLinks() {
    engine::GameObject* holder = container.get();
    // Checked before either loop, so without a container no icon is cleared and no parent changes.
    if (!holder) {
        DebugHelper::LogError("DistrictController: no container; the nodes and links stay where they are.");
        return;
    }
    if (_districtNodeDict)
        for (auto& [key, node] : *_districtNodeDict)
            if (UI_DistrictNode* n = node.get()) {
                n->setIcon(UI_DistrictNode::DistrictIconType::Null);
                n->transform()->setParent(holder->transform());
            }
    if (_linkNodeDict)
        for (auto& [key, link] : *_linkNodeDict)
            if (gui::UISprite* s = link.get()) s->transform()->setParent(holder->transform());
}

void DistrictController::destroy() { engine::destroy(gameObject()); }

void DistrictController::start() {
    // A duplicate must return before the call below, which would otherwise mark it to outlast
    // scene loads as well.
    if (GetInstance() != this) {
        engine::destroy(gameObject());
        return;
    }
    engine::dontDestroyOnLoad(gameObject());
}

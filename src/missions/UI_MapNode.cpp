/*
 * Builds a map's node and fills it from the map, its achievements and the theme's bonus. The init
 * method first decides between locked and available: a locked node stops there, with details and
 * gift box hidden and touch off. For an available node MissionNodeRules works out energy cost,
 * stars and gift box state, and the code here puts the results into the widgets. Nodes are pooled,
 * so what init does not reset has to be cleared on despawn.
 */
#include "missions/UI_MapNode.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "missions/ThemeHelper.h"
#include "net/MissionAchievement.h"
#include "net/ThemeBonus.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetSet.h"

void UI_MapNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_MapNode>();
    auto child = [](const char* name, engine::GameObject* parent) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    auto* w = root->addComponent<gui::UIWidget>();
    w->setDimensions(120, 120);
    node->widget = engine::Ref<gui::UIWidget>(w);
    auto* collider = root->addComponent<engine::BoxCollider>();
    collider->size = engine::Vector3(120, 120, 1);
    node->touchArea = engine::Ref<engine::Collider>(collider);
    node->nameLabel = label("NameLabel", root);
    node->lockSprite = engine::Ref<gui::UISprite>(child("Lock", root)->addComponent<gui::UISprite>());
    node->eventIcon = engine::Ref<engine::GameObject>(child("EventIcon", root));
    engine::GameObject* detail = child("DetailContainer", root);
    node->detailContainer = engine::Ref<engine::GameObject>(detail);
    node->requirementLabel = label("RequirementLabel", detail);
    node->explorationLabel = label("ExplorationLabel", detail);
    for (int i = 0; i < kStarCount; ++i) {
        auto* star = child(("Star" + std::to_string(i)).c_str(), detail)->addComponent<gui::UISprite>();
        star->gameObject()->setActive(false);
        node->starSpriteList.emplace_back(star);
    }
    engine::GameObject* present = child("PresentBoxContainer", root);
    node->presentBoxContainer = engine::Ref<engine::GameObject>(present);
    engine::GameObject* box = child("GiftBox", present);
    node->giftBox = engine::Ref<engine::GameObject>(box);
    box->addComponent<engine::BoxCollider>()->size = engine::Vector3(48, 48, 1);
    node->missionBonusButton = engine::Ref<gui::UIButton>(box->addComponent<gui::UIButton>());
}

std::shared_ptr<engine::PoolTemplate> UI_MapNode::poolTemplate() {
    return engine::PoolTemplate::fromFactory("UI_MapNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_MapNode", parent);
        buildTemplate(go);
        return go;
    });
}

void UI_MapNode::awake() {
    // Nodes built by buildTemplate already have this reference; the lookup serves a node that was
    // set up without it.
    if (!widget)
        if (auto* w = gameObject()->getComponent<gui::UIWidget>()) widget = engine::Ref<gui::UIWidget>(w);
}

void UI_MapNode::init(std::shared_ptr<Map> m, const std::vector<std::shared_ptr<MissionAchievement>>* achievements) {
    map = std::move(m);
    // The vector is copied, so the caller's list may go away afterwards, while the achievements
    // themselves stay shared. A null pointer counts as an empty list.
    mapBonusList = achievements ? *achievements : std::vector<std::shared_ptr<MissionAchievement>>{};
    giftBoxShake = false;
    if (!map) {
        engine::Log::error("UI_MapNode: init without a map");
        return;
    }
    if (auto* l = nameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(map->name));
    // Set before the availability check, so a locked node holds the plain cost of its map; an
    // available one gets the computed cost below.
    energy = map->energy;
    if (!ThemeHelper::checkMapAvailable(*map)) {
        setDisable(true);
        return;
    }
    std::shared_ptr<ThemeBonus> bonus = ThemeHelper::findThemeBonus(map->theme_id);
    extraMapRouteList.clear();
    MissionNodeRules::EnergyCost cost =
        MissionNodeRules::energyCost(map->energy, bonus.get(), DateTimeHelper::getCurrentTimeStamp(true, true));
    WidgetSet::setActive(eventIcon, cost.eventShown);
    energy = cost.energy;
    if (auto* l = requirementLabel.get())
        l->setText(StringFormat::format(LocalizationHelper::GetLocalizedString("[[common_map_energy]]"), energy));
    if (auto* l = explorationLabel.get()) l->setText(ObjectExtensions::ToString(map->exploration) + "%");
    setDisable(false);

    MissionNodeRules::Stars stars = MissionNodeRules::stars(mapBonusList);
    for (size_t k = 0; k < mapBonusList.size() && k < starSpriteList.size(); ++k)
        if (!mapBonusList[k] || !mapBonusList[k]->IsUnlocked()) WidgetSet::setActive(starSpriteList[k], false);
    // Runs after the loop above and overrides it, so the lit stars always fill up from the first.
    // With litStars 2, stars 0 and 1 end lit even if achievement 0 is locked and star 0 was just
    // switched off.
    for (int k = 0; k < stars.litStars && k < static_cast<int>(starSpriteList.size()); ++k)
        WidgetSet::setActive(starSpriteList[static_cast<size_t>(k)], true);
    // Has to be set before setGiftBox, which passes it to giftBoxX to place the box.
    giftBoxShake = stars.giftBoxShake;
    setGiftBox(giftBoxStatus::unlocked);
    if (stars.giftBox == giftBoxStatus::all_claimed) setGiftBox(giftBoxStatus::all_claimed);
}

// Locking also hides the gift box, but unlocking does not bring it back: init does that with its
// own setGiftBox call. Touch area and bonus button are switched separately, because the button
// sits on the gift box with a collider of its own.
void UI_MapNode::setDisable(bool disable) {
    WidgetSet::setActive(detailContainer, !disable);
    WidgetSet::setActive(lockSprite, disable);
    if (disable) setGiftBox(giftBoxStatus::locked);
    if (auto* c = touchArea.get()) c->setEnabled(!disable);
    mapDisable = disable;
    if (auto* b = missionBonusButton.get()) b->setIsEnabled(!disable);
}

void UI_MapNode::setGiftBox(giftBoxStatus status) {
    engine::GameObject* box = presentBoxContainer.get();
    if (!box) return;
    switch (status) {
        case giftBoxStatus::locked: box->setActive(false); return;
        case giftBoxStatus::all_claimed:
        case giftBoxStatus::unlocked:
            box->transform()->setLocalPosition(engine::Vector3(MissionNodeRules::giftBoxX(status, giftBoxShake), 0, 0));
            box->setActive(true);
            return;
    }
}

void UI_MapNode::onDespawned() {
    // The init method touches only as many stars as there are achievements or lit stars. Without
    // this, star 2 lit for one map would stay lit for a next map with a single achievement.
    for (auto& star : starSpriteList) WidgetSet::setActive(star, false);
    for (auto& route : extraMapRouteList)
        if (auto* r = route.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, r);
    // Emptied after the routes have gone back to the pool, so a second despawn cannot return the
    // same objects again.
    extraMapRouteList.clear();
}

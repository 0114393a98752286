/*
 * Shows one player's leader hero as a large selectable cell. init writes the player, then picks
 * one of three skill markers from the hero's skill and the friend status, and fills the stats;
 * reset returns the texts, icon and bar to neutral values when the cell is despawned. The owner
 * supplies the scroll view after spawning and finds the tap trigger on the root object.
 */
#include "social/UI_FriendNode.h"

#include <algorithm>

#include "foundation/HeroData.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_ShowDetail.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "social/FriendRowParts.h"
#include "ui/WidgetSet.h"

namespace {


}  // namespace

// Works from the general to the special: player texts and the default marker first, then an early
// return without a hero, then the stats and the final marker. The cell shares ownership of the
// player until reset.
void UI_FriendNode::init(std::shared_ptr<UserFriend> f) {
    userFriend = std::move(f);
    const UserFriend* p = userFriend.get();
    const UserHero* hero = FriendRowParts::shownHero(p);
    if (auto* detail = uiShowDetail.get()) {
        detail->userHero = hero ? p->userHero : nullptr;
        detail->setEnabled(hero != nullptr);
    }
    if (p) {
        WidgetSet::setText(userNameLabel, p->userName);
        WidgetSet::setText(userLvLabel, StringFormat::format("Lv {0}", p->userLevel));
    }
    // Each call starts from T3 alone, so a marker left by the previous player is cleared. The
    // status switch below replaces T3 only when the skill can be used.
    WidgetSet::setActive(skillCountDownT3, true);
    WidgetSet::setActive(skillCountDownT1, false);
    WidgetSet::setActive(skillCountDownT2, false);
    if (!hero) {
        WidgetSet::setText(heroLevelLabel, "");
        FriendRowParts::showIcon(iconTexture.get(), nullptr);
        // The stat labels and the bar are not touched on this path. They keep the values they had,
        // which are "0", "+0" and an empty bar after a reset.
        return;
    }
    // Relies on shownHero returning a hero only when its content row is present, as the row is
    // read without a further test.
    const HeroData& row = *hero->heroData;
    // With a maximum level of 60, level 59 shows "59", and 60 or above shows "MAX".
    WidgetSet::setText(heroLevelLabel, hero->level >= row.max_level ? "MAX" : StringFormat::format("{0}", hero->level));
    WidgetSet::setText(hpLabel, std::to_string(hero->hp));
    WidgetSet::setText(atkLabel, std::to_string(hero->attack));
    WidgetSet::setText(criLabel, std::to_string(hero->critical));
    WidgetSet::setText(hpExLabel, WidgetSet::plusPercent(hero->exHpRate()));
    WidgetSet::setText(atkExLabel, WidgetSet::plusPercent(hero->exAttackRate()));
    WidgetSet::setText(criExLabel, WidgetSet::plusPercent(hero->exCriticalRate()));
    WidgetSet::setText(criChanceLabel, hero->CriticalChancePercentage());
    if (auto* bar = heroCriBar.get()) {
        // A maximum of zero would divide by zero, so the bar then stays empty. A chance of twice
        // the maximum gives 2 and is clamped to 1, a full bar.
        float v = row.max_critical_chance > 0 ? hero->criticalChance / row.max_critical_chance : 0.0f;
        bar->setValue(std::clamp(v, 0.0f, 1.0f));
    }
    // An unusable skill skips this block, which leaves T3 showing and both countdown labels as
    // they were, hidden with their markers.
    if (hero->isActiveSkillAvailible()) {
        WidgetSet::setText(skillCountDownLabelT1, std::to_string(hero->activeSkillCountdown));
        // Both labels are written whatever the status is, and the marker chosen below decides
        // which one is seen. A countdown of 4 reads "4" under T1 and "8" under T2.
        WidgetSet::setText(skillCountDownLabelT2, std::to_string(hero->activeSkillCountdown * 2));
        using S = UserFriend::FriendStatus;
        // There is no default case, so a status outside these four would keep T3, just as
        // NotFriend does.
        switch (p->friendStatus) {
            case S::NotFriend: break;
            case S::Friend:
                WidgetSet::setActive(skillCountDownT1, true);
                WidgetSet::setActive(skillCountDownT3, false);
                break;
            case S::Invited:
            // The direction of the invitation makes no difference here: both sides get the doubled
            // countdown.
            case S::Being_invited:
                WidgetSet::setActive(skillCountDownT2, true);
                // T3 has to be switched off along with showing another marker, or two markers
                // would be visible together.
                WidgetSet::setActive(skillCountDownT3, false);
                break;
        }
    }
    FriendRowParts::showIcon(iconTexture.get(), hero);
}

void UI_FriendNode::setScrollView(gui::UIScrollView* value) {
    // An unchanged view needs no new hand-over to the two forwarders.
    if (_scrollView.get() == value) return;
    _scrollView = engine::Ref<gui::UIScrollView>(value);
    FriendRowParts::forward(dragScrollView.get(), iconDragScrollView.get(), value);
}

void UI_FriendNode::reset() {
    // Uses the setter so that the body and icon forwarders drop the old list too.
    setScrollView(nullptr);
    if (auto* detail = uiShowDetail.get()) detail->userHero = nullptr;
    if (auto* i = iconTexture.get()) i->setMainTexture(nullptr);
    userFriend = nullptr;
    WidgetSet::setText(userNameLabel, "");
    WidgetSet::setText(userLvLabel, "Lv0");
    // The loops run over addresses, so the node's own references are used and not copies of them.
    for (auto* l : {&heroLevelLabel, &hpLabel, &atkLabel, &criLabel}) WidgetSet::setText(*l, "0");
    for (auto* l : {&hpExLabel, &atkExLabel, &criExLabel}) WidgetSet::setText(*l, "+0");
    WidgetSet::setText(criChanceLabel, "0%");
    if (auto* bar = heroCriBar.get()) bar->setValue(0);
    // The visibility of the markers is not reset here; init sets it for all three on each call.
    WidgetSet::setText(skillCountDownLabelT1, "0");
    WidgetSet::setText(skillCountDownLabelT2, "0");
}

void UI_FriendNode::onDespawned() { reset(); }

std::shared_ptr<engine::PoolTemplate> UI_FriendNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory("UI_FriendNode", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("UI_FriendNode", parent);
        auto* node = go->addComponent<UI_FriendNode>();
        // The node has no field for this trigger, so it has to stay on the root, where an owner
        // can look it up as a component.
        go->addComponent<gui::UIEventTrigger>();  // the owner's tap on the whole cell
        // The collider covers the full 560 by 140 cell, so a tap anywhere on the cell can reach
        // the trigger beside it.
        go->addComponent<engine::BoxCollider>()->size = engine::Vector3(kCellWidth, kCellHeight, 1);
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto* bodyObject = make(go, "Body");
        auto* bodyWidget = bodyObject->addComponent<gui::UIWidget>();
        bodyWidget->setDimensions(kCellWidth, kCellHeight);
        node->body = engine::Ref<gui::UIWidget>(bodyWidget);
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(bodyObject->addComponent<gui::UIDragScrollView>());
        // Creates a 120 by 24 label under the given parent and stores its reference in the field
        // passed as slot.
        auto label = [&](engine::Ref<gui::UILabel>& slot, engine::GameObject* under, const char* name) {
            auto* l = make(under, name)->addComponent<gui::UILabel>();
            l->setDimensions(120, 24);
            slot = engine::Ref<gui::UILabel>(l);
        };
        label(node->userNameLabel, bodyObject, "UserName");
        label(node->userLvLabel, bodyObject, "UserLv");
        // Pairs each stat field with its object name. The table holds addresses because the fields
        // are still empty and are filled by the loop that follows.
        const std::pair<engine::Ref<gui::UILabel>*, const char*> stats[] = {
            {&node->hpLabel, "Hp"},         {&node->atkLabel, "Atk"},       {&node->criLabel, "Cri"},
            {&node->hpExLabel, "HpEx"},     {&node->atkExLabel, "AtkEx"},   {&node->criExLabel, "CriEx"},
            {&node->criChanceLabel, "CriChance"}};
        for (const auto& [slot, name] : stats) label(*slot, bodyObject, name);
        auto* icon = make(bodyObject, "Icon");
        node->iconTexture = engine::Ref<gui::UITexture>(icon->addComponent<gui::UITexture>());
        node->iconDragScrollView = engine::Ref<gui::UIDragScrollView>(icon->addComponent<gui::UIDragScrollView>());
        node->uiShowDetail = engine::Ref<UI_ShowDetail>(icon->addComponent<UI_ShowDetail>());
        label(node->heroLevelLabel, icon, "HeroLevel");
        auto* bar = make(bodyObject, "CriBar");
        auto* fg = make(bar, "Foreground")->addComponent<gui::UISprite>();
        auto* progress = bar->addComponent<gui::UIProgressBar>();
        // The bar draws its value through this sprite, so it has to be connected before a value
        // can be seen.
        progress->foregroundWidget = engine::Ref<gui::UIWidget>(fg);
        node->heroCriBar = engine::Ref<gui::UIProgressBar>(progress);
        auto marker = [&](engine::Ref<gui::UISprite>& slot, const char* name) {
            slot = engine::Ref<gui::UISprite>(make(bodyObject, name)->addComponent<gui::UISprite>());
        };
        marker(node->skillCountDownT1, "SkillT1");
        marker(node->skillCountDownT2, "SkillT2");
        marker(node->skillCountDownT3, "SkillT3");
        // The counts are children of their markers, so hiding a marker hides its number too. This
        // also means the markers must be created first.
        label(node->skillCountDownLabelT1, node->skillCountDownT1->gameObject(), "Count");
        label(node->skillCountDownLabelT2, node->skillCountDownT2->gameObject(), "Count");
        // Leaves T3 as the one visible marker, the same state init begins with.
        node->skillCountDownT1->gameObject()->setActive(false);
        node->skillCountDownT2->gameObject()->setActive(false);
        return go;
    });
}

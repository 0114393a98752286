/*
 * Fills one hero panel of the evolution tab and empties it again for reuse. init has to come
 * first, since it stores the controller that SetHero takes the model template from and the flag
 * that decides whether a tap is wired. SetHero then spawns a pooled hero node, writes the labels
 * and hands the hero to the detail opener. Replacing a hero and despawning the panel both go
 * through reset, which restores the node's colours before giving it back to the pool.
 */
#include "heroes/growth/UI_HeroEvolveContainer.h"

#include <algorithm>

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tweens.h"
#include "ui/WidgetSet.h"

namespace {

// Looks the skill up by id and localizes its name. When the lookup finds no row the text for an
// empty skill is used, so callers need no check of their own.
std::string heroEvolveContainerSkillName(int skillId) {
    auto row = InfoController::GetInstance()->getDBInfo<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId, {skillId});
    return LocalizationHelper::GetLocalizedString(row ? row->name : std::string("[[common_empty_skill_name]]"));
}

}  // namespace

// showEvolve is stored before reset runs because reset reads it to decide whether the select
// caption is shown.
void UI_HeroEvolveContainer::init(HeroEvolutionController* controller, bool evolve) {
    evolutionController = controller;
    showEvolve = evolve;
    if (!tapTrigger) tapTrigger = gameObject()->getOrAddComponent<gui::UIEventTrigger>();
    if (!showEvolve) {
        engine::Ref<UI_HeroEvolveContainer> self(this);
        // The callback holds a Ref and tests it on the tap, so a tap that arrives after the panel
        // is gone does nothing.
        gui::EventDelegate::set(tapTrigger->onClick, gui::EventDelegate(this, "OnSelectHero", [self] {
                                    if (self) self->OnSelectHero();
                                }));
    }
    reset();
}

// Also runs from init, before there is a hero or a model, so the node and widgets may be absent
// here.
void UI_HeroEvolveContainer::reset() {
    userHero_.reset();
    dimmed_ = false;
    if (engine::GameObject* s = selectCaption.get()) s->setActive(!showEvolve);
    WidgetSet::setText(typeLabel, "");
    WidgetSet::setText(criticalChanceLabel, "0%");
    for (auto* l : {&hpLabel, &attackLabel, &criticalLabel}) WidgetSet::setText(*l, "0");
    for (auto* l : {&hpBonusLabel, &attackBonusLabel, &criticalBonusLabel}) WidgetSet::setText(*l, "+0");
    WidgetSet::setText(leaderSkillLabel, "");
    WidgetSet::setText(activeSkillLabel, "");
    if (gui::UIProgressBar* bar = criticalChanceBar.get()) bar->setValue(0);
    // The node goes back to a shared pool, so what this panel may have changed on it is undone
    // first. The tween is killed before the colour is restored, or it could write over that
    // colour; white on the skeleton undoes Dim.
    if (UI_TeamHeroNode* node = teamHeroNode_.get()) {
        if (gui::UILabel* l = node->levelLabel.get()) {
            tween::Tweens::kill(l);
            l->setColor(levelLabelColor.toColor());
        }
        if (skeleton::SkeletonAnimation* anim = node->GetSkeletonAnimation(); anim && anim->valid())
            anim->skeleton().color = {1, 1, 1, 1};
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    teamHeroNode_ = nullptr;
    if (UI_ShowDetail* d = showDetail.get()) {
        d->userHero.reset();
        d->setEnabled(false);
    }
}

// A null hero is ignored and the current one stays; reset is the way to empty the panel.
void UI_HeroEvolveContainer::SetHero(std::shared_ptr<::UserHero> hero) {
    if (!hero) return;
    // The old node must be despawned before teamHeroNode_ is overwritten below, or it would stay
    // on the stand with nothing pointing to it.
    if (userHero_) reset();
    userHero_ = std::move(hero);
    if (engine::GameObject* s = selectCaption.get()) s->setActive(false);
    HeroEvolutionController* controller = evolutionController.get();
    // Without a controller or its template there is no model, but the texts below are still filled
    // in.
    if (controller && controller->teamHeroNodeTemplate) {
        engine::Transform* parent = modelContainer ? modelContainer->transform() : transform();
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, controller->teamHeroNodeTemplate, parent);
        if (UI_TeamHeroNode* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr) {
            node->init(userHero_, true);
            node->showLv(true);
            node->showStar(true);
            node->showStage(true);
            node->showType(false);
            node->UpdateSortingOrder(0);
            // Kept so that reset can put the label back to the colour it had after the node's
            // init.
            if (gui::UILabel* l = node->levelLabel.get()) levelLabelColor = TweenHelper::Color32::of(l->color());
            teamHeroNode_ = node;
        }
    }
    const HeroData* row = userHero_->heroData.get();
    WidgetSet::setText(typeLabel, row ? LocalizationHelper::GetLocalizedString(
                                                 "[[hero_type_" + std::to_string(row->type) + "_name]]")
                                           : std::string());
    WidgetSet::setText(criticalChanceLabel, userHero_->CriticalChancePercentage());
    WidgetSet::setText(hpLabel, std::to_string(userHero_->hp));
    WidgetSet::setText(attackLabel, std::to_string(userHero_->attack));
    WidgetSet::setText(criticalLabel, std::to_string(userHero_->critical));
    WidgetSet::setText(hpBonusLabel, WidgetSet::plusPercent(userHero_->exHpRate()));
    WidgetSet::setText(attackBonusLabel, WidgetSet::plusPercent(userHero_->exAttackRate()));
    WidgetSet::setText(criticalBonusLabel, WidgetSet::plusPercent(userHero_->exCriticalRate()));
    if (gui::UIProgressBar* bar = criticalChanceBar.get()) {
        // Share of the hero's own maximum: a chance of 0.15 with a maximum of 0.6 fills the bar to
        // 0.25. A maximum of 0, or no hero row, gives an empty bar instead of a division by zero.
        float maxChance = row ? row->max_critical_chance : 0;
        bar->setValue(maxChance > 0 ? std::clamp(userHero_->criticalChance / maxChance, 0.0f, 1.0f) : 0.0f);
    }
    WidgetSet::setText(leaderSkillLabel, heroEvolveContainerSkillName(row ? row->leader_skill_id : 0));
    WidgetSet::setText(activeSkillLabel, heroEvolveContainerSkillName(row ? row->active_skill_id : 0));
    if (UI_ShowDetail* d = showDetail.get()) {
        d->userHero = userHero_;
        d->setEnabled(true);
    }
}

void UI_HeroEvolveContainer::OnSelectHero() {
    if (HeroEvolutionController* c = evolutionController.get()) c->OnSelectHero(userHero_);
}

// Multiplies the model by about half grey (128/255) at full alpha. It needs the node from SetHero;
// without a valid skeleton nothing happens and dimmed_ stays as it was.
void UI_HeroEvolveContainer::Dim() {
    UI_TeamHeroNode* node = teamHeroNode_.get();
    skeleton::SkeletonAnimation* anim = node ? node->GetSkeletonAnimation() : nullptr;
    if (!anim || !anim->valid()) return;
    anim->skeleton().color = {128.0f / 255, 128.0f / 255, 128.0f / 255, 1};
    dimmed_ = true;
}

void UI_HeroEvolveContainer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// The controller and the showEvolve flag are left for init. The trigger is stored here, so init
// finds it and adds no second one; the collider on the same object is what lets it receive taps.
void UI_HeroEvolveContainer::buildTemplate(engine::GameObject* root) {
    root->addComponent<engine::BoxCollider>();
    auto* c = root->addComponent<UI_HeroEvolveContainer>();
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    c->modelContainer = engine::GameObject::create("Model", root->transform());
    c->typeLabel = label("Type");
    c->criticalChanceLabel = label("CriticalChance");
    c->hpLabel = label("Hp");
    c->attackLabel = label("Attack");
    c->criticalLabel = label("Critical");
    c->hpBonusLabel = label("HpBonus");
    c->attackBonusLabel = label("AttackBonus");
    c->criticalBonusLabel = label("CriticalBonus");
    c->leaderSkillLabel = label("LeaderSkill");
    c->activeSkillLabel = label("ActiveSkill");
    c->criticalChanceBar = engine::GameObject::create("CriticalChanceBar", root->transform())->addComponent<gui::UIProgressBar>();
    c->selectCaption = engine::GameObject::create("Select", root->transform());
    c->tapTrigger = root->addComponent<gui::UIEventTrigger>();
    c->showDetail = root->addComponent<UI_ShowDetail>();
}

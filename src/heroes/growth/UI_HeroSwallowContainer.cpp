/*
 * Shows the hero that is to absorb others, along with a preview of what it would gain. SetHero
 * spawns the stand and fills the panel, PreviewResult writes the expected gains over the bonus
 * labels and flashes those that would rise, and UpdateHero swaps in the refreshed hero after the
 * swallow. showStatus and UpdateActiveSkill are shared by SetHero and UpdateHero and read
 * _userHero, so it must be assigned before they run. Taps pass the current hero to the callback
 * given to init.
 */
#include "heroes/growth/UI_HeroSwallowContainer.h"
#include "heroes/growth/SwallowPanelSupport.h"

#include <algorithm>
#include <cmath>

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/SwallowMath.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "ui/WidgetSet.h"

namespace {

// Zero and negative amounts give an empty string, so a hero without bonuses shows no "+0".
std::string formerPanelAmount(float v) { return v > 0 ? "+" + StringFormat::format("{0}", v) : std::string(); }

// Fill of a progress bar, held between 0 and 1: 3 of 10 gives 0.3 and 12 of 10 gives 1. A maximum
// of 0 gives 0 instead of a division by zero.
float formerPanelRatio(float v, float max) { return max > 0 ? std::clamp(v / max, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// The order must match the flash array in PreviewResult, which pairs the two by index. Entries can
// be null, so callers test each one.
std::vector<gui::UILabel*> UI_HeroSwallowContainer::gainLabels() const {
    return {exHpLabel.get(), exAttackLabel.get(), exCriticalExLabel.get(), criticalChanceExLabel.get(), skillExLabel.get()};
}

// The callback is stored apart from the panel's contents, and reset doesn't clear it.
void UI_HeroSwallowContainer::init(std::function<void(std::shared_ptr<::UserHero>)> onSelectHero) {
    _onSelectHero = std::move(onSelectHero);
    reset();
}

// The tween is killed before the colour is set; a running one would go on writing its own colour,
// and a stopped one may leave the label partway to red.
void UI_HeroSwallowContainer::stopGainFlashes() {
    for (gui::UILabel* l : gainLabels())
        if (l) {
            tween::Tweens::kill(l);
            l->setColor(yellowColor.toColor());
        }
}

// Returns the panel to its empty look: select caption on, placeholder texts, stand back in the
// pool and detail opener off. Flashes are stopped first so that no tween keeps running on the
// blanked labels.
void UI_HeroSwallowContainer::reset() {
    stopGainFlashes();
    _userHero.reset();
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(true);
    WidgetSet::setText(nameLabel, LocalizationHelper::GetLocalizedString("[[common_swallow_hero]]"));
    WidgetSet::setText(typeLabel, "");
    WidgetSet::setText(swallowCountLabel, "");
    WidgetSet::setText(criticalChanceLabel, "0%");
    for (auto* l : {&hpLabel, &attackLabel, &criticalLabel}) WidgetSet::setText(*l, "0");
    for (auto* l : {&exHpLabel, &exAttackLabel, &exCriticalExLabel, &criticalChanceExLabel, &skillExLabel}) WidgetSet::setText(*l, "");
    if (gui::UIProgressBar* b = criticalChanceBar.get()) b->setValue(0);
    if (gui::UIProgressBar* b = skillBar.get()) b->setValue(0);
    WidgetSet::setText(activeSkillLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]"));
    WidgetSet::setText(skillLevelLabel, "");
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    _teamHeroNode = nullptr;
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero.reset();
        d->setEnabled(false);
    }
}

// Writes the hero's current values without any preview. A missing hero row leaves the name and
// type blank and the chance bar empty, while the numbers still come from the hero itself.
void UI_HeroSwallowContainer::showStatus() {
    const ::UserHero* h = _userHero.get();
    if (!h) return;
    const HeroData* row = h->heroData.get();
    WidgetSet::setText(nameLabel, row ? LocalizationHelper::GetLocalizedString(row->name) : std::string());
    WidgetSet::setText(typeLabel, row ? LocalizationHelper::GetLocalizedString("[[hero_type_" + std::to_string(row->type) + "_name]]")
                                   : std::string());
    WidgetSet::setText(swallowCountLabel, "+" + std::to_string(h->swallowCount));
    WidgetSet::setText(criticalChanceLabel, h->CriticalChancePercentage());
    if (gui::UIProgressBar* b = criticalChanceBar.get()) b->setValue(formerPanelRatio(h->criticalChance, row ? row->max_critical_chance : 0));
    WidgetSet::setText(hpLabel, std::to_string(h->hp));
    WidgetSet::setText(attackLabel, std::to_string(h->attack));
    WidgetSet::setText(criticalLabel, std::to_string(h->critical));
    WidgetSet::setText(exHpLabel, formerPanelAmount(h->exHp()));
    WidgetSet::setText(exAttackLabel, formerPanelAmount(h->exAttack()));
    WidgetSet::setText(exCriticalExLabel, formerPanelAmount(h->exCritical()));
    // These two labels hold gains that only PreviewResult supplies, so they are blanked here. The
    // three absorb labels above go back to the bonuses the hero already has.
    WidgetSet::setText(criticalChanceExLabel, "");
    WidgetSet::setText(skillExLabel, "");
}

// A null hero is ignored and the panel keeps what it shows. The skill may be null, in which case
// the skill widget and bar are hidden.
void UI_HeroSwallowContainer::SetHero(std::shared_ptr<::UserHero> hero, std::shared_ptr<SkillData> skill) {
    if (!hero) return;
    // Sends the previous stand back to the pool and stops its preview flashes before the new hero
    // is stored.
    if (_userHero) reset();
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(false);
    _userHero = std::move(hero);
    // The panel's own object serves as the parent when there is no model holder.
    swallowpanel::showStand(_teamHeroNode, standTemplate, modelHolder ? modelHolder.get() : gameObject(), _userHero,
                            true);
    showStatus();
    UpdateActiveSkill(std::move(skill));
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero = _userHero;
        d->setEnabled(true);
    }
}

// Takes the skill by value, so UpdateHero can pass activeSkillData itself and the move below still
// works on a separate copy. The level comes from _userHero and counts as 0 without a hero.
void UI_HeroSwallowContainer::UpdateActiveSkill(std::shared_ptr<SkillData> skill) {
    const bool changed = !activeSkillData || !skill || activeSkillData->hero_skill_id != skill->hero_skill_id;
    activeSkillData = std::move(skill);
    const SkillData* s = activeSkillData.get();
    if (activeSkillWidget) activeSkillWidget->setActive(s != nullptr);
    // Switched separately from activeSkillWidget because buildTemplate creates the bar from the
    // root, not under that widget.
    if (gui::UIProgressBar* b = skillBar.get()) b->gameObject()->setActive(s != nullptr);
    if (!s) return;
    if (changed) {
        WidgetSet::setText(activeSkillLabel, LocalizationHelper::GetLocalizedString(s->name));
        skillLevelDataList.clear();
        // The level rows are looked up by the skill's maximum level and maximum experience. The
        // list was emptied above, so a query without a result leaves it empty, and null rows are
        // skipped.
        if (auto rows = InfoController::GetInstance()->getDBInfoList<HeroSkillLevel>(
                DatabaseGManager::QueryEnum::GetHeroSkillLevelByMaxLv_MaxLvExp, {s->max_level, s->max_level_exp}))
            for (const auto& r : *rows)
                if (r) skillLevelDataList.push_back(r);
    }
    const int level = _userHero ? _userHero->activeSkillLevel : 0;
    // At level 3 of 10 the bar stands at 0.3 and the label reads "Lv 3/10".
    if (gui::UIProgressBar* b = skillBar.get()) b->setValue(formerPanelRatio(static_cast<float>(level), static_cast<float>(s->max_level)));
    WidgetSet::setText(skillLevelLabel, StringFormat::format("Lv {0}/{1}", level, s->max_level));
}

// Matches by userHeroId because the refreshed list may hold a new object for the same hero. If the
// id isn't found, an error is logged and the old hero stays on display.
void UI_HeroSwallowContainer::UpdateHero(const std::vector<std::shared_ptr<::UserHero>>& userHeroList) {
    if (!_userHero) return;
    std::shared_ptr<::UserHero> found;
    for (const auto& h : userHeroList)
        if (h && h->userHeroId == _userHero->userHeroId) found = h;
    if (!found) {
        DebugHelper::LogError("Swallow Hero Error : cannot update userHero after swallow");
        return;
    }
    _userHero = found;
    // The existing stand is initialised again in place, with no despawn and spawn as in SetHero.
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) node->init(_userHero, false);
    showStatus();
    // Same skill as before, so its name and level rows are kept and only the level bar and text
    // are written again.
    UpdateActiveSkill(activeSkillData);
    if (UI_ShowDetail* d = uiShowDetail.get()) d->userHero = _userHero;
}

// Shows what the hero would gain from the given amounts without changing the hero. It can be
// called again whenever the amounts change, since each call rewrites the gain texts and restarts
// the flashes. Without a hero row the maximums are passed as 0.
void UI_HeroSwallowContainer::PreviewResult(int sup_hp, int sup_atk, int sup_critical, float critical_chance,
                                            int sup_active_skill_exp) {
    const ::UserHero* h = _userHero.get();
    if (!h) return;
    const HeroData* row = h->heroData.get();
    const float gain = SwallowMath::formerShownChanceGain(h->criticalChance, row ? row->max_critical_chance : 0, critical_chance);
    WidgetSet::setText(exHpLabel, SwallowMath::formerAbsorbText(sup_hp, h->exHp(), row ? row->max_absorb_hp : 0));
    WidgetSet::setText(exAttackLabel, SwallowMath::formerAbsorbText(sup_atk, h->exAttack(), row ? row->max_absorb_attack : 0));
    WidgetSet::setText(exCriticalExLabel, SwallowMath::formerAbsorbText(sup_critical, h->exCritical(), row ? row->max_absorb_critical : 0));
    // Whole percent, rounded down: a gain of 0.034 shows "+3%". The small addition keeps float
    // error from losing a point, so a product of 6.99999 still shows 7.
    WidgetSet::setText(criticalChanceExLabel, StringFormat::format("+{0}%", static_cast<int>(std::floor(gain * 100.0f + 0.0001f))));
    int skillShown = 0;
    if (const SkillData* s = activeSkillData.get()) {
        // A skill at its maximum level gains nothing: with 30 experience offered, level 5 of 5
        // shows +0 and doesn't flash, while level 4 of 5 shows +30 and does. Without a skill the
        // value stays 0 and the label is left alone.
        skillShown = h->activeSkillLevel >= s->max_level ? 0 : sup_active_skill_exp;
        WidgetSet::setText(skillExLabel, "+" + std::to_string(skillShown) + "\nEXP");
    }
    // Same order as gainLabels: hp, attack, critical, critical chance, skill.
    const bool flash[5] = {sup_hp >= 1, sup_atk >= 1, sup_critical >= 1, gain > 0, skillShown >= 1};
    std::vector<gui::UILabel*> labels = gainLabels();
    for (size_t i = 0; i < labels.size(); ++i) {
        gui::UILabel* l = labels[i];
        if (!l) continue;
        // The previous flash is ended and the label set back to yellow first, so that repeated
        // previews don't stack tweens and a label without a gain stays steady.
        tween::Tweens::kill(l);
        l->setColor(yellowColor.toColor());
        if (flash[i]) TweenHelper::FadeInOutWithColor(l, redColor, 0.5f, 0.2f);
    }
}

// Passes null when no hero is set, so the callback must accept that.
void UI_HeroSwallowContainer::OnSelectHero() {
    if (_onSelectHero) _onSelectHero(_userHero);
}

// Builds the widgets and wires the tap. The callback is looked up at the tap, so init can supply
// it later, and until then a tap does nothing.
void UI_HeroSwallowContainer::buildTemplate(engine::GameObject* root) {
    root->addComponent<engine::BoxCollider>();
    auto* c = root->addComponent<UI_HeroSwallowContainer>();
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    auto label = [&child](const char* name) { return engine::Ref<gui::UILabel>(child(name)->addComponent<gui::UILabel>()); };
    auto bar = [root](const char* name) { return swallowpanel::buildBar(root, name); };
    c->standTemplate = UI_TeamHeroNode::poolTemplate();
    c->modelHolder = child("ModelHolder");
    c->selectLabel = label("Select");
    c->nameLabel = label("Name");
    c->typeLabel = label("Type");
    c->swallowCountLabel = label("SwallowCount");
    c->criticalChanceLabel = label("CriticalChance");
    c->hpLabel = label("Hp");
    c->attackLabel = label("Attack");
    c->criticalLabel = label("Critical");
    c->exHpLabel = label("ExHp");
    c->exAttackLabel = label("ExAttack");
    c->exCriticalExLabel = label("ExCritical");
    c->criticalChanceExLabel = label("CriticalChanceEx");
    c->skillExLabel = label("SkillEx");
    c->criticalChanceBar = bar("CriticalChanceBar");
    c->activeSkillWidget = child("ActiveSkill");
    // Placed under activeSkillWidget, so hiding that widget hides the skill's name with it.
    c->activeSkillLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("Name", c->activeSkillWidget->transform())->addComponent<gui::UILabel>());
    c->skillBar = bar("SkillBar");
    c->skillLevelLabel = label("SkillLevel");
    c->uiShowDetail = root->addComponent<UI_ShowDetail>();
    auto* trigger = root->addComponent<gui::UIEventTrigger>();
    // The handler holds a Ref, not the raw pointer, and checks it, so it does nothing once the
    // panel is gone.
    engine::Ref<UI_HeroSwallowContainer> self(c);
    gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(c, "OnSelectHero", [self] {
                                if (self) self->OnSelectHero();
                            }));
}

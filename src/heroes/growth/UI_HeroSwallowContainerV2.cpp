/*
 * Fills the swallow tab's hero panel and runs its two moving parts, the blinking bars and the
 * scrolling skill description. setHero() and updateHero() both store the hero first, then write
 * the current values, then the skill, and finally the preview for one swallow more. That order
 * matters, because the preview overwrites the level and chance texts the earlier steps wrote and
 * reads the skill bar's value as its starting point. Blinks live as tweens on the bars' fill
 * widgets and the scroll as a named routine, so reset() has to stop both before it puts the empty
 * state back.
 */
#include "heroes/growth/UI_HeroSwallowContainerV2.h"
#include "heroes/growth/SwallowPanelSupport.h"

#include <algorithm>
#include <cmath>

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/SwallowMath.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

float swallowPanelRatio(float value, float maximum) { return maximum > 0 ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f; }

// The fill is the widget that blink() tweens, so stopping a blink or asking about one must go
// through this same pointer. It is null when the bar or its foreground is missing, and callers
// check for that.
gui::UIWidget* swallowPanelFill(gui::UIProgressBar* bar) { return bar ? bar->foregroundWidget.get() : nullptr; }

}  // namespace

// The callback is stored before the reset; reset() does not touch it, so it stays in place through
// later changes of hero.
void UI_HeroSwallowContainerV2::init(std::function<void(std::shared_ptr<UserHero>)> onSelectHero) {
    _onSelectHero = std::move(onSelectHero);
    reset();
}

// Ends both blinks and hides both highlights. The bars keep whichever of the two values the last
// swap gave them, so a caller that needs a certain value has to set it afterwards, as reset() does
// with 0.
void UI_HeroSwallowContainerV2::stopBlinks() {
    for (gui::UIProgressBar* bar : {criticalChanceBar.get(), skillBar.get()})
        if (gui::UIWidget* fill = swallowPanelFill(bar)) {
            tween::Tweens::kill(tween::TweenId(fill), false);
            // A killed fade can leave the fill half transparent, so full alpha is put back by
            // hand.
            fill->setAlpha(1);
        }
    WidgetSet::setActive(criticalChanceBarHightlight.get(), false);
    WidgetSet::setActive(skillBarHightlight.get(), false);
}

// There is no separate flag: a running tween on the fill is the only record of a blink.
bool UI_HeroSwallowContainerV2::skillBarBlinking() const {
    gui::UIWidget* fill = swallowPanelFill(skillBar.get());
    return fill && tween::Tweens::isTweening(fill);
}

bool UI_HeroSwallowContainerV2::criticalChanceBarBlinking() const {
    gui::UIWidget* fill = swallowPanelFill(criticalChanceBar.get());
    return fill && tween::Tweens::isTweening(fill);
}

// Returns the panel to its state without a hero. The registered callback and skillLevelDataList
// are kept, so a following skill with the same limits needs no new query.
void UI_HeroSwallowContainerV2::reset() {
    // The routine moves the label each frame, so it is stopped before the label goes back to the
    // origin.
    stopRoutine("animateSkillDescLabel");
    if (gui::UILabel* d = activeSkillDescLabel.get()) d->transform()->setLocalPosition({0, 0, 0});
    // Must come before the bars are set to 0 below, since a blink still running would write its
    // own values into them at the next swap.
    stopBlinks();
    _userHero.reset();
    WidgetSet::setActive(selectLabel.get(), true);
    WidgetSet::setActive(swallowCountLabel.get(), false);
    WidgetSet::setActive(criticalChanceBar.get(), false);
    WidgetSet::setText(nameLabel, LocalizationHelper::GetLocalizedString("[[common_swallow_hero]]"));
    WidgetSet::setText(criticalChanceLabel, "0%");
    if (gui::UIProgressBar* b = criticalChanceBar.get()) b->setValue(0);
    for (auto* l : {&hpLabel, &attackLabel, &criticalLabel, &nextHpLabel, &nextAttackLabel, &nextCriticalLabel})
        WidgetSet::setText(*l, "0");
    for (auto* l : {&exHpLabel, &exAttackLabel, &exCriticalLabel, &nextExHpLabel, &nextExAttackLabel, &nextExCriticalLabel})
        WidgetSet::setText(*l, "");
    WidgetSet::setText(activeSkillLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]"));
    WidgetSet::setText(activeSkillDescLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]"));
    if (gui::UIProgressBar* b = skillBar.get()) b->setValue(0);
    WidgetSet::setText(skillLevelLabel, "");
    // The stand goes back to the UI pool rather than being destroyed. The reference is cleared
    // right after, so a second reset() cannot despawn the same node again.
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    _teamHeroNode = nullptr;
    // The detail component is switched off together with losing its hero; setHero() and
    // updateHero() assign the hero before they enable it.
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero.reset();
        d->setEnabled(false);
    }
}

// Replaces the whole panel content; a null hero just empties it. Both arguments are taken by
// value, so a hero obtained from userHero() outlives the reset() that drops the panel's own
// pointer.
void UI_HeroSwallowContainerV2::setHero(std::shared_ptr<UserHero> hero, std::shared_ptr<SkillData> skill) {
    if (_userHero) reset();
    if (!hero) return;
    WidgetSet::setActive(selectLabel.get(), false);
    _userHero = std::move(hero);
    // Without a modelHolder the panel's own object is handed over as the parent for the stand.
    swallowpanel::showStand(_teamHeroNode, standTemplate, modelHolder ? modelHolder.get() : gameObject(), _userHero,
                            false);
    WidgetSet::setActive(swallowCountLabel.get(), true);
    WidgetSet::setActive(criticalChanceBar.get(), true);
    // The hero must already be stored here: all three calls read _userHero. previewResult() comes
    // last because it replaces texts and bar values that the other two have just written.
    updateStatus();
    updateActiveSkill(std::move(skill));
    previewResult(_userHero->swallowCount + 1);
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero = _userHero;
        d->setEnabled(true);
    }
}

// Refreshes the numbers after a swallow without rebuilding the stand. It does nothing while the
// panel is empty, and a null hero is logged and leaves the old one on display.
void UI_HeroSwallowContainerV2::updateHero(std::shared_ptr<UserHero> hero) {
    if (!_userHero) return;
    if (!hero) {
        DebugHelper::LogError("Swallow Hero Error : cannot update _userHero after swallow");
        return;
    }
    _userHero = std::move(hero);
    updateStatus();
    // The skill itself stays the same, but its level and the tags in its description depend on the
    // new hero, so both are written again.
    updateActiveSkill(activeSkillData);
    previewResult(_userHero->swallowCount + 1);
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero = _userHero;
        d->setEnabled(true);
    }
}

// Writes the current values only; the next values belong to previewResult(). A hero without a data
// row gets an empty name and an empty chance bar, while its own numbers are still shown.
void UI_HeroSwallowContainerV2::updateStatus() {
    const UserHero* h = _userHero.get();
    if (!h) return;
    const HeroData* row = h->heroData.get();
    WidgetSet::setText(nameLabel, row ? LocalizationHelper::GetLocalizedString(row->name) : std::string());
    WidgetSet::setText(swallowCountLabel, "+" + std::to_string(h->swallowCount));
    WidgetSet::setText(criticalChanceLabel, h->CriticalChancePercentage());
    if (gui::UIProgressBar* b = criticalChanceBar.get())
        b->setValue(swallowPanelRatio(h->criticalChance, row ? row->max_critical_chance : 0));
    WidgetSet::setText(hpLabel, std::to_string(h->hp));
    WidgetSet::setText(attackLabel, std::to_string(h->attack));
    WidgetSet::setText(criticalLabel, std::to_string(h->critical));
    WidgetSet::setText(exHpLabel, WidgetSet::plusPercent(h->exHpRate()));
    WidgetSet::setText(exAttackLabel, WidgetSet::plusPercent(h->exAttackRate()));
    WidgetSet::setText(exCriticalLabel, WidgetSet::plusPercent(h->exCriticalRate()));
}

// Stores the skill and shows it for the current hero. A null skill hides the widget and the bar
// and clears activeSkillData, which makes previewResult() leave out its skill part.
void UI_HeroSwallowContainerV2::updateActiveSkill(std::shared_ptr<SkillData> skill) {
    activeSkillData = std::move(skill);
    const SkillData* s = activeSkillData.get();
    if (s) {
        WidgetSet::setText(activeSkillLabel, LocalizationHelper::GetLocalizedString(s->name));
        std::string desc = LocalizationHelper::GetLocalizedString(s->description);
        if (_userHero) desc = TagsConversionHelper::ConvertSkillTags(*_userHero, desc);
        WidgetSet::setText(activeSkillDescLabel, desc);
        // Has to follow the new text, because the routine measures the label's width once at its
        // start and uses that for the whole scroll.
        animateSkillDesc();
        // The level rows depend only on max_level and max_level_exp, so the first row is enough to
        // tell whether the list fits this skill. An empty list counts as stale, so a query that
        // brought no rows is repeated on the next call.
        const bool stale = skillLevelDataList.empty() || !skillLevelDataList.front() ||
                           skillLevelDataList.front()->max_level_exp != s->max_level_exp ||
                           skillLevelDataList.front()->max_level != s->max_level;
        if (stale) {
            skillLevelDataList.clear();
            if (auto rows = InfoController::GetInstance()->getDBInfoList<HeroSkillLevel>(
                    DatabaseGManager::QueryEnum::GetHeroSkillLevelByMaxLv_MaxLvExp, {s->max_level, s->max_level_exp}))
                for (const auto& r : *rows)
                    if (r) skillLevelDataList.push_back(r);
        }
    }
    if (!s) {
        if (activeSkillWidget) activeSkillWidget->setActive(false);
        WidgetSet::setActive(skillBar.get(), false);
        return;
    }
    if (activeSkillWidget) activeSkillWidget->setActive(true);
    WidgetSet::setActive(skillBar.get(), true);
    // Without a hero the level counts as 0, which gives an empty bar and a text such as "Lv 0 /
    // 10".
    const int level = _userHero ? _userHero->activeSkillLevel : 0;
    if (gui::UIProgressBar* b = skillBar.get()) b->setValue(swallowPanelRatio(static_cast<float>(level), static_cast<float>(s->max_level)));
    WidgetSet::setText(skillLevelLabel, StringFormat::format("Lv {0} / {1}", level, s->max_level));
}

// Fades the fill in and out and swaps the bar's value along the way. Without a bar or a fill
// nothing starts; a missing highlight only leaves out the highlight.
void UI_HeroSwallowContainerV2::blink(gui::UIProgressBar* bar, gui::UISprite* highlight, float before, float after) {
    gui::UIWidget* fill = swallowPanelFill(bar);
    if (!bar || !fill) return;
    // The callback outlives this call, so it holds Refs and checks them at each swap instead of
    // keeping raw pointers.
    engine::Ref<gui::UIProgressBar> barRef(bar);
    engine::Ref<gui::UISprite> lightRef(highlight);
    TweenHelper::FadeInOutV2(fill, 0.5f, 0.2f, 0.2f, [barRef, lightRef, before, after](int swap) {
        // Even swap numbers show the value after the swallow with the highlight on, odd ones the
        // present value with it off. Going from 0.3 to 0.4, swap 2 shows 0.4 and swap 3 shows 0.3.
        const bool preview = swap % 2 == 0;
        if (gui::UIProgressBar* b = barRef.get()) b->setValue(preview ? after : before);
        if (gui::UISprite* l = lightRef.get()) {
            l->gameObject()->setActive(preview);
            if (gui::UIWidget* f = barRef ? barRef->foregroundWidget.get() : nullptr) {
                // The highlight is no child of the bar, so it takes over the fill's position and
                // size at each swap to lie on top of it.
                l->transform()->setPosition(f->transform()->position());
                l->setDimensions(f->width(), f->height());
            }
        }
    });
}

// Builds a dummy hero with the given swallow count and writes its values as the next ones. Without
// a hero or any swallow rows it returns early and changes nothing.
void UI_HeroSwallowContainerV2::previewResult(int swallowCount) {
    const UserHero* h = _userHero.get();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!h || !settings || !settings->heroSwallowDataList || settings->heroSwallowDataList->empty()) return;
    const HeroData* row = h->heroData.get();
    // A null result means there is no row for this rarity and count. No dummy is built then, and
    // the current values are repeated further down.
    auto swallow = row ? SwallowMath::findRow(*settings->heroSwallowDataList, row->rarity, swallowCount) : nullptr;
    stopBlinks();
    std::shared_ptr<UserHero> preview;
    if (swallow) {
        // A failed dummy is logged and handled like a missing row, so the panel still shows
        // numbers instead of passing the exception on.
        try {
            preview = UserHero::CreateDummyHero(h->heroId, _userHero, h->level, swallowCount);
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("UI_HeroSwallowContainerV2: no preview hero: ") + e.what());
        }
    }
    if (!preview) {
        // The last swallow count: the next values are the current ones.
        WidgetSet::setText(nextHpLabel, WidgetSet::wholeNumber(h->hp));
        WidgetSet::setText(nextAttackLabel, WidgetSet::wholeNumber(h->attack));
        WidgetSet::setText(nextCriticalLabel, WidgetSet::wholeNumber(h->critical));
        WidgetSet::setText(nextExHpLabel, WidgetSet::plusPercent(h->exHpRate()));
        WidgetSet::setText(nextExAttackLabel, WidgetSet::plusPercent(h->exAttackRate()));
        WidgetSet::setText(nextExCriticalLabel, WidgetSet::plusPercent(h->exCriticalRate()));
        return;
    }
    WidgetSet::setText(nextHpLabel, WidgetSet::wholeNumber(preview->hp));
    WidgetSet::setText(nextAttackLabel, WidgetSet::wholeNumber(preview->attack));
    WidgetSet::setText(nextCriticalLabel, WidgetSet::wholeNumber(preview->critical));
    WidgetSet::setText(nextExHpLabel, WidgetSet::plusPercent(preview->exHpRate()));
    WidgetSet::setText(nextExAttackLabel, WidgetSet::plusPercent(preview->exAttackRate()));
    WidgetSet::setText(nextExCriticalLabel, WidgetSet::plusPercent(preview->exCriticalRate()));

    if (const SkillData* s = activeSkillData.get()) {
        const int gain = SwallowMath::gainPerSwallow(s->max_level_exp);
        // Experience grows by the same gain for each swallow between the hero's count and the
        // previewed one. With 120 experience, a gain of 50 and a count going from 4 to 5 this
        // gives 170; going to 7 would give 270.
        const int exp = h->activeSkillExp + gain * (swallowCount - h->swallowCount);
        int32_t newLevel = h->activeSkillLevel, remain = 0, countdown = 0;
        // Only newLevel is used; remain and countdown are there because the call fills them too.
        UserHero::calculateActiveSkillProperties(*s, h->activeSkillLevel, exp, newLevel, remain, countdown);
        const float maxLevel = static_cast<float>(s->max_level);
        if (newLevel == h->activeSkillLevel) {
            WidgetSet::setText(skillLevelLabel, StringFormat::format("Lv {0} / {1}", newLevel, s->max_level));
            if (gui::UIProgressBar* b = skillBar.get()) b->setValue(swallowPanelRatio(static_cast<float>(newLevel), maxLevel));
        } else {
            WidgetSet::setText(skillLevelLabel, StringFormat::format("Lv [00FF00]{0}[-] / {1}", newLevel, s->max_level));
            gui::UIProgressBar* b = skillBar.get();
            // The bar's present value serves as the lower end, which works because
            // updateActiveSkill() has set it just before in both setHero() and updateHero(). Level
            // 3 of 10 rising to 4 blinks between 0.3 and 0.4.
            blink(b, skillBarHightlight.get(), b ? b->value() : 0, swallowPanelRatio(static_cast<float>(newLevel), maxLevel));
        }
    }

    const float now = h->criticalChance, next = preview->criticalChance;
    // Compares relative to the larger chance, so float noise does not count as a gain. Two chances
    // of 0 give 0 <= 0 and return here as well.
    if (std::fabs(next - now) <= 1e-6f * std::max(std::fabs(now), std::fabs(next))) return;
    // The small addend keeps a product just under a whole number from losing a percent: 28.99999
    // becomes 29, while 28.9 is still cut to 28.
    const int percent = static_cast<int>(std::floor(next * 100.0f + 0.0001f));
    WidgetSet::setText(criticalChanceLabel, StringFormat::format("[00FF00]{0}%[-]", percent));
    const float maxChance = row ? row->max_critical_chance : 0;
    blink(criticalChanceBar.get(), criticalChanceBarHightlight.get(), swallowPanelRatio(now, maxChance),
          swallowPanelRatio(next, maxChance));
}

// Restarts the scroll for the current text. The old routine is stopped first, as two of them would
// both move the label. On an inactive object none is started, so the label then stays where it is.
void UI_HeroSwallowContainerV2::animateSkillDesc() {
    stopRoutine("animateSkillDescLabel");
    if (!activeSkillData || !gameObject()->activeInHierarchy()) return;
    startRoutine("animateSkillDescLabel", animateSkillDescLabel(engine::Ref<UI_HeroSwallowContainerV2>(this)));
}

// Static with a Ref to the panel, because the routine can resume after the panel is gone; self is
// therefore checked again before each step.
engine::Routine UI_HeroSwallowContainerV2::animateSkillDescLabel(engine::Ref<UI_HeroSwallowContainerV2> self) {
    gui::UILabel* label = self ? self->activeSkillDescLabel.get() : nullptr;
    if (!label) co_return;
    const float width = static_cast<float>(label->width());
    // Lines up the left edges of text and window, taking the position as the label's centre. A
    // width of 1000 gives x = 70, so the text starts at 70 - 500 = -430, the left edge of a
    // centred 860 window. A width of 600 gives -130 and the same edge.
    label->transform()->setLocalPosition({(width - kDescWindow) / 2, 0, 0});
    if (width <= kDescWindow) co_return;
    engine::WaitForSeconds pause(kDescDelay);
    co_await pause;
    while (self && self->activeSkillDescLabel) {
        engine::Transform* t = self->activeSkillDescLabel->transform();
        engine::Vector3 p = t->localPosition();
        p.x += -kDescSpeed * engine::Time::deltaTime();
        // Once the text has left the window on the left it re-enters from the right. With a width
        // of 1000 the limits are -930 and 930, so a full pass covers 1860 units and takes 18.6
        // seconds.
        if (p.x < -(width + kDescWindow) / 2) p.x = (width + kDescWindow) / 2;
        t->setLocalPosition(p);
        engine::NextFrame frame;
        co_await frame;
    }
}

// Passes the current hero, which is null when the panel is empty, so the callback must accept
// null.
void UI_HeroSwallowContainerV2::OnSelectHero() {
    if (_onSelectHero) _onSelectHero(_userHero);
}

// Builds the panel's object tree in code and wires the references. Collider and click trigger sit
// on the root, next to the component whose OnSelectHero() they lead to.
void UI_HeroSwallowContainerV2::buildTemplate(engine::GameObject* root) {
    root->addComponent<engine::BoxCollider>();
    auto* c = root->addComponent<UI_HeroSwallowContainerV2>();
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    auto label = [&child](const char* name) { return engine::Ref<gui::UILabel>(child(name)->addComponent<gui::UILabel>()); };
    auto bar = [root](const char* name) { return swallowpanel::buildBar(root, name); };
    c->standTemplate = UI_TeamHeroNode::poolTemplate();
    c->modelHolder = child("ModelHolder");
    c->selectLabel = label("Select");
    c->nameLabel = label("Name");
    c->swallowCountLabel = label("SwallowCount");
    c->criticalChanceLabel = label("CriticalChance");
    c->hpLabel = label("Hp");
    c->attackLabel = label("Attack");
    c->criticalLabel = label("Critical");
    c->exHpLabel = label("ExHp");
    c->exAttackLabel = label("ExAttack");
    c->exCriticalLabel = label("ExCritical");
    c->nextHpLabel = label("NextHp");
    c->nextAttackLabel = label("NextAttack");
    c->nextCriticalLabel = label("NextCritical");
    c->nextExHpLabel = label("NextExHp");
    c->nextExAttackLabel = label("NextExAttack");
    c->nextExCriticalLabel = label("NextExCritical");
    c->criticalChanceBar = bar("CriticalChanceBar");
    c->criticalChanceBarHightlight = child("CriticalChanceHighlight")->addComponent<gui::UISprite>();
    c->activeSkillWidget = child("ActiveSkill");
    c->activeSkillLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("Name", c->activeSkillWidget->transform())->addComponent<gui::UILabel>());
    gui::UILabel* desc = engine::GameObject::create("Desc", c->activeSkillWidget->transform())->addComponent<gui::UILabel>();
    // The label has to grow with its text, since the scroll compares its width with the window; a
    // fixed width would say nothing about the length of the description.
    desc->setOverflowMethod(gui::UILabel::Overflow::ResizeFreely);
    c->activeSkillDescLabel = engine::Ref<gui::UILabel>(desc);
    c->skillBar = bar("SkillBar");
    c->skillBarHightlight = child("SkillHighlight")->addComponent<gui::UISprite>();
    c->skillLevelLabel = label("SkillLevel");
    c->uiShowDetail = root->addComponent<UI_ShowDetail>();
    auto* trigger = root->addComponent<gui::UIEventTrigger>();
    // The click handler holds a Ref, so a click arriving after the component is destroyed does
    // nothing.
    engine::Ref<UI_HeroSwallowContainerV2> self(c);
    gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(c, "OnSelectHero", [self] {
                                if (self) self->OnSelectHero();
                            }));
}

/*
 * Drives an enemy's info panel: HP bar, element and countdown node, state and shield icons, and
 * the selection arrow. init fills it all from the enemy, then the update methods change single
 * parts. The shown HP numbers are kept here, apart from the enemy's own, and hits are applied to
 * them. HP updates return routines that last as long as their tweens, while the state and shield
 * updates do their work in the call and return a routine that ends at once.
 */
#include "battle/view/InfoContainer.h"

#include <algorithm>

#include "battle/InGame_Enemy.h"
#include "battle/view/PresentationPace.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using engine::Vector3;

void InfoContainer::awake() {
    // A bar that was set beforehand is kept; the search is just a fallback.
    if (!hpBar) hpBar = engine::Ref<gui::UIProgressBar>(gameObject()->getComponentInChildren<gui::UIProgressBar>(true));
}

const char* InfoContainer::hpBarSpriteOf(Element element) {
    switch (element.type()) {
        case Element::Type::Fire: return "HpBar002";
        case Element::Type::Water: return "HpBar005";
        case Element::Type::Wood: return "HpBar004";
        case Element::Type::Thunder: return "HpBar003";
        // Null tells init to leave the bar's sprite as it is.
        default: return nullptr;
    }
}

void InfoContainer::init(const std::shared_ptr<InGame_Enemy>& enemy) {
    if (!enemy) return;
    // The sprite changes only if the element has one and the bar's foreground really is a
    // UISprite.
    if (const char* sprite = hpBarSpriteOf(enemy->element); sprite && hpBar && hpBar->foregroundWidget)
        if (auto* s = dynamic_cast<gui::UISprite*>(hpBar->foregroundWidget.get())) s->setSpriteName(sprite);
    // Started, not awaited: at normal pace init returns while the shown HP is still counting.
    startRoutine(updateHpBarMaxAndCurrent(enemy->maxHp(), enemy->currentHp()));
    shownElement = enemy->element;
    shownCountDown = enemy->current_CD;
    if (elementEffectNode) elementEffectNode->init(enemy->element.type(), enemy->current_CD);
    startRoutine(updateStateUI(enemy->stateList));
    startRoutine(updateShieldUI(enemy));
    // The arrow starts hidden, though its bobbing is set up right below, so showing it later needs
    // no more than enabling it.
    updateSelectedArrowEnabled(false);
    setArrowTweening();
}

// The fill of a shown maximum of 0 is 0 (an empty bar), not a division by zero.
static float hpRatio(int current, int max) { return max > 0 ? static_cast<float>(current) / max : 0.0f; }

void InfoContainer::tweenFill(float to, float duration) {
    if (!hpBar) return;
    // One fill tween at a time. The new one starts from the value where the killed one left the
    // bar, so the bar does not jump.
    tween::Tweens::kill(tween::TweenId(hpBar.get()));
    engine::Ref<gui::UIProgressBar> bar = hpBar;
    PresentationPace::play(tween::to<float>([bar] { return bar ? bar->value() : 0.0f; },
                                            [bar](const float& v) {
                                                if (bar) bar->setValue(v);
                                            },
                                            to, PresentationPace::seconds(duration))
                               ->setId(tween::TweenId(hpBar.get())));
}

engine::Routine InfoContainer::updateHpBarMaxAndCurrent(int newMaxHp, int newCurrentHp) {
    return hpFullRoutine(engine::Ref<InfoContainer>(this), newMaxHp, newCurrentHp);
}

engine::Routine InfoContainer::hpFullRoutine(engine::Ref<InfoContainer> self, int newMaxHp, int newCurrentHp) {
    if (!self) co_return;
    // Both counts below share this id, so one kill stops the pair from an earlier call before the
    // new pair starts.
    tween::Tweens::kill(tween::TweenId(self.get()));
    PresentationPace::play(tween::to<int>([self] { return self ? self->d_max_hp : 0; },
                                          [self](const int& v) {
                                              if (self) self->d_max_hp = v;
                                          },
                                          newMaxHp, PresentationPace::seconds(0.2f))
                               ->setId(tween::TweenId(self.get())));
    PresentationPace::play(tween::to<int>([self] { return self ? self->d_current_hp : 0; },
                                          [self](const int& v) {
                                              if (self) self->d_current_hp = v;
                                          },
                                          newCurrentHp, PresentationPace::seconds(0.2f))
                               ->setId(tween::TweenId(self.get())));
    // Uses the new values, not d_current_hp and d_max_hp, which have only begun to count at this
    // point.
    self->tweenFill(hpRatio(newCurrentHp, newMaxHp), 0.2f);
    // As long as the tweens above, so whoever awaits this routine goes on when they are due to
    // end.
    engine::Routine w = PresentationPace::wait(0.2f);
    co_await std::move(w);
}

engine::Routine InfoContainer::updateHpBarValue(int deltaValue) {
    return hpChangeRoutine(engine::Ref<InfoContainer>(this), deltaValue);
}

engine::Routine InfoContainer::hpChangeRoutine(engine::Ref<InfoContainer> self, int deltaValue) {
    if (!self) co_return;
    // The delta is added, so damage comes in negative: 5000 and -900 give 4100, and -6000 would
    // stop at 0. The inner max keeps the upper bound from falling below 0, since std::clamp needs
    // ordered bounds.
    self->d_current_hp = std::clamp(self->d_current_hp + deltaValue, 0, std::max(0, self->d_max_hp));
    self->tweenFill(hpRatio(self->d_current_hp, self->d_max_hp), 0.1f);
    engine::Routine w = PresentationPace::wait(0.1f);
    co_await std::move(w);
}

engine::Routine InfoContainer::noWait() { co_return; }

engine::Routine InfoContainer::updateStateUI(std::vector<std::shared_ptr<State>> stateList) {
    // This method is no coroutine itself, so the nodes are updated during the call, whether or not
    // the result is awaited.
    UI_StateEffectNode::updateStateEffectNodes(stateList, stateEffectNodesContainer, _stateNodeDict);
    return noWait();
}

engine::Routine InfoContainer::updateShieldUI(std::shared_ptr<InGame_Enemy> inGameEnemy) {
    // Counts calls, including those with a null enemy.
    ++shieldUpdates;
    if (inGameEnemy)
        UI_ShieldEffectNode::updateShieldEffectNodes(*inGameEnemy, shieldEffectNodesContainer, _shieldNodeDict,
                                                     _shieldInfoList);
    return noWait();
}

const UI_ShieldEffectNode::InfoList& InfoContainer::shieldInfoList() const {
    // A static empty list, so the returned reference stays valid before shield info exists.
    static const UI_ShieldEffectNode::InfoList none;
    return _shieldInfoList ? *_shieldInfoList : none;
}

void InfoContainer::updateCountDownUI(int remainCD) {
    shownCountDown = remainCD;
    if (elementEffectNode) elementEffectNode->updateCountDownUI(remainCD);
}

void InfoContainer::updateSelectedArrowEnabled(bool enabled) {
    if (selectArrow) selectArrow->gameObject()->setActive(enabled);
}

void InfoContainer::setArrowTweening() {
    if (!selectArrow) return;
    engine::Transform* t = selectArrow->transform();
    // Puts the arrow back at its start height, so a repeated init does not bob from wherever the
    // last one stopped.
    t->setLocalPosition(Vector3(0, 115, 0));
    tween::Tweens::kill(tween::TweenId(selectArrow.get()));
    auto seq = tween::Sequence::create();
    // The two relative moves cancel out, 115 to 85 and back to 115, so the endless loop does not
    // drift.
    seq->append(tween::localMoveY(t, -30, 0.5f)->setRelative());
    seq->append(tween::localMoveY(t, 30, 0.5f)->setRelative());
    seq->setLoops(-1);
    seq->setId(tween::TweenId(selectArrow.get()));
    seq->setTarget(selectArrow.get());  // the endless bob ends with its arrow
}

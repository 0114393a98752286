/*
 * Shows a hero's attack value as a number that counts and pops, and forwards hits and skills to
 * the base unit, the HP bar and the skill controller. The label is spawned after the base init,
 * waits hidden at "0" for an update, and returns to the pool on despawn. Its text doubles as
 * state: an update parses it to find where to start counting, so a reset has to write "0". Later
 * calls stop or finish running tweens by the ids of the label and its widget. Routines and tween
 * callbacks hold Refs and test them, as the object may be gone when they resume.
 */
#include "battle/view/Hero.h"

#include <cstdlib>

#include "battle/view/DamageHudText.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using engine::Vector3;

namespace {
// The value a tween from `from` to `to` leaves at its end (its last step adds the whole change).
template <typename T>
T tweenEnd(const T& from, const T& to) {
    // Not shortened to `to`: float rounding can make this sum differ from `to` in the last bits,
    // and the instant pace has to land on the tween's own result.
    return from + (to - from) * 1.0f;
}
}  // namespace

engine::Routine Hero::init(std::shared_ptr<InGame_Hero> inGameHero, engine::Transform* parentPanel,
                           engine::Vector3 spawnPos) {
    // The work sits in a static coroutine that takes a Ref, because a member coroutine would keep
    // a raw `this` across its waits and could not notice that the hero is gone.
    return initHero(engine::Ref<Hero>(this), std::move(inGameHero), engine::Ref<engine::Transform>(parentPanel),
                    spawnPos);
}

engine::Routine Hero::initHero(engine::Ref<Hero> self, std::shared_ptr<InGame_Hero> hero,
                               engine::Ref<engine::Transform> panel, engine::Vector3 spawnPos) {
    if (!self || !hero) co_return;
    // The label comes after this step, since it hangs under _2dTrans and reads _character for its
    // place and colour.
    engine::Routine base = self->BattleUnit::init(hero, panel.get(), spawnPos, 1);
    co_await std::move(base);
    // The hero may have been destroyed during the wait, so self is tested again before it is
    // touched.
    if (!self) co_return;
    self->initAtkValueLabel();
}

engine::Routine Hero::damaged(BattleUnit* attackingSide, std::shared_ptr<InGameAttackData> data, int damageValue,
                              bool isFirstHit, bool isLastHit, RoutineHelper::RoutineList before,
                              RoutineHelper::RoutineList after) {
    return damagedHero(engine::Ref<Hero>(this), attackingSide, std::move(data), damageValue, isFirstHit, isLastHit,
                       std::move(before), std::move(after));
}

engine::Routine Hero::damagedHero(engine::Ref<Hero> self, BattleUnit* attackingSide,
                                  std::shared_ptr<InGameAttackData> data, int damageValue, bool isFirstHit,
                                  bool isLastHit, RoutineHelper::RoutineList before, RoutineHelper::RoutineList after) {
    if (!self) co_return;
    // The qualified name picks the base version. A plain damaged() call would dispatch back to
    // Hero::damaged and recurse.
    engine::Routine base =
        self->BattleUnit::damaged(attackingSide, data, damageValue, isFirstHit, isLastHit, before, after);
    co_await std::move(base);
    if (!self) co_return;
    // The shared bar moves after the unit's own hit routine has ended, and this routine ends after
    // the bar's. Without a UIController the hit ends here.
    if (auto* ui = UIController::GetInstance()) {
        engine::Routine bar = ui->updateHpBar(damageValue);
        co_await std::move(bar);
    }
}

void Hero::runActiveSkill(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                          PCSController::DamageDataList makeDamageDataList,
                          std::shared_ptr<PCSController::EffectFuncDict> effectTriggerFuncDict,
                          PCSController::UnitCallback onActiveSkillDone,
                          PCSController::UnitCallback onTargetDamagedDone) {
    // Without a controller nothing is run, and neither callback is called from here.
    if (!_pcsController) return;
    _pcsController->runPCS(std::move(allTargetDict), std::move(makeDamageDataList), std::move(effectTriggerFuncDict),
                           std::move(onActiveSkillDone), std::move(onTargetDamagedDone), true, nullptr, "");
}

// Does nothing without the 2D parent or the template. The label refs then stay null, and the
// update, fade and reset methods skip their work.
void Hero::initAtkValueLabel() {
    if (!_2dTrans || !atkValueLabelTemplate) return;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, atkValueLabelTemplate, _2dTrans.get());
    if (!t) return;
    // The position in the team is read through InGame_Hero. If the cast fails, the label takes the
    // x of a non-friend hero, 0.
    auto hero = std::dynamic_pointer_cast<InGame_Hero>(_character);
    const bool friendHero = hero && hero->pos == InGame_Character::Hero_Pos::Friend;
    t->setLocalPosition(Vector3(friendHero ? 50.0f : 0.0f, 300, 0));
    // Pops are measured from this height, so it is stored before one can move the label.
    _atkValueLabelContainer_orignY = t->localPosition().y;
    _atkValueLabelContainer = engine::Ref<gui::UIWidget>(t->gameObject()->getComponent<gui::UIWidget>());
    _atkValueLabel = engine::Ref<gui::UILabel>(t->gameObject()->getComponentInChildren<gui::UILabel>(true));
    if (_atkValueLabel.get() == static_cast<gui::UILabel*>(nullptr)) return;
    DamageHudText::setLabelColor(_atkValueLabel.get(), _character ? std::optional<Element>(_character->element)
                                                                  : std::nullopt);
    // Hides the new label and puts it at "0" with alpha 1, the state the first update counts from.
    resetAttackValueLabel();
}

void Hero::resetAttackValueLabel() {
    if (_atkValueLabelContainer) {
        _atkValueLabelContainer->gameObject()->setActive(false);
        // A finished fade leaves alpha at 0 and updateAttackValueLabel does not set alpha, so
        // without this the next number would be shown fully transparent.
        _atkValueLabelContainer->setAlpha(1);
    }
    if (_atkValueLabel) {
        // A count still running would write its number over the reset label.
        tween::Tweens::kill(tween::TweenId(_atkValueLabel.get()));
        _atkValueLabel->setText("0");
    }
}

// Returns 0.2 even when there is no label or the pace is instant. The value is the nominal length,
// not scaled by PresentationPace.
float Hero::fadeOutAttackValueLabel() {
    if (_atkValueLabelContainer && PresentationPace::instant()) {
        // The fade would end at once: its end, without building it.
        _atkValueLabelContainer->setAlpha(0);
        resetAttackValueLabel();
    } else if (_atkValueLabelContainer) {
        engine::Ref<Hero> self(this);
        engine::Ref<gui::UIWidget> box = _atkValueLabelContainer;
        // Starts from the current alpha and ends in a reset, which also stops a count that is
        // still running.
        PresentationPace::play(tween::to<float>([box] { return box ? box->alpha() : 0.0f; },
                                                [box](const float& a) {
                                                    if (box) box->setAlpha(a);
                                                },
                                                0.0f, PresentationPace::seconds(0.2f))
                                   ->setTarget(box.get())
                                   ->onComplete([self] {
                                       if (self) self->resetAttackValueLabel();
                                   }));
    }
    return 0.2f;
}

// Counts from the number on screen to attackValue while the label pops up and settles. With "200"
// showing and 600 asked for, the count runs from 200 to 600 in 0.3 s at normal pace.
void Hero::updateAttackValueLabel(int attackValue) {
    if (!_atkValueLabelContainer || !_atkValueLabel) return;
    // Comes before the equality test, so an update to the value already shown, such as 0 on a
    // fresh label, still makes the label visible.
    _atkValueLabelContainer->gameObject()->setActive(true);
    const int shown = std::atoi(_atkValueLabel->text().c_str());
    if (shown == attackValue) return;

    engine::Ref<gui::UILabel> label = _atkValueLabel;
    // Two counts on one label would overwrite each other's text. The killed one leaves its partial
    // number, already read into `shown`.
    tween::Tweens::kill(tween::TweenId(label.get()));
    if (PresentationPace::instant()) {
        // Every tween below would jump to its end at once: their ends are set directly (the
        // number, the pop's second halves: scale 1 and 20 below the start), without building them.
        label->setText(std::to_string(attackValue));
        gui::UIWidget* box = _atkValueLabelContainer.get();
        // Finishes the second halves of an earlier pop first; left running, they would go on
        // moving the label after the end values are set.
        tween::Tweens::complete(tween::TweenId(box));
        engine::Transform* t = box->transform();
        const float y = _atkValueLabelContainer_orignY;
        // Both halves are replayed in order, through 1.3 and then 1, so that rounding matches the
        // two tweens.
        const Vector3 popped = tweenEnd(t->localScale(), Vector3(1.3f));
        t->setLocalScale(tweenEnd(popped, Vector3(1.0f)));
        Vector3 p = t->localPosition();
        // With y = 300 the height passes 320 and rests at 280. Only p.y changes, so a friend's x
        // of 50 is kept.
        p.y = tweenEnd(tweenEnd(p.y, y + 20), y - 20);
        t->setLocalPosition(p);
        return;
    }
    // The getter and setter share this number through the shared_ptr, which keeps it alive after
    // this method returns.
    auto count = std::make_shared<int>(shown);
    PresentationPace::play(tween::to<int>([count] { return *count; },
                                          [count, label](const int& v) {
                                              *count = v;
                                              if (label) label->setText(std::to_string(v));
                                          },
                                          attackValue, PresentationPace::seconds(0.3f))
                               ->setId(tween::TweenId(label.get()))
                               ->onComplete([label, attackValue] {
                                   if (label) label->setText(std::to_string(attackValue));
                               }));

    // The second halves of an earlier pop jump to their ends.
    gui::UIWidget* box = _atkValueLabelContainer.get();
    // The old halves and the new pop would otherwise drive the same scale and height together.
    // Completing them puts the label at scale 1 and y 280 before the new pop starts.
    tween::Tweens::complete(tween::TweenId(box));
    engine::Transform* t = box->transform();
    const float y = _atkValueLabelContainer_orignY;
    engine::Ref<gui::UIWidget> boxRef = _atkValueLabelContainer;
    PresentationPace::play(tween::scale(t, 1.3f, PresentationPace::seconds(0.15f))->onComplete([boxRef] {
        if (!boxRef) return;
        // The second half takes the widget as its id, which is how the next update finds and
        // completes it.
        PresentationPace::play(
            tween::scale(boxRef->transform(), 1.0f, PresentationPace::seconds(0.15f))->setId(tween::TweenId(boxRef.get())));
    }));
    // Both targets are absolute, built from the stored height, so repeated pops do not drift: 280
    // goes to 320 and back to 280.
    PresentationPace::play(tween::localMoveY(t, y + 20, PresentationPace::seconds(0.15f))->onComplete([boxRef, y] {
        if (!boxRef) return;
        PresentationPace::play(tween::localMoveY(boxRef->transform(), y - 20, PresentationPace::seconds(0.15f))
                                   ->setId(tween::TweenId(boxRef.get())));
    }));
}

void Hero::onDespawned() {
    if (_atkValueLabelContainer) {
        // Runs while both refs are still set, so the label goes back to the pool hidden, at "0",
        // with its count stopped.
        resetAttackValueLabel();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::InGame, _atkValueLabelContainer->gameObject());
    }
    // The pool may hand the object out again, so this hero must let go of it. Later label calls
    // find null and do nothing.
    _atkValueLabelContainer = nullptr;
    _atkValueLabel = nullptr;
}

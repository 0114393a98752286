/*
 * Presents one enemy in battle, from its spawn with a mirrored model and an info container,
 * through hits and skill preambles, to death, escape or revival. The longer actions hand a checked
 * reference to a static coroutine, which tests it again before touching the view after a wait,
 * because the view can be gone by then. The view reads HP and never sets it. Skill hits and
 * tryDestroy() both lead to destroy(), where _deathSettled and _deathDone let overlapping callers
 * share one death; revival() clears both flags. The tweens started here take their lengths from
 * PresentationPace.
 */
#include "battle/view/Enemy.h"

#include <cmath>

#include "battle/GameController.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/CharacterController.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using engine::Vector3;

// Ends at once. The info container methods return it when there is no container, so their callers
// can await the result in either case.
engine::Routine Enemy::noWait() { co_return; }

// The raw panel pointer is wrapped as well as this, since the coroutine may still be running after
// either object is destroyed.
engine::Routine Enemy::init(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Transform* parentPanel,
                            engine::Vector3 spawnPos) {
    return initEnemy(engine::Ref<Enemy>(this), std::move(inGameEnemy), engine::Ref<engine::Transform>(parentPanel),
                     spawnPos);
}

engine::Routine Enemy::initEnemy(engine::Ref<Enemy> self, std::shared_ptr<InGame_Enemy> e,
                                 engine::Ref<engine::Transform> panel, engine::Vector3 spawnPos) {
    if (!self || !e) co_return;
    self->layerName = "Enemy";
    engine::Routine base = self->BattleUnit::init(e, panel.get(), spawnPos, e->display_size);
    // The base set-up must end before HP is looked at, so that the zero scale below is the last
    // one written to the node. HP 0 hides the model, HP 1 leaves it shown.
    co_await std::move(base);
    if (!self) co_return;
    // A dead enemy of a restored battle is not shown.
    if (e->currentHp() < 1 && self->_2dTrans) self->_2dTrans->setLocalScale(Vector3(0, 0, 0));
}

engine::Routine Enemy::setupSkeletonObj(std::string asset_key, engine::Transform* parentPanel, int display_size) {
    return setupEnemy(engine::Ref<Enemy>(this), std::move(asset_key), engine::Ref<engine::Transform>(parentPanel),
                      display_size);
}

// Runs for the first model and again for a later model change. It replaces the info container,
// because the container's height and scale are worked out from the model it hangs over.
engine::Routine Enemy::setupEnemy(engine::Ref<Enemy> self, std::string asset_key, engine::Ref<engine::Transform> panel,
                                  int display_size) {
    if (!self) co_return;
    // The old container goes back to the pool before the base method works on the model. Clearing
    // the reference matters too: initInfoContainer() spawns a new container only when it is empty.
    if (self->_infoContainer) {
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, self->_infoContainer->gameObject());
        self->_infoContainer = nullptr;
    }
    self->_displaySize = display_size;
    engine::Routine base = self->BattleUnit::setupSkeletonObj(std::move(asset_key), panel.get(), display_size);
    co_await std::move(base);
    if (!self) co_return;
    if (engine::Transform* model = self->modelTransform()) {
        Vector3 s = model->localScale();
        // The negated absolute value gives the same facing however often this runs: 1.5 and -1.5
        // both become -1.5. A plain sign change would turn an already mirrored model back.
        s.x = -std::fabs(s.x);
        model->setLocalScale(s);
    }
    // Comes last because it reads the skeleton's height and the node's scale, which the base
    // set-up has to provide first.
    self->initInfoContainer();
}

// Places the container at the top of the model and cancels the node's scale, so its size on screen
// does not depend on the enemy's size. Without a 2D node, or without both a container and a
// template, it does nothing.
void Enemy::initInfoContainer() {
    if (!_2dTrans) return;
    if (!_infoContainer && infoContainerTemplate) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, infoContainerTemplate, _2dTrans.get());
        if (t) _infoContainer = engine::Ref<InfoContainer>(t->gameObject()->getComponent<InfoContainer>());
    }
    if (!_infoContainer) return;
    engine::Transform* t = _infoContainer->transform();
    t->setLocalPosition(Vector3(0, getSkeletonObjSize().height, 0));
    const Vector3 own = t->localScale();
    const Vector3 node = _2dTrans->localScale();
    // Keeps the divisions below finite: a node component of 0 is taken as 0.0001.
    auto safe = [](float v) { return std::fabs(v) < 1e-6f ? 0.0001f : v; };
    // The container inherits the node's scale, so dividing by it cancels the effect: on a node of
    // scale 2 a container of scale 1 gets 0.5, and 0.5 * 2 is 1 again. A node mirrored with x = -2
    // gives -0.5, and the two signs cancel, so the container is not drawn mirrored.
    t->setLocalScale(Vector3(own.x / safe(node.x), own.y / safe(node.y), 0));
    _infoContainer->init(enemy());
}

void Enemy::__Tuto__hideInfoContainer() {
    if (_infoContainer) _infoContainer->gameObject()->setActive(false);
}

// Starts a 0.2 s fade from the widget's present alpha and returns without waiting for it. The
// tween can outlive the container, so its getter and setter hold a checked reference instead of
// the raw pointer.
void Enemy::fadeWidget(float alpha) {
    if (!_infoContainer) return;
    auto* w = _infoContainer->gameObject()->getComponent<gui::UIWidget>();
    if (!w) return;
    engine::Ref<gui::UIWidget> widget(w);
    PresentationPace::play(tween::to<float>([widget] { return widget ? widget->alpha() : 0.0f; },
                                            [widget](const float& a) {
                                                if (widget) widget->setAlpha(a);
                                            },
                                            alpha, PresentationPace::seconds(0.2f))
                               ->setTarget(w));
}

// The base method does not know the info container, so its widget is faded here to the same alpha.
void Enemy::fadeTo(float alpha01) {
    BattleUnit::fadeTo(alpha01);
    fadeWidget(alpha01);
}

void Enemy::fadeInfoContainer(bool isFadeOut) { fadeWidget(isFadeOut ? 0.0f : 1.0f); }

void Enemy::updateInfoContainerArrowEnabled(bool enabled) {
    if (_infoContainer) _infoContainer->updateSelectedArrowEnabled(enabled);
}

void Enemy::updateInfoContainerCurrentCD(int remainCD) {
    if (_infoContainer) _infoContainer->updateCountDownUI(remainCD);
}

engine::Routine Enemy::updateInfoContainerHpBarMaxAndCurrent(int newMaxHp, int newCurrentHp) {
    return _infoContainer ? _infoContainer->updateHpBarMaxAndCurrent(newMaxHp, newCurrentHp) : noWait();
}

engine::Routine Enemy::updateInfoContainerHpBarValue(int targetValue) {
    return _infoContainer ? _infoContainer->updateHpBarValue(targetValue) : noWait();
}

engine::Routine Enemy::updateInfoContainerState(std::vector<std::shared_ptr<State>> stateList) {
    return _infoContainer ? _infoContainer->updateStateUI(std::move(stateList)) : noWait();
}

engine::Routine Enemy::updateInfoContainerShield(std::shared_ptr<InGame_Enemy> inGameEnemy) {
    return _infoContainer ? _infoContainer->updateShieldUI(std::move(inGameEnemy)) : noWait();
}

engine::Routine Enemy::damaged(BattleUnit* attackingSide, std::shared_ptr<InGameAttackData> data, int damageValue,
                               bool isFirstHit, bool isLastHit, RoutineHelper::RoutineList before,
                               RoutineHelper::RoutineList after) {
    return damagedEnemy(engine::Ref<Enemy>(this), attackingSide, std::move(data), damageValue, isFirstHit, isLastHit,
                        std::move(before), std::move(after));
}

// Plays the hit, then moves the HP bar, then decides on the death. Each step is awaited, so a
// death starts only after the bar has finished. HP is read here, not lowered; the caller must have
// applied the damage to the model beforehand for the death check to see it.
engine::Routine Enemy::damagedEnemy(engine::Ref<Enemy> self, BattleUnit* attackingSide,
                                    std::shared_ptr<InGameAttackData> data, int damageValue, bool isFirstHit,
                                    bool isLastHit, RoutineHelper::RoutineList before,
                                    RoutineHelper::RoutineList after) {
    if (!self || !data) co_return;
    engine::Routine base =
        self->BattleUnit::damaged(attackingSide, data, damageValue, isFirstHit, isLastHit, before, after);
    co_await std::move(base);
    if (!self) co_return;
    if (self->_infoContainer) {  // a headless enemy has no bar: no routine to start and await
        engine::Routine bar = self->updateInfoContainerHpBarValue(damageValue);
        co_await std::move(bar);
        if (!self) co_return;
    }
    // A skill that brings HP to 0 before its last hit still plays the rest of its hits, as the
    // death waits for isLastHit. An enemy with isAttackBeforeDeath set stays standing at 0 HP,
    // here and in tryDestroyRoutine().
    auto e = self->enemy();
    // Deaths from normal attacks wait for tryDestroy, after all heroes' hits.
    if (isLastHit && e && e->currentHp() < 1 && data->attackType != InGameAttackData::AttackType::Normal &&
        !e->isAttackBeforeDeath) {
        engine::Routine d = self->destroy();
        co_await std::move(d);
    }
}

engine::Routine Enemy::tryDestroy(std::function<void()> onTryDestroyDone) {
    return tryDestroyRoutine(engine::Ref<Enemy>(this), std::move(onTryDestroyDone));
}

// The callback runs whether the enemy died, still lives, is held by isAttackBeforeDeath or is
// already gone. A caller that waits for it therefore goes on in each of these cases, and after a
// death only once destroy() has ended.
engine::Routine Enemy::tryDestroyRoutine(engine::Ref<Enemy> self, std::function<void()> done) {
    if (self) {
        auto e = self->enemy();
        if (e && e->currentHp() < 1 && !e->isAttackBeforeDeath) {
            engine::Routine d = self->destroy();
            co_await std::move(d);
        }
    }
    if (done) done();
}

engine::Routine Enemy::destroy() { return destroyRoutine(engine::Ref<Enemy>(this)); }

engine::Routine Enemy::destroyRoutine(engine::Ref<Enemy> self) {
    if (!self) co_return;
    auto e = self->enemy();
    if (!e) co_return;
    // One death is presented and settled once, whichever path reaches it first. A later
    // caller waits for that one: it goes on only once the death is settled (the kill booked,
    // a boss's escape decided), whatever the presentation's pace.
    if (self->_deathSettled) {
        if (!self->_deathDone) {
            // Also ends when the view is destroyed, since _deathDone could then never be set and
            // the waiting caller would hang.
            engine::WaitUntil settled([self] { return !self || self->_deathDone; });
            co_await settled;
        }
        co_return;
    }
    // Set before the first wait below. A second destroy() that arrives during the dialog or the
    // pause then takes the waiting branch above; set any later, both calls could settle the same
    // death.
    self->_deathSettled = true;
    // Only reported: a call on a living enemy still plays and settles the death.
    if (e->currentHp() > 0)
        DebugHelper::LogError("Destroying Enemy Bug Enemy is not dead: id:" + std::to_string(e->enemy_id) +
                              " enemy_current_hp:" + std::to_string(e->currentHp()));
    auto* game = GameController::GetInstance();
    // Held for the whole routine, so the death is settled against the run it happened in, even if
    // the controller has another one after the waits.
    std::shared_ptr<InGameData> run = game ? game->inGameData : nullptr;
    auto* characters = CharacterController::GetInstance();
    if (e->isBoss && run && run->ifBossGetkilledDialogShouldShow() && !run->autoMode && characters) {
        // The flag is shared with the dialog's callback, which may still fire after the wait has
        // timed out and this routine has ended. A local bool would be gone by then.
        auto closed = std::make_shared<bool>(false);
        const auto& zone = run->currentBossZone;
        characters->showBossKilledDialog(zone && zone->bossKilled_DialogDataList ? *zone->bossKilled_DialogDataList
                                                                                 : BossZone::DialogList{},
                                         [closed] { *closed = true; });
        // The flag is tested every 0.5 s for at most 300 s; on a time-out the story dialog is
        // closed, so a dialog that never reports back cannot block the battle for good.
        engine::Routine w =
            RoutineHelper::WaitForFlagUp([closed] { return *closed; }, 0.5f, 300.0f, RoutineHelper::closeStoryDialog());
        co_await std::move(w);
        if (!self) co_return;
    }
    {
        engine::Routine w = PresentationPace::wait(0.8f);
        co_await std::move(w);
        if (!self) co_return;
    }
    // The rules are asked once per death, after the dialog and the pause, and their answer picks
    // the ending: a boss that escapes walks off and fades, any other enemy shrinks to nothing.
    // Without a character controller the enemy shrinks.
    const bool escapes = characters && characters->settleEnemyDeath(e, run);
    if (escapes) {
        engine::Routine esc = self->doBossEscape();
        co_await std::move(esc);
        if (!self) co_return;
    } else if (self->_2dTrans) {
        auto shrink = PresentationPace::play(tween::scale(self->_2dTrans.get(), Vector3(0, 0, 0),
                                                          PresentationPace::seconds(0.2f))
                                                 ->setEase(tween::Ease::InCubic));
        auto shrunk = engine::waitFor(shrink);
        co_await shrunk;
        if (!self) co_return;
    }
    if (characters) characters->disableTargetMarker(self.get());
    // Raised last, so callers waiting on this death resume only after the ending has played and
    // the target marker is off.
    self->_deathDone = true;
}

engine::Routine Enemy::doBossEscape() { return escapeRoutine(engine::Ref<Enemy>(this)); }

engine::Routine Enemy::escapeRoutine(engine::Ref<Enemy> self) {
    if (!self) co_return;
    // The raw pointer stays usable after the waits below because self is checked each time and the
    // transform belongs to the same object.
    engine::Transform* t = self->transform();
    // A tween still moving this unit, such as one left from a hit, would fight with the walk for
    // the position, so both ids are stopped first.
    tween::Tweens::kill(tween::TweenId(t));
    tween::Tweens::kill(tween::TweenId(self->damagedMoveId()));
    if (engine::Transform* model = self->modelTransform()) {
        Vector3 s = model->localScale();
        // setupEnemy() left x negative to face the heroes; changing the sign turns the boss away
        // from them, for example from -1.5 to 1.5.
        s.x = -s.x;
        model->setLocalScale(s);
    }
    if (self->_skeletonObj) SkeletonHelper::runSkeletonAnimation(self->_skeletonObj.get(), "walk00", true);
    if (self->_2dTrans) FXLManager::playGFX("GFX0062", self->_2dTrans->gameObject(), -1);
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
        if (!self) co_return;
    }
    // The offset is relative: a boss at z 4 ends at z 7. The move is not awaited, and the
    // transform serves as its id so that a later kill by that id finds it.
    PresentationPace::play(tween::move(t, Vector3(0, 0, 3), PresentationPace::seconds(0.5f))
                               ->setRelative()
                               ->setEase(tween::Ease::InCubic)
                               ->setId(tween::TweenId(t)));
    {
        // Shorter than the 0.5 s move, so the fade below begins while the boss is still walking
        // its last 0.1 s. The fade is not awaited either, and the routine ends as it starts.
        engine::Routine w = PresentationPace::wait(0.4f);
        co_await std::move(w);
        if (!self) co_return;
    }
    self->fadeTo(0);
}

engine::Routine Enemy::revival() { return revivalRoutine(engine::Ref<Enemy>(this)); }

// Undoes the shrink of destroyRoutine(): the node grows back, the death flags are cleared and the
// target marker returns.
engine::Routine Enemy::revivalRoutine(engine::Ref<Enemy> self) {
    if (!self) co_return;
    if (self->_2dTrans) {
        FXLManager::playGFX("GFX0224", self->_2dTrans->gameObject(), -1);
        // Sizes 1 and 2 have their own factor; any other value, 3 or 5 alike, takes the large one.
        const float factor = self->_displaySize == 1   ? QB_Setting::sizeFactor_small
                             : self->_displaySize == 2 ? QB_Setting::sizeFactor_medium
                                                       : QB_Setting::sizeFactor_large;
        // When the 2D node is the model itself, it keeps facing the heroes.
        const float facing = self->modelTransform() == self->_2dTrans.get() ? -1.0f : 1.0f;
        auto grow = PresentationPace::play(tween::scale(self->_2dTrans.get(), Vector3(facing * factor, factor, factor),
                                                        PresentationPace::seconds(0.2f))
                                               ->setEase(tween::Ease::InCubic));
        auto grown = engine::waitFor(grow);
        co_await grown;
        if (!self) co_return;
    }
    // Both flags are cleared together, so the next destroy() presents and settles a new death
    // instead of returning as a repeat of the old one.
    self->_deathSettled = false;
    self->_deathDone = false;
    if (auto* characters = CharacterController::GetInstance()) characters->enableTargetMarker(self.get());
}

// Starts the preamble and returns at once; the cut-scene follows when the preamble calls back.
void Enemy::runEnemySkill(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                          PCSController::DamageDataList makeDamageDataList,
                          std::shared_ptr<PCSController::EffectFuncDict> effectTriggerFuncDict,
                          PCSController::UnitCallback onActiveSkillDone,
                          PCSController::UnitCallback onTargetDamagedDone, std::string skillName,
                          std::shared_ptr<PCSTree> skillTree, std::string soundAssetBundleInfo_activeSkill) {
    enemySkillTreeContainer_pcsTreeSkill = skillTree;
    engine::Ref<Enemy> self(this);
    auto onEnded = [self, allTargetDict, makeDamageDataList, effectTriggerFuncDict, onActiveSkillDone,
                    onTargetDamagedDone, skillTree, soundAssetBundleInfo_activeSkill]() {
        // About 2.4 s have passed at normal pace, so the view and its controller are checked again
        // before use.
        if (!self || !self->_pcsController) return;
        self->_pcsController->runPCS(allTargetDict, makeDamageDataList, effectTriggerFuncDict, onActiveSkillDone,
                                     onTargetDamagedDone, true, skillTree, soundAssetBundleInfo_activeSkill);
    };
    startRoutine(runEnemySkillPreprocess(std::move(skillName), onEnded));
}

engine::Routine Enemy::runEnemySkillPreprocess(std::string skillName, std::function<void()> onPreprocessEnded) {
    return preprocessRoutine(engine::Ref<Enemy>(this), std::move(skillName), std::move(onPreprocessEnded));
}

// At normal pace this takes 0.5 + 0.3 + 1.0 + 0.3 + 0.3 = 2.4 s: camera move, name fading in, name
// held, name fading out, short pause. The colour layer and the camera are left as they are at the
// end.
engine::Routine Enemy::preprocessRoutine(engine::Ref<Enemy> self, std::string skillName,
                                         std::function<void()> onEnded) {
    if (!self) co_return;
    if (auto* ui = UIController::GetInstance()) {
        ui->setColorLayerEnabled(true, true, 0.2f);
        ui->cameraZoomTo(true, 0.5f, 0.5f);
        ui->mainCameraFollowTarget(self->transform(), Vector3(0, 0, 0), 0.5f);
    }
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
        if (!self) co_return;
    }
    engine::Ref<gui::UILabel> label;
    if (self->enemySkillNameLabelTemplate) {
        gui::UIRoot* root = gui::UIRoot::first();
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, self->enemySkillNameLabelTemplate,
                                                      root ? root->transform() : nullptr);
        // With no template or no spawned label the two fades are skipped but the plain waits still
        // run, so the callback comes after 1.8 s instead of 2.4 s.
        if (t) {
            t->setLocalPosition(Vector3(0, -200, 0));
            label = engine::Ref<gui::UILabel>(t->gameObject()->getComponentInChildren<gui::UILabel>(true));
        }
    }
    auto fadeLabel = [label](float to) {
        return PresentationPace::play(tween::to<float>([label] { return label ? label->alpha() : 0.0f; },
                                                       [label](const float& a) {
                                                           if (label) label->setAlpha(a);
                                                       },
                                                       to, PresentationPace::seconds(0.3f))
                                          ->setTarget(label.get()));
    };
    if (label) {
        label->setText(skillName);
        // The fade starts from the label's present alpha, so it has to be set to 0 first or there
        // would be nothing to fade in.
        label->setAlpha(0);
        auto in = fadeLabel(1);
        auto faded = engine::waitFor(in);
        co_await faded;
        if (!self) co_return;
    }
    {
        engine::Routine w = PresentationPace::wait(1.0f);
        co_await std::move(w);
        if (!self) co_return;
    }
    if (label) {
        auto out = fadeLabel(0);
        auto faded = engine::waitFor(out);
        co_await faded;
        if (!self) co_return;
    }
    {
        engine::Routine w = PresentationPace::wait(0.3f);
        co_await std::move(w);
        if (!self) co_return;
    }
    // The label is not used again: back to the pool.
    if (label) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, label->gameObject());
    if (onEnded) onEnded();
}

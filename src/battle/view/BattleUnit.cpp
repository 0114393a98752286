/*
 * Lays out a participant's model and plays what the battle rules tell it to show. init starts a
 * routine that awaits setupSkeletonObj, and that layout fills _2dTrans and _skeletonObj, which
 * numbers, effects and fades need before they show anything. damaged then leads through
 * damagedRoutine to the state effect, the floating number and the recoil tweens. The routines are
 * static and hold the unit by an engine::Ref, which they test again after a wait before they go on
 * using the unit. Tween lengths pass through PresentationPace.
 */
#include "battle/view/BattleUnit.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/DamageHudText.h"
#include "battle/view/PresentationPace.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

// Either component may be absent: without a loader setupRoutine ends with no model, and without a
// controller normalAttack does nothing.
void BattleUnit::awake() {
    _skeletonLoader = engine::Ref<SkeletonLoader>(gameObject()->getComponent<SkeletonLoader>());
    _pcsController = engine::Ref<PCSController>(gameObject()->getComponent<PCSController>());
}

// The 0 means "no factor": setupRoutine then keeps the scale the loader gave the node instead of
// shrinking it to nothing.
float BattleUnit::sizeFactorOf(int displaySize) {
    switch (displaySize) {
        case 1: return QB_Setting::sizeFactor_small;
        case 2: return QB_Setting::sizeFactor_medium;
        case 3: return QB_Setting::sizeFactor_large;
        default: return 0;
    }
}

// A plain function, so this and the panel are wrapped in Refs before the routine exists; the
// routine itself never holds a raw pointer to the unit.
engine::Routine BattleUnit::init(std::shared_ptr<InGame_Character> character, engine::Transform* parentPanel,
                                 engine::Vector3 spawnPos, int displaySize) {
    return initRoutine(engine::Ref<BattleUnit>(this), std::move(character), engine::Ref<engine::Transform>(parentPanel),
                       spawnPos, displaySize);
}

engine::Routine BattleUnit::initRoutine(engine::Ref<BattleUnit> self, std::shared_ptr<InGame_Character> character,
                                        engine::Ref<engine::Transform> parentPanel, engine::Vector3 spawnPos,
                                        int displaySize) {
    if (!self || !character) co_return;
    self->_character = character;
    // The unit stands at y -0.5 whatever height is passed, while the next line keeps spawnPos
    // whole, y included, as the goal of the recoil's return move. With a y of -0.5 the two are the
    // same point.
    self->transform()->setPosition(Vector3(spawnPos.x, -0.5f, spawnPos.z));
    self->_3dTransOriginWorldPos = spawnPos;
    // This call is virtual, so a subclass's own layout runs here. It is awaited before the
    // controller is bound, so the controller meets a unit whose layout has ended.
    engine::Routine setup = self->setupSkeletonObj(character->asset_key, parentPanel.get(), displaySize);
    co_await std::move(setup);
    // The layout can last a frame, and the unit may be destroyed in it.
    if (!self) co_return;
    if (self->_pcsController) self->_pcsController->init(self.get(), character.get());
}

engine::Routine BattleUnit::setupSkeletonObj(std::string asset_key, engine::Transform* parentPanel, int display_size) {
    return setupRoutine(engine::Ref<BattleUnit>(this), std::move(asset_key), engine::Ref<engine::Transform>(parentPanel),
                        display_size);
}

engine::Routine BattleUnit::setupRoutine(engine::Ref<BattleUnit> self, std::string asset_key,
                                         engine::Ref<engine::Transform> parentPanel, int display_size) {
    if (!self || !self->_skeletonLoader) co_return;
    engine::Transform* node = self->_skeletonLoader->Load(SkeletonLoader::modelKeyOf(asset_key), parentPanel.get(),
                                                           PoolHelper::PoolType::InGame);
    // Stored before the null check, so a failed load leaves the node empty, and createDamageLabel
    // and playFx then return early.
    self->_2dTrans = engine::Ref<engine::Transform>(node);
    if (!node) co_return;
    WidgetHelper::setLayerRecursively(node, engine::Layers::nameToLayer(self->layerName));
    self->_skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(
        node->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true));
    engine::Transform* model = self->modelTransform();
    // Remembers which way the loaded model faces, from the sign of its x scale; a subclass may
    // mirror the model afterwards. No model counts as -1.
    self->_originalFlip = model && model->localScale().x > 0 ? 1 : -1;
    const float factor = sizeFactorOf(display_size);
    // The factor replaces the loader's scale, it does not multiply it: in the tests a node loaded
    // at 45 with display size 2 ends at 1.5.
    if (factor != 0) node->setLocalScale(Vector3(1, 1, 1) * factor);
    // Moves the model down by the height of its ground bone, so that this bone lies on the node's
    // origin, the point that follows the unit. An offset of 4 puts the model at y -4.
    if (model) model->setLocalPosition(Vector3(0, -self->getSkeletonObjGroundOffset(), 0));
    auto* follow = node->gameObject()->getComponent<gui::UIFollowTarget>();
    // Added only when the node has none, so a node that is handed out again does not gather a
    // second one.
    if (!follow) follow = node->gameObject()->addComponent<gui::UIFollowTarget>();
    follow->target = engine::Ref<engine::Transform>(self->transform());
    // At the instant pace there is no frame to wait for, and the layout ends within the same call.
    if (!PresentationPace::instant()) co_await engine::NextFrame{};
}

engine::Transform* BattleUnit::modelTransform() const {
    return _skeletonObj ? _skeletonObj->transform() : nullptr;
}

// Records where the node stands at this moment, so it belongs after the layout; without a node the
// old value stays. The init in this file does not call it.
void BattleUnit::init2dOriginalPos() {
    if (_2dTrans) _2dTransOriginLocalPos = _2dTrans->localPosition();
}

// The extent in the node's own units: the node's scale is left out, only the model's local scale
// counts. The absolute values are needed because a mirrored model has a negative x scale. Without
// a model or its data both sides are 0.
BattleUnit::Size2 BattleUnit::getSkeletonObjSize() const {
    Size2 size;
    if (!_skeletonObj || !_skeletonObj->skeletonData()) return size;
    const auto& data = *_skeletonObj->skeletonData();
    const Vector3 s = _skeletonObj->transform()->localScale();
    size.width = std::fabs(data.width * data.scale * s.x);
    size.height = std::fabs(data.height * data.scale * s.y);
    return size;
}

float BattleUnit::getSkeletonObjGroundOffset() const {
    if (!_skeletonObj) return 0;
    skeleton::Bone* bone = nullptr;
    SkeletonHelper::tryGetBone(_skeletonObj.get(), "Ground", bone);
    if (!bone) return 0;
    // Taken from the bone's data and not from its current pose, so a running animation does not
    // change the offset.
    return bone->data().y * _skeletonObj->transform()->localScale().y;
}

// Without a controller this returns at once and neither callback is called.
void BattleUnit::normalAttack(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                              PCSController::DamageDataList makeDamageDataList,
                              PCSController::UnitCallback onNormalAttackDone,
                              PCSController::UnitCallback onTargetDamagedDone) {
    if (!_pcsController) return;
    _pcsController->runPCS(std::move(allTargetDict), std::move(makeDamageDataList), nullptr,
                           std::move(onNormalAttackDone), std::move(onTargetDamagedDone), false, nullptr, "");
}

engine::Routine BattleUnit::damaged(BattleUnit*, std::shared_ptr<InGameAttackData> inGameAttackData, int damageValue,
                                    bool isFirstHit, bool isLastHit, RoutineHelper::RoutineList before_EffectFuncList,
                                    RoutineHelper::RoutineList after_EffectFuncList) {
    return damagedRoutine(engine::Ref<BattleUnit>(this), std::move(inGameAttackData), damageValue, isFirstHit,
                          isLastHit, std::move(before_EffectFuncList), std::move(after_EffectFuncList));
}

// Both effect lists of damagedRoutine pass through here; a null list or a unit that is gone ends
// it at once.
engine::Routine BattleUnit::runList(engine::Ref<BattleUnit> self, RoutineHelper::RoutineList list) {
    if (!self || !list) co_return;
    engine::RoutineHandle h = RoutineHelper::WaitForEnumeratorList(self.get(), list);
    co_await h;
}

// Built from the object's current name at each call, so the name has to stay the same while a
// return move runs, or the next hit looks for that move under another id.
std::string BattleUnit::damagedMoveId() const {
    // Asked on every hit: written in place rather than through a stream, in the stream's
    // form of the address ("0x" and lower-case hex).
    char address[2 + 2 * sizeof(uintptr_t)] = {'0', 'x'};
    // The buffer holds two hex digits for each byte of an address, 18 characters with the prefix
    // on a 64-bit machine, so the conversion cannot run out of room. It writes no terminator,
    // hence the end pointer.
    const auto end = std::to_chars(address + 2, address + sizeof(address),
                                   reinterpret_cast<uintptr_t>(static_cast<const void*>(gameObject())), 16)
                         .ptr;
    const std::string& name = gameObject()->name();
    std::string id;
    // One for the '@' and 11 for "damagedMove", so the text is allocated at most once.
    id.reserve(name.size() + 1 + static_cast<size_t>(end - address) + 11);
    id.append(name).append(1, '@').append(address, end).append("damagedMove");
    return id;
}

// The order is what the player sees: the before list, the state effect, then sound, number and
// recoil together, then the after list. The awaits keep each stage from overlapping the one before
// it.
engine::Routine BattleUnit::damagedRoutine(engine::Ref<BattleUnit> self, std::shared_ptr<InGameAttackData> data,
                                           int damageValue, bool isFirstHit, bool isLastHit,
                                           RoutineHelper::RoutineList before, RoutineHelper::RoutineList after) {
    if (!self || !data) co_return;
    if (before && isFirstHit) {
        engine::Routine r = runList(self, before);
        co_await std::move(r);
        if (!self) co_return;
    }
    if (data->attackType == InGameAttackData::AttackType::State) {
        // Only poison gives a length here, so for other states the number appears without delay.
        const float secs = self->playOnStateEffectFX(data->stateType);
        if (secs > 0) {
            engine::Routine w = PresentationPace::wait(secs);
            co_await std::move(w);
            if (!self) co_return;
        }
    }
    bool isCritical = false, isBreak = false;
    if (self->_character) {
        // The flags come from the entry for this unit's own character; with no such entry the hit
        // is shown as neither critical nor a break. The dictionary must exist whenever the unit
        // has a character.
        for (const auto& [target, detail] : *data->attackDetailDict)
            if (target == self->_character && detail) {
                isCritical = detail->isCritical;
                isBreak = detail->isBreak;
                break;
            }
    }
    SoundGManager::PlayWithVaryPitch("#sfx_039", 0.85f, 1.15f);
    self->createDamageLabel(damageValue, data->attackingElement, isCritical, isBreak);

    // A new hit cancels the earlier recoil: its punch never starts the return move.
    engine::Transform* t = self->transform();
    // The recoil has two parts under two ids, the punch under the transform and the return under
    // damagedMoveId, so both have to be killed.
    tween::Tweens::kill(tween::TweenId(t));
    tween::Tweens::kill(tween::TweenId(self->damagedMoveId()));
    engine::Ref<BattleUnit> unit = self;
    auto punch = tween::punchPosition(t, Vector3(0, 0, 0.3f), PresentationPace::seconds(0.2f), 10, 1)
                     ->setEase(tween::Ease::OutCubic)
                     ->setId(tween::TweenId(t));
    punch->onComplete([unit] {
        if (!unit) return;
        // Returns to the stored spawn point and not to where the punch began, so recoils cut short
        // do not add up to a drift. At normal pace the unit is home 0.2 + 0.4 + 0.2 = 0.8 seconds
        // after the punch starts.
        auto back = tween::move(unit->transform(), unit->_3dTransOriginWorldPos, PresentationPace::seconds(0.2f))
                        ->setDelay(PresentationPace::seconds(0.4f))
                        ->setId(tween::TweenId(unit->damagedMoveId()));
        PresentationPace::play(back);
    });
    PresentationPace::play(punch);

    // The recoil is not awaited: the after list starts while the unit may still be moving, and the
    // routine can end before the unit is back.
    if (after && isLastHit) {
        engine::Routine r = runList(self, after);
        co_await std::move(r);
    }
}

void BattleUnit::createDamageLabel(int damageValue, std::optional<Element> damageElement, bool isCritical,
                                   bool isBreak) {
    if (!_2dTrans || !damageHudTextTemplate) return;
    if (PresentationPace::instant()) {
        // At the instant pace a label pops, rises and goes back to the pool inside this call,
        // so it is never drawn. Only its one draw of the presentation stream (the pop's jitter)
        // is made, so that later presentation draws fall as they would.
        engine::Random::presentation().range(-20, 20);
        return;
    }
    engine::Transform* label = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, damageHudTextTemplate, _2dTrans.get());
    if (!label) return;
    // Half the model's height in the node's units, since the label is the node's child: a model
    // 180.2 high puts it at 90.1.
    label->setLocalPosition(Vector3(0, getSkeletonObjSize().height / 2, 0));
    // Dividing by the node's x scale undoes both size and mirroring, so numbers look alike on
    // every model: at 1.5 the label gets 1 / 1.5, at -1.5 the negative of that. A scale near zero
    // is replaced to keep the result finite.
    float divisor = _2dTrans->localScale().x;
    if (std::fabs(divisor) < 1e-6f) divisor = 0.0001f;
    label->setLocalScale(Vector3(1, 1, 0) / divisor);
    // Element's "<" is a relation between elements and not a plain ranking: fire is below water
    // and wood below fire. A break lifts the resistance, and a hit without an element is never
    // resisted.
    const bool resisted =
        damageElement.has_value() && !isBreak && _character && *damageElement < _character->element;
    auto* hud = label->gameObject()->getComponent<DamageHudText>();
    if (!hud) return;
    const bool isForEnemy = dynamic_cast<InGame_Enemy*>(_character.get()) != nullptr;
    hud->init(isForEnemy, damageValue, damageElement, isCritical, isBreak, resisted);
}

void BattleUnit::fadeTo(float alpha01) {
    if (!_skeletonObj) return;
    // The tween's functions hold the model weakly, so a fade that outlasts the model does nothing.
    engine::Ref<skeleton::SkeletonAnimation> model = _skeletonObj;
    auto t = tween::to<float>([model] { return model ? model->skeleton().alpha() : 0.0f; },
                              [model](const float& a) {
                                  if (model) model->skeleton().setAlpha(a);
                              },
                              alpha01, PresentationPace::seconds(0.2f));
    t->setTargetKey(tween::TweenId(model.get()));
    PresentationPace::play(t);
}

float BattleUnit::playFx(const std::string& fxId) {
    if (!_2dTrans) return 0;
    FXLManager* fx = FXLManager::playGFX(fxId, _2dTrans->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
    if (!fx) return 0;
    // The model sits off the node's origin by its ground offset, so the effect is moved to the
    // model's own place.
    if (engine::Transform* model = modelTransform()) fx->transform()->setLocalPosition(model->localPosition());
    return fx->duration();
}

// Sound and effect are set in pairs, so testing the effect alone is enough. The sound starts even
// when the effect then cannot be played and the result is 0.
float BattleUnit::playStateInFx(State::StateType stateType) {
    const char* sound = nullptr;
    const char* fx = nullptr;
    switch (stateType) {
        case State::StateType::Angry: sound = "#sfx_045"; fx = "GFX0039"; break;
        case State::StateType::Poison: sound = "#sfx_043"; fx = "GFX0040"; break;
        case State::StateType::Exhaustion: sound = "#sfx_044"; fx = "GFX0042"; break;
        case State::StateType::Stun: sound = "#sfx_042"; fx = "GFX0041"; break;
    }
    if (!fx) return 0;
    SoundGManager::Play(sound, false);
    return playFx(fx);
}

float BattleUnit::playOnStateEffectFX(State::StateType stateType) {
    if (stateType != State::StateType::Poison) return 0;
    return playFx("GFX0043");
}

float BattleUnit::playStateOutFX() { return playFx("GFX0038"); }

// Four kinds of change have an effect for a rise and one for a fall; the others, such as HpChange,
// play nothing and return 0.
float BattleUnit::playActiveSkillEffectFX(Effect::EffectType effectType, bool add) {
    std::string id;
    switch (effectType) {
        case Effect::EffectType::AtkChange: id = add ? "GFX0046" : "GFX0047"; break;
        case Effect::EffectType::CriticalChange: id = add ? "GFX0050" : "GFX0051"; break;
        case Effect::EffectType::CriticalChanceChange: id = add ? "GFX0048" : "GFX0049"; break;
        case Effect::EffectType::DefenseChange: id = add ? "GFX0044" : "GFX0045"; break;
        default: break;
    }
    if (id.empty()) return 0;
    return playFx(id);
}

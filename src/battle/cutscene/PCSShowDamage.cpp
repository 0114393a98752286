/*
 * Plays one hit on the targets in the player's lookup and provides the rounding that cuts a damage
 * total into shares. onPresent either finishes the node at once or has the player run
 * damageRoutine, which starts one routine per target and waits for them before calling onFinished.
 * These routines share a HitGate: while it is closed, after-attack lists and target reports are
 * parked in it by target index, and damageRoutine plays them after its loop. inGameAttackData has
 * to be set before that routine starts.
 */
#include "battle/cutscene/PCSShowDamage.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "battle/InGame_Character.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/BattleUnit.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"

namespace {
// Leaves out untouched on failure. The range is checked on the 64-bit number before narrowing, so
// 3000000000 is refused instead of wrapping to a negative id.
bool readInt(const Value& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
}
}  // namespace

// A missing key keeps the field's present value. Fields are written as they are read, so a bad
// skill_id returns false with weight and order already changed.
bool PCSShowDamage::readSettings(const Value& node, std::string& error) {
    if (node.contains("weight")) {
        if (!node["weight"].is_number() || !std::isfinite(node["weight"].get<double>())) {
            error = "\"weight\" is not a number";
            return false;
        }
        weight = node["weight"].get<float>();
    }
    if (node.contains("order") && !readInt(node["order"], order)) {
        error = "\"order\" is not a 32-bit integer";
        return false;
    }
    if (node.contains("skill_id") && !readInt(node["skill_id"], skill_id)) {
        error = "\"skill_id\" is not a 32-bit integer";
        return false;
    }
    return true;
}

void PCSShowDamage::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Show Damage";
    if (skill_id == 0) skill_id = 1;
}

bool PCSShowDamage::isZeroWeight(float w) {
    const float a = std::fabs(w);
    // For a nonzero a, 1e-6f * a is below a itself, so the second term decides: 0 and magnitudes
    // under eight times the smallest denormal count as zero, while a weight such as 0.000001 does
    // not.
    return a < std::max(1e-6f * a, std::numeric_limits<float>::denorm_min() * 8);
}

int32_t PCSShowDamage::shareOf(int32_t attackValue, float w) {
    const float v = static_cast<float>(attackValue);
    const float product = v * w;
    // Round to nearest, exact halves to the even neighbour, whatever mode is set.
    const int previous = std::fegetround();
    // The rounding mode is state of the whole thread, so it is put back right after use. 5 x 0.5 =
    // 2.5 gives 2, and 7 x 0.5 = 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const float r = std::nearbyint(product);
    std::fesetround(previous);
    // Weights far above 1 on huge totals would leave the 32-bit range.
    if (!(r > -2147483648.0f)) return std::numeric_limits<int32_t>::min();
    // 2147483648.0f is 2^31, the first float past the int32_t maximum; the next one down,
    // 2147483520, still fits, so the cast below is defined for whatever passes both tests.
    if (!(r < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

void PCSShowDamage::onPresent() {
    logPresent();
    // A weight-0 hit shows nothing, except on a group's first or last hit: the first
    // runs the record's before-attack routines and the last shows the rest of the total,
    // reports the targets and moves the player on, so neither may be dropped.
    if (isZeroWeight(weight) && !(inGameAttackData && (isFirstHit || isLastHit))) {
        DebugHelper::Log("hit factor == 0, auto skip hit effect");
        onFinished();
        return;
    }
    if (pcsController && pcsController->_targetDict() && inGameAttackData) {
        pcsController->startRoutine(doDamageFunc());
        return;
    }
    onFinished();
}

void PCSShowDamage::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// shared_from_this needs the node to be owned by a shared_ptr; the routine's own copy then keeps
// the node alive until its hits have ended.
engine::Routine PCSShowDamage::doDamageFunc() { return damageRoutine(shared_from_this()); }

namespace {
// Holds back each target's after-attack routines and report until every target's hit has
// started: a hit that ends at once (the instant pace) would otherwise run its after
// routines before the next target's before routines, an order no timed play gives.
struct HitGate {
    bool open = false;
    std::vector<OneShotRoutine::SharedList> heldAfter;
    std::vector<bool> heldReport;
};

// Wraps a target's after-attack list as one routine. With the gate closed it parks the list and
// ends at once, leaving damageRoutine to play it; with the gate open it plays the list itself.
engine::Routine gatedAfter(std::shared_ptr<HitGate> gate, size_t index, OneShotRoutine::SharedList list) {
    if (!gate->open) {
        gate->heldAfter[index] = std::move(list);
        co_return;
    }
    engine::Routine run = PCSController::runList(std::move(list));
    co_await std::move(run);
}

// Awaits the hit, then on a last hit reports the target: directly if the gate is open, otherwise
// through heldReport, so the report goes out from one place or the other.
engine::Routine gatedHit(engine::Ref<PCSController> player, engine::Ref<BattleUnit> target, bool isLastHit,
                         engine::Routine damageFunc, std::shared_ptr<HitGate> gate, size_t index) {
    co_await std::move(damageFunc);
    if (!isLastHit) co_return;
    if (!gate->open) {
        gate->heldReport[index] = true;
        co_return;
    }
    if (player && player->_onTargetDamagedDone) player->_onTargetDamagedDone(target.get());
}
}  // namespace

engine::Routine PCSShowDamage::damageRoutine(std::shared_ptr<PCSShowDamage> self) {
    engine::Ref<PCSController> player = self->pcsController;
    std::vector<engine::RoutineHandle> hits;
    auto gate = std::make_shared<HitGate>();
    std::vector<engine::Ref<BattleUnit>> views;
    if (std::shared_ptr<const PCSController::TargetLookup> held = player ? player->_heldTargetDict() : nullptr) {
        // Held: a hit may end the play and a new one replace the lookup.
        const PCSController::TargetLookup& targets = *held;
        MakeDamageData* record = player->_makeDamageData();
        const auto attacker = player->_inGameCharacter;
        // Sized before any hit starts, because a hit that ends inside startRoutine writes to its
        // slot right away.
        gate->heldAfter.resize(targets.size());
        gate->heldReport.resize(targets.size(), false);
        size_t index = 0;
        for (const auto& [model, view] : targets) {
            const size_t i = index++;
            // Pushed ahead of the skip below, so that views, heldAfter and heldReport share one
            // index even when a target has nothing to show.
            views.push_back(view);
            const auto* details = self->inGameAttackData->attackDetailDict.get();
            const auto* detail = details ? details->get(model) : nullptr;
            const int32_t* value = self->damageValueDict ? self->damageValueDict->get(model) : nullptr;
            if (!view || !detail || !*detail || !value) {
                // Nothing to show on this target, but its callers still count it.
                DebugHelper::LogError("PCSShowDamage: no hit to show on " + (model ? model->getDebugName() : "none") +
                                      " in PCSTree:" + (player->_tree ? player->_tree->name : ""));
                if (self->isLastHit) gate->heldReport[i] = true;
                continue;
            }
            if ((*detail)->isCritical && self->isFirstHit) playFX(view.get(), 1);
            const std::string key = InGame_Character::getAttacker_Taget_Signature(attacker, model.get());
            auto sharedOf = [&key](const std::shared_ptr<MakeDamageData::RoutineDict>& dict) -> OneShotRoutine::SharedList {
                if (!dict) return nullptr;
                const auto* entry = dict->get(key);
                return entry ? *entry : nullptr;
            };
            RoutineHelper::RoutineList before;
            if (auto list = record ? sharedOf(record->beforeAtk_skillEffectDict) : nullptr) {
                before = std::make_shared<std::vector<engine::Routine>>();
                for (const auto& r : *list) before->push_back(r.run());
            }
            RoutineHelper::RoutineList after;
            if (auto list = record ? sharedOf(record->afterAtk_skillEffectDict) : nullptr) {
                after = std::make_shared<std::vector<engine::Routine>>();
                after->push_back(gatedAfter(gate, i, list));
            }
            engine::Routine hit = view->damaged(player->battleUnit(), self->inGameAttackData, -*value, self->isFirstHit,
                                                self->isLastHit, std::move(before), std::move(after));
            hits.push_back(view->startRoutine(gatedHit(player, view, self->isLastHit, std::move(hit), gate, i)));
        }
    }
    // The gate is still closed here, so no after-attack list or report passed through it has run
    // yet: they come after this move.
    if (self->isLastHit && player) player->moveToNextMakeDamageData();
    gate->open = true;
    // Goes target by target: a held after-attack list ends before that target's report, and both
    // come before the next target's held work.
    for (size_t i = 0; i < views.size(); ++i) {
        if (gate->heldAfter[i]) {
            engine::Routine run = PCSController::runList(gate->heldAfter[i]);
            co_await std::move(run);
        }
        if (gate->heldReport[i] && player && player->_onTargetDamagedDone) player->_onTargetDamagedDone(views[i].get());
    }
    // The hits are already running side by side, so awaiting them in turn lasts as long as the
    // longest: 1 s and 3 s take 3 s, not 4.
    for (auto& h : hits) {
        if (h.isDone()) continue;
        co_await h;
    }
    self->onFinished();
}

// The same wait and report without a gate: on a last hit the target is reported as soon as the
// damage routine ends.
engine::Routine PCSShowDamage::eachTargetDamageFunc(engine::Ref<PCSController> player, engine::Ref<BattleUnit> target,
                                                    bool isLastHit, engine::Routine damageFunc) {
    co_await std::move(damageFunc);
    if (isLastHit && player && player->_onTargetDamagedDone) player->_onTargetDamagedDone(target.get());
}

void PCSShowDamage::playFX(BattleUnit* target, int32_t fxType) {
    if (!target || !target->_2dTrans) return;
    const std::string id = fxType == 1 ? "GFX0064" : "GFX0065";
    FXLManager* fx = FXLManager::playGFX(id, target->_2dTrans->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
    if (!fx) {
        // The hit is shown without its effect.
        DebugHelper::LogError("PCSShowDamage: no effect " + id);
        return;
    }
    engine::Vector3 offset(0, 0, 0);
    float z = 0;
    if (target->_skeletonObj) {
        offset = SkeletonHelper::getSkeletonBonesOffset(target->_skeletonObj.get(), target->_2dTrans.get(), "Hitpoint",
                                                        "Ground");
        // Depth comes from the skeleton object itself; the z of the bone offset is not used.
        z = target->_skeletonObj->transform()->localPosition().z;
    }
    fx->transform()->setLocalPosition(engine::Vector3(offset.x, offset.y, z));
}

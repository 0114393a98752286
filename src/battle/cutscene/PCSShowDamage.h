#pragma once
// A hit of the cut-scene: shows its share of the current damage record on every target
// of the current group, runs the record's before-attack routines on the group's first
// hit and its after-attack routines on the last, reports each target after the last
// hit, and moves the player on to the next group. Its share comes from the player.
#include <cstdint>
#include <memory>

#include "battle/cutscene/PCSBase.h"
#include "battle/cutscene/PCSController.h"

class PCSShowDamage final : public PCSBase, public std::enable_shared_from_this<PCSShowDamage> {
public:
    // Run time: filled on each played copy from the player's share table.
    std::shared_ptr<PCSController::PCSShowDamageData::DamageValueDict> damageValueDict;
    bool isFirstHit = false;
    bool isLastHit = false;
    std::shared_ptr<InGameAttackData> inGameAttackData;
    // Settings.
    float weight = 0;
    int32_t order = 0;
    int32_t skill_id = 0;

    PCSShowDamage() = default;
    PCSShowDamage(const PCSShowDamage& other)
        : PCSBase(other), std::enable_shared_from_this<PCSShowDamage>(), damageValueDict(other.damageValueDict),
          isFirstHit(other.isFirstHit), isLastHit(other.isLastHit), inGameAttackData(other.inGameAttackData),
          weight(other.weight), order(other.order), skill_id(other.skill_id) {}

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSShowDamage"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;

    engine::Routine doDamageFunc();
    static engine::Routine eachTargetDamageFunc(engine::Ref<PCSController> player, engine::Ref<BattleUnit> target,
                                                bool isLastHit, engine::Routine damageFunc);
    // The hit effect on a target: "GFX0064" for 1 (critical hits), else "GFX0065".
    static void playFX(BattleUnit* target, int32_t fxType);

    // Weight 0 (as the engine's approximate comparison sees it).
    static bool isZeroWeight(float weight);
    // V x weight in single precision, to the nearest integer with halves to even.
    static int32_t shareOf(int32_t attackValue, float weight);

private:
    static engine::Routine damageRoutine(std::shared_ptr<PCSShowDamage> self);
};

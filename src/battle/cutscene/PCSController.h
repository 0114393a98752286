#pragma once
// Stand-in for the cut-scene player of a battle unit, until the real player lands. It
// plays every request without a graph, in the order the real player's headless run
// will use, so battle traces stay the same when it is replaced:
//   the damage requests sorted by skill id (stable); for each request, first the effect
//   routines filed under its skill id (once per id), then each target of its attack
//   record in order: the target view's `damaged` as first and last hit, with the hit's
//   damage as a negative number and the before- and after-attack routines of the
//   attacker and target pair; a target is reported done once, after its last request;
//   then the finish callback, once.
// Each call is also recorded as a line of text (`calls`), for tests and traces.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameAttackData.h"
#include "battle/skills/SkillEffectOutput.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Component.h"

class BattleUnit;
class InGame_Character;

class PCSController : public engine::MonoBehaviour {
public:
    // A battle model's view, per model.
    using TargetDict = std::map<const InGame_Character*, engine::Ref<BattleUnit>>;
    using UnitCallback = std::function<void(BattleUnit*)>;
    // Skill id -> the effect routines played before its first damage request.
    using EffectFuncDict = SkillEffectOutput::SkillEffectFuncDict;
    using DamageDataList = std::vector<std::shared_ptr<MakeDamageData>>;

    void init(BattleUnit* battleUnit, InGame_Character* character);
    // Starts a play and returns at once.
    void runPCS(std::shared_ptr<TargetDict> allTargetDict, DamageDataList makeDamageDataList,
                std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                UnitCallback onTargetDamagedDone, bool isActiveSkill, std::shared_ptr<void> specificTree = nullptr,
                std::string soundAssetBundleInfo_activeSkill = "");

    BattleUnit* battleUnit() const { return _battleUnit.get(); }
    InGame_Character* character() const { return _inGameCharacter; }
    std::vector<std::string> calls;
    int initCount = 0;
    int runCount = 0;
    bool lastWasActiveSkill = false;
    std::string lastSound;

private:
    struct Play {
        std::shared_ptr<TargetDict> targets;
        DamageDataList records;
        std::shared_ptr<EffectFuncDict> effects;
        UnitCallback finish;
        UnitCallback targetDone;
    };
    static engine::Routine play(engine::Ref<PCSController> self, std::shared_ptr<Play> p);

    engine::Ref<BattleUnit> _battleUnit;
    InGame_Character* _inGameCharacter = nullptr;
};

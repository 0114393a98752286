// Skill and enemy-skill definitions: the JSON texts of the content's skill columns through
// their readers into skill records, then one dispatcher pass on a fixture battle (two
// heroes, two enemies) with the records in place, and the pass's routines played.
//
// Input: byte 0 (mod 5) picks the column, the rest is its text:
//   0  a hero's leader skill "extra" (a list in a hero record of a reply, read by the owned
//      hero's reader, each element by the leader reader)
//   1  a hero's active skill "extra" (the same, each element by the active reader)
//   2  an enemy skill row's "extra", the enemy's passive skill (the enemy reader)
//   3  an enemy's district entry members "skill_pool" and the reply's enemy skill rows, as
//      {"skill_pool": [...], "skills": {"<id>": {"type": .., "extra": ".."}}}
//   4  a hero's "talent" object (slot -> talent entry)
// The texts come from content cells and reply members already in memory; the run bounds
// them with libFuzzer's -max_len. No definition may end the pass with an exception.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "BattleBuilder.h"
#include "FuzzSupport.h"
#include "battle/InGameData.h"
#include "battle/skills/ActiveSkillData.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/LeaderSkillData.h"
#include "battle/skills/RecordingSkillCallBack.h"
#include "battle/skills/SkillBattleServices.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/State.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

// The owned hero's reader over a hero record whose skill of one kind carries the text, as a
// reply brings it; the hero keeps what it could read.
std::shared_ptr<UserHero> heroCarrying(const std::string& extra, bool leader) {
    Value record{{"user_hero_id", 101}, {"exp", 0}, {"active_skill_exp", 0}, {"lock", 0}, {"hero_id", 1},
                 {"level", 1}, {"attack", 130}, {"hp", 600}, {"critical", 0}, {"critical_chance", 0},
                 {"active_skill_level", 1}, {"active_skill_countdown", 1}};
    if (leader)
        record["leader_skill"] = Value{{"extra", extra}};
    else
        record["active_skill"] = Value{{"name", "n"}, {"description", "d"}, {"extra", extra}};
    auto hero = std::make_shared<UserHero>();
    hero->userHeroDict = std::make_shared<Value>(record);
    hero->init(true);
    return hero;
}

void askTalents(const InGameTalentData::List& talents) {
    for (int code = 0; code < 4; ++code) InGameTalentData::checkIf_State_Immune(talents, State(code));
    InGameTalentData::checkIf_SkillSeal_Immune(talents);
    InGameTalentData::checkIf_Break_Ignore(talents);
    InGameTalentData::checkIf_Attack_When_OtherElementBlock(talents, Element::Type::Fire);
    InGameTalentData::get_Element_DamageReduce(talents, Element::Type::Water);
    InGameTalentData::get_AttackFrom_DamageReduce(talents, 1, 1);
    InGameTalentData::get_Poison_DamageReduce(talents);
    InGameTalentData::get_NonCrit_DamageReduce(talents);
    InGameTalentData::get_SpreadAttack(talents);
    InGameTalentData::get_AciveSkillCD_Reduce(talents, true);
    InGameTalentData::get_AciveSkillCD_Reduce(talents, false);
}

void play(SkillSys_Controller& sys, const OneShotRoutine::List& routines) {
    for (const auto& r : routines) {
        auto handle = sys.startRoutine(r.run());
        for (int i = 0; i < 300 && !handle.isDone(); ++i) engine::Engine::step(1.0f / 60);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    engine::Random::rules().seed(1);
    const int column = data[0] % 5;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Value parsed = Value::parse(text, nullptr, false);

    auto& battle = qbfuzz::battleContent();
    auto leader = battle.hero(1, {.hp = 600, .attack = 130}, UserHeroTeam::JobRoll::Leader);
    auto member = battle.hero(2, {.hp = 400, .attack = 90}, UserHeroTeam::JobRoll::Member_1);
    battle.team({leader, member});
    std::shared_ptr<InGame_Enemy> first;
    if (column == 2) {
        first = battle.enemy(2001, 1, Value{{"passive_skill", 12}}, Value{{"12", {{"type", 1}, {"extra", text}}}});
    } else if (column == 3) {
        if (!parsed.is_object()) return 0;
        Value entry = Value::object();
        if (parsed.contains("skill_pool")) entry["skill_pool"] = parsed["skill_pool"];
        first = battle.enemy(2001, 1, entry, parsed.value("skills", Value::object()));
    } else {
        first = battle.enemy(2001, 1);
    }
    auto second = battle.enemy(2002, 2);
    auto run = battle.runState({leader, member}, {first, second});

    if (column == 0) {
        auto owned = heroCarrying(text, true);
        leader->leaderSkillDataList = InGame_SkillData::createFrom(owned->leaderSkillDataList.get());
    } else if (column == 1) {
        auto owned = heroCarrying(text, false);
        leader->activeSkillDataList = InGame_SkillData::createFrom(owned->activeSkillDataList.get());
        leader->activeSkill_Current_CD = 0;
    } else if (column == 4) {
        if (!parsed.is_object()) return 0;
        for (const auto& [slot, entry] : parsed.items()) {
            UserHeroTalentData talent;
            if (entry.is_object()) talent.dataDict = std::make_shared<Value>(entry);
            try {
                talent.init(false);
            } catch (const std::exception&) {
                continue;  // the owned hero's reader refuses such an entry
            }
            leader->talentDataList.push_back(std::make_shared<InGameTalentData>(talent.talent_type, talent.argsDict));
        }
        askTalents(leader->talentDataList);
    }

    auto* sys = engine::GameObject::create("Skills")->addComponent<SkillSys_Controller>();
    RecordingSkillBattleServices services;
    RecordingSkillCallBack hooks;
    sys->init(&services);
    SkillEffectOutput output;
    for (TriggerEvent e : {TriggerEvent::OnGameStart, TriggerEvent::OnTurnReset, TriggerEvent::OnHeroNormalAttack,
                           TriggerEvent::OnHeroDamaged_After, TriggerEvent::OnEnemyDeath})
        sys->checkIfPassiveSkillTrigger(e, run, nullptr, nullptr, leader, &hooks, output);
    if (output.allSkillEffectFunc()) play(*sys, *output.allSkillEffectFunc());
    if (sys->checkIfHeroActiveSkillReady(leader, run)) {
        bool done = false;
        sys->checkIfHeroActiveSkillTrigger(leader, run, &hooks, [&done] { done = true; });
        for (int i = 0; i < 600 && !done; ++i) engine::Engine::step(1.0f / 60);
    }
    OneShotRoutine::List enemySkills;
    for (const auto& enemy : {first, second})
        sys->checkIfEnemyActiveSkillTrigger(TriggerEvent::OnEnemyNormal, enemy, run, &hooks, enemySkills);
    play(*sys, enemySkills);
    if (column == 4) askTalents(leader->talentDataList);
    return 0;
}

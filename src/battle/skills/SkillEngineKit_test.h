#pragma once
// Shared fixture of the skill engine tests: a battle over real content tables (two heroes
// and two enemies), the dispatcher on a scene object, recording hooks and services, and
// builders for skill instances.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/InGameData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/RecordingSkillCallBack.h"
#include "battle/skills/SkillBattleServices.h"
#include "battle/skills/SkillSys_Controller.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace skilltest {

inline std::shared_ptr<Value> json(const std::string& text) { return std::make_shared<Value>(Value::parse(text)); }

class SkillEngineTest : public qbtest::EngineTest {
public:
    std::unique_ptr<qbtest::BattleBuilder> battle;
    std::shared_ptr<InGame_Hero> leader, member;
    std::shared_ptr<InGame_Enemy> e1, e2;
    std::shared_ptr<InGameData> run;
    SkillSys_Controller* sys = nullptr;
    RecordingSkillCallBack hooks;
    RecordingSkillBattleServices services;

    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Random::clearScript();
        buildWorld();
        sys = engine::GameObject::create("Skills")->addComponent<SkillSys_Controller>();
        sys->init(&services);
    }
    // A fresh battle: Leader (Fire, hp 600, attack 130) and Member (Water), enemies at
    // positions 1 (Wood) and 2 (Fire).
    void buildWorld() {
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        leader = battle->hero(1, {.hp = 600, .attack = 130}, UserHeroTeam::JobRoll::Leader);
        member = battle->hero(2, {.hp = 400, .attack = 90}, UserHeroTeam::JobRoll::Member_1);
        battle->team({leader, member});
        e1 = battle->enemy(2001, 1);  // Wood
        e2 = battle->enemy(2002, 2);
        e2->element = Element(Element::Type::Fire);
        run = battle->runState({leader, member}, {e1, e2});
    }
    void TearDown() override {
        engine::Random::clearScript();
        EngineTest::TearDown();
    }

    // A skill instance: owner text, id, event, side, effect type and arguments, chances.
    static std::shared_ptr<InGame_SkillData> skill(std::string owner, std::string id, TriggerEvent e, Target side,
                                                   Effect::EffectType type, const std::string& effectArgs,
                                                   float chance = 1, float chanceDecay = 0) {
        auto s = std::make_shared<InGame_SkillData>();
        s->ownner_id = std::move(owner);
        s->id = std::move(id);
        s->triggerEvent = e;
        s->target = side;
        s->effect = std::make_shared<Effect>(type, json(effectArgs));
        s->triggerChance = chance;
        s->triggerChanceChance = chanceDecay;
        s->conditionList = std::make_shared<std::vector<Condition>>();
        s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
        return s;
    }
    static void addCondition(InGame_SkillData& s, Condition::ConditionType t, const std::string& args) {
        s.conditionList->emplace_back(t, json(args));
    }
    static void addFilter(InGame_SkillData& s, TargetFilter::FilterType t, const std::string& args = "{}") {
        s.targetFilterList->emplace_back(t, json(args));
    }
    // Plays a routine on the dispatcher's object to its end.
    void play(const OneShotRoutine& r) {
        auto h = sys->startRoutine(r.run());
        stepUntil([&] { return h.isDone(); }, 50);
    }
    void playAll(const SkillEffectOutput& out) {
        auto all = out.allSkillEffectFunc();
        for (const auto& r : *all) play(r);
    }
};

}  // namespace skilltest

// A sequence of lasting effects saved and restored half-way through the real run-state
// file, with the rules' random state saved beside it: the restored run gives equal
// records, and the second half played on it gives the same outputs, hooks and records as
// on the run that never stopped.
#include <gtest/gtest.h>

#include "SkillEngineKit_test.h"
#include "battle/skills/InGameTalentData.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using Lines = std::vector<std::string>;

// Plays a fixed script of skills in two halves, so that a save can be placed between them. Each
// step adds a text line to a log, and two runs are compared by their logs.
class LastingEffectsSaveTest : public SkillEngineTest {
public:
    void SetUp() override {
        SkillEngineTest::SetUp();
        // The scratch directory and the fixed device identifier are in place before the manager's
        // static set-up, and stay the same for the save and the load.
        engine::Device::setPersistentDataPath(tempDir());
        engine::Device::setDeviceUniqueIdentifier("lasting-effects-device");
        SerializationGManager::setupStaticParams();
    }

    // Fires one skill through the dispatcher and notes what came of it.
    void fire(std::shared_ptr<InGameData> r, std::shared_ptr<InGame_Character> owner, ET type, const std::string& args,
              Target side, float chance, const std::string& id, Lines& log) {
        auto s = skill("0", id, TE::Nil, side, type, args, chance);
        SkillEffectOutput out;
        // The chance passed to the skill is decided in this call, so whether it fires can depend
        // on the random state.
        const bool fired = sys->checkIfSkillTrigger(false, *s, owner, nullptr, nullptr, r, nullptr, &hooks, nullptr, out);
        // A line such as "7 idle 0 0" reads as the skill id, whether it fired, the number of
        // routines and the number of derived triggers.
        log.push_back(id + (fired ? " fired " : " idle ") + std::to_string(out.routineCount()) + " " +
                      std::to_string(out.derivativeTriggerData.size()));
        // Played after the counts are noted, so the log shows the output as the dispatcher left
        // it.
        playAll(out);
    }
    // Fills the run with effects that end in different ways: after a number of turns, at a trigger
    // event, or with a duration of -1. All but the last have chance 1, so the save has lasting
    // records to carry.
    void firstHalf(std::shared_ptr<InGameData> r, Lines& log) {
        auto hero = r->inGameHeroList[0];
        auto enemy = r->inGameEnemyList[0];
        fire(r, enemy, ET::StateIn, R"({"state":1,"toxicPercentage":0.2,"duration":3})", Target::HeroTeam, 1, "1", log);
        fire(r, enemy, ET::ActiveSkillSeal, R"({"duration":2})", Target::HeroTeam, 1, "2", log);
        fire(r, hero, ET::InputTimeChange, R"({"add":1,"percentage":2,"duration":3})", Target::HeroTeam, 1, "3", log);
        fire(r, hero, ET::HealRatioChange, R"({"add":1,"percentage":0.3,"resetByEvent":"OnTurnReset"})", Target::HeroTeam, 1, "4", log);
        fire(r, enemy, ET::StateShield, R"({"stateList":[3],"duration":2})", Target::EnemyTeam, 1, "5", log);
        fire(r, enemy, ET::DiceCountShield,
             R"({"elementOrNumOfElement":1,"numOfElementType":2,"element":3,"baseOn":1,"dice_count":5,"duration":-1,"percentage":0.6})",
             Target::EnemyTeam, 1, "6", log);
        // The one uncertain step here; either outcome suits the test, because the save is taken
        // after it.
        fire(r, hero, ET::StateIn, R"({"state":2,"resetByEvent":"OnTurnReset"})", Target::EnemyTeam, 0.5f, "7", log);
    }
    // Uses the second hero and the second enemy, so the run needs at least two of each. Each skill
    // has a chance below 1, which makes the log depend on the restored random state as well as on
    // the restored records.
    void secondHalf(std::shared_ptr<InGameData> r, Lines& log) {
        auto hero = r->inGameHeroList[1];
        auto enemy = r->inGameEnemyList[1];
        fire(r, hero, ET::StateIn, R"({"state":3,"duration":2})", Target::EnemyTeam, 0.6f, "11", log);
        fire(r, enemy, ET::StateIn, R"({"state":0,"duration":2})", Target::HeroTeam, 0.7f, "12", log);
        fire(r, enemy, ET::StateChange, R"({"state":1,"add":1,"duration":2})", Target::HeroTeam, 0.8f, "13", log);
        fire(r, enemy, ET::ActiveSkillSeal, R"({"duration":3})", Target::HeroTeam, 0.9f, "14", log);
        fire(r, hero, ET::ActiveSkillCDChange, R"({"fixPoint":2})", Target::HeroTeam, 0.5f, "15", log);
        fire(r, hero, ET::ElementRegenPoolChange, R"({"add":1,"percentage":1.5,"element":2,"accumulate":1})", Target::HeroTeam, 0.5f, "16", log);
        fire(r, hero, ET::FullStrikeTrigger, R"({"duration":2})", Target::HeroTeam, 0.5f, "17", log);
        SkillEffectOutput pass;
        // Runs the turn-reset event in the middle, when effects from the first half that name
        // OnTurnReset as their reset may still be held.
        sys->checkIfPassiveSkillTrigger(TE::OnTurnReset, r, nullptr, nullptr, nullptr, &hooks, pass);
        log.push_back("pass " + std::to_string(pass.routineCount()));
        fire(r, enemy, ET::CriticalShield, R"({"duration":1,"percentage":0.5})", Target::EnemyTeam, 0.5f, "18", log);
        fire(r, enemy, ET::AllStateOut, "{}", Target::HeroTeam, 0.4f, "19", log);
        // The draw count shows a difference that the other lines could hide: two runs may fire the
        // same skills and yet use a different number of random values.
        log.push_back("draws after " + std::to_string(engine::Random::rules().draws()));
    }
    // Gives both heroes immunities with a chance of 0.5 or 0.4, so that resisting an effect is
    // also a matter of chance.
    void giveTalents(InGameData& r) {
        using TT = InGameTalentData::TalentType;
        r.inGameHeroList[0]->talentDataList = {
            std::make_shared<InGameTalentData>(TT::SkillSeal_Immune, json(R"({"activeOrLeader":1,"chance":0.5})")),
            std::make_shared<InGameTalentData>(TT::State_Immune, json(R"({"state":0,"chance":0.5})"))};
        r.inGameHeroList[1]->talentDataList = {
            std::make_shared<InGameTalentData>(TT::State_Immune, json(R"({"state":1,"chance":0.4})"))};
        for (auto& h : r.inGameHeroList) {
            h->isActiveSkillAvailible = true;
            // Starts above zero, so the countdown change of 2 in the second half has something to
            // work on.
            h->activeSkill_Current_CD = 4;
        }
    }
};

// Compares two continuations of one save point: the run that stayed in memory and the run read
// back from the file.
TEST_F(LastingEffectsSaveTest, TheSecondHalfPlaysTheSameOnTheRestoredRun) {
    engine::Random::seed(2024);
    giveTalents(*run);
    Lines first;
    firstHalf(run, first);
    // Guards against an empty comparison: without a lasting record at this point, the save would
    // prove little.
    ASSERT_FALSE(run->globalSkillEffectData->inputTimeFixList.empty());

    auto& manager = *SerializationGManager::GetInstance();
    manager.SerializeInGameData(run, false);
    // The file must be complete before it is read back further down.
    SerializationGManager::waitForInGameDataSaves();
    // Taken before the second half draws any numbers, so both continuations start from the same
    // random state.
    const std::string randomState = engine::Random::saveState();
    // A value snapshot, needed because the second half goes on to change the run itself.
    const Value atSave = InGameData::members().toValue(*run);

    // The run that goes on.
    Lines goingOn;
    // Drops the calls of the first half, so that the lists compared later cover the second half
    // alone.
    hooks.calls.clear();
    services.calls.clear();
    secondHalf(run, goingOn);
    // Copied, because the same recorders are cleared and used again for the restored run.
    const Lines goingOnHooks = hooks.calls;
    const Lines goingOnServices = services.calls;
    const Value goingOnEnd = InGameData::members().toValue(*run);
    // If the second half changed nothing, equal end states would say nothing about the restore.
    EXPECT_NE(goingOnEnd, atSave) << "the second half changes the records";

    // The run restored from the file, with the random state from the save.
    engine::Random::seed(99);
    // The generator has just been given a different seed, so matching results have to come from
    // restoreState and not from leftover state.
    auto back = manager.DeserializeInGameData();
    ASSERT_TRUE(back) << logs.dump();
    EXPECT_EQ(InGameData::members().toValue(*back), atSave);
    // Comes after loading, so random values drawn while loading could not shift the sequence.
    ASSERT_TRUE(engine::Random::restoreState(randomState));
    Lines restored;
    hooks.calls.clear();
    services.calls.clear();
    // Plays the same script with the same recorders, but on the loaded run.
    secondHalf(back, restored);
    EXPECT_EQ(restored, goingOn);
    EXPECT_EQ(hooks.calls, goingOnHooks);
    EXPECT_EQ(services.calls, goingOnServices);
    EXPECT_EQ(InGameData::members().toValue(*back), goingOnEnd);
    const auto& g = *back->globalSkillEffectData;
    // By now run has also been through its second half, so both sides stand at the end of the
    // script. These checks compare the combined values that readers get, beyond the raw records.
    EXPECT_EQ(g.inputTimeFix(), run->globalSkillEffectData->inputTimeFix());
    EXPECT_EQ(g.getElementRegenPoolFix(Element::Type::Water),
              run->globalSkillEffectData->getElementRegenPoolFix(Element::Type::Water));
}

}  // namespace

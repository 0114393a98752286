// Battle-wide changes: what each type writes into the getters the board and the HUD read,
// replace or stack by skill and owner, the hook and icon flash, malformed definitions,
// and the two reset rules (with the order of the event pass across effect kinds).
#include "battle/skills/GlobalStatsChange_Effect.h"

#include <functional>

#include "SkillEngineKit_test.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using G = InGameGlobalSkillEffectData;
using Lines = std::vector<std::string>;

// Builds effects against the kit's run state, with leader and member as targets and hooks
// recording the delegate calls in order.
class GlobalEffectTest : public SkillEngineTest {
public:
    G& g() { return *run->globalSkillEffectData; }
    std::unique_ptr<Skill::SkillTriggeredEffectBase> effect(bool passive, std::shared_ptr<InGame_Character> owner,
                                                            const InGame_SkillData& s) {
        return sys->initEffect(passive, std::move(owner), s, run, {leader, member}, &hooks);
    }
    // Makes a new effect object for each trigger, so a renewal in these tests can rest only on
    // what the stored entries carry, not on memory inside the effect.
    SkillEffectOutput fire(bool passive, std::shared_ptr<InGame_Character> owner, const InGame_SkillData& s) {
        SkillEffectOutput out;
        effect(passive, std::move(owner), s)->doSkillEffect(out);
        return out;
    }
    // Sums all five lists, so an entry written to the wrong list or left behind shows up in the
    // count.
    size_t entries() {
        return g().inputTimeFixList.size() + g().healRatioFixList.size() + g().heartDropFixList.size() +
               g().elementRegenPoolFixList.size() + g().fullStrikeTriggerList.size();
    }
};

// Heal ratio and heart drop act as factors and rest at 1; input time and the pools are added
// amounts and rest at 0.
TEST_F(GlobalEffectTest, NoEntriesGiveTheNeutralValues) {
    EXPECT_EQ(g().inputTimeFix(), 0.0f);
    EXPECT_EQ(g().healRatioFix(), 1.0f);
    EXPECT_EQ(g().heartDropFix(), 1.0f);
    EXPECT_EQ(g().getElementRegenPoolFix(Element::Type::Fire), 0);
    EXPECT_FALSE(g().fullStrikeTrigger());
    EXPECT_EQ(g().fullStrikeTriggerCount(), 0);
}

TEST_F(GlobalEffectTest, EveryTypeWritesTheValueItsReadersSee) {
    struct Case {
        const char* name;
        ET type;
        const char* args;
        // How often the skill is triggered before the value is read; two or more tell renewal from
        // stacking.
        int fires;
        std::function<float(const G&)> read;
        float expected;
        size_t entries;
    };
    auto input = [](const G& g) { return g.inputTimeFix(); };
    auto heal = [](const G& g) { return g.healRatioFix(); };
    auto drop = [](const G& g) { return g.heartDropFix(); };
    auto firePool = [](const G& g) { return static_cast<float>(g.getElementRegenPoolFix(Element::Type::Fire)); };
    auto water = [](const G& g) { return static_cast<float>(g.getElementRegenPoolFix(Element::Type::Water)); };
    // -99 stands for no forced strike at all, which keeps that case apart from the count of -1
    // that a lasting entry gives.
    auto strike = [](const G& g) { return g.fullStrikeTrigger() ? static_cast<float>(g.fullStrikeTriggerCount()) : -99.0f; };
    // The types combine differently. Input time adds: 3 + 3 = 6. Heal ratio adds to 1 and stops at
    // 0: 1 - 0.7 - 0.7 gives 0. Heart drop multiplies: 0.5 * 0.5 = 0.25. Two full strikes of
    // duration 3 still count 3, not 6. Spent entries stay in their list, so the entry count is 1,
    // yet they have no influence on the value.
    const std::vector<Case> cases = {
        {"input time", ET::InputTimeChange, R"({"add":1,"percentage":3})", 1, input, 3, 1},
        {"input time renewed, not grown", ET::InputTimeChange, R"({"add":1,"percentage":3})", 2, input, 3, 1},
        {"input time accumulating", ET::InputTimeChange, R"({"add":1,"percentage":3,"accumulate":1})", 2, input, 6, 2},
        {"input time lowered", ET::InputTimeChange, R"({"add":0,"percentage":2})", 1, input, -2, 1},
        {"input time without add", ET::InputTimeChange, R"({"percentage":2})", 1, input, 0, 1},
        {"heal ratio lowered", ET::HealRatioChange, R"({"add":2,"percentage":0.5})", 1, heal, 0.5f, 1},
        {"heal ratio floors at 0", ET::HealRatioChange, R"({"add":0,"percentage":0.7,"accumulate":1})", 2, heal, 0, 2},
        {"heal ratio of a spent entry", ET::HealRatioChange, R"({"add":1,"percentage":0.5,"duration":0})", 1, heal, 1, 1},
        {"heart drop", ET::HeartDropChange, R"({"add":1,"percentage":0.5})", 1, drop, 0.5f, 1},
        {"heart drop accumulating multiplies", ET::HeartDropChange, R"({"add":1,"percentage":0.5,"accumulate":1})", 2, drop, 0.25f, 2},
        {"heart drop without add is 0", ET::HeartDropChange, R"({"percentage":0.5})", 1, drop, 0, 1},
        {"fire pool rounds half to even", ET::ElementRegenPoolChange, R"({"add":1,"percentage":2.5,"element":1})", 1, firePool, 2, 1},
        {"fire pool accumulating", ET::ElementRegenPoolChange, R"({"add":1,"percentage":3.5,"element":1,"accumulate":1})", 2, firePool, 8, 2},
        {"fire pool renewed", ET::ElementRegenPoolChange, R"({"add":0,"percentage":3,"element":1})", 3, firePool, -3, 1},
        {"another element's pool", ET::ElementRegenPoolChange, R"({"add":1,"percentage":3,"element":1})", 1, water, 0, 1},
        {"timed full strike", ET::FullStrikeTrigger, R"({"duration":2})", 1, strike, 2, 1},
        {"lasting full strike counts -1", ET::FullStrikeTrigger, R"({})", 1, strike, -1, 1},
        {"full strikes accumulating", ET::FullStrikeTrigger, R"({"duration":3,"accumulate":1})", 2, strike, 3, 2},
        {"a spent full strike", ET::FullStrikeTrigger, R"({"duration":0})", 1, strike, -99, 1},
    };
    for (const auto& c : cases) {
        // The same row must hold for active and passive skills; the variants differ just in
        // signature, trigger event and the icon flash.
        for (bool passive : {false, true}) {
            *run->globalSkillEffectData = G();
            // Without this, the last call checked below could come from the previous row.
            hooks.calls.clear();
            auto s = skill(passive ? "101_ls" : "0", "3", passive ? TE::OnTurnReset : TE::Nil, Target::HeroTeam, c.type, c.args);
            SkillEffectOutput out;
            // Each trigger returns its own output and replaces the one before, so the routine
            // count below belongs to the last trigger alone.
            for (int i = 0; i < c.fires; ++i) out = fire(passive, leader, *s);
            EXPECT_EQ(c.read(g()), c.expected) << c.name << (passive ? " (passive)" : " (active)");
            EXPECT_EQ(entries(), c.entries) << c.name;
            // The refresh must come last, after a possible icon flash.
            EXPECT_EQ(hooks.calls.back(), "updateGlobalEffectInfo") << c.name;
            // Routines are filed by skill id, here the "3" given to the skill above.
            const auto* filed = out.skillEffectFuncDict->get(3);
            ASSERT_TRUE(filed && *filed) << c.name;
            // A passive trigger files flash and refresh, an active one the refresh alone. Rows
            // that trigger repeatedly show that a renewal on OnTurnReset flashes too.
            EXPECT_EQ((*filed)->size(), passive ? 2u : 1u) << c.name << ": a hero's passive skill flashes its icon";
        }
    }
}

// Reads the stored entry directly, because the getters do not reveal its lifetime, reset event or
// maker.
TEST_F(GlobalEffectTest, TheEntryCarriesItsLifetimeAndMaker) {
    auto s = skill("0", "4", TE::Nil, Target::HeroTeam, ET::HealRatioChange,
                   R"({"add":1,"percentage":0.2,"duration":3,"resetByEvent":"OnTurnReset"})");
    fire(false, member, *s);
    ASSERT_EQ(g().healRatioFixList.size(), 1u);
    const auto& e = *g().healRatioFixList[0];
    EXPECT_EQ(e.duration, 3);
    EXPECT_FALSE(e.lastForever);
    EXPECT_EQ(e.resetEvent, TE::OnTurnReset);
    // 2 and true are what member stamps on an entry; leader's entries carry 1 and true.
    EXPECT_TRUE(e.isMadeBy("u:0_id:4", 2, true));
    EXPECT_FLOAT_EQ(e.generalFix, 0.2f);
    // An event name that does not parse leaves the entry bound to no event, so it falls back to
    // the failed-check reset. Having no duration either, it lasts.
    auto regen = skill("0", "5", TE::Nil, Target::HeroTeam, ET::ElementRegenPoolChange,
                       R"({"add":1,"percentage":2,"element":4,"resetByEvent":"NotAnEvent"})");
    fire(false, member, *regen);
    const auto& r = *g().elementRegenPoolFixList[0];
    EXPECT_TRUE(r.lastForever);
    EXPECT_EQ(r.resetType(), SkillEffectBase::ResetType::By_TriggerFail);
    EXPECT_EQ(r.element.type(), Element::Type::Thunder);
    EXPECT_EQ(g().getElementRegenPoolFix(Element::Type::Thunder), 2);
}

// The signature alone does not identify a maker: both skills read "u:0_id:6", and only the owner's
// side tells them apart.
TEST_F(GlobalEffectTest, AHeroActiveSkillAndAnEnemyPoolSkillOfOneIdKeepTheirOwnEntries) {
    auto heroSkill = skill("0", "6", TE::Nil, Target::HeroTeam, ET::InputTimeChange, R"({"add":1,"percentage":4})");
    auto enemySkill = skill("0", "6", TE::Nil, Target::HeroTeam, ET::InputTimeChange, R"({"add":0,"percentage":3})");
    fire(false, member, *heroSkill);
    fire(false, e2, *enemySkill);  // the enemy at the hero's position, same signature
    EXPECT_EQ(g().inputTimeFixList.size(), 2u);
    // 4 from the hero and -3 from the enemy.
    EXPECT_EQ(g().inputTimeFix(), 1.0f);
    fire(false, e2, *enemySkill);
    EXPECT_EQ(g().inputTimeFixList.size(), 2u) << "each renews only its own";
    // Still 4 - 3. Had the second enemy trigger stacked, the sum would be -2; had it replaced the
    // hero's entry, it would be negative as well.
    EXPECT_EQ(g().inputTimeFix(), 1.0f);
}

// The first trigger files flash and refresh, the second the refresh alone: at OnHeroTeamHpChanged
// a renewed entry does not count as fresh.
TEST_F(GlobalEffectTest, ARenewalFlashesUnlessAtTheHpChangedPass) {
    auto s = skill("101_ls", "1", TE::OnHeroTeamHpChanged, Target::HeroTeam, ET::HealRatioChange, R"({"add":1,"percentage":0.1})");
    fire(true, leader, *s);
    fire(true, leader, *s);
    EXPECT_EQ(hooks.calls, (Lines{"doIconFlash " + leader->getDebugName(), "updateGlobalEffectInfo", "updateGlobalEffectInfo"}));
    // An enemy's passive skill never flashes.
    hooks.calls.clear();
    // Uses OnTurnReset, where a hero's passive skill does flash, so the owner's side is the reason
    // for the silence.
    fire(true, e1, *skill("2001_p:1", "1", TE::OnTurnReset, Target::HeroTeam, ET::HealRatioChange, R"({"add":1,"percentage":0.1})"));
    EXPECT_EQ(hooks.calls, (Lines{"updateGlobalEffectInfo"}));
}

// Two malformed definitions end differently: without "element" nothing is stored or filed, while
// an unknown code is stored under Other.
TEST_F(GlobalEffectTest, APoolChangeWithoutAValidElementChangesNoPool) {
    auto missing = skill("0", "8", TE::Nil, Target::HeroTeam, ET::ElementRegenPoolChange, R"({"add":1,"percentage":3})");
    auto out = fire(false, leader, *missing);
    EXPECT_TRUE(g().elementRegenPoolFixList.empty());
    EXPECT_EQ(out.routineCount(), 0u);
    EXPECT_TRUE(hooks.calls.empty());
    // The error has to name both the skill and the argument, so that the faulty definition can be
    // found.
    EXPECT_TRUE(logs.contains("u:0_id:8", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("\"element\"", engine::LogLevel::Error)) << logs.dump();

    // Cleared so that the error counted below is the one for the unknown code.
    logs.clear();
    auto unknown = skill("0", "9", TE::Nil, Target::HeroTeam, ET::ElementRegenPoolChange, R"({"add":1,"percentage":3,"element":7})");
    fire(false, leader, *unknown);
    ASSERT_EQ(g().elementRegenPoolFixList.size(), 1u);
    EXPECT_EQ(g().elementRegenPoolFixList[0]->element.type(), Element::Type::Other);
    EXPECT_GE(logs.countLevel(engine::LogLevel::Error), 1);
    // The stored entry belongs to Other, so none of the normal pools picks up its 3.
    for (auto t : Element::getNormalElementTypeList()) EXPECT_EQ(g().getElementRegenPoolFix(t), 0);
}

TEST_F(GlobalEffectTest, AFailedCheckRemovesOnlyThisSkillsTriggerFailEntries) {
    // With neither duration nor event this entry is of the failed-check kind, the one kind this
    // reset removes.
    auto lasting = skill("0", "1", TE::Nil, Target::HeroTeam, ET::HeartDropChange, R"({"add":1,"percentage":0.5,"conditionFailReset":1})");
    // Shares signature and owner with the lasting entry; without "accumulate" it would replace
    // that entry instead of joining it. The event-bound one needs it for the same reason.
    auto timed = skill("0", "1", TE::Nil, Target::HeroTeam, ET::HeartDropChange,
                       R"({"add":1,"percentage":0.8,"duration":2,"accumulate":1,"conditionFailReset":1})");
    auto eventBound = skill("0", "1", TE::Nil, Target::HeroTeam, ET::HeartDropChange,
                            R"({"add":1,"percentage":0.9,"accumulate":1,"resetByEvent":"OnTurnReset","conditionFailReset":1})");
    fire(false, leader, *lasting);
    fire(false, leader, *timed);
    fire(false, leader, *eventBound);
    fire(false, e1, *lasting);  // the same signature from an enemy
    // Same signature and owner in a different list, to show that the reset stays within its
    // effect's own type.
    auto otherType = skill("0", "1", TE::Nil, Target::HeroTeam, ET::InputTimeChange, R"({"add":1,"percentage":2})");
    fire(false, leader, *otherType);
    ASSERT_EQ(g().heartDropFixList.size(), 4u);
    hooks.calls.clear();

    // Without "conditionFailReset" nothing goes.
    SkillEffectOutput keep;
    // Same signature and owner as the entries in the store, but no flag: the setting of the
    // checking effect decides, even though those entries came from definitions that had it.
    effect(false, leader, *skill("0", "1", TE::Nil, Target::HeroTeam, ET::HeartDropChange, R"({"add":1,"percentage":0.5})"))
        ->resetSkillEffect(keep);
    EXPECT_EQ(g().heartDropFixList.size(), 4u);
    EXPECT_EQ(keep.routineCount(), 0u);

    SkillEffectOutput out;
    effect(false, leader, *lasting)->resetSkillEffect(out);
    ASSERT_EQ(g().heartDropFixList.size(), 3u);
    // The enemy's entry is also of the failed-check kind, so both maker and kind have to be tested
    // here.
    for (const auto& e : g().heartDropFixList)
        EXPECT_FALSE(e->isMadeBy("u:0_id:1", 1, true) && e->resetType() == SkillEffectBase::ResetType::By_TriggerFail);
    EXPECT_EQ(g().inputTimeFixList.size(), 1u) << "another type's list is untouched";
    EXPECT_EQ(hooks.calls, (Lines{"updateGlobalEffectInfo"}));
    // What is left: the timed 0.8, the event-bound 0.9 and the enemy's 0.5.
    EXPECT_FLOAT_EQ(g().heartDropFix(), 0.8f * 0.9f * 0.5f);

    // No targets: nothing.
    hooks.calls.clear();
    SkillEffectOutput idle;
    // The enemy's own entry is still stored and the flag is on, so the empty target list is what
    // stops the reset.
    sys->initEffect(false, e1, *lasting, run, {}, &hooks)->resetSkillEffect(idle);
    EXPECT_EQ(g().heartDropFixList.size(), 3u);
    EXPECT_TRUE(hooks.calls.empty());
}

// Runs the whole pass through the system object, since the order between stats, battle-wide
// entries and states cannot be seen from a single effect.
TEST_F(GlobalEffectTest, TheEventPassResetsStatsThenBattleWideEntriesThenStates) {
    // One argument set serves all five types; each reads what it needs, such as "element" for the
    // pools. "accumulate" keeps the lasting and the timed entry side by side, and extra is spliced
    // in before the closing brace.
    auto bound = [](ET type, const char* extra) {
        return skill("0", "2", TE::Nil, Target::HeroTeam, type,
                     std::string(R"({"add":1,"percentage":2,"element":2,"accumulate":1,"resetByEvent":"OnTurnReset")") + extra + "}");
    };
    for (ET type : {ET::HealRatioChange, ET::InputTimeChange, ET::HeartDropChange, ET::ElementRegenPoolChange, ET::FullStrikeTrigger}) {
        fire(false, leader, *bound(type, ""));
        fire(false, leader, *bound(type, R"(,"duration":2)"));  // timed: the round end's
    }
    // Two controls that must survive: this one waits for another event, the next is bound to none.
    fire(false, leader, *skill("0", "3", TE::Nil, Target::HeroTeam, ET::InputTimeChange,
                               R"({"add":1,"percentage":5,"resetByEvent":"OnGameStart"})"));
    fire(false, leader, *skill("0", "4", TE::Nil, Target::HeroTeam, ET::HeartDropChange, R"({"add":1,"percentage":0.5})"));
    // A stat entry and a state bound to the same event.
    SkillEffectOutput side;
    // Neither the attack change nor the state lives in the battle-wide store, so entries() does
    // not count them.
    sys->initEffect(false, leader, *skill("0", "5", TE::Nil, Target::HeroTeam, ET::AtkChange,
                                          R"({"add":1,"percentage":0.1,"resetByEvent":"OnTurnReset"})"),
                    run, {member}, &hooks)->doSkillEffect(side);
    sys->initEffect(false, e1, *skill("0", "6", TE::Nil, Target::HeroTeam, ET::StateIn, R"({"state":0,"resetByEvent":"OnTurnReset"})"),
                    run, {member}, &hooks)->doSkillEffect(side);
    // Five types with a lasting and a timed entry each, plus the two controls.
    ASSERT_EQ(entries(), 12u);
    hooks.calls.clear();

    SkillEffectOutput out;
    sys->resetSkill_forTriggerEvent(TE::OnTurnReset, run, &hooks, out);
    // 12 less 5: the timed entry of each type and the two controls remain.
    EXPECT_EQ(entries(), 7u) << "the five lasting bound entries go";
    // The timed 2 and the 5 bound to OnGameStart.
    EXPECT_EQ(g().inputTimeFix(), 2.0f + 5.0f);
    EXPECT_EQ(g().heartDropFix(), 2.0f * 0.5f);
    EXPECT_EQ(g().getElementRegenPoolFix(Element::Type::Water), 2);
    // With the lasting strike gone, the timed entry's duration of 2 is what counts.
    EXPECT_EQ(g().fullStrikeTriggerCount(), 2);
    EXPECT_TRUE(member->skillEffectData->skillEffectDataList.empty());
    EXPECT_TRUE(member->stateList.empty());
    // Stat entries (hit-point bars), then battle-wide entries, then states.
    ASSERT_GE(hooks.calls.size(), 3u);
    const auto global = std::find(hooks.calls.begin(), hooks.calls.end(), "updateGlobalEffectInfo");
    ASSERT_NE(global, hooks.calls.end());
    // One refresh, although all five lists lost an entry.
    EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "updateGlobalEffectInfo"), 1);
    EXPECT_EQ(hooks.calls.front().rfind("updateCharacterHpBarMaxAndCurrent", 0), 0u) << hooks.calls.front();
    EXPECT_EQ(hooks.calls.back(), "updateCharacterStateDisplay " + member->getDebugName() + " 0");
    // Exactly one call follows the refresh, the state display checked above.
    EXPECT_EQ(global + 2, hooks.calls.end());

    // Nothing bound to another event: nothing filed for the store.
    hooks.calls.clear();
    SkillEffectOutput idle;
    // No stored entry waits for OnEnemyDeath, so the pass must neither remove anything nor ask for
    // a refresh.
    sys->resetSkill_forTriggerEvent(TE::OnEnemyDeath, run, &hooks, idle);
    EXPECT_EQ(entries(), 7u);
    EXPECT_TRUE(hooks.calls.empty());
}

}  // namespace

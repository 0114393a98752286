// The lasting effects' trace lines on the debug console, and a malformed argument value
// met through the dispatcher: logged with the skill's signature, nothing applied.
#include "SkillEngineKit_test.h"
#include "platform/engine/GameObject.h"
#include "ui/UI_DebugConsole.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;

// Adds a shortcut that applies one effect to chosen targets, for tests that care about the effect
// and not about how a skill is triggered.
class LastingTraceTest : public SkillEngineTest {
public:
    // Goes straight to initEffect, past checkIfSkillTrigger, and takes the targets from the
    // caller. The output is dropped without being played.
    void apply(std::shared_ptr<InGame_Character> owner, ET type, const std::string& args, CharacterList targets,
               Target side = Target::EnemyTeam, std::string id = "1") {
        auto s = skill("0", std::move(id), TE::Nil, side, type, args);
        SkillEffectOutput out;
        sys->initEffect(false, std::move(owner), *s, run, std::move(targets), &hooks)->doSkillEffect(out);
    }
};

TEST_F(LastingTraceTest, EachEffectWritesItsTraceLinesWhenTheConsoleIsOn) {
    // The console is created and registered before the switch goes on, so it is there for the
    // first trace line.
    auto* console = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
    UI_DebugConsole::regDebugConsole(console);
    leader->isActiveSkillAvailible = true;
    // Gives the countdown change room to work: a fixPoint of 2 is expected in the trace as
    // value:-2.
    leader->activeSkill_Current_CD = 5;
    QB_Setting::enabled_DebugConsole = true;
    // State 3 is the one traced as Stun. It is put on e1 here and taken off by the StateOut two
    // steps later, so both lines can be expected.
    apply(leader, ET::StateIn, R"({"state":3,"duration":1})", {e1});
    apply(leader, ET::StateIn, R"({"state":0,"resetByEvent":"OnTurnReset"})", {e1});
    apply(leader, ET::StateOut, R"({"state":3})", {e1});
    apply(leader, ET::AllStateOut, "{}", {e2});
    apply(e1, ET::StateShield, R"({"state":1,"duration":2})", {e1});
    apply(e1, ET::CriticalShield, R"({"duration":4})", {e2});
    // The fix of 0.3 shows up twice in the expected text, as fix:0.3 for the effect and as
    // HealRatioFix: 1.3 in the battle-wide totals.
    apply(leader, ET::HealRatioChange, R"({"add":1,"percentage":0.3,"resetByEvent":"OnTurnReset"})", {leader}, Target::HeroTeam);
    apply(e1, ET::ActiveSkillSeal, R"({"duration":2})", {leader}, Target::HeroTeam);
    apply(leader, ET::ActiveSkillCDChange, R"({"fixPoint":2})", {leader}, Target::HeroTeam);
    SkillEffectOutput pass;
    // Ends the effects that named OnTurnReset: the heal-ratio change and state 0 on e1, which is
    // traced as Angry.
    sys->resetSkill_forTriggerEvent(TE::OnTurnReset, run, &hooks, pass);
    // The switch and the registered console outlive the test body, so both are put back before the
    // checks. The text is still read through the local pointer.
    QB_Setting::enabled_DebugConsole = false;
    UI_DebugConsole::regDebugConsole(nullptr);
    const std::string& text = console->consoleString();
    const std::string e1n = e1->getDebugName(), e2n = e2->getDebugName();
    // Each line is searched for from the start of the text, so the checks show that it is present
    // but not in which order the lines came.
    for (const std::string& line : {
             "  EffectTriggered: " + e1n + " StateIn state:Stun\n",
             "  EffectTriggered: " + e1n + " StateOut state:Stun\n",
             "  EffectTriggered: " + e2n + " AllStateOut\n",
             "  Enemy EffectTriggered: " + e1n + " StateShield state:Poison\n",
             "  EffectTriggered: " + e2n + " duration:4\n",
             std::string("  EffectTriggered: HealRatioChange fix:0.3\n"),
             std::string("  InputTimeFix: 0 \n HealRatioFix: 1.3 \n HeartDropFix: 1 \n FullStrike: 0 \n FirePool: 0 \n"),
             std::string("  Enemy EffectTriggered: ActiveSkillSeal remainTurn:2\n"),
             std::string("  EffectTriggered: ActiveSkillCDChange value:-2\n"),
             std::string("  Reset For TriggerEvent:\n"),
             std::string("   GlobalData removed: \n    HealRatioChange: GeneralFixData:"),
             std::string("    State: Angry"),
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

// Uses the dispatcher, unlike the test above, because what counts here is its answer to arguments
// that cannot be read.
TEST_F(LastingTraceTest, AMalformedValueIsLoggedAndAppliesNothing) {
    struct Case {
        ET type;
        const char* args;
    };
    // Each row has one value of the wrong kind among usable ones, such as a number where a list
    // belongs or a word where a number belongs.
    const std::vector<Case> cases = {
        {ET::StateShield, R"({"stateList":3,"duration":2})"},
        {ET::StateShield, R"({"stateList":[1],"duration":"long"})"},
        {ET::StateIn, R"({"state":1,"toxicPercentage":"much"})"},
        {ET::DiceCountShield, R"({"elementOrNumOfElement":1,"numOfElementType":2,"element":1,"baseOn":1,"dice_count":"six","duration":2})"},
        {ET::InputTimeChange, R"({"add":1,"percentage":"lots"})"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so an error logged for an earlier row cannot satisfy the check
        // for this one.
        logs.clear();
        auto s = skill("0", "21", TE::Nil, Target::EnemyTeam, c.type, c.args);
        SkillEffectOutput out;
        // A malformed skill has to report that it did not fire, and the next check wants no
        // routines left in the output.
        EXPECT_FALSE(sys->checkIfSkillTrigger(false, *s, leader, nullptr, nullptr, run, nullptr, &hooks, nullptr, out)) << c.args;
        EXPECT_EQ(out.routineCount(), 0u) << c.args;
        for (const auto& e : {e1, e2}) {
            EXPECT_TRUE(e->stateList.empty() && e->stateShieldList.empty() && e->diceCountDamageShieldList.empty()) << c.args;
        }
        EXPECT_TRUE(run->globalSkillEffectData->inputTimeFixList.empty()) << c.args;
        // The signature is built from owner "0" and id "21", so the log entry can be traced back
        // to the skill.
        EXPECT_TRUE(logs.contains("u:0_id:21", engine::LogLevel::Error)) << c.args << logs.dump();
    }
    // Checked once after the loop; the recorder is not cleared between rows, so a hook call from
    // any of them would show.
    EXPECT_TRUE(hooks.calls.empty());
}

}  // namespace

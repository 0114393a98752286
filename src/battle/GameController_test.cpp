// The battle controller's damage rules: factors, the turn's decisions and critical rolls,
// the heroes' and enemies' attacks, preview labels, state and skill damage, countdowns.
#include "battle/GameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/InputController.h"
#include "platform/engine/Time.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/SerializationHelper.h"
#include "platform/engine/Random.h"
#include "ui/UI_DebugConsole.h"

namespace {

using Pos = UserHeroTeam::JobRoll;
using Blocks = GameController::Blocks;
using T = Element::Type;

// The multiplier is half of the dice count less one: 3 dice give 1.0, 4 give 1.5 and 6 give 2.5.
// The damage expected further down is worked out from these numbers, so a change here shifts them.
ComboBlock block(T type, int size) {
    ComboBlock b;
    b.type = type;
    b.blockSize = size;
    b.blockMultiplier = static_cast<float>(size - 1) * 0.5f;
    return b;
}

// Damage defaults to 0, so a state without damage needs just its type and duration; the poison
// tests pass the damage of one hit as the third value.
std::shared_ptr<State> state(State::StateType type, int duration, int damage = 0) {
    auto s = std::make_shared<State>();
    s->stateType = type;
    s->duration = duration;
    s->stateDamage = damage;
    return s;
}

// The arguments are wrapped in a shared Value, and their keys depend on the talent: some tests
// pass a percentage, others a chance, with an element or a race where the talent needs one.
[[maybe_unused]] std::shared_ptr<InGameTalentData> talent(InGameTalentData::TalentType type, Value args) {
    return std::make_shared<InGameTalentData>(type, std::make_shared<Value>(std::move(args)));
}

// A hero stripped to what a test sets: attack, element, no critical, no defence.
void plain(InGame_Character& c, T element, float attack, float defense = 0) {
    // The base attack is zeroed and the whole value put into exAttack_, so a test can later change
    // that one field and know the total. A critical chance of 0 also means that the character's
    // critical roll takes no random draw, which keeps scripted draws lined up with the rolls a
    // test is about.
    c.element = Element(element);
    c.attack_ = 0;
    c.exAttack_ = attack;
    c.critical_ = 0;
    c.exCritical_ = 0;
    c.criticalChance_ = 0;
    c.defense_ = defense;
}

// The dispatcher as the rules see it: it records every passive pass and enemy-skill request
// and answers with as many (empty) effect routines as the test asks for, so the rules'
// filing of routines can be checked without skill content.
class RecordingSkillSys : public SkillSys_Controller {
public:
    // One recorded pass. The block list is reduced to whether it was given, while the attack data
    // is kept as the shared record itself, so a test that reads it later sees its final contents
    // and not those at the time of the call.
    struct PassiveCall {
        TriggerEvent event = TriggerEvent::Nil;
        std::shared_ptr<InGameAttackData> attackData;
        bool hadBlocks = false;
        std::shared_ptr<InGame_Character> triggeringCharacter;
        SkillController_CallBack* callback = nullptr;
    };
    // One request for an enemy's skill; the number of these also shows which enemies were allowed
    // to act, since a stunned one is expected to ask for nothing.
    struct EnemySkillCall {
        TriggerEvent event = TriggerEvent::Nil;
        std::shared_ptr<InGame_Enemy> enemy;
        SkillController_CallBack* callback = nullptr;
    };

    void checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> /*inGameData*/,
                                    std::shared_ptr<InGameAttackData> attackData,
                                    std::shared_ptr<const ComboBlockList> comboBlockList,
                                    std::shared_ptr<InGame_Character> triggering, SkillController_CallBack* d,
                                    SkillEffectOutput& output) override {
        // The call is stored before the answer is chosen, so passiveRoutines can decide by event
        // or character from the entry just recorded.
        passiveCalls.push_back(PassiveCall{e, attackData, comboBlockList != nullptr, triggering, d});
        size_t n = passiveRoutines ? passiveRoutines(passiveCalls.back()) : 0;
        // Routines go alternately under the numbers 0 and 1. A test that asks for two and finds
        // two filed thereby also shows that the rules gather the routines of both numbers and not
        // of the first alone.
        for (size_t i = 0; i < n; ++i) output.addSkillEffectFunc(static_cast<int32_t>(i % 2), OneShotRoutine::empty());
    }
    // Answers true exactly when it added a routine. The attack rules take that as the skill
    // standing in place of the normal attack, so an enemy given routines here leaves no attack
    // record.
    bool checkIfEnemyActiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGame_Enemy> enemy,
                                        std::shared_ptr<InGameData> /*inGameData*/, SkillController_CallBack* d,
                                        OneShotRoutine::List& routines) override {
        enemySkillCalls.push_back(EnemySkillCall{e, enemy, d});
        size_t n = enemySkillRoutines ? enemySkillRoutines(enemySkillCalls.back()) : 0;
        for (size_t i = 0; i < n; ++i) routines.push_back(OneShotRoutine::empty());
        return n > 0;
    }

    // What it answers: the number of routines per call (none when unset).
    std::function<size_t(const PassiveCall&)> passiveRoutines;
    // Unset, this answers no routines, so enemies fall through to their normal attack unless a
    // test says otherwise.
    std::function<size_t(const EnemySkillCall&)> enemySkillRoutines;
    std::vector<PassiveCall> passiveCalls;
    std::vector<EnemySkillCall> enemySkillCalls;
};

// Gives a test a controller joined to the recording skill system, the hero views and a HUD that
// notes its calls. A test builds heroes and enemies, puts them into a run state with start, and
// then either calls one rule directly or goes through heroAttack. Hit points, accumulators and
// recorded calls carry over between calls within one test.
class GameControllerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Some tests look for a logged line, so logging is switched on; the console is a separate
        // switch and stays off until a test wants its lines.
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        // Clears the draws and script of an earlier test, so that draw counts here start from
        // zero.
        engine::Random::resetForTests();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        auto* go = engine::GameObject::create("Game");
        game = go->addComponent<GameController>();
        sys = go->addComponent<RecordingSkillSys>();
        view = go->addComponent<CharacterController>();
        ui = go->addComponent<NullUIController>();
        // Set by hand so that the controller talks to exactly these objects instead of looking for
        // the scene's own.
        game->setSkillSystem(sys);
        game->setUIController(ui);
        game->setCharacterController(view);
    }
    void TearDown() override {
        // The switch is static and a failed ASSERT leaves a test early, so it is reset here and
        // not just at the end of the tests that raise it.
        QB_Setting::enabled_DebugConsole = false;
        EngineTest::TearDown();
    }

    // Heroes of the given elements at Leader, Member_1, ... pooled with `hp` each.
    std::vector<std::shared_ptr<InGame_Hero>> heroes(std::vector<T> elements, int hp = 1000) {
        // Five positions, so at most five elements may be passed. The order matters: the first
        // hero is the leader, whose hit points the tests read as the team's.
        static const Pos positions[] = {Pos::Leader, Pos::Member_1, Pos::Member_2, Pos::Member_3, Pos::Friend};
        std::vector<std::shared_ptr<InGame_Hero>> list;
        for (size_t i = 0; i < elements.size(); ++i) {
            auto h = battle->hero(1, {.hp = hp, .userHeroId = static_cast<int>(200 + i)}, positions[i]);
            plain(*h, elements[i], 100);
            list.push_back(h);
        }
        // The builder joins the hit points into one shared pool: two heroes of 500 make a team of
        // 1000, and damage to either one lowers what both report.
        return battle->team(list);
    }
    std::shared_ptr<InGame_Enemy> enemy(int position, T element, int hp, float defense = 0) {
        // The countdown of 1 makes the enemy act in the very next enemy attack. Tests that need it
        // to wait set max_CD and current_CD themselves.
        auto e = battle->enemy(2001, position, {{"hp", hp}, {"countdown", 1}});
        plain(*e, element, 50, defense);
        // Maximum and current are both set, so the enemy starts at full health with the number the
        // test gave and not one from its content.
        e->setMaxHp(hp);
        e->setCurrentHp(hp);
        return e;
    }
    void start(const std::vector<std::shared_ptr<InGame_Hero>>& hs, const std::vector<std::shared_ptr<InGame_Enemy>>& es) {
        // Replaces the whole run state, including the turn's damage total and the battle-wide
        // skill entries, so a loop that calls this per case starts each case afresh.
        game->inGameData = battle->runState(hs, es);
    }
    // The turn's decisions for these blocks, as the turn states make them.
    void decide(const Blocks& blocks) {
        // The order is part of the rules. Multipliers add up block by block, so they must be
        // zeroed first or the last turn's would remain. Talent attacks are decided before the
        // criticals, because the critical count covers attacking heroes and because both take
        // draws from the same random stream.
        game->initBlockMultiplierDict();
        for (const auto& b : blocks) game->updateElementBlockMultiplierDict(b);
        game->initEachHeroAttackByTalentResult(&blocks);
        game->initEachHeroCriticalResult(&blocks);
    }
    // One attack's results in fresh maps. The full-strike flag starts at false, which lets a test
    // see whether the rule wrote it at all.
    struct HeroAttack {
        GameController::SkillEffectDict before, after;
        GameController::AttackDataDict data;
        bool full = false;
    };
    HeroAttack heroAttack(const Blocks& blocks) {
        // Decides the turn anew on each call, so a second attack in one test rolls its talents and
        // criticals again, while the enemies keep the hit points the first attack left them.
        decide(blocks);
        HeroAttack out;
        game->calculateHeroDamage_Final(&blocks, out.before, out.after, out.data, out.full);
        return out;
    }
    // Gives null both when the attacker has no record and when its record lacks this target, so a
    // test can state that a hit did not happen without telling the two apart.
    static std::shared_ptr<InGameAttackData::AttackDetail> detail(const GameController::AttackDataDict& dict,
                                                                  const std::shared_ptr<InGame_Character>& attacker,
                                                                  const std::shared_ptr<InGame_Character>& target) {
        auto* data = dict.get(attacker);
        if (!data) return nullptr;
        auto* d = (*data)->attackDetailDict->get(target);
        return d ? *d : nullptr;
    }
    // Counts from the start of the test, since nothing here clears the recorded calls between
    // attacks.
    size_t callsOf(TriggerEvent e) const {
        size_t n = 0;
        for (const auto& c : sys->passiveCalls) n += c.event == e;
        return n;
    }

    std::unique_ptr<qbtest::BattleBuilder> battle;
    GameController* game = nullptr;
    RecordingSkillSys* sys = nullptr;
    CharacterController* view = nullptr;
    NullUIController* ui = nullptr;
};

// ------------------------------------------------------------------ criticals

TEST_F(GameControllerTest, CriticalRollsAtChanceZeroOneAndAQuarter) {
    // The third list is the accumulator after each roll. At 0.25 it climbs 0.25, 0.5, 0.75, then
    // reaches 1.0, where a draw of 1.0 hits and takes 1 off, leaving 0. Chances at or below 0 and
    // at or above 1 are settled without a draw and leave the accumulator alone.
    struct Case {
        float chance;
        std::vector<bool> crit;
        std::vector<float> pity;
        uint64_t draws;
    };
    // No luck at all: every draw is 1.0, which hits only once the accumulator reaches 1.
    for (const Case& c : {Case{0, {false, false, false, false, false}, {0, 0, 0, 0, 0}, 0},
                          Case{-0.5f, {false, false}, {0, 0}, 0},
                          Case{1, {true, true, true, true, true}, {0, 0, 0, 0, 0}, 0},
                          Case{1.5f, {true, true}, {0, 0}, 0},
                          Case{0.25f, {false, false, false, true, false}, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f}, 5}}) {
        SCOPED_TRACE(c.chance);
        // Resets the draw counter too, so the count checked below belongs to this case alone.
        engine::Random::resetForTests();
        engine::Random::script({1, 1, 1, 1, 1});
        float p = 0;
        for (size_t i = 0; i < c.crit.size(); ++i) {
            EXPECT_EQ(GameController::criticalCalculator(c.chance, p), c.crit[i]) << "roll " << i;
            EXPECT_FLOAT_EQ(p, c.pity[i]) << "roll " << i;
        }
        // Shows that certain outcomes use up no random numbers: the rolls of the other characters
        // would shift if they did.
        EXPECT_EQ(engine::Random::draws(), c.draws);
        engine::Random::clearScript();
    }
}

TEST_F(GameControllerTest, CriticalHitsWhenTheDrawEqualsTheAccumulatorAndALuckyHitGoesBelowZero) {
    // Each roll adds the chance, compares the draw and takes 1 off after a hit. From 0: 0.5 hits
    // and leaves -0.5; then 0.0 hits and leaves -1.0; then -0.5 cannot be met by a draw of 0.75. A
    // lucky early hit is thus paid back by later misses.
    engine::Random::script({0.5f, 0.0f, 0.75f});
    float p = 0;
    EXPECT_TRUE(GameController::criticalCalculator(0.5f, p));  // 0.5 <= 0.5
    EXPECT_FLOAT_EQ(p, -0.5f);
    EXPECT_TRUE(GameController::criticalCalculator(0.5f, p));  // 0.0 <= 0.0
    EXPECT_FLOAT_EQ(p, -1.0f);
    EXPECT_FALSE(GameController::criticalCalculator(0.5f, p));  // 0.75 > -0.5
    EXPECT_FLOAT_EQ(p, -0.5f);
}

TEST_F(GameControllerTest, EveryHeroRollsButOnlyAttackingCriticalsCount) {
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    for (auto& h : hs) h->criticalChance_ = 0.5f;
    hs[1]->criticalChance_ = 1;  // always critical, but no Water block: not counted
    start(hs, {enemy(1, T::Heart, 1000)});
    // Two draws serve three heroes, because the Water hero's chance of 1 is settled without one.
    // The Fire hero goes from 0.5 to -0.5 through its hit, while the Wood hero keeps the 0.5 it
    // gained by missing.
    engine::Random::script({0.1f, 0.9f});  // Fire hits, Wood misses
    Blocks blocks{block(T::Fire, 3), block(T::Wood, 3)};
    game->initEachHeroAttackByTalentResult(&blocks);
    // One, although two heroes are critical: the Water hero has neither a block nor a full strike
    // and so does not attack.
    EXPECT_EQ(game->initEachHeroCriticalResult(&blocks), 1);
    EXPECT_EQ(game->inGameData->lastTimeCriticalHeroCount, 1);
    EXPECT_TRUE(game->_characterCriticalResultDict.at(hs[0].get()));
    EXPECT_TRUE(game->_characterCriticalResultDict.at(hs[1].get()));
    EXPECT_FALSE(game->_characterCriticalResultDict.at(hs[2].get()));
    EXPECT_FLOAT_EQ(hs[0]->justifyPercentage, -0.5f);
    EXPECT_FLOAT_EQ(hs[2]->justifyPercentage, 0.5f);  // rolled though it missed
    EXPECT_EQ(engine::Random::draws(), 2u);
}

// A resumed battle must roll on as if it had not been stopped. That takes two things: the
// accumulators, saved as part of the run state, and the position of the random stream, saved apart
// from it. With either one missing the two lists of results could drift apart.
TEST_F(GameControllerTest, ARestoredBattleRollsAsTheUninterruptedOne) {
    auto hs = heroes({T::Fire, T::Water});
    for (auto& h : hs) h->criticalChance_ = 0.3f;
    start(hs, {enemy(1, T::Heart, 1000)});
    Blocks blocks{block(T::Fire, 3)};
    engine::Random::seed(77);
    // Three rolls at 0.3 leave 0.9 less 1 for each hit, which cannot be 0. The saved accumulator
    // therefore differs from a fresh hero's, and losing it in the save would be noticed.
    for (int i = 0; i < 3; ++i) decide(blocks);
    // Save the run state and the rules' stream, continue, then restore and continue again.
    float pity = hs[0]->justifyPercentage;
    EXPECT_NE(pity, 0.0f);
    auto saved = SerializationHelper::encode(*game->inGameData);
    std::string stream = engine::Random::saveState();
    std::vector<bool> uninterrupted;
    for (int i = 0; i < 6; ++i) {
        decide(blocks);
        // Results are keyed by the hero object, so they are read through the current run state's
        // list; after restoring, the heroes are new objects and the old pointers would not find
        // the new results.
        for (auto& h : game->inGameData->inGameHeroList) uninterrupted.push_back(game->_characterCriticalResultDict.at(h.get()));
    }
    auto restored = SerializationHelper::decode<InGameData>(saved);
    ASSERT_TRUE(restored);
    EXPECT_FLOAT_EQ(restored->inGameHeroList[0]->justifyPercentage, pity);
    // Both halves are put back before the first resumed decision: the decoded run state here, and
    // the stream right after it.
    game->inGameData = restored;
    ASSERT_TRUE(engine::Random::restoreState(stream));
    std::vector<bool> resumed;
    for (int i = 0; i < 6; ++i) {
        decide(blocks);
        for (auto& h : game->inGameData->inGameHeroList) resumed.push_back(game->_characterCriticalResultDict.at(h.get()));
    }
    EXPECT_EQ(resumed, uninterrupted);
}

// ------------------------------------------------------------------ full strike, who attacks

TEST_F(GameControllerTest, FullStrikeNeedsSixDiceOrTheSkillEntryAndSomeBlock) {
    // Six dice in one block of whatever element make a full strike, the Heart block included,
    // while 5 and 4 dice in two blocks do not add up to one. The skill entry lifts the need for
    // six dice, but an empty or absent block list still gives none.
    start(heroes({T::Fire}), {enemy(1, T::Heart, 1000)});
    auto trigger = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    trigger->duration = 2;
    struct Case {
        std::optional<Blocks> blocks;
        bool skill;
        bool full;
    };
    for (const Case& c : {Case{Blocks{block(T::Fire, 5), block(T::Water, 4)}, false, false},
                          Case{Blocks{block(T::Fire, 3), block(T::Heart, 6)}, false, true},
                          Case{Blocks{}, true, false}, Case{std::nullopt, true, false},
                          Case{Blocks{block(T::Wood, 3)}, true, true}}) {
        // The run state is shared by the cases, so an entry left over from the one before would
        // turn a later one into a full strike.
        game->inGameData->globalSkillEffectData->fullStrikeTriggerList.clear();
        if (c.skill) game->inGameData->globalSkillEffectData->fullStrikeTriggerList.push_back(trigger);
        EXPECT_EQ(game->checkIfFullStrike(false, c.blocks ? &*c.blocks : nullptr), c.full);
    }
}

// Heroes need a block of their own element or a full strike, and without a list there is no block
// to find. Enemies act without blocks. A stun overrides all of these, a full strike too. The check
// is static, so the test needs no run state.
TEST_F(GameControllerTest, WhoAttacks) {
    auto h = heroes({T::Fire})[0];
    auto e = enemy(1, T::Wood, 100);
    Blocks fire{block(T::Fire, 3)}, water{block(T::Water, 3)};
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*h, false, &fire));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, false, &water));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, false, nullptr));
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*h, true, &water));
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*e, false, nullptr));
    h->stateList.push_back(state(State::StateType::Stun, 1));
    e->stateList.push_back(state(State::StateType::Stun, 1));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, true, &fire));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*e, false, nullptr));
}

// The six Fire dice would let both heroes attack: the first by its element, the second by the full
// strike alone. The stun takes the first out of the damage records and out of the preview labels,
// so the single label must belong to the second.
TEST_F(GameControllerTest, StunnedHeroesNeverAttackNorShowAValue) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->stateList.push_back(state(State::StateType::Stun, 2));
    auto e = enemy(1, T::Heart, 10000);
    start(hs, {e});
    Blocks blocks{block(T::Fire, 6)};  // a full strike
    auto out = heroAttack(blocks);
    EXPECT_TRUE(out.full);
    EXPECT_EQ(out.data.get(hs[0]), nullptr);
    EXPECT_NE(out.data.get(hs[1]), nullptr);
    game->calculateHeroDamage_And_UpdateAttackLabel(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 1u);
    EXPECT_EQ(view->heroAttackValueLabels[0].first, hs[1].get());
}

// ------------------------------------------------------------------ factors

TEST_F(GameControllerTest, ElementFactorWithExhaustion) {
    // The base is 1.5 with the advantage, 0.5 against it and 1.0 otherwise. An exhausted target
    // adds half of the base's distance from 0.5 steps: 1.5 becomes 2.0 and 0.5 becomes 0.75. An
    // exhausted attacker lowers them to 1.25 and 0.25. With both exhausted the base stands, and a
    // neutral pair stays at 1.0 throughout.
    struct Case {
        T atk, def;
        bool atkExhausted, defExhausted;
        float factor;
    };
    for (const Case& c : {Case{T::Fire, T::Wood, false, false, 1.5f}, Case{T::Fire, T::Wood, true, true, 1.5f},
                          Case{T::Fire, T::Wood, false, true, 2.0f}, Case{T::Fire, T::Wood, true, false, 1.25f},
                          Case{T::Wood, T::Fire, false, false, 0.5f}, Case{T::Wood, T::Fire, false, true, 0.75f},
                          Case{T::Wood, T::Fire, true, false, 0.25f}, Case{T::Fire, T::Heart, true, false, 1.0f},
                          Case{T::Fire, T::Water, true, true, 0.5f}, Case{T::Heart, T::Fire, false, true, 1.0f},
                          Case{T::Water, T::Fire, false, false, 1.5f}, Case{T::Thunder, T::Water, false, false, 1.5f},
                          Case{T::Wood, T::Thunder, false, false, 1.5f}, Case{T::Fire, T::Thunder, false, false, 1.0f}}) {
        auto a = enemy(1, c.atk, 100);
        auto t = enemy(2, c.def, 100);
        if (c.atkExhausted) a->stateList.push_back(state(State::StateType::Exhaustion, 1));
        if (c.defExhausted) t->stateList.push_back(state(State::StateType::Exhaustion, 1));
        EXPECT_FLOAT_EQ(GameController::getElementFactor(*a, *t), c.factor)
            << static_cast<int>(c.atk) << " on " << static_cast<int>(c.def);
    }
    // A given attacking element replaces the attacker's own.
    auto a = enemy(1, T::Heart, 100);
    // The attacker's own Heart is neutral to Wood and would give 1.0, so 1.5 can come from the
    // given Fire element alone.
    auto t = enemy(2, T::Wood, 100);
    EXPECT_FLOAT_EQ(GameController::getElementFactor(*a, *t, T::Fire), 1.5f);
}

// The blocks are worth 1.0 for Fire, 1.5 for Water and 0.5 for Heart. A hero's own element goes
// into the first sum and the rest into the second: the Fire hero has 1.0 and 1.5 + 0.5 = 2.0, the
// Water hero 1.5 and 1.5, the Heart hero 0.5 and 2.5. Each block enters one of a hero's two sums.
TEST_F(GameControllerTest, BlockMultipliersCountHeartsForEveryNonHeartHero) {
    auto hs = heroes({T::Fire, T::Water, T::Heart});
    start(hs, {enemy(1, T::Heart, 1000)});
    game->initBlockMultiplierDict();
    for (const auto& b : {block(T::Fire, 3), block(T::Water, 4), block(T::Heart, 2)})
        game->updateElementBlockMultiplierDict(b);
    struct Case {
        size_t hero;
        float same, diff;
    };
    for (const Case& c : {Case{0, 1.0f, 2.0f}, Case{1, 1.5f, 1.5f}, Case{2, 0.5f, 2.5f}}) {
        EXPECT_FLOAT_EQ(game->_sameElementBlockMultiplierDict.at(hs[c.hero].get()), c.same) << c.hero;
        EXPECT_FLOAT_EQ(game->_diffElementBlockMultiplierDict.at(hs[c.hero].get()), c.diff) << c.hero;
    }
    // The preview of the Fire hero: 100 x (1.0 + 2.0 x 0.5) = 200.
    Blocks blocks{block(T::Fire, 3), block(T::Water, 4), block(T::Heart, 2)};
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, false);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 3u);
    EXPECT_EQ(view->heroAttackValueLabels[0].second, 200);
    // Starting a new turn zeroes the sums again while the heroes keep their entries, so a lookup
    // still finds them.
    game->initBlockMultiplierDict();
    EXPECT_FLOAT_EQ(game->_diffElementBlockMultiplierDict.at(hs[0].get()), 0.0f);
}

// Attack 0 and defence 1 both bring the product to 0, which is raised to 1 so that a hit always
// takes something. 100 at defence 0.33 leaves 67, and 333 at 0.5 gives 166.5, which comes out as
// 166.
TEST_F(GameControllerTest, HeroDamageFloorsAndDefence) {
    struct Case {
        float attack, defense;
        int damage;
    };
    // One three-dice block of the hero's element (combo 1.0), neutral elements.
    for (const Case& c : {Case{0, 0, 1}, Case{100, 1, 1}, Case{100, 0.33f, 67}, Case{100, 0, 100},
                          Case{333, 0.5f, 166}}) {
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = c.attack;
        auto e = enemy(1, T::Fire, 100000, c.defense);
        start(hs, {e});
        auto out = heroAttack({block(T::Fire, 3)});
        auto d = detail(out.data, hs[0], e);
        ASSERT_TRUE(d) << c.attack;
        EXPECT_EQ(d->attackValue, c.damage) << c.attack << " vs defence " << c.defense;
        // The enemy has far more hit points than any case removes, so the loss equals the recorded
        // value and the floor at 0 plays no part.
        EXPECT_EQ(e->currentHp(), 100000 - c.damage);
    }
}

// ------------------------------------------------------------------ hero attack

TEST_F(GameControllerTest, HeroTargetChoice) {
    // The cases walk down the order of preference: a marked enemy, then the strongest that would
    // die, then a weak element, then the facing position, then the fewest hit points. A hit of 20
    // does 30 to Wood, still below 60, so it kills neither. The mark wins even where 70 could kill
    // the other enemy and not the marked one.
    struct Case {
        const char* name;
        float attack;
        T bigElement, smallElement;
        int bigPos, smallPos;
        bool markBig;
        bool expectBig;
    };
    // A Fire leader (position 1) against a 100 HP and a 60 HP enemy; one Fire block.
    for (const Case& c : {
             Case{"kills both: the strongest", 200, T::Fire, T::Fire, 2, 3, false, true},
             Case{"kills only the weak one", 70, T::Fire, T::Fire, 2, 3, false, false},
             Case{"kills none: the weak element", 20, T::Wood, T::Fire, 2, 3, false, true},
             Case{"kills none: weakest of the weak elements", 20, T::Wood, T::Wood, 2, 3, false, false},
             Case{"kills none: same position", 20, T::Fire, T::Thunder, 1, 3, false, true},
             Case{"kills none: the weakest", 20, T::Fire, T::Thunder, 2, 3, false, false},
             Case{"marked target", 70, T::Fire, T::Fire, 2, 3, true, true},
         }) {
        SCOPED_TRACE(c.name);
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = c.attack;
        auto big = enemy(c.bigPos, c.bigElement, 100);
        auto small = enemy(c.smallPos, c.smallElement, 60);
        // The mark is set on the enemy itself and outlives the attack; the last check of the loop
        // makes sure that the rule does not clear it.
        big->isTargeted = c.markBig;
        start(hs, {big, small});
        auto out = heroAttack({block(T::Fire, 3)});
        auto& hit = c.expectBig ? big : small;
        auto& missed = c.expectBig ? small : big;
        auto d = detail(out.data, hs[0], hit);
        ASSERT_TRUE(d);
        EXPECT_EQ(detail(out.data, hs[0], missed), nullptr);
        EXPECT_EQ(missed->currentHp(), missed->maxHp());
        // Hit points stop at 0 while the record keeps the whole value: 200 on an enemy of 100
        // leaves 0 and not -100.
        EXPECT_EQ(hit->currentHp(), std::max(0, hit->maxHp() - d->attackValue));
        EXPECT_TRUE(big->isTargeted == c.markBig);  // the mark stays
    }
}

// Pins how ties are broken. Among enemies that would die, the later of two equal ones is taken;
// among those that would live, the earlier. The enemies stand at 2 and 3, so the rule for the
// facing position of the leader at 1 cannot decide instead. Turning a strict comparison into a
// loose one would flip these results.
TEST_F(GameControllerTest, EqualHitPointsTakeTheLaterWhenKillingAndTheEarlierOtherwise) {
    for (bool kills : {true, false}) {
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = kills ? 500 : 10;
        auto a = enemy(2, T::Fire, 100);
        auto b = enemy(3, T::Fire, 100);
        start(hs, {a, b});
        auto out = heroAttack({block(T::Fire, 3)});
        EXPECT_NE(detail(out.data, hs[0], kills ? b : a), nullptr) << kills;
    }
}

TEST_F(GameControllerTest, HeroAttackFlagsRecordsAndEffectMaps) {
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    hs[0]->exAttack_ = 500;  // kills the Wood enemy (x1.5)
    hs[1]->exAttack_ = 40;
    auto e1 = enemy(1, T::Wood, 300);
    auto e2 = enemy(2, T::Heart, 1000);
    start(hs, {e1, e2});
    // Answers with routines for a death alone, so whatever turns up in the after-attack map must
    // have come from the death lookup and not from the hit itself.
    sys->passiveRoutines = [](const RecordingSkillSys::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnEnemyDeath ? 2 : 0;
    };
    auto out = heroAttack({block(T::Fire, 3), block(T::Water, 3)});
    EXPECT_FALSE(out.full);
    EXPECT_EQ(out.data.size(), 2u);  // the Wood hero has no block
    auto d1 = detail(out.data, hs[0], e1);
    ASSERT_TRUE(d1);
    // 500 x (1 + 1 x 0.5) = 750, x 1.5 = 1125.
    EXPECT_EQ(d1->attackValue, 1125);
    EXPECT_TRUE(d1->isBreak);
    EXPECT_TRUE(d1->isDeadlyAtk);
    EXPECT_FALSE(d1->afterDeadlyAtk);
    EXPECT_EQ(e1->currentHp(), 0);
    // The Water hero finds only the Heart enemy alive: 40 x 1.5 = 60.
    auto d2 = detail(out.data, hs[1], e2);
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->attackValue, 60);
    EXPECT_FALSE(d2->isBreak);
    // Every hit has its before-attack entry; the kill filed two after-attack routines.
    EXPECT_EQ(out.before.size(), 2u);
    EXPECT_TRUE(out.before.contains(InGame_Character::getAttacker_Taget_Signature(hs[0].get(), e1.get())));
    EXPECT_TRUE(out.before.get(InGame_Character::getAttacker_Taget_Signature(hs[1].get(), e2.get()))->empty());
    auto* dead = out.after.get(InGame_Character::getAttacker_Taget_Signature(hs[0].get(), e1.get()));
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->size(), 2u);
    EXPECT_EQ(out.after.size(), 1u);
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroNormalAttack), 2u);
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 1u);
    // The total counts the applied value, overkill included.
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 1125 + 60);
}

// The first hero kills the last enemy, yet the second still has an attack to make. It strikes the
// fallen target again: the hit is recorded and counted in the turn's total, flagged as coming
// after the deadly one, and starts another death lookup, which makes two for one enemy.
TEST_F(GameControllerTest, FullStrikeAfterEveryEnemyDiedHitsTheLastTargetAgain) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->exAttack_ = 1000;
    auto e = enemy(1, T::Fire, 100);
    start(hs, {e});
    auto out = heroAttack({block(T::Fire, 6)});
    EXPECT_TRUE(out.full);
    auto second = detail(out.data, hs[1], e);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->afterDeadlyAtk);
    EXPECT_FALSE(second->isDeadlyAtk);
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 2u);
    auto first = detail(out.data, hs[0], e);
    ASSERT_TRUE(first);
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, first->attackValue + second->attackValue);
}

// Six Fire dice would make a full strike, so the flag still being false shows that the rule
// returned before deciding it. No passive pass is asked for either; with no target there is no hit
// to report.
TEST_F(GameControllerTest, NoAliveEnemyLeavesEverythingAsItWas) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 100);
    e->setCurrentHp(0);
    start(hs, {e});
    auto out = heroAttack({block(T::Fire, 6)});
    EXPECT_FALSE(out.full);  // left as the caller set it
    EXPECT_TRUE(out.data.empty());
    EXPECT_TRUE(sys->passiveCalls.empty());
}

// Heroes strike one after another and each sees the hit points left by those before. The Fire hero
// kills the enemy of 10 first, so it is no longer among those the Water hero's spread can reach.
// What remains is the main target and one other.
TEST_F(GameControllerTest, SpreadDamageHitsTheOthersAliveAtTheStartOfTheAttack) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->exAttack_ = 50;
    hs[0]->exCritical_ = 50;
    hs[0]->criticalChance_ = 1;
    hs[1]->exAttack_ = 5000;
    hs[1]->talentDataList.push_back(talent(InGameTalentData::TalentType::SpreadAttack, Value{{"percentage", 0.5}}));
    auto killedFirst = enemy(1, T::Wood, 10);    // the Fire hero kills it first
    auto main = enemy(2, T::Heart, 3000);        // the Water hero's strongest kill
    auto other = enemy(3, T::Heart, 10000);
    start(hs, {killedFirst, main, other});
    auto out = heroAttack({block(T::Fire, 3), block(T::Water, 3)});
    ASSERT_EQ(killedFirst->currentHp(), 0);
    auto* data = out.data.get(hs[1]);
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)->attackDetailDict->size(), 2u);
    EXPECT_FALSE((*data)->attackDetailDict->contains(killedFirst));
    // Main: 5000 x 1.5 = 7500 kills the 3000 HP enemy only; spread = 0.5 x 7500 = 3750.
    auto m = detail(out.data, hs[1], main);
    auto s = detail(out.data, hs[1], other);
    ASSERT_TRUE(m && s);
    EXPECT_EQ(m->attackValue, 7500);
    EXPECT_EQ(s->attackValue, 3750);
    EXPECT_FALSE(s->isCritical);
    EXPECT_FALSE(s->isDeadlyAtk);
    EXPECT_EQ(other->currentHp(), 10000 - 3750);
    EXPECT_TRUE(out.before.contains(InGame_Character::getAttacker_Taget_Signature(hs[1].get(), other.get())));
    // One pass for the Fire hero's hit and two for the Water hero's: a spread hit asks for the
    // attack skills just as a main hit does.
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroNormalAttack), 3u);
}

TEST_F(GameControllerTest, SpreadBaseIncludesTheCriticalAndPassesCriticalShields) {
    // The spread is a share of the main hit with its critical included, and the other target's
    // shield is then applied according to whether the main hit was critical.
    auto hs = heroes({T::Fire});
    hs[0]->exAttack_ = 100;
    hs[0]->exCritical_ = 100;
    hs[0]->criticalChance_ = 1;
    hs[0]->talentDataList.push_back(talent(InGameTalentData::TalentType::SpreadAttack, Value{{"percentage", 0.25}}));
    auto main = enemy(1, T::Fire, 100000);
    auto other = enemy(2, T::Fire, 100000);
    auto shield = std::make_shared<DamageShield::CriticalDamageShield>();
    shield->duration = 2;
    // Halves a hit that is not critical and lets a critical one through, so the same shield
    // answers differently in the two halves of the test.
    shield->percentage = 0.5f;
    other->criticalDamageShieldList.push_back(shield);
    // The mark fixes who takes the main hit, so that the shielded enemy is hit by the spread in
    // both rounds.
    main->isTargeted = true;
    start(hs, {main, other});
    auto out = heroAttack({block(T::Fire, 3)});
    // (100 + 100) x 1 = 200 on the main target; spread 50, a critical hit passes the shield.
    EXPECT_EQ(detail(out.data, hs[0], main)->attackValue, 200);
    EXPECT_TRUE(detail(out.data, hs[0], main)->isCritical);
    EXPECT_EQ(detail(out.data, hs[0], other)->attackValue, 50);
    // Without the critical the shield halves the spread: 25, halved 12 (12.5 to even).
    hs[0]->criticalChance_ = 0;
    // Restored because the second attack must meet the same enemies as the first, with nothing
    // carried over from its damage.
    main->setCurrentHp(100000);
    other->setCurrentHp(100000);
    out = heroAttack({block(T::Fire, 3)});
    EXPECT_EQ(detail(out.data, hs[0], main)->attackValue, 100);
    EXPECT_EQ(detail(out.data, hs[0], other)->attackValue, 12);
}

TEST_F(GameControllerTest, MainHitsPassTheTargetsShieldsAndTheTargetChoiceSeesTheCutValues) {
    for (bool critical : {false, true}) {
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = 120;
        // The critical bonus stays at 0 from the fixture, so a critical adds no damage here. The
        // hit is worth 120 in both rounds and just the shield's answer changes, which in turn
        // changes the target.
        hs[0]->criticalChance_ = critical ? 1.0f : 0.0f;
        auto shielded = enemy(1, T::Fire, 100);
        auto plainOne = enemy(2, T::Fire, 50);
        auto shield = std::make_shared<DamageShield::CriticalDamageShield>();
        shield->duration = 1;
        shield->percentage = 0.5f;
        shielded->criticalDamageShieldList.push_back(shield);
        // The choice must be made with the values after the shields. With the raw 120 both enemies
        // would seem killable and the stronger, shielded one would be taken without killing it.
        start(hs, {shielded, plainOne});
        auto out = heroAttack({block(T::Fire, 3)});
        // 120 would kill the 100 HP enemy; the shield cuts it to 60 without a critical, so
        // the hero takes the 50 HP enemy instead.
        if (critical) {
            ASSERT_TRUE(detail(out.data, hs[0], shielded));
            EXPECT_EQ(detail(out.data, hs[0], shielded)->attackValue, 120);
        } else {
            ASSERT_TRUE(detail(out.data, hs[0], plainOne));
            EXPECT_EQ(detail(out.data, hs[0], plainOne)->attackValue, 120);
            EXPECT_EQ(shielded->currentHp(), 100);
        }
    }
}

TEST_F(GameControllerTest, TalentAttacksRollInHeroOrderBeforeTheCriticalRolls) {
    // Follows the draws through a turn: a hero's talents draw in the order of its list, heroes in
    // team order, and a talent draws even if its element was not cleared. Three talents take three
    // draws and the three critical chances of 0.5 take three more. Skipping a pointless draw would
    // change each roll after it.
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    using TT = InGameTalentData::TalentType;
    // Water hero: attacks on Fire blocks (chance 0.5) and on Wood blocks (chance 0.5).
    hs[1]->talentDataList = {talent(TT::Attack_When_OtherElementBlock, Value{{"element", 1}, {"chance", 0.5}}),
                             talent(TT::Attack_When_OtherElementBlock, Value{{"element", 3}, {"chance", 0.5}})};
    // Wood hero: attacks on Thunder blocks, none cleared: it still draws.
    hs[2]->talentDataList = {talent(TT::Attack_When_OtherElementBlock, Value{{"element", 4}, {"chance", 0.9}})};
    for (auto& h : hs) h->criticalChance_ = 0.5f;
    auto e = enemy(1, T::Heart, 100000);
    start(hs, {e});
    Blocks blocks{block(T::Fire, 3)};
    // Water: Fire roll fails (0.7), Wood roll succeeds (0.1) but no Wood block; Wood: Thunder
    // roll succeeds, no block. Then the three critical rolls.
    engine::Random::script({0.7, 0.1, 0.2, 0.0, 0.0, 0.0});
    game->initBlockMultiplierDict();
    game->updateElementBlockMultiplierDict(blocks[0]);
    game->initEachHeroAttackByTalentResult(&blocks);
    EXPECT_EQ(engine::Random::draws(), 3u);
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[1].get()));
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[2].get()));
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[0].get()));
    // All three critical rolls succeed with a draw of 0.0, but the result counts attacking heroes
    // and no talent attack came about, so it is 1.
    EXPECT_EQ(game->initEachHeroCriticalResult(&blocks), 1);  // only the Fire hero attacks
    EXPECT_EQ(engine::Random::draws(), 6u);

    // With a Fire roll of 0.3 the Water hero attacks through its talent and shows its value
    // only once talent attackers are shown.
    engine::Random::script({0.3, 0.95});
    game->initEachHeroAttackByTalentResult(&blocks);
    EXPECT_TRUE(game->_characterAttackByTalentResultDict.at(hs[1].get()));
    // The view appends labels and does not replace them. The first call adds the Fire hero's
    // alone; the second, with talent attackers shown, adds the Fire and the Water hero's, so the
    // Water hero is found at index 2 of 3.
    view->heroAttackValueLabels.clear();
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, false);
    EXPECT_EQ(view->heroAttackValueLabels.size(), 1u);
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 3u);
    EXPECT_EQ(view->heroAttackValueLabels[2].first, hs[1].get());
    EXPECT_EQ(view->heroAttackValueLabels[2].second, 50);  // 100 x (0 + 1 x 0.5)
}

// Labels 0 and 1 come from the call without criticals, 2 and 3 from the call with them. The block
// is worth 1.0 to both heroes, so the first goes from 100 to 100 + 40 = 140. The second did not
// roll a critical, so its bonus of 40 stays out and it shows 200 twice.
TEST_F(GameControllerTest, PreviewWithCriticalAddsTheCriticalAndRemembersTheValue) {
    auto hs = heroes({T::Fire, T::Fire});
    hs[0]->exCritical_ = 40;
    hs[1]->exCritical_ = 40;
    hs[0]->criticalChance_ = 1;
    hs[1]->stateList.push_back(state(State::StateType::Angry, 1));  // x2 on the attack
    start(hs, {enemy(1, T::Heart, 1000)});
    Blocks blocks{block(T::Fire, 3)};
    decide(blocks);
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, true);
    // The preview without criticals must not store its value: it is not the final number, and
    // lastNormalAttackValue is set by the call with criticals alone.
    EXPECT_EQ(hs[0]->lastNormalAttackValue, 0);
    game->calculateHeroDamage_And_UpdateAttackLabel(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 4u);
    EXPECT_EQ(view->heroAttackValueLabels[0].second, 100);
    EXPECT_EQ(view->heroAttackValueLabels[1].second, 200);
    EXPECT_EQ(view->heroAttackValueLabels[2].second, 140);  // the critical before the multipliers
    EXPECT_EQ(view->heroAttackValueLabels[3].second, 200);  // no critical: the same again
    EXPECT_EQ(hs[0]->lastNormalAttackValue, 140);
    EXPECT_EQ(hs[1]->lastNormalAttackValue, 200);
}

TEST_F(GameControllerTest, AParticipantWithoutItsContentIsLoggedAndSkipped) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 1000);
    start(hs, {e});
    // The empty entry goes in front of the real hero, so a rule that stopped at the first gap
    // instead of passing over it would find no attacker. The enemy list has its gap at the end.
    game->inGameData->inGameHeroList.insert(game->inGameData->inGameHeroList.begin(), nullptr);
    game->inGameData->inGameEnemyList.push_back(nullptr);
    auto out = heroAttack({block(T::Fire, 3)});
    EXPECT_EQ(out.data.size(), 1u);
    EXPECT_TRUE(logs.contains("without its content"));
    GameController::SkillEffectDict b, a;
    GameController::EnemySkillDict skills;
    GameController::AttackDataDict data;
    game->calculateEnemyDamage_Final(b, a, skills, data);
    // The enemy of 1000 outlives the hero's hit of 100, so it is still there to attack in its
    // turn.
    EXPECT_EQ(data.size(), 1u);
}

// ------------------------------------------------------------------ enemy attack

struct EnemyAttack {
    // Made anew for each call, since the rule adds to the maps it is given and the tests count the
    // entries of a single enemy phase.
    GameController::SkillEffectDict before, after;
    GameController::EnemySkillDict skills;
    GameController::AttackDataDict data;
};

TEST_F(GameControllerTest, EnemyTargetHeroIsTheFacingOrNearestLowerFirst) {
    // The nearest hero by position is chosen, and the lower position wins a tie. An enemy at 2 has
    // heroes at 1 and 3 equally near and takes 1; an enemy at 4 is one step from 5 and three from
    // 1, so it takes 5. Without heroes the result is null, written here as 0.
    struct Case {
        int enemyPos;
        std::vector<int> heroPos;
        int expected;  // 0: none
    };
    for (const Case& c : {Case{2, {1, 3, 5}, 1}, Case{5, {1, 3}, 3}, Case{3, {1, 3, 5}, 3}, Case{4, {1, 5}, 5},
                          Case{1, {5}, 5}, Case{3, {}, 0}}) {
        std::vector<T> elements(c.heroPos.size(), T::Fire);
        auto hs = heroes(elements);
        // The helper places heroes in fixed order from the leader on, so the position under test
        // is written over it afterwards.
        for (size_t i = 0; i < hs.size(); ++i) hs[i]->pos = static_cast<InGame_Character::Hero_Pos>(c.heroPos[i]);
        auto e = enemy(c.enemyPos, T::Fire, 100);
        start(hs, {e});
        auto h = game->getTargetHero(*e);
        EXPECT_EQ(h ? static_cast<int>(h->pos) : 0, c.expected) << "enemy at " << c.enemyPos;
    }
}

TEST_F(GameControllerTest, EnemyCountdownActsOnTheThirdAttackAndAStunnedOneLosesIt) {
    auto hs = heroes({T::Fire}, 10000);
    auto e = enemy(1, T::Fire, 100);
    // From 3 the countdown steps to 2 and then to 1 without an action; at 1 the enemy acts and
    // goes back to 3. Six enemy phases thus give an action in the third and the sixth.
    e->max_CD = 3;
    e->current_CD = 3;
    start(hs, {e});
    std::vector<bool> acted;
    for (int round = 0; round < 6; ++round) {
        EnemyAttack out;
        game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
        acted.push_back(out.data.contains(e));
    }
    EXPECT_EQ(acted, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(e->actionCount, 2);

    e->current_CD = 1;
    // A stun costs the enemy its action and does not postpone it: the countdown starts over at 3
    // and the action is still counted, but there is no hit and no request for a skill.
    e->stateList.push_back(state(State::StateType::Stun, 5));
    EnemyAttack out;
    int hp = hs[0]->currentHp();
    game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
    EXPECT_TRUE(out.data.empty());
    EXPECT_EQ(e->current_CD, 3);  // restarted all the same
    EXPECT_EQ(e->actionCount, 3);
    EXPECT_EQ(hs[0]->currentHp(), hp);
    EXPECT_TRUE(sys->enemySkillCalls.size() == 2u);  // the stunned action asked for no skill
}

TEST_F(GameControllerTest, EnemyDamageThroughTheHeroTalentsEachRoundedHalfToEven) {
    using TT = InGameTalentData::TalentType;
    struct Case {
        float attack;
        float elementCut, raceCut, nonCritCut;
        bool critical;
        int damage;
    };
    // The cuts apply one after another with rounding between them: 100 less a quarter is 75, less
    // a fifth is 60, and halved is 30. The last cut is for hits that are not critical, so the
    // critical row stops at 60. Rounding once at the end could give other numbers for small hits.
    for (const Case& c : {Case{100, 0.25f, 0.2f, 0.5f, false, 30}, Case{100, 0.25f, 0.2f, 0.5f, true, 60},
                          Case{101, 0.25f, 0, 0, false, 76},      // 75.75
                          Case{10, 0.75f, 0, 0, false, 2},        // 2.5 to even
                          Case{14, 0.75f, 0, 0, false, 4},        // 3.5 to even
                          Case{1, 0.75f, 0, 0, false, 1},         // 0.25 -> 0, at least 1
                          Case{0, 0, 0, 0, false, 1}}) {
        auto hs = heroes({T::Fire}, 10000);
        hs[0]->talentDataList = {
            talent(TT::Element_DamageReduce, Value{{"element", 1}, {"percentage", c.elementCut}}),
            talent(TT::AttackFrom_DamageReduce, Value{{"race", 4}, {"percentage", c.raceCut}}),
            talent(TT::NonCrit_DamageReduce, Value{{"percentage", c.nonCritCut}})};
        auto e = enemy(1, T::Fire, 100);
        e->exAttack_ = c.attack;
        // Must match the race named in the talent above, or the second cut would not apply.
        e->race = 4;
        e->criticalChance_ = c.critical ? 1.0f : 0.0f;
        start(hs, {e});
        EnemyAttack out;
        game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
        auto d = detail(out.data, e, hs[0]);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->attackValue, c.damage) << c.attack << " crit " << c.critical;
        EXPECT_EQ(d->isCritical, c.critical);
        EXPECT_EQ(hs[0]->currentHp(), 10000 - c.damage);
    }
}

TEST_F(GameControllerTest, BreakIgnoreRollsOnlyWithAdvantageAndTheTalent) {
    using TT = InGameTalentData::TalentType;
    struct Case {
        T enemyElement;
        bool hasTalent;
        double draw;
        uint64_t draws;
        int damage;
        bool isBreak;
    };
    // Water has the advantage over Fire, so its 100 would be 150. A draw of 0.2 against the chance
    // of 0.5 cancels the advantage: 100, and the hit is no break. A draw of 0.7 leaves 150. With a
    // neutral or weaker element, or without the talent, there is nothing to cancel and no draw is
    // taken.
    for (const Case& c : {Case{T::Water, true, 0.2, 1, 100, false}, Case{T::Water, true, 0.7, 1, 150, true},
                          Case{T::Water, false, 0.2, 0, 150, true}, Case{T::Fire, true, 0.2, 0, 100, false},
                          Case{T::Wood, true, 0.2, 0, 50, false}}) {
        auto hs = heroes({T::Fire}, 10000);
        if (c.hasTalent) hs[0]->talentDataList = {talent(TT::Break_Ignore, Value{{"chance", 0.5}})};
        auto e = enemy(1, c.enemyElement, 100);
        e->exAttack_ = 100;
        start(hs, {e});
        // Reset after the heroes and enemies are built, so that the count covers the attack alone.
        engine::Random::resetForTests();
        engine::Random::script({c.draw});
        EnemyAttack out;
        game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
        engine::Random::clearScript();
        auto d = detail(out.data, e, hs[0]);
        ASSERT_TRUE(d);
        EXPECT_EQ(engine::Random::draws(), c.draws) << static_cast<int>(c.enemyElement);
        EXPECT_EQ(d->attackValue, c.damage) << static_cast<int>(c.enemyElement) << " draw " << c.draw;
        EXPECT_EQ(d->isBreak, c.isBreak);
    }
}

// One enemy casts, the second empties the pool of 100 with 150, and the third still strikes. The
// caster appears among the skills and not among the attacks. The third hit is recorded with its
// flag for coming after the deadly one, so the presentation has an entry for it.
TEST_F(GameControllerTest, EnemySkillReplacesTheNormalAttackAndTheTeamDyingDoesNotStopTheOthers) {
    auto hs = heroes({T::Fire}, 100);
    auto caster = enemy(1, T::Fire, 100);
    auto a = enemy(2, T::Fire, 100);
    auto b = enemy(3, T::Fire, 100);
    a->exAttack_ = 150;
    b->exAttack_ = 10;
    start(hs, {caster, a, b});
    // Routines for the caster's request alone, so the other two fall back to their normal attack.
    sys->enemySkillRoutines = [&](const RecordingSkillSys::EnemySkillCall& c) -> size_t {
        EXPECT_EQ(c.event, TriggerEvent::OnEnemyNormal);
        return c.enemy == caster ? 2 : 0;
    };
    sys->passiveRoutines = [](const RecordingSkillSys::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnHeroTeamHpChanged ? 1 : 0;
    };
    EnemyAttack out;
    game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
    ASSERT_TRUE(out.skills.contains(caster));
    EXPECT_EQ(out.skills.get(caster)->size(), 2u);
    EXPECT_FALSE(out.data.contains(caster));
    auto da = detail(out.data, a, hs[0]);
    auto db = detail(out.data, b, hs[0]);
    ASSERT_TRUE(da && db);
    EXPECT_TRUE(da->isDeadlyAtk);
    EXPECT_TRUE(db->afterDeadlyAtk);
    EXPECT_EQ(hs[0]->currentHp(), 0);
    // After-attack routines of each hit under its signature; enemy damage is not recorded.
    EXPECT_EQ(out.after.size(), 2u);
    EXPECT_EQ(out.after.get(InGame_Character::getAttacker_Taget_Signature(a.get(), hs[0].get()))->size(), 1u);
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 0);
    std::vector<TriggerEvent> events;
    for (const auto& c : sys->passiveCalls) events.push_back(c.event);
    using E = TriggerEvent;
    // The order within a hit is fixed: skills before the damage, skills after it, then those that
    // react to the team's hit points. The hits do not interleave, so a skill that follows one hit
    // is looked up before the next enemy strikes.
    EXPECT_EQ(events, (std::vector<E>{E::OnHeroDamaged_Before, E::OnHeroDamaged_After, E::OnHeroTeamHpChanged,
                                      E::OnHeroDamaged_Before, E::OnHeroDamaged_After, E::OnHeroTeamHpChanged}));
    // The pass after the damage names the attacker as the triggering character, while the change
    // of the team's hit points belongs to nobody in particular and names none.
    EXPECT_EQ(sys->passiveCalls[1].triggeringCharacter, a);
    EXPECT_EQ(sys->passiveCalls[2].triggeringCharacter, nullptr);
}

// ------------------------------------------------------------------ state damage

struct StateDamage {
    // Heroes and enemies get separate records for state damage, but share the two effect maps.
    GameController::SkillEffectDict before, after;
    GameController::AttackDataDict heroes, enemies;
};

TEST_F(GameControllerTest, PoisonAndStateCountdowns) {
    using TT = InGameTalentData::TalentType;
    // Goes through two round ends. The enemy takes 30 + 20 at the first and 20 at the second, from
    // 500 to 450 to 430. The heroes lose 1 and 2 from their shared pool of 1000, which leaves 997
    // for both.
    auto hs = heroes({T::Fire, T::Water}, 500);  // a pool of 1000
    auto e = enemy(1, T::Fire, 500);
    auto dead = enemy(2, T::Fire, 500);
    dead->setCurrentHp(0);
    auto deadPoison = state(State::StateType::Poison, 3, 10);
    dead->stateList.push_back(deadPoison);
    auto tired = state(State::StateType::Exhaustion, 2);
    e->stateList = {state(State::StateType::Poison, 1, 30), tired, state(State::StateType::Poison, 2, 20)};
    auto angry = state(State::StateType::Angry, 2);
    hs[0]->stateList = {state(State::StateType::Poison, 1, 0), angry};  // 0 still deals 1, angry or not
    hs[1]->stateList = {state(State::StateType::Poison, 1, 3)};                     // 3 x 0.5 = 1.5 -> 2
    // The talent belongs to the second hero alone and must cut that hero's own poison, not the
    // whole team's.
    hs[1]->talentDataList = {talent(TT::Poison_DamageReduce, Value{{"percentage", 0.5}})};
    start(hs, {e, dead});
    sys->passiveRoutines = [](const RecordingSkillSys::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnHeroDamaged_Before ? 1 : 0;
    };
    StateDamage out;
    game->calculateStateDamage_With_UpdateStateCD(out.before, out.after, out.heroes, out.enemies);
    // One record for the enemy with both hits.
    ASSERT_EQ(out.enemies.size(), 1u);
    EXPECT_EQ(detail(out.enemies, e, e)->attackValue, 50);
    EXPECT_EQ((*out.enemies.get(e))->attackType, InGameAttackData::AttackType::State);
    EXPECT_EQ(e->currentHp(), 450);
    EXPECT_EQ(detail(out.heroes, hs[0], hs[0])->attackValue, 1);
    EXPECT_EQ(detail(out.heroes, hs[1], hs[1])->attackValue, 2);
    EXPECT_EQ(hs[0]->currentHp(), 997);  // 1 + 2 off the pool
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 50);  // heroes' poison does not count
    // The first poison ran out, the exhaustion and the second poison go on.
    ASSERT_EQ(e->stateList.size(), 2u);
    EXPECT_EQ(e->stateList[0], tired);
    EXPECT_EQ(tired->duration, 1);
    ASSERT_EQ(hs[0]->stateList.size(), 1u);
    EXPECT_EQ(hs[0]->stateList[0], angry);
    EXPECT_EQ(deadPoison->duration, 3);  // dead enemies are not visited
    EXPECT_FALSE(out.enemies.contains(dead));
    EXPECT_EQ(out.before.size(), 2u);  // the heroes' signatures: their names alone
    EXPECT_TRUE(out.before.contains(hs[0]->getDebugName()));
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroDamaged_Before), 2u);
    // Just the before-damage pass was given routines. The after-attack map stays without entries,
    // as lookups that find nothing file nothing there.
    EXPECT_TRUE(out.after.empty());  // no routines, nothing filed

    StateDamage next;
    game->calculateStateDamage_With_UpdateStateCD(next.before, next.after, next.heroes, next.enemies);
    EXPECT_TRUE(e->stateList.empty());  // exhaustion lasted through two round ends
    EXPECT_TRUE(hs[0]->stateList.empty());  // and so did the angry state
    EXPECT_EQ(e->currentHp(), 430);
}

// On both sides the first hit is deadly and the second comes too late. The enemy's two poisons
// share one record, which keeps the flags of the first hit while its value grows to 30 + 20 = 50.
// The heroes have a record each, so the first is flagged deadly and the second as coming after.
TEST_F(GameControllerTest, PoisonKillsFireTheDeathLookupForEachHitAndFlagsStayAsFirstSet) {
    auto hs = heroes({T::Fire, T::Water}, 15);  // a pool of 30
    hs[0]->stateList = {state(State::StateType::Poison, 1, 30)};
    hs[1]->stateList = {state(State::StateType::Poison, 1, 30)};
    auto e = enemy(1, T::Fire, 25);
    e->stateList = {state(State::StateType::Poison, 1, 30), state(State::StateType::Poison, 1, 20)};
    start(hs, {e});
    sys->passiveRoutines = [](const RecordingSkillSys::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnEnemyDeath ? 1 : 0;
    };
    StateDamage out;
    game->calculateStateDamage_With_UpdateStateCD(out.before, out.after, out.heroes, out.enemies);
    auto d = detail(out.enemies, e, e);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->attackValue, 50);
    EXPECT_TRUE(d->isDeadlyAtk);
    EXPECT_FALSE(d->afterDeadlyAtk);
    // The lookup runs once per poison hit that finds the enemy at 0 and not once per enemy, so
    // both its routines end up under the same name.
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 2u);
    EXPECT_EQ(out.after.get(e->getDebugName())->size(), 2u);
    EXPECT_TRUE(detail(out.heroes, hs[0], hs[0])->isDeadlyAtk);
    EXPECT_TRUE(detail(out.heroes, hs[1], hs[1])->afterDeadlyAtk);
}

// ------------------------------------------------------------------ skill damage

struct SkillHit {
    // The record starts as null and the rule fills it in, or sets it back to null when there is
    // nothing to tell.
    GameController::SkillEffectDict before, after;
    std::shared_ptr<InGameAttackData> data;
    bool ok = false;
};

TEST_F(GameControllerTest, HeroSkillOnThreeEnemies) {
    auto hs = heroes({T::Fire});
    auto wood = enemy(1, T::Wood, 1000);
    auto fire = enemy(2, T::Fire, 1000);
    auto water = enemy(3, T::Water, 1000);
    start(hs, {wood, fire, water});
    std::shared_ptr<InGame_Character> owner = hs[0];
    SkillHit hit;
    // The floor of 1 applies twice. The raw 0 and -5 become 1 before the factors, and the Water
    // enemy's 1 x 0.5 is raised to 1 again afterwards. With 100 x 1.5 on the Wood enemy the total
    // is 150 + 1 + 1 = 152.
    hit.ok = game->calculateActiveSkillDamage(owner, owner, {wood, fire, water}, {{wood, 100}, {fire, 0}, {water, -5}},
                                              T::Fire, false, hit.before, hit.after, hit.data);
    ASSERT_TRUE(hit.ok && hit.data);
    EXPECT_EQ(hit.data->attackType, InGameAttackData::AttackType::Skill);
    ASSERT_EQ(hit.data->attackDetailDict->size(), 3u);
    std::vector<int> values;
    // The record lists its targets in the order they were given, which the comparison with a plain
    // list relies on.
    for (const auto& [c, d] : *hit.data->attackDetailDict) values.push_back(d->attackValue);
    EXPECT_EQ(values, (std::vector<int>{150, 1, 1}));  // raw 0 and -5 raised to 1 first
    EXPECT_TRUE(hit.data->attackDetailDict->get(wood)->get()->isBreak);
    EXPECT_FALSE(hit.data->attackDetailDict->get(water)->get()->isBreak);
    EXPECT_EQ(wood->currentHp(), 850);
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 152);
    EXPECT_EQ(game->inGameData->cumulativeDamage, 152);
}

TEST_F(GameControllerTest, SkillDamageFactors) {
    struct Case {
        const char* name;
        std::optional<T> element;
        bool ignoreDefense;
        bool ownerAngry;
        int damage;
    };
    // Raw 100 on a Water enemy of defence 0.5, angry (x1.2), all-protection 0.5 plus 3.
    for (const Case& c : {Case{"dice destroy: no element, no defence", std::nullopt, true, false, 63},
                          Case{"fire element, defence", T::Fire, false, false, 18},
                          Case{"an angry owner deals no more", T::Fire, false, true, 18},
                          Case{"thunder element, defence", T::Thunder, false, false, 63}}) {
        SCOPED_TRACE(c.name);
        auto hs = heroes({T::Fire});
        // The raw value handed in counts as final on the owner's side, so an angry owner changes
        // nothing; the anger of the target does raise what it takes.
        if (c.ownerAngry) hs[0]->stateList.push_back(state(State::StateType::Angry, 1));
        auto e = enemy(1, T::Water, 1000, 0.5f);
        e->stateList.push_back(state(State::StateType::Angry, 1));
        // The protection first scales by 1 - 0.5 and then adds its fixed 3: 120 becomes 60 and
        // then 63. Adding before scaling would give 61.5 instead, so the order shows in the
        // result.
        auto fix = std::make_shared<InGameSkillEffectData::EffectData>();
        fix->duration = 3;
        fix->protection_all_fix = -0.5f;
        fix->protection_all_value = 3;
        e->skillEffectData->skillEffectDataList.push_back(fix);
        start(hs, {e});
        SkillHit hit;
        std::shared_ptr<InGame_Character> owner = hs[0];
        ASSERT_TRUE(game->calculateActiveSkillDamage(owner, owner, {e}, {{e, 100}}, c.element, c.ignoreDefense,
                                                     hit.before, hit.after, hit.data));
        // No element: 100 -> 100 -> 120 -> 120 x 0.5 + 3 = 63. Fire on Water: 50 -> 25 -> 30 -> 18.
        // Thunder beats Water: 150 -> 75 -> 90 -> 48.
        int expected = c.element == T::Thunder ? 48 : c.damage;
        EXPECT_EQ(hit.data->attackDetailDict->get(e)->get()->attackValue, expected);
    }
}

// Damage within one side skips elements, defence and protection. On the heroes' side the shared
// pool is hit once with the owner's 30, and the 7 given for the others is not added: 300 becomes
// 270. On the enemies' side each target has its own hit points and so its own record.
TEST_F(GameControllerTest, SameSideSkillsUseTheRawValues) {
    // Hero side: one detail under the owner, whatever the targets.
    auto hs = heroes({T::Fire, T::Water, T::Wood}, 100);  // a pool of 300
    auto e1 = enemy(1, T::Fire, 100);
    auto e2 = enemy(2, T::Fire, 100);
    start(hs, {e1, e2});
    std::shared_ptr<InGame_Character> owner = hs[1];
    SkillHit hit;
    ASSERT_TRUE(game->calculateActiveSkillDamage(owner, nullptr, {hs[0], hs[1], hs[2]},
                                                 {{hs[0], 7}, {hs[1], 30}, {hs[2], 7}}, T::Water, false, hit.before,
                                                 hit.after, hit.data));
    ASSERT_EQ(hit.data->attackDetailDict->size(), 1u);
    EXPECT_EQ(hit.data->attackDetailDict->get(owner)->get()->attackValue, 30);
    EXPECT_FALSE(hit.data->attackDetailDict->get(owner)->get()->isBreak);
    EXPECT_EQ(hs[0]->currentHp(), 270);
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroDamaged_Before), 1u);
    EXPECT_EQ(sys->passiveCalls[0].triggeringCharacter, owner);
    // The total counts what the heroes do to the enemies; neither their own loss nor enemies
    // hurting each other adds to it.
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 0);

    // Enemy side: raw values, no minimum; a raw 0 still makes a detail.
    std::shared_ptr<InGame_Character> caster = e1;
    SkillHit ee;
    ASSERT_TRUE(game->calculateActiveSkillDamage(caster, nullptr, {e1, e2}, {{e1, 0}, {e2, 40}}, T::Fire, false,
                                                 ee.before, ee.after, ee.data));
    // No floor of 1 on this path, so a raw 0 stays 0 and still shows up as a hit.
    EXPECT_EQ(ee.data->attackDetailDict->get(e1)->get()->attackValue, 0);
    EXPECT_EQ(ee.data->attackDetailDict->get(e2)->get()->attackValue, 40);
    EXPECT_EQ(e1->currentHp(), 100);
    EXPECT_EQ(e2->currentHp(), 60);
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 0);
}

TEST_F(GameControllerTest, SkillDeadlyFlagsFromTheHitPointsBeforeTheCall) {
    auto hs = heroes({T::Fire, T::Fire}, 50);  // a pool of 100
    auto atZero = enemy(1, T::Fire, 100);
    atZero->setCurrentHp(0);
    auto exact = enemy(2, T::Fire, 60);
    start(hs, {atZero, exact});
    std::shared_ptr<InGame_Character> owner = hs[0];
    SkillHit hit;
    // The flags compare the hit with the hit points from before the call. The first enemy was at 0
    // already, so its hit comes after the deadly one. The second loses exactly its 60, and
    // reaching 0 is enough to count as deadly.
    ASSERT_TRUE(game->calculateActiveSkillDamage(owner, owner, {atZero, exact}, {{atZero, 10}, {exact, 60}}, T::Fire,
                                                 false, hit.before, hit.after, hit.data));
    auto z = *hit.data->attackDetailDict->get(atZero);
    auto x = *hit.data->attackDetailDict->get(exact);
    EXPECT_TRUE(z->afterDeadlyAtk);
    EXPECT_FALSE(z->isDeadlyAtk);
    EXPECT_TRUE(x->isDeadlyAtk);
    EXPECT_FALSE(x->afterDeadlyAtk);
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 2u);  // one lookup per enemy at 0 afterwards

    // An enemy skill hitting two heroes: both flags from the shared pool before the call.
    std::shared_ptr<InGame_Character> caster = exact;
    SkillHit onHeroes;
    // Each 60 is measured against the pool of 100 and not against the 40 left by the other, so
    // neither is flagged although together they empty it.
    ASSERT_TRUE(game->calculateActiveSkillDamage(caster, caster, {hs[0], hs[1]}, {{hs[0], 60}, {hs[1], 60}}, T::Fire,
                                                 false, onHeroes.before, onHeroes.after, onHeroes.data));
    ASSERT_EQ(onHeroes.data->attackDetailDict->size(), 2u);
    for (const auto& [c, d] : *onHeroes.data->attackDetailDict) {
        EXPECT_EQ(d->attackValue, 60);
        EXPECT_FALSE(d->isDeadlyAtk);
    }
    EXPECT_EQ(hs[0]->currentHp(), 0);
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroDamaged_Before), 2u);
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroDamaged_After), 2u);
}

TEST_F(GameControllerTest, SkillDamageWithoutTargetsOrWithAMissingValueChangesNothing) {
    auto hs = heroes({T::Fire});
    auto e1 = enemy(1, T::Fire, 100);
    auto e2 = enemy(2, T::Fire, 100);
    start(hs, {e1, e2});
    std::shared_ptr<InGame_Character> owner = hs[0];
    SkillHit hit;
    // Filled beforehand to show that the rule clears an old record, both when there is no target
    // and when a value is missing.
    hit.data = std::make_shared<InGameAttackData>();
    EXPECT_TRUE(game->calculateActiveSkillDamage(owner, owner, {}, {}, T::Fire, false, hit.before, hit.after, hit.data));
    EXPECT_EQ(hit.data, nullptr);
    // The first enemy has its value and the second does not. The values are checked before the
    // first hit lands, so the call fails as a whole and the first enemy keeps its 100.
    EXPECT_FALSE(game->calculateActiveSkillDamage(owner, owner, {e1, e2}, {{e1, 50}}, T::Fire, false, hit.before,
                                                  hit.after, hit.data));
    EXPECT_EQ(hit.data, nullptr);
    EXPECT_EQ(e1->currentHp(), 100);
    EXPECT_TRUE(logs.contains("without a value"));
    EXPECT_TRUE(sys->passiveCalls.empty());
}

TEST_F(GameControllerTest, DebugConsoleLinesOnlyWhileSwitchedOn) {
    auto* consoleObject = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
    // The console lines go to whichever object is registered here, so it is set before the first
    // hit and cleared at the end of the test.
    UI_DebugConsole::regDebugConsole(consoleObject);
    auto hs = heroes({T::Fire, T::Water}, 50);  // a pool of 100
    auto e = enemy(1, T::Fire, 100);
    start(hs, {e});
    std::shared_ptr<InGame_Character> caster = e;
    SkillHit hit;
    // Made with the switch off: it lowers the pool from 100 to 90 and must write nothing. That is
    // why the line expected later starts from 90.
    ASSERT_TRUE(game->calculateActiveSkillDamage(caster, nullptr, {hs[0]}, {{hs[0], 10}}, T::Fire, false, hit.before,
                                                 hit.after, hit.data));
    EXPECT_EQ(consoleObject->consoleString(), "");
    QB_Setting::enabled_DebugConsole = true;
    ASSERT_TRUE(game->calculateActiveSkillDamage(caster, nullptr, {hs[0]}, {{hs[0], 10}}, T::Fire, false, hit.before,
                                                 hit.after, hit.data));
    // The hit was given no attacking side, which the line reports as System.
    EXPECT_NE(consoleObject->consoleString().find("System isDamaging " + hs[0]->getDebugName() +
                                                  " from 90 to 80(-10), isCrit:False, isDeadly:False, afterDeadly:False."),
              std::string::npos)
        << consoleObject->consoleString();
    UI_DebugConsole::regDebugConsole(nullptr);
}

// ------------------------------------------------------------------ countdowns

TEST_F(GameControllerTest, SkillEffectCountdowns) {
    // Puts one entry of several kinds on living and dead participants and on the battle itself,
    // then runs four round ends. Finite entries lose a turn and go at 0, endless ones keep their
    // duration untouched, and a dead enemy's entries do not move.
    auto hs = heroes({T::Fire, T::Water});
    auto e = enemy(1, T::Fire, 100);
    auto dead = enemy(2, T::Fire, 100);
    dead->setCurrentHp(0);
    start(hs, {e, dead});
    // Makes an entry that changes the attack, so that its expiry can be seen in the hero's attack
    // as well as in the list: 100 + 30 + 5 = 135 before and 105 after the first round end.
    auto fix = [](int duration, bool forever, int attack) {
        auto f = std::make_shared<InGameSkillEffectData::EffectData>();
        f->duration = duration;
        f->lastForever = forever;
        f->attack_fix = attack;
        return f;
    };
    auto shortFix = fix(1, false, 30);
    auto lasting = fix(1, true, 5);
    lasting->resetEvent = TriggerEvent::OnEnemyDeath;
    hs[0]->skillEffectData->skillEffectDataList = {shortFix, lasting};
    auto deadFix = fix(1, false, 9);
    dead->skillEffectData->skillEffectDataList = {deadFix};
    auto deadShield = std::make_shared<DamageShield::DiceCountDamageShield>();
    deadShield->duration = 1;
    dead->diceCountDamageShieldList = {deadShield};
    hs[1]->skillSealList = {std::make_shared<SkillSeal>(false, true, 3)};
    auto finite = std::make_shared<DamageShield::BlockCountDamageShield>();
    finite->duration = 1;
    auto endless = std::make_shared<DamageShield::CriticalDamageShield>();
    endless->duration = 1;
    endless->isInfinity = true;
    e->blockCountDamageShieldList = {finite};
    e->criticalDamageShieldList = {endless};
    auto& g = *game->inGameData->globalSkillEffectData;
    auto timeFix = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    timeFix->duration = 1;
    timeFix->generalFix = 3;
    auto timeForever = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    timeForever->lastForever = true;
    timeForever->generalFix = 2;
    // The battle-wide fixes add up: 3 + 2 at first, and 2 once the finite one has run out.
    g.inputTimeFixList = {timeFix, timeForever};
    auto comboSeal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
    comboSeal->duration = 2;
    g.diceComboSealList = {comboSeal};
    EXPECT_FLOAT_EQ(hs[0]->realAtk_plus_skillFix(), 135);

    std::vector<int> sealTurns;
    std::vector<bool> effectFlags, sealFlags;
    for (int round = 0; round < 4; ++round) {
        bool effect = false, seal = false;
        // Both flags are fresh in each round, since the rule raises them and does not lower them.
        game->updateSkillEffectCD(effect, seal);
        effectFlags.push_back(effect);
        sealFlags.push_back(seal);
        sealTurns.push_back(hs[1]->skillSealList.empty() ? 0 : hs[1]->skillSealList[0]->remainTurn);
        if (round == 0) {
            EXPECT_EQ(hs[0]->skillEffectData->skillEffectDataList.size(), 1u);
            EXPECT_FLOAT_EQ(hs[0]->realAtk_plus_skillFix(), 105);  // the expired fix no longer counts
            EXPECT_EQ(lasting->duration, 1);
            EXPECT_TRUE(e->blockCountDamageShieldList.empty());
            EXPECT_EQ(e->criticalDamageShieldList.size(), 1u);
            EXPECT_EQ(endless->duration, 1);
            EXPECT_FLOAT_EQ(g.inputTimeFix(), 2);
            EXPECT_EQ(g.diceComboSealList.size(), 1u);
        }
        if (round == 1) {
            // The combo seal with 2 turns goes at the second round end, yet the effect flag is
            // false in that round: its expiry is not reported.
            EXPECT_TRUE(g.diceComboSealList.empty());
        }
    }
    EXPECT_EQ(sealTurns, (std::vector<int>{2, 1, 0, 0}));
    // The seal flag is raised whenever a seal counts down and not just when it ends, as its
    // display has to change each time. From 3 turns that makes three rounds; the fourth finds no
    // seal left.
    EXPECT_EQ(sealFlags, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(effectFlags, (std::vector<bool>{true, false, false, false}));
    // The dead enemy's entries are untouched.
    EXPECT_EQ(deadFix->duration, 1);
    EXPECT_EQ(deadShield->duration, 1);
    EXPECT_EQ(dead->skillEffectData->skillEffectDataList.size(), 1u);
    EXPECT_EQ(g.inputTimeFixList.size(), 1u);
}

// A damage shield runs out here and is removed, but neither flag reports it. The flags speak for
// skill effects and skill seals alone, so a caller cannot take false to mean that nothing changed.
TEST_F(GameControllerTest, FlagsStayAsTheCallerSetThemWithNothingToReport) {
    start(heroes({T::Fire}), {enemy(1, T::Fire, 100)});
    auto shield = std::make_shared<DamageShield::DiceCountDamageShield>();
    shield->duration = 1;
    game->inGameData->inGameEnemyList[0]->diceCountDamageShieldList = {shield};
    bool effect = false, seal = false;
    game->updateSkillEffectCD(effect, seal);
    EXPECT_FALSE(effect);
    EXPECT_FALSE(seal);
    EXPECT_TRUE(game->inGameData->inGameEnemyList[0]->diceCountDamageShieldList.empty());
}

// Every round-end countdown at the ends of the 32-bit range (content and saves can hold
// any value): one step down that never wraps, so the least value counts as run out and
// no entry made with it lasts for the rest of the battle. Run with the debug console on,
// whose lines name the value after the step too.
TEST_F(GameControllerTest, RoundEndCountdownsAtTheEndsOfTheRangeStepWithoutWrapping) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    auto* consoleObject = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
    UI_DebugConsole::regDebugConsole(consoleObject);
    QB_Setting::enabled_DebugConsole = true;
    using S = State::StateType;
    // The values sit on both sides of each limit. 2 steps to 1 and stays; 1 steps to 0 and goes;
    // negative values go as well. Subtracting from the least value would overflow, so it is
    // expected to stay where it is and count as run out. Of the six just 2 and the greatest
    // survive.
    for (int32_t v : {kMin, -1, 0, 1, 2, kMax}) {
        SCOPED_TRACE(v);
        const int32_t after = v == kMin ? kMin : v - 1;
        const bool stays = after >= 1;
        auto hs = heroes({T::Fire});
        auto e = enemy(1, T::Fire, 100);
        start(hs, {e});
        // One entry of each kind gets the same value, so a single pass over the range covers the
        // different countdowns.
        auto angry = state(S::Angry, v);
        e->stateList = {angry};
        auto stateShield = std::make_shared<StateShield>(S::Poison, v, false);
        e->stateShieldList = {stateShield};
        auto seal = std::make_shared<SkillSeal>(false, true, v);
        hs[0]->skillSealList = {seal};
        auto fix = std::make_shared<InGameSkillEffectData::EffectData>();
        fix->duration = v;
        hs[0]->skillEffectData->skillEffectDataList = {fix};
        auto shield = std::make_shared<DamageShield::DiceCountDamageShield>();
        shield->duration = v;
        e->diceCountDamageShieldList = {shield};
        auto& g = *game->inGameData->globalSkillEffectData;
        auto wide = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
        wide->duration = v;
        g.inputTimeFixList = {wide};
        auto comboSeal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
        comboSeal->duration = v;
        g.diceComboSealList = {comboSeal};

        StateDamage out;
        // The three calls divide the entries between them: the states are counted with their
        // damage, the skill entries, seals and damage shields by the second call, and the state
        // shields by the third. None may count an entry of another, or a value would drop by two.
        game->calculateStateDamage_With_UpdateStateCD(out.before, out.after, out.heroes, out.enemies);
        bool effect = false, sealed = false;
        game->updateSkillEffectCD(effect, sealed);
        game->updateStateShieldCD();

        EXPECT_EQ(angry->duration, after);
        EXPECT_EQ(e->stateList.size(), stays ? 1u : 0u);
        EXPECT_EQ(stateShield->remainTurn, after);
        EXPECT_EQ(e->isInStateShield(S::Poison), stays) << "a shield protects only while turns are left";
        EXPECT_EQ(seal->remainTurn, after);
        EXPECT_EQ(hs[0]->isInSkillSeal_ActiveSkill(), stays);
        EXPECT_EQ(fix->duration, after);
        EXPECT_EQ(hs[0]->skillEffectData->skillEffectDataList.size(), stays ? 1u : 0u);
        EXPECT_EQ(shield->duration, after);
        EXPECT_EQ(e->diceCountDamageShieldList.size(), stays ? 1u : 0u);
        EXPECT_EQ(wide->duration, after);
        EXPECT_EQ(g.inputTimeFixList.size(), stays ? 1u : 0u);
        EXPECT_EQ(comboSeal->duration, after);
        EXPECT_EQ(g.diceComboSealList.size(), stays ? 1u : 0u);
        const std::string& text = consoleObject->consoleString();
        // The line is built from both the old and the new value, so it would show a wrapped number
        // even where the entry itself is removed.
        EXPECT_NE(text.find("stateShield: Poison is Updated from Turn " + std::to_string(v) + " to " +
                            std::to_string(after) + "."),
                  std::string::npos)
            << text;
    }
    UI_DebugConsole::regDebugConsole(nullptr);
}

// The enemy's action countdown and its action count from content or a save at the ends of
// the range: an enemy acts at a countdown of 1 or less, the least value too, and counts up
// to the greatest value at most.
TEST_F(GameControllerTest, TheEnemyCountdownAtTheEndsOfTheRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t countdown, actions;
        bool acts;
        int32_t countdownAfter, actionsAfter;
    };
    // At 2 the enemy steps to 1 and waits; at 1 or below it acts and starts over at its maximum of
    // 3. The row with the greatest action count shows that the count stops there instead of
    // wrapping to a negative number.
    for (const Case& c : {Case{kMin, 0, true, 3, 1}, Case{-1, 0, true, 3, 1}, Case{0, 5, true, 3, 6},
                          Case{1, kMax, true, 3, kMax}, Case{2, 0, false, 1, 0}, Case{kMax, 0, false, kMax - 1, 0}}) {
        SCOPED_TRACE(c.countdown);
        auto e = enemy(1, T::Fire, 100);
        e->max_CD = 3;
        e->current_CD = c.countdown;
        e->actionCount = c.actions;
        EXPECT_EQ(e->updateEnemyCD_And_ResetIfAction(), c.acts);
        EXPECT_EQ(e->current_CD, c.countdownAfter);
        EXPECT_EQ(e->actionCount, c.actionsAfter);
    }
}

TEST_F(GameControllerTest, StateShieldCountdowns) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 100);
    auto dead = enemy(2, T::Fire, 100);
    dead->setCurrentHp(0);
    start(hs, {e, dead});
    using S = State::StateType;
    // The last argument makes a shield endless: the stun shield has a single turn but still holds
    // 1 after two round ends, while the poison shield protects at 1 and is gone at 0.
    auto poison = std::make_shared<StateShield>(S::Poison, 2, false);
    auto stun = std::make_shared<StateShield>(S::Stun, 1, true);
    hs[0]->stateShieldList = {poison, stun};
    auto one = std::make_shared<StateShield>(S::Angry, 1, false);
    auto three = std::make_shared<StateShield>(S::Exhaustion, 3, false);
    e->stateShieldList = {one, three};
    auto deadShield = std::make_shared<StateShield>(S::Angry, 1, false);
    dead->stateShieldList = {deadShield};

    auto* consoleObject = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
    UI_DebugConsole::regDebugConsole(consoleObject);
    QB_Setting::enabled_DebugConsole = true;
    game->updateStateShieldCD();
    EXPECT_EQ(poison->remainTurn, 1);
    EXPECT_TRUE(hs[0]->isInStateShield(S::Poison));
    ASSERT_EQ(e->stateShieldList.size(), 1u);
    EXPECT_EQ(e->stateShieldList[0], three);
    EXPECT_EQ(three->remainTurn, 2);
    // The dead enemy's shield keeps its turn, as the countdown visits living enemies only.
    EXPECT_EQ(deadShield->remainTurn, 1);
    EXPECT_EQ(dead->stateShieldList.size(), 1u);
    const std::string& text = consoleObject->consoleString();
    EXPECT_NE(text.find("stateShield: Poison is Updated from Turn 2 to 1."), std::string::npos) << text;
    EXPECT_EQ(text.find("Stun"), std::string::npos);  // the endless shield writes nothing
    // Pins the order of the visit through the text: the enemy's shield is written before the
    // hero's.
    EXPECT_LT(text.find("Angry"), text.find("Poison"));  // enemies first

    game->updateStateShieldCD();
    EXPECT_FALSE(hs[0]->isInStateShield(S::Poison));
    ASSERT_EQ(hs[0]->stateShieldList.size(), 1u);
    EXPECT_EQ(stun->remainTurn, 1);
    UI_DebugConsole::regDebugConsole(nullptr);
}

}  // namespace

// ---------------------------------------------------------------- as the dispatcher's hooks and services

namespace {

TEST_F(GameControllerTest, TheDispatcherTakesTheControllerAsItsServicesAndEveryPassAsItsHooks) {
    game->initSkillSystem();
    // The controller has several base classes, so a pointer to one of them can hold another
    // address than a pointer to the whole object. The casts turn it into the same base type before
    // comparing.
    EXPECT_EQ(sys->services(), static_cast<SkillBattleServices*>(game));

    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 1000);  // lives through the hit, so it acts
    start(hs, {e});
    heroAttack({block(T::Fire, 3)});
    EnemyAttack out;
    game->calculateEnemyDamage_Final(out.before, out.after, out.skills, out.data);
    ASSERT_FALSE(sys->passiveCalls.empty());
    // A hit may ask for passes at several points, and each one has to hand over the controller, or
    // a skill started there could not reach the views.
    for (const auto& c : sys->passiveCalls) EXPECT_EQ(c.callback, static_cast<SkillController_CallBack*>(game));
    ASSERT_FALSE(sys->enemySkillCalls.empty());
    EXPECT_EQ(sys->enemySkillCalls[0].callback, static_cast<SkillController_CallBack*>(game));
}

TEST_F(GameControllerTest, TheDisplayHooksReachTheViewWhenPlayedAndSkipWhatDoesNotApply) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 10);
    start(hs, {e});
    const std::string h = hs[0]->getDebugName(), en = e->getDebugName();
    struct Case {
        std::string name;
        // Builds the routine without starting it. The two lists are the calls expected on the HUD
        // and on the character view once it plays; with both empty, the hook is expected to play
        // and do nothing.
        std::function<engine::Routine()> hook;
        std::vector<std::string> hud, views;
    };
    // The heroes' displays live on the HUD and the enemies' in the view, so the same hook goes to
    // one or the other by the kind of character. A change of 0 hit points shows nothing on either
    // side. The state-out effect takes heroes and enemies together and goes to the view.
    std::vector<Case> cases = {
        {"flash hero", [&] { return game->doIconFlash(hs[0]); }, {"playLeaderSkillFx " + h}, {}},
        {"flash enemy", [&] { return game->doIconFlash(e); }, {}, {}},
        {"shield hero", [&] { return game->updatEnemyeShieldDisplay(hs[0]); }, {}, {}},
        {"shield enemy", [&] { return game->updatEnemyeShieldDisplay(e); }, {}, {"updateCharacterShieldDisplay " + en}},
        {"states hero", [&] { return game->updateCharacterStateDisplay(hs[0], {state(State::StateType::Stun, 1)}); },
         {"updateHeroStatePresent " + h + " 1"}, {}},
        {"states enemy", [&] { return game->updateCharacterStateDisplay(e, {}); }, {},
         {"updateCharacterStateDisplay " + en + " 0"}},
        {"hp 0 hero", [&] { return game->updateCharacterHpBarValue(hs[0], 0); }, {}, {}},
        {"hp 0 enemy", [&] { return game->updateCharacterHpBarValue(e, 0); }, {}, {}},
        {"hp hero", [&] { return game->updateCharacterHpBarValue(hs[0], -5); }, {"updateHpBar -5"}, {}},
        {"hp enemy", [&] { return game->updateCharacterHpBarValue(e, 3); }, {}, {"updateCharacterHpBarValue " + en + " 3"}},
        {"bar hero", [&] { return game->updateCharacterHpBarMaxAndCurrent(hs[0], 900, 800); },
         {"updateHpBarMaxAndCurrent 900 800"}, {}},
        {"cd", [&] { return game->updateHeroActiveSkillCD(hs[0], 4); }, {"updateHeroActiveSkillCD " + h + " 4"}, {}},
        {"global", [&] { return game->updateGlobalEffectInfo(); }, {"updateGlobalEffectInfo data"}, {}},
        {"state out", [&] { return game->playCharacterStateOutFx({e, hs[0]}); }, {},
         {"playCharactersStateOutFx " + en + "," + h}},
        {"seal", [&] { return game->updateHeroActiveSkillSealCD(hs[0], true, 3); },
         {"updateHeroActiveSkillSealCD " + h + " sealed 3"}, {}},
        {"revival", [&] { return game->enemyRevival(e); }, {}, {"enemyRevival " + en}},
        {"stat fx", [&] { return game->playCharacterActiveSkillEffectFX({e}, Effect::EffectType::AtkChange, true); }, {},
         {"playCharacterActiveSkillEffectFX " + en + " " + std::to_string(static_cast<int>(Effect::EffectType::AtkChange)) +
          " add"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->hudCalls.clear();
        view->viewCalls.clear();
        // Making the routine and playing it are kept apart, since the rules collect routines while
        // they compute and the presentation plays them later.
        engine::Routine r = c.hook();
        EXPECT_TRUE(ui->hudCalls.empty());  // nothing is shown before the routine plays
        EXPECT_TRUE(view->viewCalls.empty());
        game->startRoutine(std::move(r));
        step();
        EXPECT_EQ(ui->hudCalls, c.hud);
        EXPECT_EQ(view->viewCalls, c.views);
    }
}

TEST_F(GameControllerTest, TheSkillPlaysCallTheirDoneWhenPlayedAndEvenWithoutAView) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 10);
    start(hs, {e});
    // The plays add different amounts, so the sum tells which of them finished: 1 + 10 after the
    // first two, and 111 once the play without a view has answered as well.
    int done = 0;
    engine::Routine heroPlay = game->heroActiveSkillTrigger(hs[0], std::make_shared<SkillEffectOutput>(), [&] { ++done; });
    engine::Routine enemyPlay =
        game->enemySkillTrigger(e, std::make_shared<SkillEffectOutput>(), "fx/skill", 7, "roar", [&] { done += 10; });
    EXPECT_EQ(done, 0);
    game->startRoutine(std::move(heroPlay));
    game->startRoutine(std::move(enemyPlay));
    step();
    EXPECT_EQ(done, 11);
    EXPECT_EQ(view->viewCalls, (std::vector<std::string>{"heroActiveSkillTrigger " + hs[0]->getDebugName(),
                                                         "enemySkillTrigger " + e->getDebugName() + " fx/skill 7 roar"}));

    engine::destroy(view);  // the scene lost its views: the battle must still go on
    // Clearing the pointer alone would let the controller look for the scene's view again, so the
    // view is destroyed first.
    game->setCharacterController(nullptr);
    step();
    // The battle waits for this callback before it goes on, so it has to come even when there is
    // nothing to show and no output was given.
    engine::Routine orphan = game->heroActiveSkillTrigger(hs[0], nullptr, [&] { done += 100; });
    game->startRoutine(std::move(orphan));
    step();
    EXPECT_EQ(done, 111);
}

TEST_F(GameControllerTest, SkillDamageAsTheEffectsAskForItPairsValuesWithTargetsAndLeavesEmptyMapsAbsent) {
    auto hs = heroes({T::Fire, T::Water});
    auto e1 = enemy(1, T::Fire, 100);
    auto e2 = enemy(2, T::Fire, 25);
    start(hs, {e1, e2});
    sys->passiveRoutines = [](const RecordingSkillSys::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnEnemyDeath ? 2 : 0;
    };
    std::shared_ptr<SkillBattleServices::RoutineDict> before, after;
    std::shared_ptr<InGameAttackData> data;
    // Called through the interface, as the skill effects do it. The controller also has a form of
    // the same name that takes a dictionary of values, and this picks the one with the list.
    SkillBattleServices& services = *game;
    // Values are matched to targets by index: 30 takes the first enemy from 100 to 70, and 40
    // takes the second from 25 to 0. Just the second died, so the after-attack map has one entry
    // with the two routines of its death.
    services.calculateActiveSkillDamage(hs[0], hs[0], {e1, e2}, {30, 40}, std::nullopt, false, before, after, data);
    ASSERT_TRUE(data);
    EXPECT_EQ(e1->currentHp(), 70);
    EXPECT_EQ(e2->currentHp(), 0);
    EXPECT_EQ((*data->attackDetailDict->get(e1))->attackValue, 30);
    EXPECT_EQ((*data->attackDetailDict->get(e2))->attackValue, 40);
    EXPECT_EQ(before, nullptr);  // enemies fire no before-hit skills
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 1u);
    auto* dead = after->get(InGame_Character::getAttacker_Taget_Signature(hs[0].get(), e2.get()));
    ASSERT_TRUE(dead && *dead);
    EXPECT_EQ((*dead)->size(), 2u);

    // On the owner's own heroes: one record under the owner, with the value given for it.
    int teamBefore = hs[0]->currentHp();
    // Both heroes are listed with 12, but they share one pool. It loses 12 once, under the owner's
    // name, and not 24.
    services.calculateActiveSkillDamage(hs[1], nullptr, {hs[0], hs[1]}, {12, 12}, std::nullopt, false, before, after,
                                        data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->attackDetailDict->size(), 1u);
    ASSERT_TRUE(data->attackDetailDict->contains(hs[1]));
    EXPECT_EQ(hs[0]->currentHp(), teamBefore - 12);

    // A value missing for a target changes nothing and leaves no record.
    services.calculateActiveSkillDamage(hs[0], hs[0], {e1, e2}, {5}, std::nullopt, false, before, after, data);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(e1->currentHp(), 70);
}

TEST_F(GameControllerTest, FreeMoveRunsAtRealSpeedWithTheFlagUpThenRestoresTheChosenSpeed) {
    auto hs = heroes({T::Fire});
    start(hs, {enemy(1, T::Fire, 10)});
    auto* input = game->gameObject()->addComponent<InputController>();
    game->setInputController(input);
    // A scale of 2 makes it visible that the window slows the battle to real speed when it opens.
    engine::Time::setTimeScale(2.0f);
    auto& global = *game->inGameData->globalSkillEffectData;
    game->startRoutine(game->enableDicesFreeMove(1.0f));
    // Already true without a frame having passed: starting the routine runs it up to its first
    // wait.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(global.dicefreeMoving);
    EXPECT_EQ(ui->hudCalls, (std::vector<std::string>{"showSkillTimer", "startSkillTimer 1.000000"}));
    // Fades the heroes during the window, so that their full opacity afterwards shows that the
    // routine brought them back.
    view->fadeOutAllHero();
    step(30);  // half the window
    EXPECT_TRUE(global.dicefreeMoving);
    // 61 frames in all, one more than the second needs at 60 frames per second, so the routine has
    // had a frame to finish in.
    step(31);
    EXPECT_FALSE(global.dicefreeMoving);
    EXPECT_EQ(view->heroAlpha(), 1.0f);
    EXPECT_EQ(ui->hudCalls.back(), "resetSkillTimer");
    // Compared with the stored choice and not with the scale of 2 found when the window opened.
    EXPECT_EQ(engine::Time::timeScale(), game->inGameSpeed());
}

}  // namespace

namespace {

TEST_F(GameControllerTest, InputTimeIsTheConfiguredSecondsOrTheRoundTimePlusTheFixAtLeastOne) {
    struct Case {
        int configured;
        float fix;
        float seconds;
    };
    // 0 configured seconds stand for the round time of 10, and the fix is added to that: 10 + 2.5
    // = 12.5. Results below 1 are raised to it: 8 - 20 = -12 and 10 - 9.5 = 0.5 both give 1, so a
    // turn keeps some time for input.
    for (const Case& c : {Case{0, 0, 10}, Case{8, -20, 1}, Case{0, 2.5f, 12.5f}, Case{7, 0, 7}, Case{0, -9.5f, 1}}) {
        SCOPED_TRACE(std::to_string(c.configured) + " " + std::to_string(c.fix));
        EXPECT_FLOAT_EQ(GameController::inputTime(c.configured, c.fix), c.seconds);
    }
    start(heroes({T::Fire}), {enemy(1, T::Fire, 10)});
    EXPECT_FLOAT_EQ(game->inputTime(), 10.0f);  // no settings: the round time
    game->localSettingData = std::make_shared<LocalSettingData>();
    game->localSettingData->inputTime = 6;
    EXPECT_FLOAT_EQ(game->inputTime(), 6.0f);
}

TEST_F(GameControllerTest, TheChosenSpeedRunsTheEngineAndIsKeptInTheGlobalFile) {
    auto& prefs = *UserDefaultGManager::GetInstance();
    game->setInGameSpeed(QB_Setting::doubleSpeed);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    game->setInGameSpeed(QB_Setting::normalSpeed);  // toggled twice
    // The fallback of -1 is no speed the game uses, so a missing entry cannot pass for a kept one.
    EXPECT_EQ(prefs.Load<float>("InGame_Speed", UserDefaultGManager::FileType::GlobalDefault, -1.0f), 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    game->setInGameSpeed(QB_Setting::doubleSpeed);
    EXPECT_EQ(prefs.Load<float>("InGame_Speed", UserDefaultGManager::FileType::GlobalDefault, -1.0f), 2.0f);
}

TEST_F(GameControllerTest, AChosenSpeedIsWrittenToTheGlobalFileUnlessTheFileHoldsItAlready) {
    auto& prefs = *UserDefaultGManager::GetInstance();
    using FileType = UserDefaultGManager::FileType;
    // Loading would otherwise answer from the cached copy, and a value that did not reach the file
    // would look saved.
    auto onDisk = [&prefs] {
        prefs.ClearCache();  // read back from the file itself
        return prefs.Load<float>("InGame_Speed", FileType::GlobalDefault, -1.0f);
    };
    ASSERT_EQ(onDisk(), -1.0f);                     // no speed kept yet
    // The normal speed equals what is assumed for a missing entry, so a check that compares with
    // the loaded default would wrongly skip this first write.
    game->setInGameSpeed(QB_Setting::normalSpeed);  // the speed a missing key stands for
    EXPECT_EQ(onDisk(), 1.0f);
    game->setInGameSpeed(QB_Setting::doubleSpeed);
    EXPECT_EQ(onDisk(), 2.0f);
    prefs.Save<float>(1.0f, "InGame_Speed", FileType::GlobalDefault);  // written elsewhere meanwhile
    // The battle's own speed did not change here, but the file's did. Skipping the write because
    // the member already holds 2 would leave the other writer's 1 in place.
    game->setInGameSpeed(QB_Setting::doubleSpeed);                    // the battle's speed again
    EXPECT_EQ(onDisk(), 2.0f);
    game->setInGameSpeed(QB_Setting::doubleSpeed);  // already held: left as it is
    EXPECT_EQ(onDisk(), 2.0f);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
}

// Each fight's HUD sets the kept speed again; whatever the kept entry held before (nothing,
// the same number, another number, the same number of another kind, a change by another
// writer), the file read back afresh holds the speed last set, as a save writes it.
TEST_F(GameControllerTest, EverySpeedSetIsWhatTheGlobalFileHoldsWhateverItsEntryHeld) {
    auto& prefs = *UserDefaultGManager::GetInstance();
    const auto file = UserDefaultGManager::FileType::GlobalDefault;
    const std::string tag = QB_Setting::kInGameSpeedTag;
    auto onDisk = [&] {
        // Drops the copies held in memory, which forces the next load to read what was really
        // written.
        prefs.ClearCache();  // read the file itself, not the kept copy
        return prefs.Load<Value>(tag, file, Value());
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        float speed;
    };
    // The cases run in order and each starts from the file the one before left behind. The first
    // finds no entry, and the second finds the same speed already kept.
    const Case cases[] = {
        {"a first choice", [] {}, QB_Setting::doubleSpeed},
        {"the same again", [] {}, QB_Setting::doubleSpeed},
        {"another", [] {}, QB_Setting::normalSpeed},
        {"the same number kept as an integer", [&] { prefs.Save<int>(2, tag, file); }, QB_Setting::doubleSpeed},
        {"the same number kept as a text", [&] { prefs.Save("2", tag, file); }, QB_Setting::doubleSpeed},
        {"another writer's number", [&] { prefs.Save<float>(QB_Setting::normalSpeed, tag, file); },
         QB_Setting::doubleSpeed},
        {"another writer's number read from the file",
         [&] {
             prefs.Save<float>(QB_Setting::normalSpeed, tag, file);
             prefs.ClearCache();
         },
         QB_Setting::doubleSpeed},
        {"a null entry", [&] { prefs.Save<Value>(Value(), tag, file); }, QB_Setting::doubleSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        game->setInGameSpeed(c.speed);
        const Value kept = onDisk();
        // The kind is checked apart from the value: an integer 2 left in place could compare equal
        // to 2.0, although a fresh save writes a floating-point number.
        EXPECT_TRUE(kept.is_number_float()) << kept.dump();
        EXPECT_EQ(kept, MemberCodec<float>::toValue(c.speed));
        EXPECT_EQ(engine::Time::timeScale(), c.speed);
    }
}

// Notes how often it was entered and with which controller, and does nothing else, so a test can
// set a state without starting a part of the battle.
class CountingState : public GameState {
public:
    int entered = 0;
    GameController* seen = nullptr;
    void enterState(GameController& c) override {
        ++entered;
        seen = &c;
    }
    void leaveState(GameController&) override {}
};

// Entering is the setter's job, so a caller that also entered the state itself would run it twice;
// the count of 1 guards that. The type query then finds the state by its actual class.
TEST_F(GameControllerTest, SetGameStateStoresTheStateAndEntersItOnce) {
    auto s = std::make_shared<CountingState>();
    game->setGameState(s);
    EXPECT_EQ(game->gameState, s);
    EXPECT_EQ(s->entered, 1);
    EXPECT_EQ(s->seen, game);
    EXPECT_TRUE(game->isInGameState<CountingState>());
}

}  // namespace

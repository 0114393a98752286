// The attack states on the battle controller with its real damage rules: what is played
// in which order, and which state follows (enemies, win, loss, round end).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/RoundEnd_GameState.h"
#include "battle/EnemyAttack_GameState.h"
#include "battle/GameController.h"
#include "battle/GameLose_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/InGame_SkillData.h"
#include "board/InputController.h"
#include "foundation/SerializationGManager.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"

namespace {

using Pos = UserHeroTeam::JobRoll;
using T = Element::Type;
using Log = std::shared_ptr<std::vector<std::string>>;

// Builds a block whose multiplier grows by half for each piece after the first: size 1 gives 0,
// size 3 gives (3 - 1) * 0.5 = 1.0.
ComboBlock comboBlock(T type, int size) {
    ComboBlock b;
    b.type = type;
    b.blockSize = size;
    b.blockMultiplier = static_cast<float>(size - 1) * 0.5f;
    return b;
}

// Leaves exAttack_ as the one source of attack and sets every critical and defence value to 0, so
// the damage in a test follows from the attack passed in and not from a critical roll. Call it
// after the character is built, as it overwrites the values the builder gave.
void setPlainAttack(InGame_Character& c, T element, float attack) {
    c.element = Element(element);
    c.attack_ = 0;
    c.exAttack_ = attack;
    c.critical_ = 0;
    c.exCritical_ = 0;
    c.criticalChance_ = 0;
    c.defense_ = 0;
}

// Enemy skills on demand: the listed enemies use a skill whose routine runs `effect`.
class EnemySkills : public SkillSys_Controller {
public:
    // Passive skills are silenced: the output is left as it came in, so no passive effect alters
    // the damage or the order the tests check.
    void checkIfPassiveSkillTrigger(TriggerEvent, std::shared_ptr<InGameData>, std::shared_ptr<InGameAttackData>,
                                    std::shared_ptr<const ComboBlockList>, std::shared_ptr<InGame_Character>,
                                    SkillController_CallBack*, SkillEffectOutput&) override {}
    // An enemy not in `skills` answers false, adds no routine and goes on to its normal attack. A
    // listed one adds a single routine and answers true, which in these tests takes the place of
    // its attack.
    bool checkIfEnemyActiveSkillTrigger(TriggerEvent, std::shared_ptr<InGame_Enemy> enemy, std::shared_ptr<InGameData>,
                                        SkillController_CallBack*, OneShotRoutine::List& routines) override {
        auto it = skills.find(enemy.get());
        if (it == skills.end()) return false;
        routines.push_back(OneShotRoutine(play(it->second)));
        return true;
    }
    // The effect is taken by value so that the coroutine frame holds its own copy. With a
    // reference, a routine resumed after the call could reach a function that no longer exists.
    static engine::Routine play(std::function<void()> effect) {
        effect();
        co_return;
    }
    // Keyed by the plain address, without ownership, so the test must hold the enemy for as long
    // as its entry is in use.
    std::map<const InGame_Enemy*, std::function<void()>> skills;
};

// Runs the real hero attack state and writes down the order of its steps. The hooks for sound,
// effects and the attack period only log and finish at once, so the base class still decides what
// is played and which state follows.
class ObservedHeroAttack : public HeroAttack_GameState {
public:
    ObservedHeroAttack(std::shared_ptr<ComboBlockList> blocks, Log log) : HeroAttack_GameState(std::move(blocks)), log_(std::move(log)) {}
    // Logs before forwarding, so "leave" comes ahead of anything the base does on leaving. The
    // base call must stay: the tests wait for the states that come after it.
    void leaveState(GameController& c) override {
        log_->push_back("leave");
        HeroAttack_GameState::leaveState(c);
    }

protected:
    void playSound(const std::string& key) override { log_->push_back("sound " + key); }
    engine::Routine hideCombo(engine::Ref<GameController>) override {
        log_->push_back("hideCombo");
        co_return;
    }
    engine::Routine playFullStrikeFx(engine::Ref<GameController>) override {
        log_->push_back("fullStrikeFx");
        co_return;
    }
    // Logs the number of entries in the attack map, with " full" added on a full strike: one entry
    // gives "attacks 1" or "attacks 1 full". No damage is dealt here, yet the tests find the
    // enemy's hp lowered, so the model must not depend on this period for it.
    engine::Routine runHeroesNormalAttackPeriod(engine::Ref<GameController>, std::shared_ptr<SkillEffectDict>,
                                                std::shared_ptr<SkillEffectDict>, std::shared_ptr<AttackDataDict> data,
                                                bool fullStrike) override {
        log_->push_back("attacks " + std::to_string(data->size()) + (fullStrike ? " full" : ""));
        co_return;
    }
    Log log_;
};

// The enemies' counterpart: the attack period is replaced by a log entry, while the camera reset
// and the leaving are logged and then run for real.
class ObservedEnemyAttack : public EnemyAttack_GameState {
public:
    explicit ObservedEnemyAttack(Log log) : log_(std::move(log)) {}
    void leaveState(GameController& c) override {
        log_->push_back("leave");
        EnemyAttack_GameState::leaveState(c);
    }

protected:
    void resetCamera(GameController& c) override {
        log_->push_back("resetCamera");
        EnemyAttack_GameState::resetCamera(c);
    }
    // Reached only when there is at least one attack to play. When every due enemy used a skill or
    // died first, the log has no "attacks" entry at all, not an "attacks 0".
    engine::Routine runEnemiesNormalAttackPeriod(engine::Ref<GameController>, std::shared_ptr<SkillEffectDict>,
                                                 std::shared_ptr<SkillEffectDict>,
                                                 std::shared_ptr<AttackDataDict> data) override {
        log_->push_back("attacks " + std::to_string(data->size()));
        co_return;
    }
    Log log_;
};

class AttackStatesTest : public qbtest::EngineTest {
protected:
    // The base SetUp comes first, since the game object, the components and the temporary folder
    // used below rely on the engine it prepares.
    void SetUp() override {
        EngineTest::SetUp();
        // Some tests look for debug messages through `logs`, so the setting is on before any test
        // body runs.
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Random::resetForTests();
        engine::SceneManager::registerScene("GameScene", [](const engine::Scene&) {});
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        auto* go = engine::GameObject::create("Game");
        game = go->addComponent<GameController>();
        sys = go->addComponent<EnemySkills>();
        ui = go->addComponent<NullUIController>();
        game->setSkillSystem(sys);
        game->setUIController(ui);
        log = std::make_shared<std::vector<std::string>>();
    }

    // A team of one Fire leader with an attack of 100. Its user hero id is not 0, unlike the
    // borrowed hero's in the friend test, so its skill uses are counted.
    std::vector<std::shared_ptr<InGame_Hero>> team(int hp = 1000) {
        auto leader = battle->hero(1, {.hp = hp, .userHeroId = 201}, Pos::Leader);
        setPlainAttack(*leader, T::Fire, 100);
        return battle->team({leader});
    }
    // A Wood enemy at full hp and a full countdown. A countdown of 1 makes it due in the next
    // enemy phase; one of 3 only drops to 2 there. The default attack of 50 leaves a team of 1000
    // hp standing.
    std::shared_ptr<InGame_Enemy> enemy(int position, int hp, int countdown, float attack = 50) {
        auto e = battle->enemy(2001, position, {{"hp", hp}, {"countdown", countdown}});
        setPlainAttack(*e, T::Wood, attack);
        e->setMaxHp(hp);
        e->setCurrentHp(hp);
        e->max_CD = countdown;
        e->current_CD = countdown;
        return e;
    }
    // Replaces the whole run, so statistics, global effects and heroes from an earlier start() are
    // gone. Anything written into inGameData, such as a forced full strike, must therefore come
    // after it.
    void start(const std::vector<std::shared_ptr<InGame_Enemy>>& enemies, int teamHp = 1000) {
        game->inGameData = battle->runState(team(teamHp), enemies);
    }
    // The turn's decisions, as the turn states make them before the attacks.
    std::shared_ptr<ComboBlockList> decided(ComboBlockList blocks) {
        // The multipliers are set up and filled from the blocks before the heroes' attacks and
        // criticals are decided. It needs the run made by start(). With an empty list the loop
        // does nothing and no hero gets an attack.
        game->initBlockMultiplierDict();
        for (const auto& b : blocks) game->updateElementBlockMultiplierDict(b);
        game->initEachHeroAttackByTalentResult(&blocks);
        game->initEachHeroCriticalResult(&blocks);
        // Moved only at the end, because the calls above work on the local list through its
        // address; whatever they wrote into it goes along to the state.
        return std::make_shared<ComboBlockList>(std::move(blocks));
    }
    // Replaces the list of full-strike triggers with a single lasting one.
    void forceFullStrike() {
        auto f = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
        f->lastForever = true;
        game->inGameData->globalSkillEffectData->fullStrikeTriggerList = {f};
    }
    // Position of the first matching entry, for comparing order. An entry that is not in the log
    // gives the log's size, which is past every real position.
    size_t at(const std::string& entry) const {
        return static_cast<size_t>(std::find(log->begin(), log->end(), entry) - log->begin());
    }

    std::unique_ptr<qbtest::BattleBuilder> battle;
    // Plain pointers to components added to the game object; the fixture does not delete them.
    GameController* game = nullptr;
    EnemySkills* sys = nullptr;
    NullUIController* ui = nullptr;
    // Shared with the state under test, so the entries can still be read after the controller has
    // dropped that state.
    Log log;
};

// No blocks means no attacks, so the state leaves at once. The enemy's countdown of 3 drops to 2,
// it is not due, and the next turn starts.
TEST_F(AttackStatesTest, AnEmptyAttackMapGoesStraightToTheEnemies) {
    auto e = enemy(3, 1000, 3);
    start({e});
    game->setGameState(std::make_shared<ObservedHeroAttack>(decided({}), log));
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<TurnStart_GameState>(); })) << logs.dump();
    EXPECT_EQ(*log, std::vector<std::string>{"leave"}) << "no full strike, no combo hiding, no attacks";
    EXPECT_EQ(e->current_CD, 2) << "the enemies' part ran: their countdown went down";
}

// Expects the effect sound first, then one voice if the leader has any, then the four fixed
// entries: 6 entries with a voice list, 5 without.
TEST_F(AttackStatesTest, AFullStrikePlaysItsSoundAndTheLeadersVoiceBeforeTheComboHides) {
    struct Case {
        const char* name;
        std::optional<std::string> voices;
        bool voiced;
    };
    for (const Case& c : {Case{"with a voice list", std::string("vo_hero_01 vo_hero_02"), true},
                          Case{"without one", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        log->clear();
        logs.clear();
        // The hp is far above the damage dealt, so the enemy survives and the turn start follows
        // instead of the win.
        auto e = enemy(3, 100000, 3);
        start({e});
        game->inGameData->leaderHero()->soundAssetBundleInfo_fullStrike_VO_List_sep_by_space = c.voices;
        forceFullStrike();
        game->setGameState(std::make_shared<ObservedHeroAttack>(decided({comboBlock(T::Fire, 3)}), log));
        ASSERT_TRUE(stepUntil([&] { return game->isInGameState<TurnStart_GameState>(); })) << logs.dump();
        ASSERT_FALSE(log->empty());
        EXPECT_EQ(log->front(), "sound #sfx_031");
        if (c.voiced) {
            ASSERT_GE(log->size(), 2u);
            // One name is picked from the space-separated list and either is accepted, so the test
            // does not hang on the random choice.
            EXPECT_TRUE((*log)[1] == "sound #vo_hero_01" || (*log)[1] == "sound #vo_hero_02") << (*log)[1];
            EXPECT_TRUE(logs.contains("SFX: play fullStrike VO: vo_hero_0"));
        }
        const std::vector<std::string> rest = {"fullStrikeFx", "hideCombo", "attacks 1 full", "leave"};
        ASSERT_EQ(log->size(), rest.size() + (c.voiced ? 2u : 1u)) << testing::PrintToString(*log);
        // Compares the last four entries, which lets the same check serve both cases whatever
        // stands before them.
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), log->end() - static_cast<long>(rest.size())));
        EXPECT_LT(e->currentHp(), 100000) << "the damage is in the model";
    }
}

// The enemy has 1 hp, a countdown of 1 and an attack of 5000 against 1000 team hp. Were the enemy
// phase to run after the kill, the team's hp or the countdown would show it.
TEST_F(AttackStatesTest, TheHeroesLastKillWinsAndTheEnemiesNeverAttack) {
    auto e = enemy(3, 1, 1, 5000);
    start({e});
    const int teamHp = game->inGameData->leaderHero()->currentHp();
    game->setGameState(std::make_shared<ObservedHeroAttack>(decided({comboBlock(T::Fire, 3)}), log));
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<GameWin_GameState>(); })) << logs.dump();
    EXPECT_EQ(e->currentHp(), 0);
    EXPECT_EQ(std::find(log->begin(), log->end(), "leave"), log->end()) << "the enemy-attack state is skipped";
    EXPECT_LT(at("hideCombo"), at("attacks 1"));
    EXPECT_EQ(game->inGameData->leaderHero()->currentHp(), teamHp);
    EXPECT_EQ(e->current_CD, 1) << "no countdown ran";
}

// Both enemies are due. The caster's skill sets the victim's hp to 0 before the attacks are
// played, and the caster has spent its action on the skill, so no attack period is logged.
TEST_F(AttackStatesTest, AnEnemyKilledByAnothersSkillDoesNotAttack) {
    auto caster = enemy(2, 1000, 1);
    auto victim = enemy(4, 1000, 1);
    start({caster, victim});
    // The lambda holds the victim by shared pointer, so the effect can be run at any later step.
    sys->skills[caster.get()] = [victim] { victim->setCurrentHp(0); };
    game->setGameState(std::make_shared<ObservedEnemyAttack>(log));
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<TurnStart_GameState>(); }, 200)) << logs.dump();
    EXPECT_EQ(*log, (std::vector<std::string>{"resetCamera", "leave"}))
        << "the caster used its skill, the victim's attack is dropped";
    ASSERT_FALSE(ui->viewCalls.empty());
    EXPECT_EQ(ui->viewCalls.front().name, "cameraZoomTo");
    EXPECT_EQ(ui->viewCalls.back().name, "setColorLayerEnabled");
}

// With `skills` empty the only due enemy attacks normally. The camera is moved only for enemy
// skills, hence no view calls.
TEST_F(AttackStatesTest, WithoutEnemySkillsThereIsNoCameraResetAndTheDueEnemyAttacks) {
    auto e = enemy(3, 1000, 1);
    start({e});
    game->setGameState(std::make_shared<ObservedEnemyAttack>(log));
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<TurnStart_GameState>(); })) << logs.dump();
    EXPECT_EQ(*log, (std::vector<std::string>{"attacks 1", "leave"}));
    EXPECT_TRUE(ui->viewCalls.empty());
}

// An attack of 100000 against 100 hp. The missing "leave" shows that the loss is entered without
// leaving through the normal end of the enemy phase.
TEST_F(AttackStatesTest, ADefeatedTeamGoesToTheLossBeforeTheRoundEnd) {
    auto e = enemy(3, 1000, 1, 100000);
    start({e}, 100);
    game->setGameState(std::make_shared<ObservedEnemyAttack>(log));
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<GameLose_GameState>(); })) << logs.dump();
    EXPECT_EQ(*log, std::vector<std::string>{"attacks 1"}) << "no round end yet";
    // The loss state carries the state to resume with, so the round end is not skipped for good,
    // only held back.
    auto* loss = dynamic_cast<GameLose_GameState*>(game->gameState.get());
    ASSERT_TRUE(loss);
    ASSERT_TRUE(loss->nextGameState());
    EXPECT_TRUE(dynamic_cast<RoundEnd_GameState*>(loss->nextGameState().get()))
        << "the round end follows a continue";
}

// Compares addresses, not contents: a copy with equal blocks of its own would fail.
TEST_F(AttackStatesTest, TheCopyOfAHeroAttackSharesItsBlocks) {
    auto blocks = std::make_shared<ComboBlockList>(ComboBlockList{comboBlock(T::Fire, 3)});
    HeroAttack_GameState original(blocks);
    HeroAttack_GameState copy(original);
    EXPECT_EQ(copy.comboBlockList().get(), blocks.get());
}

// ------------------------------------------------------------------ active skill

class EnabledFlagsInput : public InputController {
public:
    // Only records the flags; one entry per call, so an off and on again reads as {false, false},
    // {true, true}.
    void enableInput(EnableMode, const std::vector<bool>& enabled) override { calls.push_back(enabled); }
    std::vector<std::vector<bool>> calls;
};

// The skill's play as the cut-scene would give it: its damage kills every living enemy.
class KillingViews : public CharacterController {
public:
    // The hp must be 0 before `done` is called, because the controller's decision about the next
    // state follows from it. `done` is checked first, as calling an empty std::function throws.
    engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero>, std::shared_ptr<SkillEffectOutput>,
                                           std::function<void()> done) override {
        if (run)
            for (const auto& e : run->allAlivesInGameEnemyList()) e->setCurrentHp(0);
        if (done) done();
        co_return;
    }
    // Set by the test; while it is null the play kills nobody and only reports that it is done.
    std::shared_ptr<InGameData> run;
};

// Adds a recorded input and a leader whose skill is ready: countdown 0 of 6. The leader has no
// skill from giveSkill unless a test calls it, so by default a use ends within the call and needs
// no engine steps.
class ActiveSkillTriggerTest : public AttackStatesTest {
protected:
    void SetUp() override {
        AttackStatesTest::SetUp();
        input = game->gameObject()->addComponent<EnabledFlagsInput>();
        game->setInputController(input);
        enemyOne = enemy(3, 1000, 3);
        start({enemyOne});
        hero = game->inGameData->leaderHero();
        hero->activeSkill_Max_CD = 6;
        hero->activeSkill_Current_CD = 0;
    }
    // An active skill with an effect on the enemy team (its play stands for the damage).
    static void giveSkill(InGame_Hero& h) {
        auto s = std::make_shared<InGame_SkillData>();
        s->ownner_id = "0";
        s->id = "9";
        s->triggerEvent = TriggerEvent::Nil;
        s->target = Target::EnemyTeam;
        s->effect = std::make_shared<Effect>(Effect::EffectType::AtkChange,
                                             std::make_shared<Value>(Value::parse(R"({"add":0,"percentage":0.25})")));
        // A chance of 1 and empty, non-null condition and filter lists leave nothing that could
        // hold the skill back.
        s->triggerChance = 1;
        s->conditionList = std::make_shared<std::vector<Condition>>();
        s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
        h.activeSkillDataList = {s};
    }
    // The counter is a shared pointer taken by value, so it outlives the test's own copy if the
    // routine runs later.
    static engine::Routine followUp(std::shared_ptr<int> ran) {
        ++*ran;
        co_return;
    }
    // Gives 0 both when no dictionary exists yet and when the hero has no entry in it.
    int uses(const std::shared_ptr<InGame_Hero>& h) const {
        const auto& dict = game->inGameData->heroActiveSkillUsedCountDict;
        if (!dict) return 0;
        const int* n = dict->get(h);
        return n ? *n : 0;
    }
    EnabledFlagsInput* input = nullptr;
    std::shared_ptr<InGame_Enemy> enemyOne;
    std::shared_ptr<InGame_Hero> hero;
};

// The skill fires only at countdown 0 and without an active-skill seal that has turns left. A
// refused use must leave no trace: countdown, count, input and log stay as they were.
TEST_F(ActiveSkillTriggerTest, TheCountdownAndTheSealsDecideWhetherTheSkillFires) {
    struct Case {
        const char* name;
        int countdown;
        std::vector<SkillSeal> seals;
        bool fires;
    };
    // The seal's arguments are the leader-skill flag, the active-skill flag and the turns left, so
    // (false, true, 0) is a spent active-skill seal and no longer blocks.
    const std::vector<Case> cases = {
        {"countdown not ready", 1, {}, false},
        {"an active-skill seal with a turn left", 0, {SkillSeal(false, true, 1)}, false},
        {"an active-skill seal with no turn left", 0, {SkillSeal(false, true, 0)}, true},
        {"only a leader-skill seal", 0, {SkillSeal(true, false, 3)}, true},
    };
    hero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = std::string("vo_skill_01");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        input->calls.clear();
        // Dropped for each case so that a firing case counts from 0 to exactly 1.
        game->inGameData->heroActiveSkillUsedCountDict = nullptr;
        hero->activeSkill_Current_CD = c.countdown;
        hero->skillSealList.clear();
        for (const auto& seal : c.seals) hero->skillSealList.push_back(std::make_shared<SkillSeal>(seal));
        game->onActiveSkillTrigger(hero, engine::Routine());
        if (c.fires) {
            EXPECT_EQ(hero->activeSkill_Current_CD, 6) << "the countdown starts again from its maximum";
            EXPECT_EQ(uses(hero), 1);
            EXPECT_TRUE(logs.contains("SFX: play activeSkill VO: vo_skill_01"));
            EXPECT_EQ(input->calls, (std::vector<std::vector<bool>>{{false, false}, {true, true}}));
        } else {
            EXPECT_EQ(hero->activeSkill_Current_CD, c.countdown);
            EXPECT_EQ(uses(hero), 0);
            EXPECT_FALSE(logs.contains("SFX: play activeSkill VO"));
            EXPECT_TRUE(input->calls.empty());
            EXPECT_FALSE(logs.contains("onActiveSkillTriggerDone"));
        }
    }
}

// A saved countdown, maximum and use count at the ends of the 32-bit range: the restart of
// the countdown and the count stop at the ends instead of wrapping round (a countdown of the
// least maximum came back as some two thousand million turns).
TEST_F(ActiveSkillTriggerTest, ASavedCountdownAndUseCountAtTheEndsOfTheRangeStayThere) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t maxCountdown, countdown, used;
        int32_t countdownAfter, usedAfter;
    };
    // The use count goes up by one until the top: 5 becomes 6, kMax - 1 becomes kMax, and kMax
    // stays. With the least maximum the restarted countdown ends at 0.
    const std::vector<Case> cases = {
        {6, 0, 5, 6, 6},
        {kMin, -1, 0, 0, 1},
        {kMin, kMin, 0, 0, 1},
        {kMax, 0, kMax, kMax, kMax},
        {kMax, -1, kMax - 1, kMax - 2, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxCountdown) + " " + std::to_string(c.countdown));
        hero->activeSkill_Max_CD = c.maxCountdown;
        hero->activeSkill_Current_CD = c.countdown;
        game->inGameData->statistics->active_skill_use = c.used;
        game->onActiveSkillTrigger(hero, engine::Routine());
        EXPECT_EQ(hero->activeSkill_Current_CD, c.countdownAfter);
        EXPECT_EQ(game->inGameData->statistics->active_skill_use, c.usedAfter);
    }
}

// The borrowed hero's countdown goes from 0 back to its own maximum of 4. The per-hero count and
// the run's statistics are separate: the first stays at 0 while the second rises to 1.
TEST_F(ActiveSkillTriggerTest, TheFriendsHeroRestartsItsCountdownWithoutAUseCount) {
    auto friendHero = battle->hero(2, {.hp = 300, .userHeroId = 0}, Pos::Friend);
    game->inGameData->inGameHeroList = battle->team({hero, friendHero});
    friendHero->activeSkill_Max_CD = 4;
    friendHero->activeSkill_Current_CD = 0;
    game->onActiveSkillTrigger(friendHero, engine::Routine());
    EXPECT_EQ(friendHero->activeSkill_Current_CD, 4);
    EXPECT_EQ(uses(friendHero), 0) << "no skill experience for a borrowed hero";
    EXPECT_EQ(game->inGameData->statistics->active_skill_use, 1) << "the statistics count it";
}

// Even with nothing to play, a use goes through the whole ending: count, save, UI update, input
// back on, follow-up.
TEST_F(ActiveSkillTriggerTest, ASkillWithoutEffectStillCountsSavesAndGivesInputBack) {
    auto ran = std::make_shared<int>(0);
    game->onActiveSkillTrigger(hero, followUp(ran));
    EXPECT_TRUE(logs.contains("Active Skill Direct End"));
    EXPECT_TRUE(logs.contains("onActiveSkillTriggerDone"));
    EXPECT_EQ(uses(hero), 1);
    EXPECT_EQ(game->inGameData->statistics->active_skill_use, 1);
    EXPECT_EQ(input->calls.back(), (std::vector<bool>{true, true}));
    EXPECT_NE(std::find(ui->hudCalls.begin(), ui->hudCalls.end(), "updateUI 1"), ui->hudCalls.end());
    // Read back from the save, not from memory: the value 1 shows that the count is raised before
    // the run is saved.
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->statistics->active_skill_use, 1);
    EXPECT_EQ(*ran, 1) << "the follow-up starts after the skill";
    // A second use adds to the count.
    hero->activeSkill_Current_CD = 0;
    // The first use put the countdown back to 6, so without the reset to 0 this call would be
    // refused. The hero's count then goes from 1 to 2.
    game->onActiveSkillTrigger(hero, engine::Routine());
    EXPECT_EQ(uses(hero), 2);
}

// The kill happens inside the skill's play, which runs as a routine, so the engine has to be
// stepped before the win state appears.
TEST_F(ActiveSkillTriggerTest, ASkillThatKillsTheLastEnemyEndsInTheWinStateWithInputOff) {
    auto* views = game->gameObject()->addComponent<KillingViews>();
    views->run = game->inGameData;
    game->setCharacterController(views);
    game->initSkillSystem();
    giveSkill(*hero);
    game->onActiveSkillTrigger(hero, engine::Routine());
    ASSERT_TRUE(stepUntil([&] { return game->isInGameState<GameWin_GameState>(); }, 20)) << logs.dump();
    EXPECT_EQ(enemyOne->currentHp(), 0);
    // Unlike a use that leaves enemies alive, the last recorded call is the one that switched
    // input off, so the player cannot act during the win.
    EXPECT_EQ(input->calls.back(), (std::vector<bool>{false, false})) << "input stays off";
}

}  // namespace

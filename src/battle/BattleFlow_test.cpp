// The battle flow on a real scene built by the scene builder with the null presenters:
// the opening, the turn's input phases, the turn end with clearing and refill, the
// chain-reaction outcome and the round end, with a controller that records each state it
// is given and a dispatcher that records each pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "EngineFixture.h"
#include "foundation/DialogData.h"
#include "battle/BattleScene.h"
#include "battle/ChainReactionDone_GameState.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/RoundEnd_GameState.h"
#include "battle/StartGame_GameState.h"
#include "battle/TurnEnd_GameState.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/State.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Hero.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/BoardScene.h"
#include "board/Indicator.h"
#include "board/InputController.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_Data.h"

namespace {

using Pos = UserHeroTeam::JobRoll;

std::string stateName(const GameState* s);

// The attack states are not part of this flow: a stand-in for them hands the turn on to
// the round end, as the attacks would when nobody falls.
class AttackHop : public GameState {
public:
    explicit AttackHop(std::string name) : name(std::move(name)) {}
    // With `hop` set the hand-over happens inside enterState, so the attack state is never current
    // at the end of a frame; tests find it through countOf. With `hop` cleared the state stays
    // current and the flow stops there.
    void enterState(GameController& c) override {
        if (hop) leaveState(c);
    }
    void leaveState(GameController& c) override { c.setGameState(std::make_shared<RoundEnd_GameState>(false)); }
    std::string name;
    bool hop = true;
};

// Where the flow hands over to the win or loss states: recorded only.
class EndMark : public GameState {
public:
    // `next` is the state the loss would resume with after a continue. Holding it here keeps it
    // alive and lets a test inspect it or set it on the controller again.
    EndMark(std::string name, std::shared_ptr<GameState> next) : name(std::move(name)), next(std::move(next)) {}
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}
    std::string name;
    std::shared_ptr<GameState> next;
};

// The first cast that succeeds wins, so a type deriving from another listed type has to be tested
// ahead of it. The fallback gives the implementation's own type name, which serves failure
// messages and is no name to compare with.
std::string stateName(const GameState* s) {
    if (!s) return "none";
    if (auto* h = dynamic_cast<const AttackHop*>(s)) return h->name;
    if (auto* m = dynamic_cast<const EndMark*>(s)) return m->name;
    if (dynamic_cast<const TurnAutoStart_GameState*>(s)) return "TurnAutoStart";
    if (dynamic_cast<const TurnStart_GameState*>(s)) return "TurnStart";
    if (dynamic_cast<const StartGame_GameState*>(s)) return "StartGame";
    if (dynamic_cast<const StartupStory_GameState*>(s)) return "StartupStory";
    if (dynamic_cast<const BeforeFirstTimeStartTurn_GameState*>(s)) return "BeforeFirstTimeStartTurn";
    if (dynamic_cast<const TurnEnd_GameState*>(s)) return "TurnEnd";
    if (dynamic_cast<const ChainReactionDone_GameState*>(s)) return "ChainReactionDone";
    if (dynamic_cast<const RoundEnd_GameState*>(s)) return "RoundEnd";
    return typeid(*s).name();
}

// Records each state it is given and the input switches that come with it.
class RecordingController : public GameController {
public:
    // The name is recorded before the base call for two reasons: the move empties `state`, and
    // entering a state can set the next one within the same call. Recording afterwards would list
    // RoundEnd ahead of the AttackHop that led to it.
    void setGameState(std::shared_ptr<GameState> state) override {
        states.push_back(stateName(state.get()));
        GameController::setGameState(std::move(state));
    }
    std::shared_ptr<GameState> makeHeroAttackState(std::shared_ptr<const ComboBlockList> blocks) override {
        // A null list and an empty one both give 0 here; RecordingSkills::passBlocks is where the
        // two can be told apart.
        heroAttackBlocks = blocks ? blocks->size() : 0;
        auto s = std::make_shared<AttackHop>("HeroAttack");
        // The switch is copied when the state is made, so changing hopAttacks later affects the
        // next attack state and not one already entered.
        s->hop = hopAttacks;
        return s;
    }
    std::shared_ptr<GameState> makeEnemyAttackState() override {
        auto s = std::make_shared<AttackHop>("EnemyAttack");
        s->hop = hopAttacks;
        return s;
    }
    std::shared_ptr<GameState> makeGameWinState() override { return std::make_shared<EndMark>("GameWin", nullptr); }
    std::shared_ptr<GameState> makeGameLoseState(std::shared_ptr<GameState> next) override {
        return std::make_shared<EndMark>("GameLose", std::move(next));
    }
    // Counts entries since the last clear of `states`, including states that were entered and left
    // within one frame and that reachState would miss.
    int countOf(const std::string& name) const { return static_cast<int>(std::count(states.begin(), states.end(), name)); }

    std::vector<std::string> states;
    size_t heroAttackBlocks = 0;
    bool hopAttacks = true;
};

// The dispatcher as the flow sees it: records every pass; answers with the routines a test
// asks for; throws when told to.
class RecordingSkills : public SkillSys_Controller {
public:
    // The pass is recorded before anything can throw, so failed passes are counted too. onPass
    // then changes the run state, and the routines are added last, as a real skill would act first
    // and leave its display for later.
    void checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> run, std::shared_ptr<InGameAttackData>,
                                    std::shared_ptr<const ComboBlockList> blocks, std::shared_ptr<InGame_Character>,
                                    SkillController_CallBack*, SkillEffectOutput& output) override {
        passes.push_back(e);
        // -1 stands for no list at all and 0 for an empty list, so a test can tell a pass without
        // blocks from a turn that cleared none.
        passBlocks.push_back(blocks ? static_cast<int>(blocks->size()) : -1);
        if (throwing) throw std::runtime_error("broken skill content");
        if (onPass) onPass(e, run);
        size_t n = routinesFor ? routinesFor(e) : 0;
        for (size_t i = 0; i < n; ++i)
            output.addSkillEffectFunc(1, OneShotRoutine::deferred([this, e]() -> engine::Routine {
                // `played` grows when the flow runs the routine, not when the pass adds it;
                // comparing it with `passes` shows whether a routine was really played.
                played.push_back(e);
                return engine::Routine();
            }));
    }
    bool checkIfEnemyActiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGame_Enemy>, std::shared_ptr<InGameData>,
                                        SkillController_CallBack*, OneShotRoutine::List& list) override {
        // These passes go to a list of their own, so `passes` says nothing about where an enemy
        // pass fell between two hero passes.
        enemyPasses.push_back(e);
        if (throwing) throw std::runtime_error("broken enemy skill");
        for (int i = 0; i < enemyRoutines; ++i) list.push_back(OneShotRoutine::empty());
        // The return value agrees with the list: true exactly when at least one routine was added.
        return enemyRoutines > 0;
    }
    int count(TriggerEvent e) const { return static_cast<int>(std::count(passes.begin(), passes.end(), e)); }

    std::vector<TriggerEvent> passes;
    std::vector<int> passBlocks;
    std::vector<TriggerEvent> played;
    std::vector<TriggerEvent> enemyPasses;
    std::function<size_t(TriggerEvent)> routinesFor;
    std::function<void(TriggerEvent, const std::shared_ptr<InGameData>&)> onPass;
    int enemyRoutines = 0;
    bool throwing = false;
};

// The input switches the board is given, in order.
class SwitchRecordingInput : public InputController {
public:
    void enableInput(EnableMode mode, const std::vector<bool>& enabled) override {
        // Each pair is (board, UI), the order in which BattleFlow::setInput passes them. Calls in
        // other modes are not recorded. The base still gets every call, so acceptInput() keeps
        // answering from the real switches.
        if (mode == EnableMode::Set_3D_2D && enabled.size() == 2) switches.emplace_back(enabled[0], enabled[1]);
        InputController::enableInput(mode, enabled);
    }
    std::vector<std::pair<bool, bool>> switches;
};

// Drives the battle frame by frame: a test makes a run state, buildScene stores it and swaps in
// the recording parts, and reachState steps until a named state is current. The pointers to the
// scene's parts are set by buildScene and are of no use before it.
class BattleFlowTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        // A set seed makes the dice the same on each run, so a failing turn can be repeated.
        engine::Random::resetForTests(4242);
        builder = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/builder");
        fixture = std::make_unique<qbtest::BattleFixture>(tempDir() + "/db");
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(tuto);
    }
    void TearDown() override {
        // Saves may still be in progress when a test ends. They are waited for before the base
        // tears the engine down, and the stored run state is dropped so that it does not reach a
        // later test.
        SerializationGManager::waitForInGameDataSaves();
        InfoController::GetInstance()->resetInstanceInfo<InGameData>();
        QB_Setting::enabled_DebugConsole = false;
        EngineTest::TearDown();
    }

    // A run state of a later fight of the mission (no route walk) in district 7 on zone 1.
    std::shared_ptr<InGameData> runState(int enemyHp = 5000, int enemies = 1) {
        // Both heroes are given 1000 HP, but defeat is decided by team->currentHp, which tests
        // reach through the leader.
        auto leader = builder->hero(1, {.hp = 1000, .userHeroId = 201}, Pos::Leader);
        auto member = builder->hero(2, {.hp = 1000, .userHeroId = 202}, Pos::Member_1);
        auto team = builder->team({leader, member});
        std::vector<std::shared_ptr<InGame_Enemy>> list;
        // The enemies differ in the second builder argument, which starts at 2 and rises by one.
        // Maximum and current HP are both set to enemyHp, so damage can be checked as a plain
        // subtraction, such as 5000 - 40.
        for (int i = 0; i < enemies; ++i) {
            auto e = builder->enemy(2001, 2 + i, {{"hp", enemyHp}, {"countdown", 3}});
            e->setMaxHp(enemyHp);
            e->setCurrentHp(enemyHp);
            list.push_back(e);
        }
        auto run = builder->runState(team, list);
        run->firstTimeInGameScene = false;
        run->totalTurn = 3;  // not the mission's first fight: no opening story or effect
        auto district = run->getCurrentDistrict();
        district->zone_id = 1;
        district->maxDicePercentage = 0.8f;
        // The district and the run state list the same enemy objects, so an HP change through one
        // is seen through the other.
        district->inGameEnemyList = list;
        return run;
    }

    // Stores the run state and builds the null scene; the battle starts on the next frame.
    void buildScene(std::shared_ptr<InGameData> run) {
        // The run state has to be stored before the first frame: a controller that finds none logs
        // an error and enters no state.
        InfoController::GetInstance()->setInstanceInfo(run);
        parts = BattleScene::build(BattleScene::PresenterKind::Null, [this](engine::GameObject* go) -> GameController* {
            game = go->addComponent<RecordingController>();
            return game;
        });
        // The recording parts go in after the build and before the next frame, so they are in
        // place for the opening's first pass and first input switch. Stepping before this point
        // would lose those records.
        skills = parts.controller->gameObject()->addComponent<RecordingSkills>();
        parts.controller->setSkillSystem(skills);
        input = parts.controller->gameObject()->addComponent<SwitchRecordingInput>();
        // The template is taken over before the built input's object is destroyed; the recorder is
        // a plain component and has none of its own.
        input->indicatorTemplate = parts.input->indicatorTemplate;
        parts.controller->setInputController(input);
        engine::destroy(parts.input->gameObject());
        // Stays null when the built UI is not the null presenter; timerRunning() allows for that.
        ui = dynamic_cast<NullUIController*>(parts.ui);
    }

    // A fresh engine and content within one test (a later scene load after a restart).
    void restartEngine() {
        // Pending saves are finished while the old engine and its paths still exist. The reset
        // then comes first, and the paths, content and tutorial record are set up again after it,
        // as they are for a new test.
        SerializationGManager::waitForInGameDataSaves();
        engine::Engine::resetForTests();
        std::string base = tempDir();
        engine::Device::setPersistentDataPath(base + "/persistent");
        engine::Device::setTemporaryCachePath(base + "/cache");
        fixture = std::make_unique<qbtest::BattleFixture>(base + "/db");
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        // current() answers "none" and reachState simply waits until buildScene sets the
        // controller again.
        game = nullptr;
        logs.clear();
    }

    static std::string savePath() {
        return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData();
    }
    static std::string backupPath() {
        return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData_backup();
    }

    // 3000 frames of 0.05 s allow 150 s of game time. The state is compared between frames, so one
    // that is entered and left within a single frame is not noticed; countOf is the check for
    // those.
    bool reachState(const std::string& name, int frames = 3000) {
        return stepUntil([&] { return current() == name; }, frames, 0.05f);
    }
    bool timerRunning() const { return ui && ui->diceTimer && ui->diceTimer->isRunning(); }
    std::string current() const { return game ? stateName(game->gameState.get()) : "none"; }
    // Null when another state is current, and `game` is used unchecked, so callers make sure of
    // "TurnStart" first.
    TurnStart_GameState* turnStart() const { return dynamic_cast<TurnStart_GameState*>(game->gameState.get()); }
    // This is the controller's own copy, not the object handed to buildScene; changes to that one
    // after the start do not reach the battle.
    std::shared_ptr<InGameData> run() const { return game->inGameData; }

    // Lets the player's phase end as the board input would: first move, then the lift.
    void playManualTurn() {
        // A failed ASSERT in this helper leaves the helper and not the test that called it, so the
        // test's next check will report as well.
        ASSERT_TRUE(reachState("TurnStart"));
        // TurnStart becomes current while its reset still runs with input off. The move has to
        // wait until the board accepts input, or it would come before the phase that takes it.
        ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
        turnStart()->inputStart();
        turnStart()->inputEnd();
    }

    std::unique_ptr<qbtest::BattleBuilder> builder;
    std::unique_ptr<qbtest::BattleFixture> fixture;
    BattleScene::Parts parts;
    RecordingController* game = nullptr;
    RecordingSkills* skills = nullptr;
    SwitchRecordingInput* input = nullptr;
    NullUIController* ui = nullptr;
};

TEST_F(BattleFlowTest, ANewFightOpensSavesAndReachesTheTurnWithTheStartSkillsOnce) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart")) << logs.dump();
    // The full list is compared, so a repeated or extra state in the opening would fail here as
    // well as a missing one.
    EXPECT_EQ(game->states, (std::vector<std::string>{"StartGame", "StartupStory", "BeforeFirstTimeStartTurn", "TurnStart"}));
    // Fresh fight: counters reset, the start skills ran once, then the turn reset.
    EXPECT_EQ(run()->currentTurn, 1);
    EXPECT_TRUE(run()->globalSkillEffectData->checkedInGame);
    EXPECT_TRUE(run()->isChestOpened);  // not a chest district
    // ASSERT rather than EXPECT, because the lines below index the first three passes.
    ASSERT_GE(skills->passes.size(), 3u);
    EXPECT_EQ(skills->passes[0], TriggerEvent::OnGameStart);
    EXPECT_EQ(skills->passes[1], TriggerEvent::OnHeroTeamHpChanged);
    EXPECT_EQ(skills->enemyPasses, (std::vector<TriggerEvent>{TriggerEvent::OnEnemyPreemptive}));
    EXPECT_EQ(skills->passes[2], TriggerEvent::OnTurnReset);
    // The board was built and the opening saved its snapshot.
    EXPECT_GT(parts.dice->activeDices_readyonly().size(), 0u);
    ASSERT_TRUE(run()->serializableGridInfoDict);
    EXPECT_FALSE(run()->serializableGridInfoDict->empty());
    // The files are looked for once pending saves have been written out; without the wait the
    // check could run ahead of the write.
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_TRUE(std::filesystem::exists(backupPath()));
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(BattleFlowTest, AResumedFightKeepsItsCountersAndBoardAndSkipsTheStartSkillsButStillSaves) {
    // A first scene gives a real board snapshot to resume from.
    auto saved = runState();
    buildScene(saved);
    ASSERT_TRUE(reachState("TurnStart"));
    // The shared pointer keeps this snapshot alive even if the run state gets a new one while the
    // resumed fight opens.
    auto snapshot = run()->serializableGridInfoDict;
    ASSERT_TRUE(snapshot);
    auto resumed = run();  // the controller's copy, as the save holds it
    // Values a fresh opening would not leave: it sets currentTurn to 1 and isChestOpened to true
    // in this district without a chest. Finding 4, 77 and false later shows that the counters were
    // not reset.
    resumed->currentTurn = 4;
    resumed->totalDamageInOneTurn = 77;
    resumed->isChestOpened = false;
    restartEngine();
    buildScene(resumed);
    ASSERT_TRUE(reachState("TurnStart")) << logs.dump();
    EXPECT_EQ(run()->currentTurn, 4);
    EXPECT_EQ(run()->totalDamageInOneTurn, 77);
    EXPECT_FALSE(run()->isChestOpened);
    EXPECT_EQ(skills->count(TriggerEvent::OnGameStart), 0);
    EXPECT_EQ(skills->count(TriggerEvent::OnHeroTeamHpChanged), 0);
    EXPECT_TRUE(skills->enemyPasses.empty());
    // The board is the saved one, cell for cell.
    auto now = parts.dice->getCurrentGridInfoDict(false);
    EXPECT_EQ(now.size(), snapshot->size());
    // Sizes were compared above, so finding each saved key here also means there are no additional
    // cells. Only the cell's state is compared, not what else the cell holds.
    for (const auto& [key, cell] : *snapshot) {
        ASSERT_TRUE(now.count(key)) << key;
        ASSERT_TRUE(cell && now[key]);
        EXPECT_EQ(now[key]->state, cell->state) << key;
    }
    EXPECT_TRUE(run()->serializableGridInfoDict);
}


// ---------------------------------------------------------------- the opening and the turn

TEST_F(BattleFlowTest, EachStateSwitchesTheBoardAndUIInputAsItsPhaseNeeds) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    using S = std::pair<bool, bool>;
    // StartGame: both off; the opening: both off; the turn: off during the reset, then on.
    EXPECT_EQ(input->switches, (std::vector<S>{{false, false}, {false, false}, {false, false}, {true, true}}));
    // Clearing here leaves the switches of the turn end and the chain outcome alone in the list,
    // and hopAttacks off keeps the round end from adding its own.
    input->switches.clear();
    game->hopAttacks = false;
    turnStart()->inputStart();
    turnStart()->inputEnd();
    // Either attack may follow, depending on the dice. If it is the hero attack, reachState runs
    // through its frames in vain, but the parked state is still current and the second half of the
    // condition finds it.
    ASSERT_TRUE(reachState("EnemyAttack") || current() == "HeroAttack") << current();
    // The turn end and the chain outcome: board off, UI on.
    EXPECT_EQ(input->switches, (std::vector<S>{{false, true}, {false, true}}));
}

TEST_F(BattleFlowTest, ATurnFiresItsPassesInOrderWithOneHpPassPerHeartBlock) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    // Both lists are cleared together because they run in parallel, one entry each per pass. The
    // passes of the opening and of the turn reset are dropped.
    skills->passes.clear();
    skills->passBlocks.clear();
    // Parks the flow in the attack state, so no pass of the round end or of the next turn follows
    // the two closing ones.
    game->hopAttacks = false;
    playManualTurn();
    ASSERT_TRUE(stepUntil([&] { return current() == "HeroAttack" || current() == "EnemyAttack"; }, 3000, 0.05f));
    // Blocks handed on: count the heart blocks among them.
    size_t blockCount = game->heroAttackBlocks;
    int hearts = 0;
    ASSERT_FALSE(skills->passes.empty());
    std::vector<TriggerEvent> expected{TriggerEvent::OnInputDone};
    // Everything between the first pass and the last two must be an HP pass. With 5 recorded
    // passes the loop covers 1 and 2, so two hearts; with 3 it covers none. The condition adds to
    // i rather than subtracting from the unsigned size, which would wrap for a short list.
    for (size_t i = 1; i + 2 < skills->passes.size(); ++i) {
        EXPECT_EQ(skills->passes[i], TriggerEvent::OnHeroTeamHpChanged);
        ++hearts;
    }
    for (int i = 0; i < hearts; ++i) expected.push_back(TriggerEvent::OnHeroTeamHpChanged);
    expected.push_back(TriggerEvent::OnChainReactionDone);
    expected.push_back(TriggerEvent::OnCriticalCountEnd);
    EXPECT_EQ(skills->passes, expected);
    // The chain passes see the turn's blocks.
    EXPECT_EQ(skills->passBlocks.back(), static_cast<int>(blockCount));
    // The comparison works both ways: no blocks must lead to the enemy attack, and at least one
    // block must not.
    EXPECT_EQ(current() == "EnemyAttack", blockCount == 0);
}

TEST_F(BattleFlowTest, TheOpeningAndEveryTurnResetSave) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    // The log line is what gets counted, since each save writes to the same file and the file
    // alone cannot show how often it was written.
    const std::string saving = "SerializeData :InGameData(persistent)";
    EXPECT_EQ(logs.count(saving), 2);  // the set-up (with backup) and the opening
    SerializationGManager::waitForInGameDataSaves();
    ASSERT_TRUE(std::filesystem::exists(backupPath()));
    // The rest of the first turn adds no save of its own: the count rises from 2 to 3 over the
    // whole way to the second turn.
    playManualTurn();
    ASSERT_TRUE(stepUntil([&] { return game->countOf("TurnStart") == 2; }, 4000, 0.05f)) << current();
    EXPECT_EQ(logs.count(saving), 3);  // the turn reset
    EXPECT_EQ(run()->currentTurn, 2);
}

TEST_F(BattleFlowTest, AutoSwitchedOnBeforeTheFirstMoveHandsOverWithoutASecondTurnResetPass) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    ASSERT_EQ(skills->count(TriggerEvent::OnTurnReset), 1);
    // The run state's flag and the state's toggle are both set, since the toggle alone is a
    // message to the current state and the flag is what a later turn is entered with.
    run()->autoMode = true;
    turnStart()->toggleAutoMode(true);
    // No frame is stepped in between, so the hand-over has to happen inside the toggle call
    // itself.
    EXPECT_EQ(current(), "TurnAutoStart");
    ASSERT_TRUE(stepUntil([&] { return game->countOf("ChainReactionDone") == 1; }, 4000, 0.05f));
    // Still 1 after a whole automatic turn: the new state took over a turn that had already been
    // reset and did not reset it again.
    EXPECT_EQ(skills->count(TriggerEvent::OnTurnReset), 1);
    EXPECT_EQ(skills->count(TriggerEvent::OnInputDone), 1);
}

TEST_F(BattleFlowTest, AutoSwitchedOnAfterTheFirstMoveLeavesTheManualTurnToEnd) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    // The first move is what makes the difference to the case before: from here the same toggle
    // must leave the current state alone.
    turnStart()->inputStart();
    turnStart()->toggleAutoMode(true);
    EXPECT_EQ(current(), "TurnStart");
}

TEST_F(BattleFlowTest, AutoModeAtEntryRunsTheAutomaticTurnWithOneResetPass) {
    auto state = runState();
    state->autoMode = true;
    buildScene(state);
    ASSERT_TRUE(reachState("TurnAutoStart"));
    // The recorder sees TurnStart although it never stays current: it is entered and hands on when
    // autoMode is already set.
    EXPECT_EQ(game->countOf("TurnStart"), 1);  // passed straight on
    ASSERT_TRUE(stepUntil([&] { return timerRunning(); }, 400, 0.05f));
    // The automatic turn: both off during the reset, then the UI only.
    ASSERT_GE(input->switches.size(), 2u);
    EXPECT_EQ(input->switches[input->switches.size() - 2], (std::pair<bool, bool>{false, false}));
    EXPECT_EQ(input->switches.back(), (std::pair<bool, bool>{false, true}));
    ASSERT_TRUE(stepUntil([&] { return current() != "TurnAutoStart"; }, 4000, 0.05f));
    EXPECT_EQ(skills->count(TriggerEvent::OnTurnReset), 1);
    EXPECT_FALSE(input->acceptInput());  // the board stays closed in an automatic turn
}

TEST_F(BattleFlowTest, ATurnTimeFixBelowOneSecondLeavesTheTimerOneSecond) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    auto fix = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    // The normal turn time is ten seconds, so -20 would bring it below zero; inputTime() has to
    // answer with its lower bound of 1 instead.
    fix->generalFix = -20;
    fix->lastForever = true;
    run()->globalSkillEffectData->inputTimeFixList.push_back(fix);
    EXPECT_FLOAT_EQ(game->inputTime(), 1.0f);
    // inputEnd() is never called in this case, so the timer is the one thing that can end the
    // phase.
    turnStart()->inputStart();
    step(18, 0.05f);  // 0.9 s
    EXPECT_EQ(current(), "TurnStart");
    // Ten more frames reach 1.4 s at most. Together with the check at 0.9 s this pins the end of
    // the phase to about one second.
    ASSERT_TRUE(stepUntil([&] { return current() != "TurnStart"; }, 10, 0.05f));
    EXPECT_EQ(game->countOf("TurnEnd"), 1);
}

TEST_F(BattleFlowTest, PauseInTheOpenPhaseClosesTheBoardAndResumeOpensIt) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    input->switches.clear();
    // The UI stays on in the paused state, since the popup needs it to be answered. Both calls act
    // at once, without a frame in between.
    turnStart()->togglePause(true);
    turnStart()->togglePause(false);
    EXPECT_EQ(input->switches, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
    EXPECT_EQ(current(), "TurnStart");
}

TEST_F(BattleFlowTest, PauseInTheTimedPhaseStopsTheTimerSoNoTurnEndsBehindThePopup) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    // Starts the turn timer; from here a pause has to stop time as well as the board, unlike in
    // the open phase before the first move.
    turnStart()->inputStart();
    ASSERT_TRUE(timerRunning());
    input->switches.clear();
    turnStart()->togglePause(true);
    EXPECT_FALSE(timerRunning());
    EXPECT_EQ(input->switches.back(), (std::pair<bool, bool>{false, true}));
    step(600, 0.05f);  // 30 s, three times the turn time
    EXPECT_EQ(current(), "TurnStart");
    turnStart()->togglePause(false);
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(input->switches.back(), (std::pair<bool, bool>{true, true}));
    // The rest of the turn time runs out: the phase ends by the timer.
    ASSERT_TRUE(stepUntil([&] { return current() != "TurnStart"; }, 400, 0.05f));
    // Exactly one turn end: neither the pause nor the resumed timer may set it off a second time.
    EXPECT_EQ(game->countOf("TurnEnd"), 1);
}

TEST_F(BattleFlowTest, APauseInTheAutomaticPhaseHaltsTheTimerAndTheMovesAndResumeRestoresThem) {
    auto state = runState();
    state->autoMode = true;
    buildScene(state);
    ASSERT_TRUE(reachState("TurnAutoStart"));
    ASSERT_TRUE(stepUntil([&] { return timerRunning(); }, 400, 0.05f));
    auto* autoTurn = dynamic_cast<TurnAutoStart_GameState*>(game->gameState.get());
    ASSERT_TRUE(autoTurn);
    autoTurn->togglePause(true);
    EXPECT_FALSE(timerRunning());
    // Halting the timer would not be enough here, because the automatic moves come from diceHelper
    // and would go on rolling dice behind the popup.
    EXPECT_TRUE(game->diceHelper->pausing());
    step(600, 0.05f);
    EXPECT_EQ(current(), "TurnAutoStart");
    // Cleared after the pause, so the list holds just what the resume switches: the UI on and the
    // board still off, as an automatic turn keeps it.
    input->switches.clear();
    autoTurn->togglePause(false);
    EXPECT_TRUE(timerRunning());
    EXPECT_FALSE(game->diceHelper->pausing());
    EXPECT_EQ(input->switches, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(BattleFlowTest, AThrowingDispatcherIsLoggedAndTheFlowStillReachesItsNextStates) {
    auto state = runState();
    buildScene(state);
    // Set after the build and before the first frame, so the very first pass of the opening
    // already throws.
    skills->throwing = true;
    ASSERT_TRUE(reachState("TurnStart")) << logs.dump();
    // The text is put together by BattleFlow::passivePass: the event's name, then what() of the
    // thrown error. Enemy passes fail by another path and have their own message, checked next.
    EXPECT_TRUE(logs.contains("The skill pass OnGameStart failed: broken skill content", engine::LogLevel::Error));
    EXPECT_TRUE(logs.contains("A pre-emptive skill failed", engine::LogLevel::Error));
    playManualTurn();
    // Reaching a second TurnStart takes the flow through the turn end, the chain outcome and the
    // round end, with the dispatcher throwing at each pass on the way.
    ASSERT_TRUE(stepUntil([&] { return game->countOf("TurnStart") == 2; }, 4000, 0.05f)) << current();
    EXPECT_TRUE(logs.contains("The skill pass OnCriticalCountEnd failed", engine::LogLevel::Error));
}

TEST_F(BattleFlowTest, ASkillThatKillsTheLastEnemyAtTheTurnResetWinsWithoutOpeningTheBoard) {
    buildScene(runState());
    // The hook works on the run state passed to the dispatcher, which is the controller's copy.
    // Zeroing the enemies of the object given to buildScene would have no effect on the battle.
    skills->onPass = [](TriggerEvent e, const std::shared_ptr<InGameData>& r) {
        if (e == TriggerEvent::OnTurnReset)
            for (auto& enemy : r->inGameEnemyList) enemy->setCurrentHp(0);
    };
    ASSERT_TRUE(reachState("GameWin"));
    // The turn reset runs with input off, and the win has to come before the step that would
    // switch it on.
    EXPECT_FALSE(input->acceptInput());
}

TEST_F(BattleFlowTest, OpeningSkillsThatDefeatTheTeamGoToTheLossHoldingAFreshTurn) {
    buildScene(runState());
    skills->onPass = [](TriggerEvent e, const std::shared_ptr<InGameData>& r) {
        // The pool is emptied during the first pass of the opening, before any turn has begun, so
        // there is no running turn to go back to after a continue.
        if (e == TriggerEvent::OnGameStart) r->leaderHero()->team->currentHp = 0;
    };
    ASSERT_TRUE(reachState("GameLose"));
    auto* lose = dynamic_cast<EndMark*>(game->gameState.get());
    ASSERT_TRUE(lose && lose->next);
    // The stored state is a turn start and not the opening, so a continue does not run the start
    // skills a second time.
    EXPECT_EQ(stateName(lose->next.get()), "TurnStart");
}

TEST_F(BattleFlowTest, TenSeededAutomaticTurnsPlayOnARealBoard) {
    // One million HP keeps the enemy standing through the ten rounds, so no win cuts the run
    // short.
    auto state = runState(1000000);
    state->autoMode = true;
    buildScene(state);
    // Ten rounds closed and the next automatic turn entered: that makes turn 11, with 11 resets
    // but 10 ended input phases, which is what the counts below check. The limit of 60000 frames
    // is 3000 s of game time.
    ASSERT_TRUE(stepUntil([&] { return game->countOf("RoundEnd") >= 10 && current() == "TurnAutoStart"; }, 60000, 0.05f))
        << current() << " after " << game->countOf("RoundEnd") << " rounds\n"
        << logs.dump();
    EXPECT_EQ(run()->currentTurn, 11);
    EXPECT_EQ(skills->count(TriggerEvent::OnTurnReset), 11);
    EXPECT_EQ(skills->count(TriggerEvent::OnInputDone), 10);
    EXPECT_EQ(skills->count(TriggerEvent::OnChainReactionDone), 10);
    // The board stays consistent: every taken cell holds one of the active dice.
    size_t taken = 0;
    // Compares two records of the same board: cells marked as taken and the list of active dice. A
    // die lost or counted twice in clearing or refilling would make them differ.
    for (const auto& [key, info] : parts.dice->gridInfoDict_readyonly())
        if (info.isTaken()) ++taken;
    EXPECT_EQ(taken, parts.dice->activeDices_readyonly().size());
    // A board left with fewer than two dice is refilled at the turn end, so at least two must
    // remain after it.
    EXPECT_GE(taken, 2u);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 0) << logs.dump();
}

TEST_F(BattleFlowTest, TheStageTipShowsOnceAfterTheTurnStartOfItsMap) {
    // The UI root and the popup template exist before the scene is built, so the tip can be made
    // as soon as the turn start asks for it.
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    TipsPopupController::registerTemplate(16);
    auto state = runState();
    // The setting is tied to the map of this very run state; the tip is meant for one map, and
    // another id here would leave the popup out.
    fixture->settings()->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_4_1", state->map->map_id}});
    buildScene(state);
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    EXPECT_EQ(turnStart()->stage_4_1, state->map->map_id);
    auto shown = engine::findObjectsOfType<TipsPopupController>(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->showSpecifiedTipsIdList, (std::optional<std::vector<int>>{std::vector<int>{5}}));
    EXPECT_EQ(shown[0]->showTipsCount, 1);
    EXPECT_FALSE(shown[0]->isTipsRandom);
    // The stored flag is what holds the tip back on later turns; the last lines of this test
    // depend on it.
    EXPECT_TRUE(UserDefaultGManager::GetInstance()->Load<bool>("isStage_4_1TipsShow",
                                                               UserDefaultGManager::FileType::UserDefault, false));
    // The answer hands the popup back to its pool once closed.
    turnStart()->onPopupBtnClick(shown[0], PopupButton::CENTER);
    EXPECT_TRUE(static_cast<bool>(shown[0]->onPopupDidClose));
    // The next turn on the same map shows no tip.
    playManualTurn();
    ASSERT_TRUE(stepUntil([&] { return game->countOf("TurnStart") == 2 && input->acceptInput(); }, 4000, 0.05f));
    // Still the one popup from the first turn: a second tip would have raised the number.
    EXPECT_EQ(engine::findObjectsOfType<TipsPopupController>(false).size(), 1u);
}

// ---------------------------------------------------------------- the round end

class RoundEndTest : public BattleFlowTest {
protected:
    // Reaches the first turn, then closes the round as the enemies' attack would.
    // `prepare` changes the controller's run state just before the round closes.
    void closeRound(std::shared_ptr<InGameData> state, const std::function<void(InGameData&)>& prepare) {
        // The opening is played in full first, so the round closes on a real board with a running
        // turn 1.
        buildScene(std::move(state));
        ASSERT_TRUE(reachState("TurnStart"));
        ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
        // The change is made on the controller's copy at the last moment, so neither the opening
        // nor the first turn reset can act on the states it adds.
        prepare(*run());
        // Views, HUD and logs are cleared together just before the round end, so positions and
        // save counts refer to the round end and what follows it.
        parts.characters->viewCalls.clear();
        ui->hudCalls.clear();
        logs.clear();
        // Setting the state directly skips the turn end and both attacks; the round end replaces
        // the open manual turn.
        game->setGameState(std::make_shared<RoundEnd_GameState>(false));
    }
    // The default duration of 3 leaves the state alive after one countdown, so its damage and
    // display belong to a lasting state and not to one that expires at once.
    static std::shared_ptr<State> poison(int damage, int duration = 3) {
        auto s = std::make_shared<State>();
        s->stateType = State::StateType::Poison;
        s->duration = duration;
        s->stateDamage = damage;
        return s;
    }
    // Finds the first call that starts with `prefix`, so arguments after the name may be left out.
    // rfind with position 0 can only match at the start of the text. -1 means no such call.
    int indexOf(const std::vector<std::string>& calls, const std::string& prefix) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RoundEndTest, StatesCountDownThenTheDamageShowsEnemiesFirstThenTheDisplaysThenTheTurnResets) {
    auto state = runState(5000);
    closeRound(state, [](InGameData& r) {
        r.inGameEnemyList[0]->stateList.push_back(poison(40));
        r.leaderHero()->stateList.push_back(poison(30));
        r.turnRewardCount = 0;
    });
    ASSERT_TRUE(stepUntil([&] { return game->countOf("TurnStart") == 2; }, 2000, 0.05f)) << current();
    const auto& calls = parts.characters->viewCalls;
    int enemies = indexOf(calls, "runCharacterStateDamagedPeriod enemies 1");
    int heroes = indexOf(calls, "runCharacterStateDamagedPeriod heroes 1");
    int enemyDisplay = indexOf(calls, "updateCharacterStateDisplay");
    int layerDown = indexOf(calls, "moveAllEnemiesLayerDown");
    // This check carries the chain below: with the first index at 0 or above and each later one
    // larger, none of the others can be the -1 of a missing call.
    ASSERT_GE(enemies, 0) << ::testing::PrintToString(calls);
    EXPECT_LT(enemies, heroes);
    EXPECT_LT(heroes, enemyDisplay);
    EXPECT_LT(enemyDisplay, layerDown);
    // The same pattern for the HUD: the first call is known to exist, so the two comparisons after
    // it also prove that theirs do.
    EXPECT_GE(indexOf(ui->hudCalls, "updateHeroStatePresent"), 0);
    EXPECT_LT(indexOf(ui->hudCalls, "updateHeroStatePresent"), indexOf(ui->hudCalls, "updateGlobalEffectInfo"));
    EXPECT_LT(indexOf(ui->hudCalls, "updateGlobalEffectInfo"), indexOf(ui->hudCalls, "updateUI 1"));
    // The damage is taken once: 4960 HP are left although the state was given three turns.
    EXPECT_EQ(run()->inGameEnemyList[0]->currentHp(), 5000 - 40);
    EXPECT_EQ(run()->currentTurn, 2);
    // The count was set to 0 in `prepare`, so one round end takes exactly 1 from it, and it may go
    // below zero.
    EXPECT_EQ(run()->turnRewardCount, -1);
    EXPECT_EQ(logs.count("SerializeData :InGameData(persistent)"), 1);
}

TEST_F(RoundEndTest, PoisonKillingTheLastEnemyWinsWithoutATurnResetOrSave) {
    // 100 damage against 30 HP: the enemy falls by the state alone, with no attack involved.
    closeRound(runState(30), [](InGameData& r) { r.inGameEnemyList[0]->stateList.push_back(poison(100)); });
    ASSERT_TRUE(reachState("GameWin", 400));
    // Still turn 1 and no save: the win is decided before the step that counts the turn up and
    // saves. The logs were cleared in closeRound, so saves of the opening do not count here.
    EXPECT_EQ(run()->currentTurn, 1);
    EXPECT_EQ(logs.count("SerializeData :InGameData(persistent)"), 0);
}

TEST_F(RoundEndTest, PoisonDefeatingTheTeamLosesAndTheResumedRoundEndOnlyResetsTheTurn) {
    closeRound(runState(), [](InGameData& r) {
        // The pool is lowered to 10 so that 500 poison empties it for certain, while the enemy
        // stays healthy and the win cannot come first.
        r.leaderHero()->team->currentHp = 10;
        r.leaderHero()->stateList.push_back(poison(500));
    });
    auto leader = run()->leaderHero();
    ASSERT_TRUE(reachState("GameLose", 400));
    auto lose = std::dynamic_pointer_cast<EndMark>(game->gameState);
    ASSERT_TRUE(lose && lose->next);
    auto resumed = std::dynamic_pointer_cast<RoundEnd_GameState>(lose->next);
    // The flag marks a round end that has already dealt its state damage, so the second entry
    // knows to go straight to the turn reset.
    ASSERT_TRUE(resumed && resumed->returnFromGameLose());
    // A paid continue: the team is revived and the stored round end resumes.
    leader->team->currentHp = leader->maxHp();
    // Needed for the -1 below: the first round end did show damage, and its call would still be in
    // the list.
    parts.characters->viewCalls.clear();
    game->setGameState(lose->next);
    ASSERT_TRUE(stepUntil([&] { return game->countOf("TurnStart") == 2; }, 2000, 0.05f)) << current();
    // One turn further and not two, although the round end was entered twice.
    EXPECT_EQ(run()->currentTurn, 2);
    // The poison is still on the leader. Running the damage step again would take another 500 from
    // the revived team.
    EXPECT_EQ(indexOf(parts.characters->viewCalls, "runCharacterStateDamagedPeriod"), -1);
    // One save for the whole way from the closing round through the loss to the second turn: the
    // round end that led to the loss did not write any.
    EXPECT_EQ(logs.count("SerializeData :InGameData(persistent)"), 1);
    // The copy the tutorial makes keeps the resume flag.
    RoundEnd_GameState copy(*resumed);
    EXPECT_TRUE(copy.returnFromGameLose());
}

// ---------------------------------------------------------------- the turn end's rules

TEST(TurnEndRules, TheChainAllowanceFollowsTheWeightsAtTheirEdges) {
    struct Case {
        float draw;
        int chains;
    };
    // The draws sit on both sides of each edge: 0.48043650 still allows no chain and 0.48043656
    // allows one; 0.8012373 allows one and 0.8012374 two. A draw of exactly 1 lies past the last
    // weight and falls back to none.
    for (const Case& c : {Case{0.0f, 0}, Case{0.48043650f, 0}, Case{0.48043656f, 1}, Case{0.8012373f, 1},
                          Case{0.8012374f, 2}, Case{0.9999f, 2}, Case{1.0f, 0}}) {
        // Names the draw in a failure message, since the loop gives every case the same line.
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(TurnEnd_GameState::maxAllowChainFor(c.draw), c.chains);
    }
}

TEST(TurnEndRules, HeartsHealTheirShareOfTheMaximumAndUnusableSettingsFallBack) {
    // Stands for a setting without a usable value. The function must then take its own defaults
    // instead of calculating with this number.
    const float L = LocalSettingData::LowestFloat;
    struct Case {
        int hearts;
        float fix;
        float r, d;
        int32_t heal;
    };
    // With default settings and 1000 HP, 2 hearts heal 200, 3 heal 350, 5 heal 750 and 6 the full
    // 1000; the seventh adds nothing, as the heal stops at the maximum. `fix` is a factor: 0.5
    // turns 200 into 100 and 0 into nothing. The last four keep r at 0.2: d = 4 gives 400, while d
    // = 2, -1 or LowestFloat gives the default 200, so an unusable d discards r as well.
    for (const Case& c : {Case{2, 1, L, L, 200}, Case{3, 1, L, L, 350}, Case{5, 1, L, L, 750}, Case{6, 1, L, L, 1000},
                          Case{7, 1, L, L, 1000}, Case{2, 0.5f, L, L, 100}, Case{2, 0, L, L, 0},
                          Case{2, 1, 0.2f, 4.0f, 400}, Case{2, 1, 0.2f, 2.0f, 200}, Case{2, 1, 0.2f, -1.0f, 200},
                          Case{2, 1, 0.2f, L, 200}}) {
        SCOPED_TRACE(std::to_string(c.hearts) + " fix " + std::to_string(c.fix) + " d " + std::to_string(c.d));
        EXPECT_EQ(TurnEnd_GameState::heartHeal(c.hearts, c.fix, 1000, c.r, c.d), c.heal);
    }
    // The fraction itself, before it is applied to the maximum HP: 4 hearts with 0.1 and 6 give
    // 0.533, between the 0.35 of three hearts and the 0.75 of five.
    EXPECT_FLOAT_EQ(TurnEnd_GameState::heartFraction(4, 0.1f, 6.0f), 0.5333333f);
}

TEST(TurnEndRules, CountdownsDropByTheWeightedDiceOrByTheDiceCount) {
    ComboBlock block;
    block.blockSize = 4;
    block.countOfOneElementDice = 2;
    block.countOfTwoElementDice = 1;
    block.countOfThreeElementDice = 1;
    std::vector<int> weights{1, 2, 3};
    std::vector<int> zero{0, 0, 0};
    // The weight is chosen by how many elements a die has: two dice at 1, one at 2 and one at 3
    // give 7 for a block of four. Weights that add up to nothing, or no weights, fall back to the
    // block's four dice, so a cleared block still moves the countdown.
    EXPECT_EQ(TurnEnd_GameState::countdownReduction(block, &weights), 2 + 2 + 3);
    EXPECT_EQ(TurnEnd_GameState::countdownReduction(block, &zero), 4);
    EXPECT_EQ(TurnEnd_GameState::countdownReduction(block, nullptr), 4);
}

// A board that reports groups for a number of passes and records each refill.
class ScriptedBoard : public DiceController {
public:
    int passesWithGroups = 0;
    int diceLeft = 10;
    std::vector<std::pair<bool, bool>> refills;  // (allowChain, forInitial)
    int passes = 0;
    bool resting = true;
    // Cleared by a test to act out dice that keep rolling, for the wait at the start of the turn
    // end.
    bool isAllDicesStatic() const override { return resting; }
    engine::Routine doComboEffect(OnComboUp, ComboExistCallBack exists, OpenChestEvent, float) override {
        // Counted before it is compared, so passesWithGroups = 3 reports groups on passes 1 to 3
        // and none on pass 4, which ends the clearing.
        ++passes;
        if (exists) exists(passes <= passesWithGroups);
        // The grid is set anew on each pass, so the number of dice the turn end counts afterwards
        // is diceLeft whatever was refilled in between.
        setTaken(diceLeft);
        return engine::Routine();
    }
    engine::Routine spawnDices(bool forInitial, bool allowChain, bool, float) override {
        // The pair is stored as (allowChain, forInitial), the reverse of the parameter order. No
        // dice are added: a refill is recorded, and the grid stays as it was.
        refills.emplace_back(allowChain, forInitial);
        return engine::Routine();
    }
    // Builds a row of ten cells with the first n taken. They hold no die, which is enough for code
    // that counts taken cells; an n above 10 gives ten.
    void setTaken(int n) {
        _gridInfoDict.clear();
        for (int i = 0; i < 10; ++i) {
            GridInfo info;
            if (i < n) info.Taken(nullptr);
            _gridInfoDict.set(IntVector2(i, 0).toKey(), info);
        }
    }
};

// Runs the turn end without a built scene: a controller with recording skills and null UI, and a
// scripted board in place of real dice, so the number of clearing passes is chosen by the test.
class TurnEndTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Random::resetForTests(7);
        builder = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        auto* go = engine::GameObject::create("Game");
        game = go->addComponent<RecordingController>();
        // The flow ends in the attack state, which tests take as the sign that the turn end and
        // chain outcome are done.
        game->hopAttacks = false;
        skills = go->addComponent<RecordingSkills>();
        game->setSkillSystem(skills);
        game->setUIController(go->addComponent<NullUIController>());
        game->setCharacterController(go->addComponent<CharacterController>());
        // No call hands the board to the controller; it is found through the scene, so it has to
        // exist before a TurnEnd_GameState is entered.
        board = engine::GameObject::create("DiceController")->addComponent<ScriptedBoard>();
        auto leader = builder->hero(1, {.hp = 1000}, Pos::Leader);
        game->inGameData = builder->runState(builder->team({leader}), {builder->enemy(2001, 3)});
    }
    std::unique_ptr<qbtest::BattleBuilder> builder;
    RecordingController* game = nullptr;
    RecordingSkills* skills = nullptr;
    ScriptedBoard* board = nullptr;
};

TEST_F(TurnEndTest, RefillsAfterClearingPassesMayChainOnlyAsOftenAsTheDrawAllows) {
    struct Case {
        double draw;
        int groups;
        std::vector<std::pair<bool, bool>> refills;
    };
    // The draws fall into the three ranges of maxAllowChainFor: 0.0 allows no chain, 0.5 one and
    // 0.9 two. With three passes that find groups there are three refills, and the first 0, 1 or 2
    // of them may chain.
    for (const Case& c : {Case{0.0, 3, {{false, false}, {false, false}, {false, false}}},
                          Case{0.5, 3, {{true, false}, {false, false}, {false, false}}},
                          Case{0.9, 3, {{true, false}, {true, false}, {false, false}}}}) {
        SCOPED_TRACE(c.draw);
        // The same board and controller serve every case, so the pass counter has to start from
        // zero again or later cases would find no groups.
        board->passes = 0;
        board->passesWithGroups = c.groups;
        board->refills.clear();
        game->states.clear();
        // Supplies the one draw the turn end makes for its chain allowance, in place of the seeded
        // sequence. It has to be in place before the state is entered.
        engine::Random::script({c.draw});
        game->setGameState(std::make_shared<TurnEnd_GameState>());
        ASSERT_TRUE(stepUntil([&] { return game->countOf("HeroAttack") + game->countOf("EnemyAttack") == 1; }, 400, 0.05f));
        EXPECT_EQ(board->refills, c.refills);
        EXPECT_EQ(board->passes, c.groups + 1);  // the last pass finds nothing
    }
}

TEST_F(TurnEndTest, NoGroupMeansNoRefillAndTheEnemiesAttackNext) {
    board->passesWithGroups = 0;
    game->setGameState(std::make_shared<TurnEnd_GameState>());
    ASSERT_TRUE(stepUntil([&] { return game->countOf("EnemyAttack") == 1; }, 400, 0.05f));
    EXPECT_TRUE(board->refills.empty());
    // The records also show that no HP pass runs between the end of input and the chain outcome
    // when nothing, and so no heart, was cleared.
    EXPECT_EQ(game->states, (std::vector<std::string>{"TurnEnd", "ChainReactionDone", "EnemyAttack"}));
    EXPECT_EQ(skills->passes, (std::vector<TriggerEvent>{TriggerEvent::OnInputDone, TriggerEvent::OnChainReactionDone,
                                                         TriggerEvent::OnCriticalCountEnd}));
}

TEST_F(TurnEndTest, ABoardLeftWithFewerThanTwoDiceGetsAPlainRefill) {
    // Two is the edge: 0 and 1 dice bring one refill, and 2 bring none. The clearing itself finds
    // nothing here, so a refill can only come from this rule.
    for (int left : {0, 1, 2}) {
        SCOPED_TRACE(left);
        board->passes = 0;
        board->passesWithGroups = 0;
        board->diceLeft = left;
        board->refills.clear();
        game->states.clear();
        game->setGameState(std::make_shared<TurnEnd_GameState>());
        ASSERT_TRUE(stepUntil([&] { return game->countOf("EnemyAttack") == 1; }, 400, 0.05f));
        if (left < 2) EXPECT_EQ(board->refills, (std::vector<std::pair<bool, bool>>{{false, false}}));
        else EXPECT_TRUE(board->refills.empty());
    }
}

TEST_F(TurnEndTest, DiceThatNeverRestAreWaitedForTenSecondsThenTheTurnGoesOnWithoutClosingADialog) {
    // The wait for resting dice can now end only by its time limit.
    board->resting = false;
    int dialogCloses = 0;
    // The hook is shared by everything that uses RoutineHelper and captures a local by reference
    // here, so the earlier one is kept and has to go back once the test is done.
    auto previous = RoutineHelper::closeDialogHook;
    RoutineHelper::closeDialogHook = [&] { ++dialogCloses; };
    game->setGameState(std::make_shared<TurnEnd_GameState>());
    step(190, 0.05f);  // 9.5 s
    // At 9.5 s the turn end is still waiting: the pass for ended input must not run before the
    // dice rest or the limit of ten seconds is reached.
    EXPECT_TRUE(skills->passes.empty());
    ASSERT_TRUE(stepUntil([&] { return game->countOf("EnemyAttack") == 1; }, 100, 0.05f));
    EXPECT_TRUE(logs.contains("WaitForFlagUp Timed out"));
    EXPECT_EQ(skills->passes.front(), TriggerEvent::OnInputDone);
    // The timeout is reported in the log but must not run the hook that closes an open dialog.
    EXPECT_EQ(dialogCloses, 0);
    RoutineHelper::closeDialogHook = previous;
}

TEST_F(TurnEndTest, ACheckThatSaysNoStopsTheTurnWithoutLeavingTheState) {
    auto turnEnd = std::make_shared<TurnEnd_GameState>();
    // Assigned directly instead of through setGameState, which would enter the state, start its
    // own routine and add a name to `states`. The routine started below is then the only one
    // running.
    game->gameState = turnEnd;
    game->startRoutine(turnEnd->turnEnd(*game, [](GameController&) { return false; }));
    // Two seconds with dice at rest are enough for the routine to get past its wait, so the empty
    // lists come from the refused check and not from a turn still waiting.
    step(40, 0.05f);
    EXPECT_TRUE(game->states.empty());
    EXPECT_TRUE(skills->passes.empty());
}

// ---------------------------------------------------------------- the chain outcome's records

TEST(ChainReactionRecords, TwoBlocksOfThreeAndOneOfFiveCountPerSizeAndKeepTheLargestCount) {
    InGameData run;
    auto make = [](Element::Type t, int size, int one) {
        ComboBlock b;
        b.type = t;
        b.blockSize = size;
        b.countOfOneElementDice = one;
        // The rest of the block counts as two-element dice, so a size of 5 with `one` at 4 leaves
        // 1.
        b.countOfTwoElementDice = size - one;
        return b;
    };
    ComboBlockList blocks{make(Element::Type::Fire, 3, 3), make(Element::Type::Water, 5, 4),
                          make(Element::Type::Fire, 3, 2)};
    ChainReactionDone_GameState::recordTurn(run, blocks);
    // Two blocks share the size three and one has the size five, so the highest number of blocks
    // of one size is 2. The element plays no part in this.
    EXPECT_EQ(run.statistics->max_connect_block_clear, 2);
    // One-element dice add up over the blocks to 3 + 4 + 2 = 9 and two-element dice to 0 + 1 + 1 =
    // 2, which is 11 dice in total.
    EXPECT_EQ(run.best_oneElement_DiceCleared, 9);
    EXPECT_EQ(run.best_twoElement_DiceCleared, 2);
    ASSERT_EQ(run.bestComboBlockList.size(), 3u);
    // A turn clearing as many dice in total keeps the best records.
    ComboBlockList same{make(Element::Type::Wood, 11, 11)};
    ChainReactionDone_GameState::recordTurn(run, same);
    EXPECT_EQ(run.best_oneElement_DiceCleared, 9);
    EXPECT_EQ(run.best_twoElement_DiceCleared, 2);
    // An empty turn records nothing.
    ComboBlockList none;
    ChainReactionDone_GameState::recordTurn(run, none);
    EXPECT_EQ(run.statistics->max_connect_block_clear, 2);
}

// ---------------------------------------------------------------- the opening's choices

TEST(OpeningChoices, DiceParametersComeFromTheBossZoneOrTheDistrict) {
    InGameData run;
    run.map = std::make_shared<Map>();
    auto district = std::make_shared<District>();
    district->districtId = 4;
    district->maxDicePercentage = 0.5f;
    district->two_ElementDice_limit = 3;
    district->three_ElementDice_limit = 1;
    district->zone_id = 9;
    // The district is filed under its id as text and found through currentDistrictId, so the key
    // "4" and the number 4 have to agree.
    run.map->districtDict["4"] = district;
    run.currentDistrictId = 4;
    using D = StartGame_GameState::DicesParamDict;
    // The dice limit is a share of the 25 cells, rounded down: 0.5 gives 12.5 and so 12. Further
    // down 0.2 gives 5 and 0.9 gives 22.5, so 22.
    EXPECT_EQ(StartGame_GameState::initMultiElementDiceSetting(run, 25),
              (D{{"max_ActiveDices_Count", 12}, {"two_ElementDice_limit", 3}, {"three_ElementDice_limit", 1}}));
    EXPECT_EQ(StartGame_GameState::zoneIdFor(run), 9);
    auto zone = std::make_shared<BossZone>();
    zone->boss_maxDicePercentage = 0.9f;
    zone->boss_two_ElementDice_limit = 5;
    zone->boss_three_ElementDice_limit = 4;
    zone->boss_minion_maxDicePercentage = 0.2f;
    zone->boss_minion_two_ElementDice_limit = 2;
    zone->boss_minion_three_ElementDice_limit = 0;
    zone->bossZoneId = 31;
    zone->minionsZoneId = 32;
    // With a boss zone set, the district's values no longer count. fightingWithBoss still has its
    // starting value, so the zone's minion figures and minion zone are used.
    run.currentBossZone = zone;
    EXPECT_EQ(StartGame_GameState::initMultiElementDiceSetting(run, 25),
              (D{{"max_ActiveDices_Count", 5}, {"two_ElementDice_limit", 2}, {"three_ElementDice_limit", 0}}));
    EXPECT_EQ(StartGame_GameState::zoneIdFor(run), 32);
    EXPECT_EQ(StartGame_GameState::bgmKeyFor(run), "#bgm_5");
    // The same zone object now answers with its boss figures, its boss zone id and the other music
    // key, without a change to the run's other fields.
    zone->fightingWithBoss = true;
    EXPECT_EQ(StartGame_GameState::initMultiElementDiceSetting(run, 25),
              (D{{"max_ActiveDices_Count", 22}, {"two_ElementDice_limit", 5}, {"three_ElementDice_limit", 4}}));
    EXPECT_EQ(StartGame_GameState::zoneIdFor(run), 31);
    EXPECT_EQ(StartGame_GameState::bgmKeyFor(run), "#bgm_6");
}

TEST(OpeningChoices, TheStoryShowsOnlyOnTheMissionsFirstTurnWithDialogsLeft) {
    InGameData run;
    run.map = std::make_shared<Map>();
    run.currentTurn = 1;
    run.totalTurn = 0;
    EXPECT_FALSE(StartupStory_GameState::shouldPresentStory(run));  // no dialog
    // The list now exists but is empty, which must count the same as having none.
    run.map->enterMap_DialogDataList = BossZone::DialogList{};
    EXPECT_FALSE(StartupStory_GameState::shouldPresentStory(run));  // an empty one
    run.map->enterMap_DialogDataList->push_back(std::make_shared<DialogData>());
    EXPECT_TRUE(StartupStory_GameState::shouldPresentStory(run));
    // From here on one condition at a time is broken and then put back, so each false answer has a
    // single cause: skipped dialogs, a later fight, a later turn.
    run.skipped_dialog = true;
    EXPECT_FALSE(StartupStory_GameState::shouldPresentStory(run));
    run.skipped_dialog = false;
    run.totalTurn = 4;  // a later fight
    EXPECT_FALSE(StartupStory_GameState::shouldPresentStory(run));
    run.totalTurn = 0;
    run.currentTurn = 2;
    EXPECT_FALSE(StartupStory_GameState::shouldPresentStory(run));
}

// ---------------------------------------------------------------- the controller's scene

TEST_F(BattleFlowTest, ALaterBattleStartsAtTheStoredDoubleSpeed) {
    auto* prefs = UserDefaultGManager::GetInstance();
    // Stored before the scene is built, because the controller takes up the speed when the battle
    // starts.
    prefs->Save<float>(QB_Setting::doubleSpeed, QB_Setting::kInGameSpeedTag, UserDefaultGManager::FileType::GlobalDefault);
    buildScene(runState());
    step(1);
    EXPECT_EQ(game->inGameSpeed(), 2.0f);
    // The chosen speed has to reach the engine's time scale as well; the stored value alone would
    // not make anything run faster.
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    EXPECT_TRUE(game->inGameData->isInGameScene);
    EXPECT_NE(game->inGameData, InfoController::GetInstance()->getInstanceInfo<InGameData>());  // its own copy
}

TEST_F(BattleFlowTest, FreeMovementRunsAtScaleOneThenAtTheChosenSpeedAgain) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    game->setInGameSpeed(QB_Setting::doubleSpeed);
    // A started routine runs at once up to its first wait, so the scale and the flag can be
    // checked before a frame has passed.
    game->startRoutine(game->enableDicesFreeMove(1.0f));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(run()->globalSkillEffectData->dicefreeMoving);
    ASSERT_TRUE(stepUntil([&] { return !run()->globalSkillEffectData->dicefreeMoving; }, 200, 0.05f));
    // The flag drops before the speed is back, so two more frames are given for the time scale to
    // return to the chosen 2.
    step(2);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
}

TEST_F(BattleFlowTest, WithoutAStoredRunStateTheSceneLogsAndStartsNothing) {
    InfoController::GetInstance()->resetInstanceInfo<InGameData>();
    // Built without the recording controller, as no state is expected and there is nothing to
    // record.
    auto built = BattleScene::build(BattleScene::PresenterKind::Null);
    step(2);
    EXPECT_FALSE(built.controller->gameState);
    EXPECT_TRUE(logs.contains("holds no run state", engine::LogLevel::Error));
}

TEST_F(BattleFlowTest, TheWinCheckCountsLivingEnemiesAndTheLossCheckTheSharedPool) {
    auto state = runState(100, 2);
    auto* go = engine::GameObject::create("Bare");
    // A controller on its own object with just a run state: both checks answer from inGameData and
    // need no scene, views or states.
    auto* bare = go->addComponent<GameController>();
    bare->inGameData = state;
    EXPECT_FALSE(bare->checkIfGameWin());
    for (auto& e : state->inGameEnemyList) e->setCurrentHp(0);
    EXPECT_TRUE(bare->checkIfGameWin());  // every enemy at 0 HP, the list not empty
    state->inGameEnemyList.clear();
    EXPECT_TRUE(bare->checkIfGameWin());  // an empty list
    EXPECT_FALSE(bare->checkIfGameLose());
    // Emptying the team's pool is enough for defeat; the heroes' own figures are not touched.
    state->leaderHero()->team->currentHp = 0;
    EXPECT_TRUE(bare->checkIfGameLose());
}

TEST_F(BattleFlowTest, AReadyUnsealedActiveSkillRestartsItsCountdownCountsSavesAndGivesInputBack) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart"));
    ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
    // The real dispatcher: the heroes' content holds no usable active skill, so it ends at once.
    game->setSkillSystem(parts.skills);
    auto leader = run()->leaderHero();
    auto member = run()->inGameHeroList[1];
    // Current 0 of 6 means ready. Firing has to put the countdown back to 6.
    leader->activeSkill_Max_CD = 6;
    leader->activeSkill_Current_CD = 0;
    leader->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = "vo_a vo_b";
    // Counts the draws taken so far from the generator that decides the rules. An additional draw
    // for a sound would shift later dice and make a seeded battle run differently.
    const uint64_t ruleDraws = engine::Random::draws();
    input->switches.clear();
    logs.clear();
    bool followed = false;
    // The flag is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, which may be gone by the time
    // the routine runs.
    auto follow = [](bool* flag) -> engine::Routine {
        *flag = true;
        co_return;
    };
    game->onActiveSkillTrigger(leader, follow(&followed));
    step(2);
    EXPECT_EQ(leader->activeSkill_Current_CD, 6);
    ASSERT_TRUE(run()->heroActiveSkillUsedCountDict);
    // The count is kept per hero and starts at 1 with the first use; the run's total in the
    // statistics rises alongside it.
    EXPECT_EQ(*run()->heroActiveSkillUsedCountDict->get(leader), 1);
    EXPECT_EQ(run()->statistics->active_skill_use, 1);
    EXPECT_TRUE(logs.contains("SFX: play activeSkill VO: vo_"));
    EXPECT_EQ(engine::Random::draws(), ruleDraws);  // the voice pick is presentation
    EXPECT_EQ(logs.count("SerializeData :InGameData(persistent)"), 1);
    // Input goes off before the skill plays and comes back after it, so no move can be made in
    // between.
    EXPECT_EQ(input->switches, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
    EXPECT_TRUE(followed);

    // Not ready, or sealed with turns left: nothing at all.
    struct Case {
        const char* name;
        int countdown;
        int sealTurns;
        bool fires;
    };
    // A sealTurns of -1 means no seal at all. A countdown of 1 or a seal with one turn left blocks
    // the skill, while a seal with 0 turns has run out and lets it through.
    for (const Case& c : {Case{"countdown 1", 1, -1, false}, Case{"seal with 1 turn", 0, 1, false},
                          Case{"seal with 0 turns", 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        member->activeSkill_Max_CD = 4;
        member->activeSkill_Current_CD = c.countdown;
        member->skillSealList.clear();
        if (c.sealTurns >= 0) member->skillSealList.push_back(std::make_shared<SkillSeal>(false, true, c.sealTurns));
        input->switches.clear();
        game->onActiveSkillTrigger(member, engine::Routine());
        // The countdown is restarted inside the call, as no frame is stepped here: 4 when the
        // skill fires, and the case's own value when it does not.
        EXPECT_EQ(member->activeSkill_Current_CD, c.fires ? 4 : c.countdown);
        // A refused skill must not even touch the input switches, so an empty list is the sign
        // that nothing was started.
        EXPECT_EQ(input->switches.empty(), !c.fires);
    }

    // The friend's hero fires without a use count; the last enemy gone: the win, input stays off.
    member->skillSealList.clear();
    member->activeSkill_Current_CD = 0;
    member->pos = InGame_Character::Hero_Pos::Friend;
    // The case with the expired seal fired for this same hero and may have left a count, so the
    // dictionary is dropped before the friend's use is checked.
    run()->heroActiveSkillUsedCountDict.reset();
    // With every enemy at 0 HP the check after the skill finds the battle won, which is why the
    // list below ends with input off and has no second entry.
    for (auto& e : run()->inGameEnemyList) e->setCurrentHp(0);
    input->switches.clear();
    game->onActiveSkillTrigger(member, engine::Routine());
    EXPECT_FALSE(run()->heroActiveSkillUsedCountDict && run()->heroActiveSkillUsedCountDict->contains(member));
    EXPECT_EQ(current(), "GameWin");
    EXPECT_EQ(input->switches, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST_F(BattleFlowTest, TheRealSceneGivesItsViewsTheirTemplatesRootsAndCameras) {
    // The last argument keeps the battle from starting by itself, so no run state is needed and
    // what the builder set up can be looked at unchanged.
    auto real = BattleScene::build(BattleScene::PresenterKind::Real, {}, false);
    ASSERT_TRUE(real.characters && real.ui);
    for (const auto* tpl : {&real.characters->hero3DTemplate, &real.characters->enemy3DTemplate,
                            &real.characters->targetMarkerTemplate, &real.characters->enemyShieldInfoTemplate,
                            &real.ui->hudTemplate})
        EXPECT_TRUE(*tpl);
    EXPECT_TRUE(real.characters->heroRoot && real.characters->enemyRoot && real.characters->targetMarkerRoot &&
                real.characters->shieldInfoRoot);
    EXPECT_TRUE(real.ui->backCamera && real.ui->heroCamera && real.ui->enemyCamera && real.ui->diceCamera);
    EXPECT_EQ(engine::Camera::main(), real.ui->backCamera.get());
    // The cameras divide the scene by layer. The hero camera must leave out the enemy layer, or
    // enemies would be drawn by it as well.
    EXPECT_TRUE(real.ui->heroCamera->rendersLayer(engine::Layers::nameToLayer("Hero")));
    EXPECT_FALSE(real.ui->heroCamera->rendersLayer(engine::Layers::nameToLayer("Enemy")));
    // A spawned hero view carries its loader, cut-scene player and label template.
    engine::GameObject* hero = real.characters->hero3DTemplate->instantiate(nullptr);
    ASSERT_TRUE(hero->getComponent<Hero>());
    EXPECT_TRUE(hero->getComponent<SkeletonLoader>() && hero->getComponent<PCSController>());
    EXPECT_TRUE(hero->getComponent<Hero>()->damageHudTextTemplate && hero->getComponent<Hero>()->atkValueLabelTemplate);

    // The first scene is cleared away so that the null build starts in an empty engine and cannot
    // pick up cameras or templates of the real one.
    restartEngine();
    auto null = BattleScene::build(BattleScene::PresenterKind::Null, {}, false);
    // The null presenters leave templates and cameras unset, so code shared by both kinds has to
    // cope with their absence.
    EXPECT_FALSE(null.characters->hero3DTemplate);
    EXPECT_FALSE(null.ui->hudTemplate);
    EXPECT_FALSE(null.ui->backCamera);
}

// The real scene's main camera, moved onto the board's centre as the view does, sees the
// cursor above the tiles from above: a touch at each of its sides hits that side's collider
// and not the body, so a drag there rolls the caught die.
TEST_F(BattleFlowTest, TheRealSceneMainCameraReachesEachSideOfTheBoardCursor) {
    auto real = BattleScene::build(BattleScene::PresenterKind::Real, {}, false);
    ASSERT_TRUE(real.ui);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    // The tiles lie half a unit below the dice and the cursor.
    real.ui->moveCameraToWorldPos({2, -0.5f, 2}, false, 0);
    // Lets the camera move take effect before its projection is used below.
    step(2);
    engine::GameObject* go = BoardScene::indicatorTemplate()->instantiate(nullptr);
    Indicator* cursor = go->getComponent<Indicator>();
    ASSERT_TRUE(cursor);
    cursor->init();
    // The cursor goes to cell (2, 2), the point the camera was moved to, so the touch points lie
    // around the middle of the view.
    cursor->show(2, 2);
    using D = QuorvelBrevint::Direction;
    struct Case {
        D::Side side;
        const char* collider;
    };
    for (const Case& c : {Case{D::front, "goFront"}, Case{D::back, "goBack"}, Case{D::left, "goLeft"},
                          Case{D::right, "goRight"}}) {
        SCOPED_TRACE(c.collider);
        const auto v = D(c.side).dirVector();
        // The point lies a quarter of a unit from the cursor's centre towards the side. It is
        // projected to the screen and turned back into a ray, just as a finger's position would
        // be.
        const engine::Vector3 screen = camera->worldToScreenPoint({2 + 0.25f * v.x, 0, 2 + 0.25f * v.z});
        auto hits = engine::Physics::raycastAll(camera->screenPointToRay({screen.x, screen.y, 0}), InputController::c_rayLength);
        std::vector<std::string> names;
        for (const auto& hit : hits) names.push_back(hit.gameObject() ? hit.gameObject()->name() : "");
        // The ray may pass through several colliders, so the whole list of names is searched. The
        // side must be among them and the body must not, since a hit on both would leave it open
        // which one the touch meant.
        EXPECT_NE(std::find(names.begin(), names.end(), c.collider), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "body"), names.end());
    }
    // The cursor's body itself is hit at its centre (a finger there holds the step back).
    const engine::Vector3 centre = camera->worldToScreenPoint({2, 0, 2});
    auto hits = engine::Physics::raycastAll(camera->screenPointToRay({centre.x, centre.y, 0}), InputController::c_rayLength);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const engine::RaycastHit& h) {
        return h.gameObject() && h.gameObject()->name() == "body";
    }));
}

// Adds no behaviour: the type alone lets a test see which registration the builder used.
class MarkedCharacters : public CharacterController {};

TEST_F(BattleFlowTest, AViewRegisteredForAKindIsTheOneTheBuilderMakes) {
    EXPECT_TRUE(BattleScene::hasView(BattleScene::kUIControllerRole, BattleScene::PresenterKind::Null));
    auto plain = BattleScene::build(BattleScene::PresenterKind::Null, {}, false);
    EXPECT_TRUE(dynamic_cast<NullUIController*>(plain.ui));
    EXPECT_FALSE(dynamic_cast<MarkedCharacters*>(plain.characters));
    EXPECT_TRUE(dynamic_cast<NullCharacterController*>(plain.characters));
    // The registry belongs to BattleScene and not to the engine, so this entry outlives
    // restartEngine() below. That is what the test relies on, and also why it has to register the
    // usual view again at the end.
    BattleScene::registerView(BattleScene::kCharacterControllerRole, BattleScene::PresenterKind::Null,
                              [](engine::GameObject* go) -> engine::Component* {
                                  return go->addComponent<MarkedCharacters>();
                              });
    restartEngine();
    auto marked = BattleScene::build(BattleScene::PresenterKind::Null, {}, false);
    EXPECT_TRUE(dynamic_cast<MarkedCharacters*>(marked.characters));
    // Shows what the third argument of build does: the controller is told not to start the battle
    // on its own.
    EXPECT_FALSE(marked.controller->startsBattleOnSceneStart);
    // The registered view is also the one wired into the controller, not just a component present
    // in the scene.
    EXPECT_EQ(marked.controller->characterController(), marked.characters);
    // Back to the headless view for the other tests.
    BattleScene::registerView(BattleScene::kCharacterControllerRole, BattleScene::PresenterKind::Null,
                              [](engine::GameObject* go) -> engine::Component* {
                                  return go->addComponent<NullCharacterController>();
                              });
}

}  // namespace

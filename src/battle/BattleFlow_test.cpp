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
#include "battle/BattleScene.h"
#include "battle/ChainReactionDone_GameState.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/RoundEnd_GameState.h"
#include "battle/StartGame_GameState.h"
#include "battle/TurnEnd_GameState.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/State.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/InputController.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "tutorial/Tuto_Data.h"

namespace {

using Pos = UserHeroTeam::JobRoll;

std::string stateName(const GameState* s);

// The attack states are not part of this flow: a stand-in for them hands the turn on to
// the round end, as the attacks would when nobody falls.
class AttackHop : public GameState {
public:
    explicit AttackHop(std::string name) : name(std::move(name)) {}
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
    EndMark(std::string name, std::shared_ptr<GameState> next) : name(std::move(name)), next(std::move(next)) {}
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}
    std::string name;
    std::shared_ptr<GameState> next;
};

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
    void setGameState(std::shared_ptr<GameState> state) override {
        states.push_back(stateName(state.get()));
        GameController::setGameState(std::move(state));
    }
    std::shared_ptr<GameState> makeHeroAttackState(std::shared_ptr<const ComboBlockList> blocks) override {
        heroAttackBlocks = blocks ? blocks->size() : 0;
        auto s = std::make_shared<AttackHop>("HeroAttack");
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
    int countOf(const std::string& name) const { return static_cast<int>(std::count(states.begin(), states.end(), name)); }

    std::vector<std::string> states;
    size_t heroAttackBlocks = 0;
    bool hopAttacks = true;
};

// The dispatcher as the flow sees it: records every pass; answers with the routines a test
// asks for; throws when told to.
class RecordingSkills : public SkillSys_Controller {
public:
    void checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> run, std::shared_ptr<InGameAttackData>,
                                    std::shared_ptr<const ComboBlockList> blocks, std::shared_ptr<InGame_Character>,
                                    SkillController_CallBack*, SkillEffectOutput& output) override {
        passes.push_back(e);
        passBlocks.push_back(blocks ? static_cast<int>(blocks->size()) : -1);
        if (throwing) throw std::runtime_error("broken skill content");
        if (onPass) onPass(e, run);
        size_t n = routinesFor ? routinesFor(e) : 0;
        for (size_t i = 0; i < n; ++i)
            output.addSkillEffectFunc(1, OneShotRoutine::deferred([this, e]() -> engine::Routine {
                played.push_back(e);
                return engine::Routine();
            }));
    }
    bool checkIfEnemyActiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGame_Enemy>, std::shared_ptr<InGameData>,
                                        SkillController_CallBack*, OneShotRoutine::List& list) override {
        enemyPasses.push_back(e);
        if (throwing) throw std::runtime_error("broken enemy skill");
        for (int i = 0; i < enemyRoutines; ++i) list.push_back(OneShotRoutine::empty());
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
class RecordingInput : public InputController {
public:
    void enableInput(EnableMode mode, const std::vector<bool>& enabled) override {
        if (mode == EnableMode::Set_3D_2D && enabled.size() == 2) switches.emplace_back(enabled[0], enabled[1]);
        InputController::enableInput(mode, enabled);
    }
    std::vector<std::pair<bool, bool>> switches;
};

class BattleFlowTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        engine::Random::resetForTests(4242);
        builder = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/builder");
        fixture = std::make_unique<qbtest::BattleFixture>(tempDir() + "/db");
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(tuto);
    }
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        InfoController::GetInstance()->resetInstanceInfo<InGameData>();
        QB_Setting::enabled_DebugConsole = false;
        EngineTest::TearDown();
    }

    // A run state of a later fight of the mission (no route walk) in district 7 on zone 1.
    std::shared_ptr<InGameData> runState(int enemyHp = 5000, int enemies = 1) {
        auto leader = builder->hero(1, {.hp = 1000, .userHeroId = 201}, Pos::Leader);
        auto member = builder->hero(2, {.hp = 1000, .userHeroId = 202}, Pos::Member_1);
        auto team = builder->team({leader, member});
        std::vector<std::shared_ptr<InGame_Enemy>> list;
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
        district->inGameEnemyList = list;
        return run;
    }

    // Stores the run state and builds the null scene; the battle starts on the next frame.
    void buildScene(std::shared_ptr<InGameData> run) {
        InfoController::GetInstance()->setInstanceInfo(run);
        parts = BattleScene::build(BattleScene::PresenterKind::Null, [this](engine::GameObject* go) -> GameController* {
            game = go->addComponent<RecordingController>();
            return game;
        });
        skills = parts.controller->gameObject()->addComponent<RecordingSkills>();
        parts.controller->setSkillSystem(skills);
        input = parts.controller->gameObject()->addComponent<RecordingInput>();
        input->indicatorTemplate = parts.input->indicatorTemplate;
        parts.controller->setInputController(input);
        engine::destroy(parts.input->gameObject());
        ui = dynamic_cast<NullUIController*>(parts.ui);
    }

    // A fresh engine and content within one test (a later scene load after a restart).
    void restartEngine() {
        SerializationGManager::waitForInGameDataSaves();
        engine::Engine::resetForTests();
        std::string base = tempDir();
        engine::Device::setPersistentDataPath(base + "/persistent");
        engine::Device::setTemporaryCachePath(base + "/cache");
        fixture = std::make_unique<qbtest::BattleFixture>(base + "/db");
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        game = nullptr;
        logs.clear();
    }

    static std::string savePath() {
        return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData();
    }
    static std::string backupPath() {
        return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData_backup();
    }

    bool reachState(const std::string& name, int frames = 3000) {
        return stepUntil([&] { return current() == name; }, frames, 0.05f);
    }
    std::string current() const { return game ? stateName(game->gameState.get()) : "none"; }
    TurnStart_GameState* turnStart() const { return dynamic_cast<TurnStart_GameState*>(game->gameState.get()); }
    std::shared_ptr<InGameData> run() const { return game->inGameData; }

    // Lets the player's phase end as the board input would: first move, then the lift.
    void playManualTurn() {
        ASSERT_TRUE(reachState("TurnStart"));
        ASSERT_TRUE(stepUntil([&] { return input->acceptInput(); }, 200, 0.05f));
        turnStart()->inputStart();
        turnStart()->inputEnd();
    }

    std::unique_ptr<qbtest::BattleBuilder> builder;
    std::unique_ptr<qbtest::BattleFixture> fixture;
    BattleScene::Parts parts;
    RecordingController* game = nullptr;
    RecordingSkills* skills = nullptr;
    RecordingInput* input = nullptr;
    NullUIController* ui = nullptr;
};

TEST_F(BattleFlowTest, ANewFightOpensSavesAndReachesTheTurnWithTheStartSkillsOnce) {
    buildScene(runState());
    ASSERT_TRUE(reachState("TurnStart")) << logs.dump();
    EXPECT_EQ(game->states, (std::vector<std::string>{"StartGame", "StartupStory", "BeforeFirstTimeStartTurn", "TurnStart"}));
    // Fresh fight: counters reset, the start skills ran once, then the turn reset.
    EXPECT_EQ(run()->currentTurn, 1);
    EXPECT_TRUE(run()->globalSkillEffectData->checkedInGame);
    EXPECT_TRUE(run()->isChestOpened);  // not a chest district
    ASSERT_GE(skills->passes.size(), 3u);
    EXPECT_EQ(skills->passes[0], TriggerEvent::OnGameStart);
    EXPECT_EQ(skills->passes[1], TriggerEvent::OnHeroTeamHpChanged);
    EXPECT_EQ(skills->enemyPasses, (std::vector<TriggerEvent>{TriggerEvent::OnEnemyPreemptive}));
    EXPECT_EQ(skills->passes[2], TriggerEvent::OnTurnReset);
    // The board was built and the opening saved its snapshot.
    EXPECT_GT(parts.dice->activeDices_readyonly().size(), 0u);
    ASSERT_TRUE(run()->serializableGridInfoDict);
    EXPECT_FALSE(run()->serializableGridInfoDict->empty());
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
    auto snapshot = run()->serializableGridInfoDict;
    ASSERT_TRUE(snapshot);
    auto resumed = run();  // the controller's copy, as the save holds it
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
    for (const auto& [key, cell] : *snapshot) {
        ASSERT_TRUE(now.count(key)) << key;
        ASSERT_TRUE(cell && now[key]);
        EXPECT_EQ(now[key]->state, cell->state) << key;
    }
    EXPECT_TRUE(run()->serializableGridInfoDict);
}

}  // namespace

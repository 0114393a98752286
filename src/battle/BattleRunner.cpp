#include "battle/BattleRunner.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <optional>

#include "battle/BattleScene.h"
#include "battle/GameController.h"
#include "battle/GameDataGenerator.h"
#include "battle/GameLose_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/InGameData.h"
#include "battle/InGame_Team.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Enemy.h"
#include "battle/view/Hero.h"
#include "battle/RoundCounters.h"
#include "battle/RoundEnd_GameState.h"
#include "battle/TurnEnd_GameState.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/SkillSeal.h"
#include "battle/view/EndGameOptionPopupController.h"
#include "battle/view/PresentationPace.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/SerializationGManager.h"
#include "map/District.h"
#include "map/Map.h"
#include "missions/MissionDetailLayer.h"
#include "net/ActionGameEnd.h"
#include "net/ActionGameStart.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"

// The runner's eye on the battle controller of its scene, whatever that controller's
// class: told of each state the controller is given (and of the hero attack's blocks), it
// plays the player's active skills before the automatic turn starts.
class BattleRunnerController : public engine::MonoBehaviour, public GameController::GameStateObserver {
public:
    BattleRunner* runner = nullptr;
    GameDataGenerator* turnLog = nullptr;
    bool turnLogReady = false;
    bool keepAutoMode = true;  // the player keeps auto play on at each turn start
    engine::Ref<GameController> controller;

    static BattleRunnerController* attach(GameController* c, BattleRunner* r) {
        auto* agent = c->gameObject()->addComponent<BattleRunnerController>();
        agent->runner = r;
        agent->controller = engine::Ref<GameController>(c);
        agent->turnLog = c->gameObject()->addComponent<GameDataGenerator>();
        c->gameStateObserver = agent;
        return agent;
    }
    void onDestroy() override {
        if (GameController* c = controller.get(); c && c->gameStateObserver == this) c->gameStateObserver = nullptr;
    }

    GameController& game() const { return *controller; }
    const std::shared_ptr<InGameData>& runState() const { return controller->inGameData; }

    bool onGameStateSet(GameController& c, std::shared_ptr<GameState>& state) override {
        if (!runner) return true;
        if (dynamic_cast<TurnAutoStart_GameState*>(state.get())) {
            if (!firing_) {
                runner->onStateSet(*this, "turn");
                if (!readyHeroes().empty()) {
                    c.startRoutine(fireSkillsThen(engine::Ref<BattleRunnerController>(this), state));
                    return false;
                }
            }
            runner->onStateSet(*this, "moves");
        } else if (dynamic_cast<TurnStart_GameState*>(state.get())) {
            const bool savePoint = dynamic_cast<RoundEnd_GameState*>(c.gameState.get()) != nullptr;
            runner->onStateSet(*this, savePoint ? "save" : "turnstart");
            if (!runner) return false;  // the run stops here
            // The player keeps auto play on (a continue switched it off).
            if (keepAutoMode && c.inGameData) c.inGameData->autoMode = true;
        } else if (dynamic_cast<TurnEnd_GameState*>(state.get())) {
            runner->onStateSet(*this, "inputend");
        } else if (auto* heroes = dynamic_cast<HeroAttack_GameState*>(state.get())) {
            std::vector<std::pair<int, int>> list;
            if (const auto& blocks = heroes->comboBlockList())
                for (const auto& b : *blocks) list.emplace_back(static_cast<int>(b.type), b.blockSize);
            runner->onHeroAttack(list);
        } else if (dynamic_cast<GameWin_GameState*>(state.get())) {
            runner->onStateSet(*this, "win");
        } else if (dynamic_cast<GameLose_GameState*>(state.get())) {
            runner->onStateSet(*this, "loss");
        }
        if (runner) runner->onAnyState(*this);
        return true;
    }

    // A skill the player can fire now: ready, not sealed (the controller's own conditions).
    static bool ready(const InGame_Hero& hero) {
        if (!hero.isActiveSkillCD_Ready() || hero.activeSkillDataList.empty()) return false;
        for (const auto& seal : hero.skillSealList)
            if (seal && seal->activeSkillSeal && seal->remainTurn > 0) return false;
        return true;
    }
    // The heroes whose active skill can be fired now, in team order.
    std::vector<std::shared_ptr<InGame_Hero>> readyHeroes() const {
        std::vector<std::shared_ptr<InGame_Hero>> out;
        if (!controller || !controller->inGameData) return out;
        for (const auto& hero : controller->inGameData->inGameHeroList)
            if (hero && ready(*hero)) out.push_back(hero);
        return out;
    }

    std::vector<std::string> firedThisTurn;

private:
    static engine::Routine markDone(std::shared_ptr<bool> flag) {
        *flag = true;
        co_return;
    }

    static engine::Routine fireSkillsThen(engine::Ref<BattleRunnerController> self, std::shared_ptr<GameState> next) {
        if (!self || !self->controller) co_return;
        self->firing_ = true;
        const std::vector<std::shared_ptr<InGame_Hero>> heroes = self->readyHeroes();
        for (const auto& hero : heroes) {
            if (!self || !self->controller || !self->controller->isInGameState<TurnStart_GameState>())
                break;  // a win took over
            if (!ready(*hero)) continue;  // an earlier skill changed it
            auto done = std::make_shared<bool>(false);
            self->firedThisTurn.push_back(std::to_string(hero->heroId));
            self->controller->onActiveSkillTrigger(hero, markDone(done));
            auto finished = engine::WaitUntil([done] { return *done; });
            co_await finished;
        }
        if (!self || !self->controller) co_return;
        if (self->controller->isInGameState<TurnStart_GameState>()) self->controller->setGameState(std::move(next));
        if (self) self->firing_ = false;
    }

    bool firing_ = false;
};

namespace {

constexpr std::chrono::seconds kNetworkWait{60};
// How long the deadline pace waits, in wall time, when nothing is scheduled in the battle.
constexpr std::chrono::seconds kIdleWait{20};

std::string joinInts(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

std::vector<int32_t> enemyHps(const InGameData& run) {
    std::vector<int32_t> hps;
    for (const auto& e : run.inGameEnemyList) hps.push_back(e ? e->currentHp() : 0);
    return hps;
}

int32_t teamHpOf(const InGameData& run) {
    auto leader = run.leaderHero();
    return leader ? leader->currentHp() : 0;
}

// The list of scene loads lives as long as the program: its place is taken once, not looked up
// after every frame.
const std::vector<Loading::SceneLoad>& sceneLoadList() {
    static const std::vector<Loading::SceneLoad>& loads = Loading::sceneLoads();
    return loads;
}

// An open popup the player can answer.
template <typename P>
bool open(P* popup) {
    return popup && popup->getPopStatus() == PopupState::NORMAL;
}

}  // namespace

struct BattleRunner::Turn {
    int32_t district = 0;
    int32_t turn = 0;
    std::vector<int32_t> enemyHpAtStart;
    double startTime = -1;  // the start of the moves; none when skills ended the fight first
    double inputEndTime = -1;
    std::vector<std::string> skills;
};

const char* BattleRunner::paceName(Pace p) { return p == Pace::Deadlines ? "deadlines" : "fixed"; }

const char* BattleRunner::presentationName(Presentation p) {
    switch (p) {
        case Presentation::Null: return "null";
        case Presentation::Real: return "real";
        case Presentation::RealInstant: return "instant";
    }
    return "null";
}

bool BattleRunner::parsePresentation(const std::string& word, Presentation& out) {
    for (Presentation p : {Presentation::Null, Presentation::Real, Presentation::RealInstant})
        if (word == presentationName(p)) {
            out = p;
            return true;
        }
    return false;
}

BattleRunner::BattleRunner(Options options) : options_(std::move(options)) {}

BattleRunner::~BattleRunner() {
    if (controllerRef_) controllerRef_->runner = nullptr;
}

std::string BattleRunner::randomStatePath() {
    return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData() +
           ".random";
}

std::string BattleRunner::playerStatePath() {
    return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData() +
           ".player";
}

GameController* BattleRunner::runnerGame() const {
    BattleRunnerController* agent = controllerRef_.get();
    return agent ? agent->controller.get() : nullptr;
}

void BattleRunner::registerScenes() {
    if (plan_) {
        plan_->registerScene(options_.presentation == Presentation::Null, [this](GameController* c) {
            if (!c) return;
            auto* agent = BattleRunnerController::attach(c, this);
            agent->keepAutoMode = plan_->autoMode;
            controllerRef_ = engine::Ref<BattleRunnerController>(agent);
        });
        for (const auto& name : plan_->endScenes)
            if (!engine::SceneManager::hasScene(name))
                engine::SceneManager::registerScene(name, [name](const engine::Scene&) {
                    engine::Log::log(name + ": a stand-in; the battle run ended at its request");
                });
        return;
    }
    const BattleScene::PresenterKind kind = options_.presentation == Presentation::Null
                                                ? BattleScene::PresenterKind::Null
                                                : BattleScene::PresenterKind::Real;
    engine::SceneManager::registerScene("GameScene", [this, kind](const engine::Scene&) {
        BattleScene::build(kind, [this](engine::GameObject* go) -> GameController* {
            auto* c = go->addComponent<GameController>();
            controllerRef_ = engine::Ref<BattleRunnerController>(BattleRunnerController::attach(c, this));
            return c;
        });
    });
    if (!engine::SceneManager::hasScene("LobbyScene"))
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {
            engine::Log::log("LobbyScene: a stand-in; the battle run ended at its request");
        });
}

void BattleRunner::fillModelStore(const Start& start) {
    Value info = start.playerInfo;
    ResponseParserHelper::handleLoginUserData(info);
    auto* store = InfoController::GetInstance();
    if (!store->getInstanceInfo<Tuto_Data>()) {
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        store->setInstanceInfo(tuto);
    }
}

namespace {

// The game start's answer, as the mission screen takes it.
class StartAnswer : public ActionCallBack {
public:
    void actionSuccess(ActionBase&) override { succeeded = true; }
    bool succeeded = false;
    std::optional<std::string> failure;
};

}  // namespace

bool BattleRunner::startGame(const Start& start, std::string& error) {
    std::shared_ptr<Map> mapRow;
    for (auto& m : DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {}))
        if (m && m->map_id == start.mapId) mapRow = m;
    if (!mapRow) {
        error = "the content has no map " + std::to_string(start.mapId);
        return false;
    }
    auto answer = std::make_shared<StartAnswer>();
    auto request = std::make_shared<ActionGameStart>();
    request->setCallback(answer);
    request->actionFailCallback = [answer](ActionBase& action, const std::string& code, const std::string& msg) {
        auto* start = dynamic_cast<ActionGameStart*>(&action);
        if (code.empty() && msg.empty() && start && !start->decodeFailure.empty())
            answer->failure = "the game start's reply could not be decoded: " + start->decodeFailure;
        else
            answer->failure = "the game start failed (" + code + "): " + (msg.empty() ? "no reason given" : msg);
        Loading::Hide();
    };
    request->networkDisconnectedCallback = [answer](ActionBase&, const std::string& msg) {
        answer->failure = "the game start found no server: " + msg;
        Loading::Hide();
    };
    request->setParams(start.teamId, start.friendAccountId, mapRow);
    request->send();
    // Frames spent waiting for the server do not count toward the frame limit; a wait has a
    // wall-clock limit of its own.
    // In the deadline pace the client only waits: zero-length frames take in the reply.
    const float waitStep = options_.pace == Pace::FixedSteps ? options_.step : 0.0f;
    const auto waitStart = std::chrono::steady_clock::now();
    while (!answer->succeeded && !answer->failure && std::chrono::steady_clock::now() - waitStart < kNetworkWait) {
        engine::Engine::step(waitStep, waitStep);
        networkSeconds_ += waitStep;
        std::this_thread::yield();
    }
    result_.serverWaitWallSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
    if (answer->failure || !answer->succeeded) {
        error = answer->failure ? *answer->failure : "no answer to the game start from the game server";
        return false;
    }
    // The run state, as the mission screen builds it.
    auto run = MissionDetailLayer::buildRunState(*request, MissionThemeType::Normal,
                                                 request->map ? request->map->energy : 0, &error);
    if (!run) return false;
    run->autoMode = true;
    InfoController::GetInstance()->setInstanceInfo(run);
    SerializationGManager::GetInstance()->SerializeInGameData(run, true);
    lastRun_ = run;
    return true;
}

BattleRunner::Result BattleRunner::run(const Start& start) {
    result_ = Result();
    networkSeconds_ = 0;
    done_ = false;
    resumed_ = false;
    continued_ = false;
    plan_.reset();
    engine::Random::rules().seed(options_.seed);
    engine::Random::presentation().seed(options_.seed + 1);
    registerScenes();
    fillModelStore(start);
    std::string error;
    if (!startGame(start, error)) {
        fail(error);
        finishResult();
        return result_;
    }
    seenSceneLoads_ = Loading::sceneLoads().size();
    Loading::LoadScene("GameScene", true, true, true, nullptr);
    return loop();
}

BattleRunner::Result BattleRunner::run(const Start& start, Plan plan) {
    result_ = Result();
    networkSeconds_ = 0;
    done_ = false;
    resumed_ = false;
    continued_ = false;
    plan_ = std::move(plan);
    engine::Random::rules().seed(options_.seed);
    engine::Random::presentation().seed(options_.seed + 1);
    registerScenes();
    fillModelStore(start);
    std::string error;
    if (!plan_->makeRunState || !plan_->makeRunState(error)) {
        fail(error.empty() ? "the plan built no run state" : error);
        finishResult();
        return result_;
    }
    lastRun_ = InfoController::GetInstance()->getInstanceInfo<InGameData>();
    if (plan_->phase) notePhase(plan_->phase());
    seenSceneLoads_ = Loading::sceneLoads().size();
    Loading::LoadScene(plan_->sceneName, true, true, true, nullptr);
    return loop();
}

void BattleRunner::notePhase(const std::string& phase) {
    if (phase.empty()) return;
    if (!result_.phaseWalk.empty() && result_.phaseWalk.back().second == phase) return;
    std::shared_ptr<InGameData> run;
    if (GameController* c = runnerGame()) run = c->inGameData;
    if (!run) run = lastRun_;
    result_.phaseWalk.emplace_back(run ? run->currentTurn : 0, phase);
}

void BattleRunner::onAnyState(BattleRunnerController&) {
    if (plan_ && plan_->phase) notePhase(plan_->phase());
}

BattleRunner::Result BattleRunner::resume(const Start& start, int32_t expectedGameId) {
    result_ = Result();
    networkSeconds_ = 0;
    done_ = false;
    resumed_ = true;
    plan_.reset();
    registerScenes();
    fillModelStore(start);
    SerializationGManager::waitForInGameDataSaves();
    const std::string randomState = randomStatePath();  // the save's paths are settled on this thread
    const std::string playerState = playerStatePath();
    std::shared_ptr<InGameData> saved;
    engine::Workers::runOnWorkerAndWait([&saved] { saved = SerializationGManager::GetInstance()->DeserializeInGameData(); });
    if (!saved) {
        fail("no run state to resume: the save file is missing or unreadable");
        finishResult();
        return result_;
    }
    if (saved->userGameId != expectedGameId) {
        fail("the save holds game " + std::to_string(saved->userGameId) + ", not " + std::to_string(expectedGameId));
        finishResult();
        return result_;
    }
    auto text = engine::files::readAllText(randomState);
    if (!text || !engine::Random::restoreState(*text)) {
        fail("the random state beside the save file is missing or unreadable");
        finishResult();
        return result_;
    }
    continued_ = false;
    if (auto player = engine::files::readAllText(playerState)) {
        if (*player == "continues=0" || *player == "continues=1") {
            continued_ = *player == "continues=1";
            result_.continues = continued_ ? 1 : 0;  // the run's, as the uninterrupted run counts them
        } else {
            fail("the player's state beside the save file is unreadable");
            finishResult();
            return result_;
        }
    }
    saved->autoMode = true;
    InfoController::GetInstance()->setInstanceInfo(saved);
    lastRun_ = saved;
    seenSceneLoads_ = Loading::sceneLoads().size();
    Loading::LoadScene("GameScene", true, true, true, nullptr);
    return loop();
}

BattleRunner::Result BattleRunner::loop() {
    std::optional<PresentationPace::Scope> pace;
    pace.emplace(options_.presentation == Presentation::RealInstant || options_.instantPace);
    // A plan's player that acts after frames at game times of its own (a settle before a
    // tap) schedules nothing the engine could jump to: it needs frames at a device's rate.
    if (options_.pace == Pace::FixedSteps || (plan_ && plan_->afterStep))
        loopFixedSteps();
    else
        loopDeadlines();
    if (!done_) fail("the battle did not end within " + std::to_string(options_.frameLimit) + " frames");
    SerializationGManager::waitForInGameDataSaves();
    if (const std::string error = SerializationGManager::takeBesideWriteError(); !error.empty())
        fail("the state beside the save cannot be written: " + error);
    finishResult();
    return result_;
}

void BattleRunner::waitForServerOnce(std::optional<std::chrono::steady_clock::time_point>& waitingSince,
                                     float step) {
    // A frame waiting for the server's reply: not counted, bounded in wall time.
    const auto stepStart = std::chrono::steady_clock::now();
    engine::Engine::step(step, step);
    networkSeconds_ += step;
    std::this_thread::yield();
    const auto now = std::chrono::steady_clock::now();
    result_.serverWaitWallSeconds += std::chrono::duration<double>(now - stepStart).count();
    if (!waitingSince) waitingSince = now;
    if (now - *waitingSince > kNetworkWait) fail("no reply from the game server");
}

void BattleRunner::loopFixedSteps() {
    std::optional<std::chrono::steady_clock::time_point> waitingSince;
    while (!done_ && result_.frames < options_.frameLimit) {
        if (waitsForServer()) {
            waitForServerOnce(waitingSince, options_.step);
            if (done_) break;
        } else {
            waitingSince.reset();
            engine::Engine::step(options_.step, options_.step);
            ++result_.frames;
        }
        if (!done_) afterStep();
    }
}

void BattleRunner::awaitGameEndReply(std::optional<std::chrono::steady_clock::time_point>& waitingSince) {
    // The battle's clock stands while the reply is on its way: the frames of what the win
    // still shows (its transition) are played after it, from deadline to deadline and
    // counted, whatever the reply's wall time. Zero-length frames take in what the network
    // posts (progress, the reply); between posts no frame runs.
    // The reply is decoded on a worker, which posts the result: a post taken in that leaves
    // the request unanswered with nothing more to take in is a failure's (a retry after a
    // delay, an error popup being made), which needs the clock and frames: the rest of this
    // wait runs as the other waits for the server do.
    const auto stepStart = std::chrono::steady_clock::now();
    if (engine::MainThread::pending() > 0) {
        engine::Engine::step(0.0f, 0.0f);
        engine::Workers::waitIdle();
        if (awaitsWinReply() && engine::MainThread::pending() == 0) winWaitNeedsTime_ = true;
    } else {
        std::this_thread::yield();
    }
    const auto now = std::chrono::steady_clock::now();
    result_.serverWaitWallSeconds += std::chrono::duration<double>(now - stepStart).count();
    if (!waitingSince) waitingSince = now;
    if (now - *waitingSince > kNetworkWait) fail("no reply from the game server");
}

void BattleRunner::loopDeadlines() {
    std::optional<std::chrono::steady_clock::time_point> waitingSince, idleSince;
    while (!done_ && result_.frames < options_.frameLimit) {
        if (!awaitsWinReply()) {
            winWaitNeedsTime_ = false;
        } else if (!winWaitNeedsTime_) {
            awaitGameEndReply(waitingSince);
            if (!done_) afterStep();
            continue;
        }
        if (waitsForServer()) {
            // As in the fixed pace: the wait's frames let the views' time run (a loading
            // overlay's fade) whatever the reply's wall time, and are not counted.
            waitForServerOnce(waitingSince, options_.step);
            if (!done_) afterStep();
            continue;
        }
        waitingSince.reset();
        bool acted = false;
        engine::Engine::advanceUntilIdle(std::numeric_limits<double>::infinity(), [this, &acted] {
            ++result_.frames;
            const engine::Engine::FrameSpan& span = engine::Engine::frameSpan();
            if (span.game1 == span.game0) ++result_.zeroFrames;
            acted = true;
            const bool endStateSeen = afterStep();
            return done_ || (endStateSeen && waitsForServer()) || result_.frames >= options_.frameLimit;
        });
        if (done_ || acted) {
            idleSince.reset();
            continue;
        }
        // Nothing is scheduled and nothing settles: the battle waits for a worker's job (a
        // load, a save) or a post from another thread. Zero-length frames take it in; a
        // battle that waits for nothing it can get fails in bounded wall time.
        const auto stepStart = std::chrono::steady_clock::now();
        if (!idleSince) idleSince = stepStart;
        engine::Engine::step(0.0f, 0.0f);
        std::this_thread::yield();
        const auto now = std::chrono::steady_clock::now();
        result_.idleWaitWallSeconds += std::chrono::duration<double>(now - stepStart).count();
        if (!done_) afterStep();
        if (!done_ && now - *idleSince > kIdleWait) {
            fail("the battle waits with nothing scheduled and no input the player gives");
            return;
        }
    }
}

bool BattleRunner::afterStep() {
    GameController* const c = runnerGame();
    if (plan_ || (c && !c->battleStartFailure().empty()) || seenSceneLoads_ < sceneLoadList().size())
        return afterStepInFull(c);
    // A frame's usual end: no plan, no failure, no new scene; only an end state has popups.
    if (!c || !c->gameState) return false;
    const EndStates ends = endStatesOf(*c);
    return (ends.win || ends.lose) && drivePopups(c);
}

bool BattleRunner::afterStepInFull(GameController* const c) {
    if (c && !c->battleStartFailure().empty()) {
        fail("the battle cannot start: " + c->battleStartFailure());
        return true;
    }
    const auto& loads = sceneLoadList();
    for (; seenSceneLoads_ < loads.size(); ++seenSceneLoads_) {
        const std::string& name = loads[seenSceneLoads_].sceneName;
        if (plan_) {
            if (std::find(plan_->endScenes.begin(), plan_->endScenes.end(), name) != plan_->endScenes.end()) {
                result_.ok = true;
                result_.endScene = name;
                done_ = true;
                return true;
            }
            if (name == plan_->sceneName) continue;  // the next district of the route
            fail("the battle asked for " + name + ", which ends no run of " + plan_->sceneName);
            return true;
        }
        if (name == "LobbyScene") {
            result_.ok = true;
            result_.endScene = name;
            done_ = true;
            return true;
        }
        if (name == "GameScene") {
            // The next fight: auto play is switched back on by the controller at each turn
            // start. (A deep copy of the stored run state used to be made here only to set
            // the flag on the copy, which changed nothing and cost a full clone per fight.)
        } else {
            fail("the battle asked for " + name + " instead of the lobby");
            return true;
        }
    }
    const bool endStateSeen = drivePopups(c);
    if (plan_) {
        // A plan's own steps may change the state after the look at it.
        if (!done_) {
            if (GameController* now = runnerGame(); now && plan_->afterStep) plan_->afterStep(*now);
            if (plan_->phase) notePhase(plan_->phase());
        }
        return true;
    }
    return endStateSeen;
}

BattleRunner::EndStates BattleRunner::endStatesOf(const GameController& c) const {
    const std::shared_ptr<GameState>& state = c.gameState;
    if (!state) return {};
    // The same object when it is at the same place and owned by the same (still living) owner
    // block; a state no shared owner holds is classified each time.
    if (state.get() == classifiedRaw_ && state.use_count() > 0 && !classifiedState_.owner_before(state) &&
        !state.owner_before(classifiedState_))
        return classifiedEnds_;
    return classify(state);
}

BattleRunner::EndStates BattleRunner::classify(const std::shared_ptr<GameState>& state) const {
    const bool owned = state.use_count() > 0;
    EndStates ends{dynamic_cast<GameWin_GameState*>(state.get()), dynamic_cast<GameLose_GameState*>(state.get())};
    if (owned) {
        classifiedState_ = state;
        classifiedRaw_ = state.get();
        classifiedEnds_ = ends;
    }
    return ends;
}

bool BattleRunner::awaitsWinReply() const {
    GameController* c = runnerGame();
    if (!c || !c->gameState) return false;
    auto* win = endStatesOf(*c).win;
    return win && win->actionGameEnd() && !win->gameEndApiSuccess() && !win->actionGameEnd()->ErrorPopup();
}

bool BattleRunner::waitsForServer() const {
    GameController* c = runnerGame();
    if (!c || !c->gameState) return false;
    const EndStates ends = endStatesOf(*c);
    if (ends.win) return awaitsWinReply();
    if (auto* lose = ends.lose) {
        if (lose->actionGameEnd())
            return !lose->actionGameEnd()->ErrorPopup() && !lose->endGameOptionPopup();
        return lose->actionGameContinue() && Loading::IsActive();
    }
    return false;
}

bool BattleRunner::drivePopups(GameController* c) {
    if (!c || !c->gameState) return false;
    const EndStates ends = endStatesOf(*c);
    if (auto* win = ends.win) {
        if (win->actionGameEnd() && win->actionGameEnd()->ErrorPopup()) fail("the game-end request failed");
        return true;
    }
    auto* lose = ends.lose;
    if (!lose) return false;
    if (lose->actionGameEnd() && lose->actionGameEnd()->ErrorPopup()) {
        fail("the loss report failed");
        return true;
    }
    if (open(lose->continuePopup())) {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>();
        const int32_t credit = user ? user->credit : 0;
        const int32_t price = c->inGameData ? c->inGameData->continueRequireCredits : -1;
        if (!continued_ && price >= 0 && credit >= price) {
            continued_ = true;
            ++result_.continues;
            lose->continuePopup()->onRightBtnClick();
        } else {
            lose->continuePopup()->onLeftBtnClick();
        }
    } else if (open(lose->goBuyQuorvelPopup())) {
        lose->goBuyQuorvelPopup()->onLeftBtnClick();
    } else if (open(lose->endGameOptionPopup())) {
        lose->endGameOptionPopup()->onClickUpgradeBtn();
    }
    return true;
}

void BattleRunner::onHeroAttack(const std::vector<std::pair<int, int>>& blocks) {
    BattleRunnerController* c = controllerRef_.get();
    if (!turn_ || !c || !c->turnLog) return;
    for (const auto& [type, size] : blocks) c->turnLog->addBlock(static_cast<Element::Type>(type), size);
}

void BattleRunner::onStateSet(BattleRunnerController& c, const char* kind) {
    const std::string k = kind;
    if (k == "turn") {
        beginTurn(c);
    } else if (k == "inputend") {
        if (turn_ && turn_->inputEndTime < 0) turn_->inputEndTime = engine::Time::time();
    } else if (k == "moves") {
        // The turn's time runs from the start of the moves (skills before them are presentation).
        if (turn_) turn_->startTime = engine::Time::time();
    } else if (k == "save") {
        endTurn(c, false);
        // The rules' random state and the player's at this save point, beside the save file:
        // written by the save's writer after the save, so a crash never finds them ahead of it.
        SerializationGManager::WriteBesideInGameData(randomStatePath(), engine::Random::saveState());
        SerializationGManager::WriteBesideInGameData(playerStatePath(), continued_ ? "continues=1" : "continues=0");
        ++roundEndSaves_;
        if (fightIndex_ >= 0) {
            if (result_.roundEndSavesPerFight.size() <= static_cast<size_t>(fightIndex_))
                result_.roundEndSavesPerFight.resize(static_cast<size_t>(fightIndex_) + 1, 0);
            result_.roundEndSavesPerFight[static_cast<size_t>(fightIndex_)] = roundEndSaves_;
        }
        if (options_.onRoundEndSave) {
            SerializationGManager::waitForInGameDataSaves();
            if (const std::string error = SerializationGManager::takeBesideWriteError(); !error.empty())
                fail("the state beside the save cannot be written: " + error);
            options_.onRoundEndSave(fightIndex_, roundEndSaves_);
        }
        if (options_.stopInDistrictIndex >= 0 && fightIndex_ == options_.stopInDistrictIndex &&
            roundEndSaves_ == options_.stopAfterRoundEndSave) {
            result_.ok = true;
            result_.stopped = true;
            done_ = true;
            c.runner = nullptr;  // the battle stops here, as a closed application would
        }
    } else if (k == "win" || k == "loss") {
        endTurn(c, true);
        outcome_ = k;
    }
}

void BattleRunner::beginTurn(BattleRunnerController& c) {
    std::shared_ptr<InGameData> run = c.controller ? c.runState() : nullptr;
    if (!run) return;
    lastRun_ = run;
    if (!c.turnLogReady && c.turnLog) {
        // A new scene: a new fight, or the fight of a resumed run.
        c.turnLogReady = true;
        ++fightIndex_;
        roundEndSaves_ = 0;
        c.turnLog->init(run->map ? run->map->map_id : 0, run->map ? run->map->name : "", run->currentDistrictId,
                        run->userGameId);
        // The fight's earlier turns (a resumed run starts in the middle of one), counted
        // without replaying them: the saved turn may be any 32-bit value.
        c.turnLog->countEarlierTurns(round_counters::lessOne(run->currentTurn));
    }
    if (c.turnLog) c.turnLog->addTurn();
    if (CharacterController* views = c.controller ? c.game().characterController() : nullptr) {
        int alive = 0;
        // Views that loaded their model (the headless views have none).
        for (const auto& entry : views->heroes()) alive += entry.second && entry.second->_skeletonObj ? 1 : 0;
        for (const auto& entry : views->enemies()) alive += entry.second && entry.second->_skeletonObj ? 1 : 0;
        result_.unitViews = std::max(result_.unitViews, alive);
    }
    c.firedThisTurn.clear();
    turn_ = std::make_unique<Turn>();
    turn_->district = run->currentDistrictId;
    turn_->turn = run->currentTurn;
    turn_->enemyHpAtStart = enemyHps(*run);
}

void BattleRunner::endTurn(BattleRunnerController& c, bool) {
    if (!turn_) return;
    std::shared_ptr<InGameData> run = c.controller ? c.runState() : nullptr;
    if (!run) return;
    // A turn whose skills won the fight before any move took no input time: the skills'
    // play is presentation, whose length differs from presenter to presenter.
    if (turn_->startTime < 0) turn_->startTime = engine::Time::time();
    const double end = turn_->inputEndTime >= 0 ? turn_->inputEndTime : engine::Time::time();
    std::string log;
    if (c.turnLog) {
        c.turnLog->endTurn(static_cast<float>(end - turn_->startTime));
        log = c.turnLog->lastTurnText(true);
    }
    const std::vector<int32_t> hps = enemyHps(*run);
    int64_t dealt = 0;
    for (size_t i = 0; i < hps.size() && i < turn_->enemyHpAtStart.size(); ++i)
        dealt += std::max<int64_t>(0, static_cast<int64_t>(turn_->enemyHpAtStart[i]) - hps[i]);
    std::string skills;
    for (size_t i = 0; i < c.firedThisTurn.size(); ++i) skills += (i ? "," : "") + c.firedThisTurn[i];
    std::string line = "turn district=" + std::to_string(turn_->district) + " turn=" + std::to_string(turn_->turn) +
                       " log=" + log + " dealt=" + std::to_string(dealt) + " team=" + std::to_string(teamHpOf(*run)) +
                       " enemies=" + joinInts(hps) + " skills=" + (skills.empty() ? "-" : skills);
    result_.trace.push_back(line);
    if (options_.onTraceLine) options_.onTraceLine(line);
    turn_.reset();
}

void BattleRunner::fail(const std::string& error) {
    if (!result_.error.empty()) return;
    result_.ok = false;
    result_.error = error;
    done_ = true;
    engine::Log::error("BattleRunner: " + error);
}

void BattleRunner::finishResult() {
    // A run that failed has no outcome, whatever its last finished fight gave.
    result_.outcome = result_.ok && !result_.stopped ? outcome_ : "";
    result_.ruleDraws = engine::Random::draws();
    result_.gameSeconds = engine::Time::time() - networkSeconds_;
    std::shared_ptr<ActionGameEnd> end;
    if (GameController* c = runnerGame()) {
        if (c->inGameData) lastRun_ = c->inGameData;
        if (auto* win = dynamic_cast<GameWin_GameState*>(c->gameState.get())) end = win->actionGameEnd();
        if (auto* lose = dynamic_cast<GameLose_GameState*>(c->gameState.get())) end = lose->actionGameEnd();
    }
    if (lastRun_) {
        // The game's own count, which a resumed run carries on from the save.
        result_.turnCount = round_counters::sum(lastRun_->totalTurn, outcome_ == "win" ? 0 : lastRun_->currentTurn);
        result_.teamHp = teamHpOf(*lastRun_);
        result_.statisticsJson = lastRun_->statistics ? lastRun_->statistics->ToJson() : "";
    }
    std::string statistics;
    if (end) {
        for (const auto& [key, value] : end->requestParams().fields()) {
            if (key == "d" || key == "e" || key == "ts" || key == "t" || key == "zz") continue;
            result_.gameEndFields.emplace_back(key, value);
            if (key == "s") statistics = value;
        }
    }
    if (result_.ok && !result_.stopped) {
        std::string line = "result outcome=" + result_.outcome + " turns=" + std::to_string(result_.turnCount) +
                           " team=" + std::to_string(result_.teamHp) + " continues=" +
                           std::to_string(result_.continues) + " s=" + statistics;
        result_.trace.push_back(line);
        if (options_.onTraceLine) options_.onTraceLine(line);
    }
}

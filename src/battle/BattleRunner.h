#pragma once
// Plays one mission headless and deterministic, the way a player on a device would:
//
//     BattleRunner::Options o;  o.seed = 7;               // null presenters, deadline pace
//     BattleRunner runner(o);
//     BattleRunner::Result r = runner.run(start);          // start: the player and the map
//     for (auto& line : r.trace) std::cout << line << "\n";
//
// The run seeds both random streams, fills the model store with the player's blocks,
// sends the game start to the configured game server, builds, saves and stores the run
// state as the mission screen does and loads "GameScene". It then runs the engine, from
// deadline to deadline (the default) or at a fixed game-time step, until the battle asks
// for "LobbyScene" (the run ends at that request), or fails with a logged error at the
// frame limit, when the battle shows an error popup or at once when the battle cannot
// start (GameController::failBattleStart).
//
// The automatic player: auto mode on the run state before each battle scene load (also
// after a resume); each ready active skill fired at turn start in team order; one
// continue after a loss when the credits allow, else giving up through the advice popup.
//
// Resume: at every round-end save point the rules' random state is written beside the
// save file (the game's save is left as it is). `resume` reads the save on a worker,
// checks its game id, restores the random state and loads the battle scene again.
//
// The trace holds one line per turn, then one result line with the game-end "s" text.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "platform/engine/Object.h"

class BattleRunnerController;
class GameController;
class GameLose_GameState;
class GameState;
class GameWin_GameState;
class GameDataGenerator;
class InGameData;

class BattleRunner {
public:
    enum class Presentation {
        Null,         // the headless views: display routines end at once
        Real,         // the real views at their normal pace
        RealInstant,  // the real views with every display wait zero-length
    };
    static const char* presentationName(Presentation p);
    // "null", "real", "instant"; none for another word.
    static bool parsePresentation(const std::string& word, Presentation& out);

    // How the engine's frames are laid between the player's inputs.
    enum class Pace {
        // Frames that jump from deadline to deadline and end exactly on each
        // (Engine::advanceUntilIdle); the player acts after each of them as after any frame.
        // Rule time is exact, so the outcome is that of any fixed step.
        Deadlines,
        FixedSteps,  // frames of `step` seconds, as a device shows them
    };
    static const char* paceName(Pace p);

    struct Options {
        uint32_t seed = 1;
        Pace pace = Pace::Deadlines;
        float step = 1.0f / 60.0f;  // the frame of the fixed pace
        Presentation presentation = Presentation::Null;
        // Every display wait zero-length with any presenters (RealInstant implies it).
        bool instantPace = false;
        long frameLimit = 400000;
        // Stops the run (not a failure) just after the round-end save numbered
        // `stopAfterRoundEndSave` (1 = the first) of the fight in the district at index
        // `stopInDistrictIndex` of the route (0 = the first fight); -1: never.
        int stopInDistrictIndex = -1;
        int stopAfterRoundEndSave = 1;
        // Called with each trace line as it is made (the demo prints them).
        std::function<void(const std::string&)> onTraceLine;
        // Called at each round-end save point once the save and the random state beside it
        // are on disk, with the fight's index in the run and the save's number in the fight.
        std::function<void(int fight, int save)> onRoundEndSave;
    };

    // The player and the mission, as the lobby would hold them.
    struct Start {
        // A login information block: "us" (the profile), "uh" (owned heroes), "ut" (teams).
        Value playerInfo = Value::object();
        int32_t teamId = 0;
        int32_t friendAccountId = 0;
        int32_t mapId = 0;
    };

    struct Result {
        bool ok = false;       // reached the lobby request (or the requested stop)
        bool stopped = false;  // ended at the requested stop after a save
        std::string error;
        std::vector<std::string> trace;
        std::string outcome;  // "win", "loss" or "" when the run did not end
        std::string statisticsJson;
        int32_t teamHp = 0;
        int32_t turnCount = 0;        // turns of the whole game (the run state's count)
        uint64_t ruleDraws = 0;       // draws of the rules' stream
        int continues = 0;
        std::vector<std::pair<std::string, std::string>> gameEndFields;  // own fields of the game-end request
        long frames = 0;          // counted frames (waits for the server's replies left out)
        long zeroFrames = 0;      // of them, the deadline pace's zero-length frames that settle a moment
        // Wall time of the zero-length frames of the deadline pace while nothing was
        // scheduled and a worker's job or another thread's post was awaited (not counted).
        double idleWaitWallSeconds = 0;
        double gameSeconds = 0;   // game time played (waits for the server left out)
        // Wall time spent waiting for the game server's replies (the game start's TLS
        // handshake and reply, the game end's), which no client work can shorten.
        double serverWaitWallSeconds = 0;
        int unitViews = 0;        // the most hero and enemy views with a model at a turn's start
        // The round-end saves of each fight this run played, by the fight's index in the run
        // (a resumed run counts from its first fight on).
        std::vector<int> roundEndSavesPerFight;
        // A plan's run: each phase as it was stored, in order, with the run state's turn then.
        std::vector<std::pair<int32_t, std::string>> phaseWalk;
        std::string endScene;  // the scene whose request ended the run
    };

    // A run of another battle scene than the mission's (the scripted tutorial's): how it
    // registers its scene, builds its run state, is played and ends. The runner's view of
    // the battle (the trace, the saves, the popups of a loss) is the same for any controller.
    struct Plan {
        std::string sceneName;  // the battle scene, loaded again for each next district
        // Registers sceneName for the presenter kind; each build hands its controller on.
        std::function<void(bool nullPresenters, std::function<void(GameController*)> onController)> registerScene;
        // Builds, saves and stores the run state (after the model store is filled); false
        // with the reason, which fails the run.
        std::function<bool(std::string& error)> makeRunState;
        // A request for one of these scenes ends the run; any other scene fails it.
        std::vector<std::string> endScenes;
        bool autoMode = false;  // kept on at each turn start, as the mission's player does
        // The player: called after each frame with the scene's controller. A plan with one
        // plays in fixed steps whatever the pace (it acts at game times it schedules nowhere).
        std::function<void(GameController&)> afterStep;
        // The phase of the walk, read at each state and after each frame ("" for none).
        std::function<std::string()> phase;
    };

    explicit BattleRunner(Options options);
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    const Options& options() const { return options_; }

    // Registers "GameScene" for this runner's presenters and, when none is registered,
    // a stand-in "LobbyScene" (the run ends at its request, so it never has to show).
    void registerScenes();

    // A whole run from the game start.
    Result run(const Start& start);
    // A whole run of a plan, from its own run state.
    Result run(const Start& start, Plan plan);
    // Notes a phase the plan's code saw stored (added when it differs from the last one).
    void notePhase(const std::string& phase);

    // Continues an interrupted run from the save file: `start` gives the model store as
    // after a new login (the player's blocks); the save must hold `expectedGameId`.
    Result resume(const Start& start, int32_t expectedGameId);

    // The file beside the save that holds the rules' random state of the last save point.
    static std::string randomStatePath();
    // The file beside the save that holds what the automatic player had done by the last
    // save point ("continues=N"): the one continue taken before a save is not offered again
    // after a resume. A save without it (an older runner's) counts no continue taken.
    static std::string playerStatePath();

    // The runner's view of the battle, called by its controller (BattleRunner.cpp).
    void onStateSet(BattleRunnerController& controller, const char* kind);
    void onHeroAttack(const std::vector<std::pair<int, int>>& blocks);  // (element code, size)
    void onAnyState(BattleRunnerController& controller);

private:
    struct Turn;
    void fillModelStore(const Start& start);
    bool startGame(const Start& start, std::string& error);
    Result loop();
    void loopFixedSteps();
    void loopDeadlines();
    // One frame (or more) the client spends waiting for the game server: not counted.
    void waitForServerOnce(std::optional<std::chrono::steady_clock::time_point>& waitingSince, float step);
    // The deadline pace's wait for the reply to a won game's end: no game time passes.
    void awaitGameEndReply(std::optional<std::chrono::steady_clock::time_point>& waitingSince);
    // The checks after each frame. False when the battle's state is no end state and nothing
    // ran after the look at it: then it does not wait for the server either.
    bool afterStep();
    bool afterStepInFull(GameController* c);
    // Answers the end states' popups; true when the state is an end state.
    bool drivePopups(GameController* c);
    bool waitsForServer() const;
    // The won game's end is sent and neither its reply nor its failure is in.
    bool awaitsWinReply() const;
    bool winWaitNeedsTime_ = false;  // the wait for the win's reply scheduled something
    // The controller's current state as the end states the player answers (null when it is
    // neither): classified once per state rather than by casts every frame.
    struct EndStates {
        GameWin_GameState* win = nullptr;
        GameLose_GameState* lose = nullptr;
    };
    EndStates endStatesOf(const GameController& c) const;
    EndStates classify(const std::shared_ptr<GameState>& state) const;
    void beginTurn(BattleRunnerController& controller);
    void endTurn(BattleRunnerController& controller, bool fightOver);
    void fail(const std::string& error);
    void finishResult();

    GameController* runnerGame() const;

    Options options_;
    std::optional<Plan> plan_;
    Result result_;
    bool done_ = false;
    size_t seenSceneLoads_ = 0;
    int roundEndSaves_ = 0;          // in the current fight
    int fightIndex_ = -1;            // index of the current fight in the run
    bool continued_ = false;
    bool resumed_ = false;
    std::unique_ptr<Turn> turn_;
    engine::Ref<BattleRunnerController> controllerRef_;
    std::shared_ptr<InGameData> lastRun_;
    std::string outcome_;
    double networkSeconds_ = 0;  // game time spent waiting for the server
    // The state last classified by endStatesOf: held weakly, so its place cannot be taken by
    // another state while it is remembered.
    mutable std::weak_ptr<GameState> classifiedState_;
    mutable const GameState* classifiedRaw_ = nullptr;
    mutable EndStates classifiedEnds_;
};

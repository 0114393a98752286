/*
 * Plays a scripted tutorial battle through BattleRunner. run() installs two process-wide observers
 * and hands the runner a plan of callbacks. The plan's makeRunState stores a Tuto_Data, gets an
 * ActionGameStart from a canned reply or from the server, turns it into an InGameData and puts
 * that into InfoController. If the scripted scene ends by asking for "GameScene", a second plan
 * carries the stored InGameData and the random state into that scene, and the two results are
 * joined into one.
 */
#include "tutorial/battle/TutorialBattleRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "battle/BattleScene.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/SerializationGManager.h"
#include "map/District.h"
#include "map/Map.h"
#include "missions/MissionDetailLayer.h"
#include "net/ActionCallBack.h"
#include "net/ActionGameStart.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Workers.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "tutorial/battle/Tuto_GameScene.h"

namespace {

// Success arrives through this object and failure through the two lambdas set on the request, so
// the waiting loops poll both.
class TutoRunCannedAnswer : public ActionCallBack {
  public:
    void actionSuccess(ActionBase&) override { succeeded = true; }
    bool succeeded = false;
};

// Wall-clock limit for one game start, canned or sent; when it passes, the caller gets null and a
// fallback message.
constexpr std::chrono::seconds kTutoRunParseWait{30};
// One name with three uses that must agree: an end scene of the scripted plan, the hand-over test
// in run(), and the scene registered for the second plan.
constexpr const char* kTutoRunBattleScene = "GameScene";

// The rest of a stage map in the battle scene: the run state the scripted scene left (moved
// to the next district and saved by its win), the rules' stream where it stopped, and the
// mission's automatic play (the scene shows no lesson to follow).
BattleRunner::Plan tutoRunBattleScenePlan() {
    BattleRunner::Plan p;
    p.sceneName = kTutoRunBattleScene;
    p.registerScene = [](bool nullPresenters, std::function<void(GameController*)> onController) {
        const auto kind = nullPresenters ? BattleScene::PresenterKind::Null : BattleScene::PresenterKind::Real;
        engine::SceneManager::registerScene(kTutoRunBattleScene, [kind, onController](const engine::Scene&) {
            // Here the caller supplies the controller: the component is added to the scene's
            // object and shown to the runner before build() gets it back.
            BattleScene::build(kind, [onController](engine::GameObject* go) -> GameController* {
                auto* c = go->addComponent<GameController>();
                onController(c);
                return c;
            });
        });
    };
    // These three are read while the plan is being built, which is before the second runner.run()
    // begins, and are captured by value. Read inside makeRunState, the random state would already
    // be the newly seeded one.
    auto run = InfoController::GetInstance()->getInstanceInfo<InGameData>();
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    const std::string randomState = engine::Random::saveState();
    p.makeRunState = [run, tuto, randomState](std::string& error) {
        if (!run) {
            error = "the scripted scene left no run state for the battle scene";
            return false;
        }
        // The runner seeds its streams for a new run; this one goes on.
        if (!engine::Random::restoreState(randomState)) {
            error = "the rules' stream could not be carried into the battle scene";
            return false;
        }
        InfoController::GetInstance()->setInstanceInfo(run);
        // Tutorial data is optional here, while a missing run state above fails the run.
        if (tuto) InfoController::GetInstance()->setInstanceInfo(tuto);
        return true;
    };
    p.endScenes = {"LobbyScene"};
    p.autoMode = true;
    p.phase = [] { return tutoCurrentPhase(); };
    return p;
}

}  // namespace

std::shared_ptr<InGameData> TutorialBattleRun::buildRunState(const ActionGameStart& start, int32_t districtId,
                                                             std::string* error) {
    // The energy comes from the map row given to the request; a start without a map counts as 0.
    auto run = MissionDetailLayer::buildRunState(start, MissionThemeType::Normal,
                                                 start.map ? start.map->energy : 0, error);
    if (!run) return nullptr;
    // Must come before getCurrentDistrict(), which looks up the id set here. With districtId 239
    // the run moves to district 239; with 0 it keeps the district the start chose, and the error
    // below then names that one.
    if (districtId != 0) run->currentDistrictId = districtId;
    std::shared_ptr<District> district = run->getCurrentDistrict();
    if (!district) {
        if (error) *error = "the game start's map has no district " + std::to_string(run->currentDistrictId);
        return nullptr;
    }
    // The battle of the district, as the map's district entry starts it.
    run->currentBossZone = nullptr;
    // A district without an enemy list gives an empty list, not a failure.
    run->inGameEnemyList = district->inGameEnemyList.value_or(std::vector<std::shared_ptr<InGame_Enemy>>{});
    if (run->globalSkillEffectData) run->globalSkillEffectData->checkedInGame = false;
    run->autoMode = false;
    return run;
}

// The result is the request itself, filled by its own parser. The error string is written only
// when null is returned.
std::shared_ptr<ActionGameStart> TutorialBattleRun::parseCanned(const Value& reply, std::shared_ptr<Map> mapRow,
                                                                int32_t teamId, float step, std::string* error) {
    auto answer = std::make_shared<TutoRunCannedAnswer>();
    auto request = std::make_shared<ActionGameStart>();
    // The 0 is the friend account: a canned start has no lender.
    request->setParams(teamId, 0, std::move(mapRow));
    request->setCallback(answer);
    // Held by shared_ptr because the callbacks can outlive this call: after a timeout the request
    // may still answer, and it then writes into memory the lambdas keep alive.
    auto failure = std::make_shared<std::optional<std::string>>();
    // Code and message are both optional. Code "7" with no message gives "the canned game start
    // does not parse (7); the parser logged why".
    request->actionFailCallback = [failure](ActionBase&, const std::string& code, const std::string& msg) {
        *failure = "the canned game start does not parse" + (code.empty() ? std::string() : " (" + code + ")") +
                   (msg.empty() ? std::string("; the parser logged why") : ": " + msg);
    };
    request->networkDisconnectedCallback = [failure](ActionBase&, const std::string& msg) {
        *failure = "the canned game start does not parse: " + msg;
    };
    // The parser gets its own copy, so the caller's reply is unchanged whatever parsing does to
    // it.
    Value copy = reply;
    request->parseResponse(copy);
    // The reply is decoded on a worker and finished on the main thread: the worker is waited
    // for and the main thread's queue run by frames of no time, so the run's game time does
    // not depend on how fast the worker was.
    (void)step;
    const auto since = std::chrono::steady_clock::now();
    // Ends on success, on a recorded failure or at the time limit. The flags are tested first, so
    // a request that has already answered takes no frame.
    while (!answer->succeeded && !*failure && std::chrono::steady_clock::now() - since < kTutoRunParseWait) {
        engine::Workers::waitIdle();
        engine::Engine::step(0.0f, 0.0f);
    }
    // Success is tested first and wins over a recorded failure. With neither, the wait ran out and
    // value_or supplies the text.
    if (answer->succeeded) return request;
    if (error) *error = failure->value_or("the canned game start did not answer");
    return nullptr;
}

// Same waiting scheme as parseCanned, but the request really goes out through send() and carries
// the lender's account id.
std::shared_ptr<ActionGameStart> TutorialBattleRun::startOnServer(std::shared_ptr<Map> mapRow, int32_t teamId,
                                                                  int32_t friendAccountId, std::string* error) {
    auto answer = std::make_shared<TutoRunCannedAnswer>();
    auto request = std::make_shared<ActionGameStart>();
    request->setParams(teamId, friendAccountId, std::move(mapRow));
    request->setCallback(answer);
    auto failure = std::make_shared<std::optional<std::string>>();
    request->actionFailCallback = [failure](ActionBase&, const std::string& code, const std::string& msg) {
        *failure = "the stage map's game start failed (" + code + "): " + msg;
    };
    request->networkDisconnectedCallback = [failure](ActionBase&, const std::string& msg) {
        *failure = "the stage map's game start found no server: " + msg;
    };
    request->send();
    // The wait is wall-clock bound; its frames take no game time, so the run's game time does
    // not depend on how fast the server answered.
    const auto since = std::chrono::steady_clock::now();
    while (!answer->succeeded && !*failure && std::chrono::steady_clock::now() - since < kTutoRunParseWait) {
        engine::Workers::waitIdle();
        engine::Engine::step(0.0f, 0.0f);
        // The loop has no sleep, so it gives other threads a turn between polls.
        std::this_thread::yield();
    }
    if (answer->succeeded) return request;
    if (error) *error = failure->value_or("no answer to the stage map's game start from the game server");
    return nullptr;
}

// Nothing is started here: the callbacks run later, when the runner calls them, so they capture
// the start and the player by value and stay valid after this function returns.
BattleRunner::Plan TutorialBattleRun::plan(const Start& start, std::shared_ptr<TutorialPlayer> player, float step,
                                           std::shared_ptr<std::vector<std::string>> script) {
    BattleRunner::Plan p;
    p.sceneName = Tuto_GameScene::SceneName;
    p.registerScene = [](bool nullPresenters, std::function<void(GameController*)> onController) {
        const auto kind = nullPresenters ? BattleScene::PresenterKind::Null : BattleScene::PresenterKind::Real;
        engine::SceneManager::registerScene(Tuto_GameScene::SceneName, [kind, onController](const engine::Scene&) {
            BattleScene::Parts parts = Tuto_GameScene::build(kind);
            // Tuto_GameScene makes its own controller, so the runner gets it from the finished
            // parts instead of through a factory as in the battle scene's plan.
            onController(parts.controller);
        });
    };
    p.makeRunState = [start, step](std::string& error) {
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = start.tutorStep;
        tuto->current_phase = start.phase;
        // The progress goes in before the game start is parsed or sent; the InGameData follows
        // only once both the start and the district have proved usable.
        InfoController::GetInstance()->setInstanceInfo(tuto);
        std::shared_ptr<Map> mapRow;
        // Scans the whole list without stopping, skipping null rows; if two rows shared the id,
        // the last would be used.
        for (auto& m :
             DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {}))
            if (m && m->map_id == start.mapId) mapRow = m;
        // A map the database does not list still gets a row, with only its id set, so a canned
        // start does not depend on the map table.
        if (!mapRow) {
            mapRow = std::make_shared<Map>();
            mapRow->map_id = start.mapId;
        }
        auto request = start.serverStart ? startOnServer(mapRow, start.teamId, start.friendAccountId, &error)
                                         : parseCanned(start.cannedReply, mapRow, start.teamId, step, &error);
        if (!request) return false;  // nothing is stored
        auto run = buildRunState(*request, start.districtId, &error);
        if (!run) return false;
        InfoController::GetInstance()->setInstanceInfo(run);
        SerializationGManager::GetInstance()->SerializeInGameData(run, true);
        return true;
    };
    // "GameScene": the next district once the stage battle's checkpoint is set (stage_2);
    // run() plays it on.
    p.endScenes = {"Tuto_MapScene", "LobbyScene", kTutoRunBattleScene};
    // Auto mode stays off because the moves come from the TutorialPlayer, called after each step
    // below.
    p.autoMode = false;
    (void)script;  // copied by run() as the controllers write it
    // A null player is allowed and leaves the scene without automatic moves. The captured pointer
    // keeps the player alive as long as the plan.
    p.afterStep = [player](GameController& c) {
        if (player) player->afterStep(c);
    };
    p.phase = [] { return tutoCurrentPhase(); };
    return p;
}

BattleRunner::Result TutorialBattleRun::run(BattleRunner& runner, const BattleRunner::Start& player,
                                            const Start& start, Seen* seen) {
    auto tutorialPlayer = std::make_shared<TutorialPlayer>(start.player);
    auto script = std::make_shared<std::vector<std::string>>();
    // Captures the runner by reference, so this observer must be cleared before the runner goes
    // away; the end of this function does that.
    TutorialProgress::phaseStored() = [&runner](const std::string& phase) { runner.notePhase(phase); };
    Tuto_GameController::scriptObserver() = [script](const std::string& line) { script->push_back(line); };
    BattleRunner::Result result = runner.run(player, plan(start, tutorialPlayer, runner.options().step, script));
    // Only a successful run is continued; a failed one is returned as it stands.
    if (result.ok && result.endScene == kTutoRunBattleScene) {
        // Saves still being written by the first scene finish before the second run starts, so the
        // two do not overlap.
        SerializationGManager::waitForInGameDataSaves();
        BattleRunner::Result rest = runner.run(player, tutoRunBattleScenePlan());
        // One run: the walk, the turns and the saves of both scenes.
        rest.phaseWalk.insert(rest.phaseWalk.begin(), result.phaseWalk.begin(), result.phaseWalk.end());
        // A phase that is still current when the scene changes would appear twice at the seam. If
        // the walks are "363_8", "363_8_finish" and "363_8_finish", "363_13", index 2 of the
        // joined walk repeats index 1 and is erased, leaving three entries. Only the phase is
        // compared, not the turn.
        if (rest.phaseWalk.size() > result.phaseWalk.size() && !result.phaseWalk.empty() &&
            rest.phaseWalk[result.phaseWalk.size()].second == result.phaseWalk.back().second)
            rest.phaseWalk.erase(rest.phaseWalk.begin() + static_cast<long>(result.phaseWalk.size()));
        rest.trace.insert(rest.trace.begin(), result.trace.begin(), result.trace.end());
        rest.roundEndSavesPerFight.insert(rest.roundEndSavesPerFight.begin(), result.roundEndSavesPerFight.begin(),
                                          result.roundEndSavesPerFight.end());
        // Counts add up, while unitViews takes the larger of the two runs. Fields not merged here,
        // such as ok and endScene, keep the second run's values.
        rest.frames += result.frames;
        rest.continues += result.continues;
        rest.unitViews = std::max(rest.unitViews, result.unitViews);
        result = std::move(rest);
    }
    if (seen) {
        seen->player = tutorialPlayer;
        // Each line is a time, a space and the text: "12.5 dialog 9.3.5" gives 12.5 and "dialog
        // 9.3.5", as only the first space splits. Both vectors grow together, so an index in one
        // fits the other. They are appended to, so the caller passes an empty Seen.
        for (const auto& line : *script) {
            const auto space = line.find(' ');
            seen->script.push_back(line.substr(space + 1));
            seen->times.push_back(std::atof(line.substr(0, space).c_str()));
        }
    }
    // Both observers outlive this call, so they are cleared to keep a later battle from reporting
    // to this runner and script.
    TutorialProgress::phaseStored() = nullptr;
    Tuto_GameController::scriptObserver() = nullptr;
    return result;
}

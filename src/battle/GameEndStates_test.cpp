// The win and loss states on a real battle scene object set (controller, HUD presenter,
// board input, board, tiles) against the loopback game server: the fight-end rules, the
// next district's reload, the game-end report and the lobby, the paid continue with its
// popups and purchase, giving up and the advice choices, and requests that fail.
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "battle/BattleRoute.h"
#include "battle/EndGameTempData.h"
#include "battle/FightEndClearing.h"
#include "battle/GameController.h"
#include "battle/GameLose_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/State.h"
#include "battle/skills/StateShield.h"
#include "battle/view/EndGameOptionPopupController.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/ActionGameContinue.h"
#include "net/ActionGameEnd.h"
#include "net/LoopbackFixture_test.h"
#include "net/Reward.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "net/User.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using Pos = UserHeroTeam::JobRoll;
using DT = District::DistrictType;
using FileType = UserDefaultGManager::FileType;

// The board input as the states switch it: every call recorded.
class EnableCallInput : public InputController {
public:
    // Does not call the base class, so a test sees what a state asked for without real input being
    // switched.
    void enableInput(EnableMode mode, const std::vector<bool>& enabled) override {
        calls.push_back({mode, enabled});
    }
    // The flags are read as board first, UI second: {false, true} means the board is off and the
    // UI is on.
    struct Call {
        EnableMode mode;
        std::vector<bool> enabled;
    };
    std::vector<Call> calls;
    // Before the first call this is an empty list, so a comparison with two flags fails cleanly
    // instead of reading from an empty vector.
    std::vector<bool> last() const { return calls.empty() ? std::vector<bool>{} : calls.back().enabled; }
};

// The tile calls outlive the scene the zone belongs to.
class RecordingZone : public ZoneController {
public:
    // Left empty so that the base class's start does not run in these tests.
    void start() override {}
    void setKeyGridToNormal(IntVector2 key) override {
        // The key is written as x|z, so {2, 3} is recorded as "2|3".
        calls->push_back("setKeyGridToNormal " + std::to_string(key.x) + "|" + std::to_string(key.z));
    }
    void hideGrids() override { calls->push_back("hideGrids"); }
    void destroyAllGrids() override { calls->push_back("destroyAllGrids"); }
    // SetUp copies this pointer into zoneCalls. With a plain vector the record would vanish
    // together with the zone when the scene objects are destroyed.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

// Takes the board's place on two paths: a win asks it for a grid snapshot to store in the run, and
// a continue asks it for a fresh board. It answers the first with one fixed entry and counts the
// second.
class RecordingBoard : public DiceController {
public:
    SerializableGridInfoDict getCurrentGridInfoDict(bool forNextRound) override {
        snapshotsAskedForNextRound.push_back(forNextRound);
        SerializableGridInfoDict d;
        // The win test looks for this single key in the run, which shows that the state stored the
        // snapshot it was given.
        d["2|3"] = std::make_shared<GridInfoForSerialization>();
        return d;
    }
    engine::Routine activeSkill_resetAllDices() override {
        ++resets;
        co_return;
    }
    std::vector<bool> snapshotsAskedForNextRound;
    int resets = 0;
};

// Passive passes recorded; a test may answer one event by changing the run (a revival).
class GameEndRecordingSkillSys : public SkillSys_Controller {
public:
    // Replaces the real passive check. The event is recorded first, then onEvent may change the
    // run, and last one routine is added to the output, so a test can tell whether the state also
    // played what the pass returned.
    void checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> run, std::shared_ptr<InGameAttackData>,
                                    std::shared_ptr<const ComboBlockList>, std::shared_ptr<InGame_Character>,
                                    SkillController_CallBack*, SkillEffectOutput& output) override {
        events.push_back(e);
        if (onEvent) onEvent(e, run);
        output.addSkillEffectFunc(1, OneShotRoutine(played(this)));
    }
    // Being static, it takes the component as a parameter that is kept in the coroutine's frame.
    // The component has to outlive the routine, because the counter is written through that
    // pointer.
    static engine::Routine played(GameEndRecordingSkillSys* self) {
        ++self->routinesPlayed;
        co_return;
    }
    std::vector<TriggerEvent> events;
    // Optional: while it is empty, events are recorded and the run stays as it is.
    std::function<void(TriggerEvent, std::shared_ptr<InGameData>)> onEvent;
    int routinesPlayed = 0;
};

// The controller's district rule, replaceable as the tutorial's controller replaces it.
class RouteRecordingController : public GameController {
public:
    // The request is recorded in both modes. With keepRouteRule off the base rule is skipped, so
    // the run's current district changes only if the state sets it itself, which is what one test
    // rules out.
    void setDistrict(const District& district) override {
        districtsSet.push_back(district.districtId);
        if (keepRouteRule) GameController::setDistrict(district);
    }
    std::vector<int32_t> districtsSet;
    bool keepRouteRule = true;
};

// The state the loss hands over to after a revival.
class NextState : public GameState {
public:
    // Counted rather than flagged: tests wait for exactly 1 when the battle goes on and expect 0
    // when it must not.
    void enterState(GameController&) override { ++entered; }
    void leaveState(GameController&) override {}
    int entered = 0;
};

// Builds a fresh object set for each test: one game object with controller, skill system, UI and
// input, a zone, a board, and a run standing in district 2. A test usually puts the run into a
// fight, sets the server's replies, enters a state and pumps until the state has done its work,
// then checks the run, the saved copy, the requests and the scene loads.
class GameEndStatesTest : public nettest::LoopbackTest<> {
protected:
    // The constructor runs before SetUp, so both values are in place when LoopbackTest::SetUp
    // executes.
    GameEndStatesTest() {
        accessToken = "at-e2d1";
        quickRetry = true;
    }

    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The random source and the sent analytics events are static; without the reset an earlier
        // test could influence random choices or make analytics() find an old event.
        engine::Random::resetForTests();
        GoogleAnalyticsGManager::clearSentEvents();
        fixture = std::make_unique<BattleFixture>(tempDir() + "/content");
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        // The scenes get empty builders: they are known by name, but loading one creates no
        // objects that could disturb the checks.
        for (const char* scene : {"GameScene", "LobbyScene", "DownloadScene"})
            engine::SceneManager::registerScene(scene, [](const engine::Scene&) {});

        auto* go = engine::GameObject::create("Game");
        game = go->addComponent<RouteRecordingController>();
        sys = go->addComponent<GameEndRecordingSkillSys>();
        ui = go->addComponent<NullUIController>();
        input = go->addComponent<EnableCallInput>();
        auto* zone = engine::GameObject::create("Zone")->addComponent<RecordingZone>();
        zoneCalls = zone->calls;
        board = engine::GameObject::create("Board")->addComponent<RecordingBoard>();
        game->setSkillSystem(sys);
        game->setUIController(ui);
        game->setInputController(input);

        auto leader = battle->hero(1, {.hp = 600, .userHeroId = 501}, Pos::Leader);
        auto member = battle->hero(2, {.hp = 400, .userHeroId = 502}, Pos::Member_1);
        auto heroes = battle->team({leader, member});
        run = std::make_shared<InGameData>();
        // These ids come back in the requests: 9001 as field "g" and the map id 101 as field "m".
        run->userGameId = 9001;
        run->team_id = 3;
        run->energy = 8;
        run->isInGameScene = true;
        run->inGameHeroList = heroes;
        run->map = std::make_shared<Map>();
        run->map->map_id = 101;
        // The tests rely on the districts of this map: 1 is the start, 5 the chest district, 6 and
        // 7 form a boss zone and 8 is the end. That leaves 2, 3, 4, 6 and 7 to count for
        // exploration.
        run->map->parsingMapData(BattleFixture::smallMapData(), Value::object());
        // Districts 3 and 5 are not on this route. From 2 the next district is therefore 4, and
        // the chest tests set a route of their own that includes 5.
        run->battleRoute = {1, 2, 4, 6, 7, 8};
        run->currentDistrictId = 2;
        run->exploratedDistrictIdList = {};
        // A win adds the current turn to the total: 4 + 3 = 7.
        run->currentTurn = 3;
        run->totalTurn = 4;
        run->turnRewardCount = 5;
        // The price of a continue in credits. The loss tests start with a balance of the same
        // size.
        run->continueRequireCredits = 3;
        game->inGameData = run;
        // Drops what the set-up itself logged, so the log checks see only lines written during the
        // test.
        logs.clear();
    }

    // The run's current fight: the district's enemies, all dead.
    void fightIn(int districtId) {
        // Set first, because the lookup below goes by the run's current district.
        run->currentDistrictId = districtId;
        auto d = run->getCurrentDistrict();
        // A failed ASSERT leaves only this helper; the calling test still goes on, with the enemy
        // list it had before.
        ASSERT_TRUE(d);
        // A district without an enemy list gives an empty fight instead of a null access.
        run->inGameEnemyList = d->inGameEnemyList ? *d->inGameEnemyList : std::vector<std::shared_ptr<InGame_Enemy>>{};
        // The copied list holds shared pointers, so these are the district's own enemies and they
        // are dead there as well.
        for (auto& e : run->inGameEnemyList) e->setCurrentHp(0);
    }
    // Enters the state at once, so a test can check its first effects before pumping. The returned
    // pointer gives access to the state's report and popups.
    std::shared_ptr<GameWin_GameState> win() {
        auto s = std::make_shared<GameWin_GameState>();
        game->setGameState(s);
        return s;
    }
    std::vector<std::string> loadedScenes() const {
        std::vector<std::string> out;
        for (const auto& l : Loading::sceneLoads()) out.push_back(l.sceneName);
        return out;
    }
    bool analytics(const std::string& action) const {
        for (const auto& e : GoogleAnalyticsGManager::sentEvents())
            if (e.action == action) return true;
        // SetUp cleared the event list, so a miss means that the action was not sent during this
        // test.
        return false;
    }
    // The mission's last fight: district 7 of the zone, the end district next.
    void lastFight() {
        fightIn(7);
        // The friend's account id is expected in the report's "i" field, and it selects the friend
        // entry that ends up in the lobby's record.
        run->friendAccountId = 7702;
        run->friendHeroId = 4;
        run->friendHeroLevel = 30;
        run->usedAutoMode = true;
        // The kill makes the statistics non-trivial. The tests compare field "s" with the run's
        // own ToJson result, not with a fixed text.
        run->statistics->enemyKill(2001, 4);
        run->bestComboBlockList = {std::make_shared<ComboBlock>()};
        // This value and the damage below are expected unchanged in the record for the lobby.
        run->best_twoElement_DiceCleared = 6;
        run->highest_totalDamageInOneTurn = 4321;
    }
    // One entry for the "uf" list of a reply. A test passes the account id of the run's borrowed
    // friend, so that the state can find it there.
    static Value friendEntry(int accountId) {
        return Value{{"account_id", accountId}, {"last_active_ts", 1800000000}, {"name", "Rook"}, {"level", 21},
                     {"leader", nullptr}, {"friend_status", 1}};
    }
    // A null reward is a valid successful reply and leaves the record's reward empty. The
    // achievement count 2 is expected back in that record.
    static Value endReply(const Value& reward = nullptr) {
        return Value{{"reward", reward}, {"turn_limit_reward", 1}, {"completed_achievement_count", 2}};
    }

    std::unique_ptr<BattleFixture> fixture;
    std::unique_ptr<qbtest::BattleBuilder> battle;
    // These point at components of the game objects made in SetUp, and the fixture does not delete
    // them. zoneCalls is different: it shares ownership of the list and stays readable after the
    // zone is gone.
    RouteRecordingController* game = nullptr;
    GameEndRecordingSkillSys* sys = nullptr;
    NullUIController* ui = nullptr;
    EnableCallInput* input = nullptr;
    std::shared_ptr<std::vector<std::string>> zoneCalls;
    RecordingBoard* board = nullptr;
    std::shared_ptr<InGameData> run;
};

// ------------------------------------------------------------------ win

TEST_F(GameEndStatesTest, AWonFightMovesOnAndReloadsTheBattleScene) {
    fightIn(2);
    auto drop = std::make_shared<Reward>(std::make_shared<Value>(Value{{"item", {{"100001", 2}}}}));
    ASSERT_FALSE(run->inGameEnemyList.empty());
    // Only one enemy carries a drop, so the booked amount must be exactly its 2 pieces of item
    // 100001.
    run->inGameEnemyList[0]->dropReward = drop;
    auto s = win();
    // Checked before the first pump: entering the state has to switch the input off itself, not
    // one of its later steps.
    EXPECT_EQ(input->calls.front().enabled, (std::vector<bool>{false, false})) << "board and UI input off at once";
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"GameScene"});
    EXPECT_TRUE(Loading::sceneLoads()[0].opaque);
    EXPECT_TRUE(logs.contains("Game Win: all enemy is dead"));

    EXPECT_EQ(run->totalTurn, 7) << "the fight's turns join the total";
    EXPECT_EQ(run->turnRewardCount, 4);
    EXPECT_EQ(run->currentDistrictId, 4) << "the next district of the route is current";
    ASSERT_TRUE(run->allDistrictGainedReward);
    EXPECT_EQ((*run->allDistrictGainedReward->rewardDict)["item"]["100001"], 2) << "the enemy's drop is booked";
    // Exactly one snapshot is taken, and it is asked for with forNextRound set.
    EXPECT_EQ(board->snapshotsAskedForNextRound, std::vector<bool>{true});
    ASSERT_TRUE(run->serializableGridInfoDict);
    EXPECT_EQ(run->serializableGridInfoDict->count("2|3"), 1u);
    EXPECT_EQ(run->exploratedDistrictIdList, std::vector<int32_t>{2});
    // Countable: 2, 3, 4, 6, 7; the living boss's zone (6, 7) is left out: 1 of 5.
    EXPECT_EQ(run->map->exploration, 20);
    EXPECT_FALSE(s->actionGameEnd()) << "no game end before the route's end";

    // Compares addresses: the next scene gets the very same run object, not a copy of it.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<InGameData>().get(), run.get());
    // The run is saved after it has moved on, so a battle restored from it stands in district 4
    // with 7 turns, not in the fight already won.
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentDistrictId, 4);
    EXPECT_EQ(saved->totalTurn, 7);

    // A separate wait, since a recorded scene load does not promise that the tile calls have been
    // made.
    ASSERT_TRUE(pump([&] { return !zoneCalls->empty(); }));
    EXPECT_EQ(*zoneCalls, std::vector<std::string>{"hideGrids"}) << "outside a chest district no tile changes";
    // A win in the middle of the route is handled locally; the server hears nothing of it.
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(GameEndStatesTest, TheNextDistrictIsSetThroughTheControllersDistrictRule) {
    fightIn(2);
    game->keepRouteRule = false;  // a controller whose own rule does not move on
    win();
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    // District 4 follows 2 on the route. The override records the request even though it leaves
    // the run unchanged.
    EXPECT_EQ(game->districtsSet, std::vector<int32_t>{4}) << "the win asked the controller for the next district";
    EXPECT_EQ(run->currentDistrictId, 2) << "the state kept no district rule of its own";
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentDistrictId, 2) << "what the controller decided is what is saved";
}

TEST_F(GameEndStatesTest, AWonChestFightTurnsTheKeyTileOrdinaryBeforeTheReload) {
    // The chest district 5 has to be on the route: the win looks for the district after it, here
    // 6.
    run->battleRoute = {1, 2, 4, 5, 6, 7, 8};
    fightIn(5);
    run->isChestOpened = false;
    run->keyCoor = IntVector2{2, 3};
    win();
    ASSERT_TRUE(pump([&] { return !zoneCalls->empty(); })) << logs.dump();
    EXPECT_EQ(*zoneCalls, (std::vector<std::string>{"setKeyGridToNormal 2|3", "hideGrids"}));
    // The key's position is given up together with its tile, so {2, 3} turns into {-1, -1}.
    EXPECT_EQ(run->keyCoor, (IntVector2{-1, -1}));
    EXPECT_EQ(run->currentDistrictId, 6);
}

TEST_F(GameEndStatesTest, AnOpenedChestLeavesTheTilesAlone) {
    run->battleRoute = {1, 2, 4, 5, 6, 7, 8};
    fightIn(5);
    // The only difference from the test before: the chest is open, so the key's tile is not
    // touched although a position is still set.
    run->isChestOpened = true;
    run->keyCoor = IntVector2{2, 3};
    win();
    ASSERT_TRUE(pump([&] { return !zoneCalls->empty(); })) << logs.dump();
    EXPECT_EQ(*zoneCalls, std::vector<std::string>{"hideGrids"});
}

TEST_F(GameEndStatesTest, TheRoutesEndReportsTheWinAndOpensTheLobbyWithTheResult) {
    lastFight();
    // A stored share of 40 lies below the 100 of a completed map, so the win has to overwrite it.
    settings()->Save<float>(40.0f, "101", FileType::MapExploration);
    // The reward is nested: the outer object has its own "reward" entry, and just that inner part,
    // {"coin": 50}, is expected in the record.
    Value reply = endReply(Value{{"reward", {{"coin", 50}}}});
    // The friend list arrives beside the result. Its entry 7702 matches the run's borrowed friend
    // and becomes the record's last friend.
    reply["i"] = Value{{"uf", {friendEntry(7702)}}};
    server->reply("g/e", GameServer::ok(GameServer::success(reply)));
    auto s = win();
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
    EXPECT_TRUE(Loading::sceneLoads()[0].opaque);

    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].accepted) << reqs[0].rejectReason;
    // "p" holds 3 and 5 although the route passed neither, because completing the map marks each
    // district but start and end. "w" is 1 for a win and "u" is 1 because auto mode was used.
    EXPECT_EQ(nettest::actionFields(reqs[0].fields),
              (nettest::Fields{{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[2,3,4,5,6,7]"},
                               {"w", "1"}, {"l", "7"}, {"u", "1"}, {"o", "[]"}, {"s", run->statistics->ToJson()},
                               {"r", R"({"coin":0})"}, {"i", R"({"uf":{"account_id":7702}})"}}));
    EXPECT_EQ(run->map->exploration, 100);
    // The share and the completion flag are stored under the map id as text, here "101".
    EXPECT_EQ(settings()->Load<float>("101", FileType::MapExploration, 0.0f), 100.0f);
    EXPECT_TRUE(settings()->Load<bool>("101", FileType::MapCompletion, false));
    EXPECT_TRUE(s->gameEndApiSuccess());
    EXPECT_TRUE(analytics("Stage Complete"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The record carries the result across the scene change. A win fills in the game, the map and
    // the energy spent; a loss leaves the first two unset.
    auto record = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->completedGameId, 9001);
    EXPECT_TRUE(record->challengeSuccess);
    EXPECT_EQ(record->completedAchievementCount, 2);
    EXPECT_EQ(record->usedEnergy, 8);
    ASSERT_TRUE(record->completedMap);
    EXPECT_EQ(record->completedMap->map_id, 101);
    ASSERT_TRUE(record->gainedReward && record->gainedReward->rewardDict);
    EXPECT_EQ(*record->gainedReward->rewardDict, (Value{{"coin", 50}}));
    ASSERT_TRUE(record->lastGameFriend);
    EXPECT_EQ(record->lastGameFriend->accountId, 7702);
    EXPECT_EQ(record->bestComboBlockList.size(), 1u);
    EXPECT_EQ(record->best_twoElement_DiceCleared, 6);
    EXPECT_EQ(record->highest_totalDamageInOneTurn, 4321);
    // No advice button exists on a win, so this stays 0; the team button after a loss stores 2.
    EXPECT_EQ(record->layerBtnChosen, 0);
    // Searches the list instead of comparing it whole, since other tile calls may come before this
    // one.
    EXPECT_TRUE(pump([&] { return std::find(zoneCalls->begin(), zoneCalls->end(), "destroyAllGrids") != zoneCalls->end(); }));
}

TEST_F(GameEndStatesTest, AWinWithoutARewardLeavesTheRecordsRewardEmptyAndKeepsAHigherStoredExploration) {
    lastFight();
    run->friendAccountId = -1;
    settings()->Save<float>(100.0f, "101", FileType::MapExploration);
    // The reply succeeds without a reward, so the lobby must still open, with an empty reward in
    // the record.
    server->reply("g/e", GameServer::ok(GameServer::success(endReply(nullptr))));
    win();
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_FALSE(reqs[0].hasField("i")) << "no borrowed friend, no friend block";
    auto record = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->gainedReward);
    EXPECT_FALSE(record->lastGameFriend);
    EXPECT_EQ(settings()->Load<float>("101", FileType::MapExploration, 0.0f), 100.0f);
}

TEST_F(GameEndStatesTest, AFailedWinReportShowsItsErrorPopupWhoseButtonSendsTheSameReportAgain) {
    lastFight();
    // One failed attempt is sent again by itself, so it takes two failures before the popup
    // appears. The third reply answers the report that the popup's button sends.
    server->replySequence("g/e", {GameServer::ok(GameServer::failure("E77", "")),
                                  GameServer::ok(GameServer::failure("E77", "")),
                                  GameServer::ok(GameServer::success(endReply(nullptr)))});
    auto s = win();
    ASSERT_TRUE(pump([&] {
        // The report's action is null until the report begins and its popup is null until the
        // report has failed, so both are checked on each pump.
        auto* p = s->actionGameEnd() ? s->actionGameEnd()->ErrorPopup() : nullptr;
        return p && p->getPopStatus() == PopupState::NORMAL;
    })) << logs.dump();
    EXPECT_EQ(input->last(), (std::vector<bool>{false, true})) << "UI input on for the popup, the board stays off";
    // The transition waits: three seconds on, still no lobby.
    step(60, 0.05f);
    EXPECT_TRUE(Loading::sceneLoads().empty());
    // Read after the wait, so the check below proves that the click sends exactly one more
    // request.
    const size_t sent = server->requests().size();
    s->actionGameEnd()->ErrorPopup()->onCenterBtnClick();
    EXPECT_EQ(input->last(), (std::vector<bool>{false, false}));
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), sent + 1);
    EXPECT_EQ(nettest::actionFields(reqs.back().fields), nettest::actionFields(reqs.front().fields))
        << "the identical report";
}

// One won fight in the boss district 6 with the zone in the given state.
struct BossCase {
    // True when the boss itself was fought, false when only its minions were.
    bool fightingWithBoss;
    int killedBefore, guessFailBefore;
    int killedAfter, guessFailAfter;
    // Whether the boss lives on and moves to another district. This also decides the expected
    // exploration, because a living boss keeps its zone from counting.
    bool moves;
};

class BossZoneBooking : public GameEndStatesTest {
protected:
    // Sets the zone to the row's state, wins the fight in district 6 and compares both counters,
    // the boss's place and the explored share with the row.
    void run_(const BossCase& c) {
        fightIn(6);
        auto zoneOf6 = BattleRoute::bossZoneOf(*run->map, 6);
        ASSERT_TRUE(zoneOf6);
        // The run and this test share one zone object, so what the win changes can be read through
        // zoneOf6.
        run->currentBossZone = zoneOf6;
        zoneOf6->fightingWithBoss = c.fightingWithBoss;
        zoneOf6->bossGetKilledCount = c.killedBefore;
        zoneOf6->guessBossFailCount = c.guessFailBefore;
        zoneOf6->currentBossDistrictId = 6;
        // Starts at 0, so a 6 found afterwards must have been written by the boss's move.
        zoneOf6->previousGuessDistrictId = 0;
        win();
        ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        EXPECT_EQ(zoneOf6->bossGetKilledCount, c.killedAfter);
        EXPECT_EQ(zoneOf6->guessBossFailCount, c.guessFailAfter);
        if (c.moves) {
            // District 6's only zone neighbour is 7.
            EXPECT_EQ(zoneOf6->currentBossDistrictId, 7);
            EXPECT_EQ(zoneOf6->previousGuessDistrictId, 6);
            EXPECT_TRUE(logs.contains("NexBossDistrictId: 7"));
        } else {
            EXPECT_EQ(zoneOf6->currentBossDistrictId, 6);
            EXPECT_FALSE(logs.contains("NexBossDistrictId"));
        }
        // A boss district's whole zone counts as explored, but not while its boss lives.
        EXPECT_EQ(run->exploratedDistrictIdList, (std::vector<int32_t>{6, 7}));
        // With the boss alive neither 6 nor 7 counts, which makes 0 of 5 districts. With the boss
        // dead both count: 2 of 5 is 40.
        EXPECT_EQ(run->map->exploration, c.moves ? 0 : 40);
    }
};

// The kill count goes from 0 to 1, the two failed guesses are reset to 0, and the boss moves on to
// district 7.
TEST_F(BossZoneBooking, TheBossBeatenWithADivisionLeftCountsTheKillAndEscapes) { run_({true, 0, 2, 1, 0, true}); }
// Without the boss in the fight the kill count stays 0 and the failed guesses rise from 1 to 2.
TEST_F(BossZoneBooking, TheMinionsBeatenCountAFailedGuessAndTheBossMoves) { run_({false, 0, 1, 0, 2, true}); }
// The second kill finishes this boss, so it neither moves nor looks for a next district.
TEST_F(BossZoneBooking, TheBossesLastDivisionLeavesItDeadWhereItIs) { run_({true, 1, 0, 2, 0, false}); }

TEST_F(GameEndStatesTest, ABossWithoutAZoneNeighbourToEscapeToStaysWithTheErrorLogged) {
    BossZone zone;
    auto a = std::make_shared<District>();
    a->districtId = 6;
    zone.bossZoneDistrictList = {a};
    zone.currentBossDistrictId = 6;
    District lonely;
    lonely.districtId = 6;
    // The only neighbour, 5, is not in the zone's list, which holds just 6, so no district is left
    // to escape to.
    lonely.neighbourDistrictId = {5};
    zone.bossMoveToNextRandomDistrict(lonely);
    EXPECT_EQ(zone.currentBossDistrictId, 6);
    EXPECT_TRUE(logs.contains("BossZone Bug: not enough space for boss escape!", engine::LogLevel::Error));
}

TEST_F(GameEndStatesTest, TheFightEndClearingTable) {
    auto& hero = *run->inGameHeroList[0];
    auto state = std::make_shared<State>();
    // The state still has 2 turns to run, so its removal shows that the clearing does not look at
    // what is left.
    state->duration = 2;
    hero.stateList = {state};
    hero.stateShieldList = {std::make_shared<StateShield>()};
    hero.skillSealList = {std::make_shared<SkillSeal>()};
    // All entries are marked as lasting, so the signature alone decides which of them stay.
    auto entry = [](const std::string& signature) {
        auto e = std::make_shared<InGameSkillEffectData::EffectData>();
        e->skillSignature = signature;
        e->lastForever = true;
        return e;
    };
    // The second entry has neither the "ls_id" part nor the "p:" part of the others, and it is the
    // one expected to go.
    hero.skillEffectData->skillEffectDataList = {entry("u:501_ls_id:5"), entry("u:0_id:9"), entry("u:2001_p:3_id:7")};
    hero.activeSkillUsageCount = 2;
    hero.passiveSkillUsageCount = 3;

    using G = InGameGlobalSkillEffectData;
    // Builds a fix from the two values the clearing goes by: the lasting flag and the remaining
    // duration.
    auto fix = [](bool lasting, int duration) {
        auto f = std::make_shared<G::GeneralFixData>();
        f->lastForever = lasting;
        f->duration = duration;
        return f;
    };
    auto& global = *run->globalSkillEffectData;
    // The four combinations: only the lasting fix with duration 0 stays. A lasting one still
    // counting down from 2 goes, and so do both that are not lasting.
    global.inputTimeFixList = {fix(true, 0), fix(true, 2), fix(false, 3), fix(false, 0)};
    global.healRatioFixList = {fix(false, 1)};
    global.heartDropFixList = {fix(true, -1)};
    global.fullStrikeTriggerList = {fix(true, 0), fix(false, 2)};
    // This list has an element type of its own, so the helper above cannot build it; only the
    // lasting flag is set here.
    auto regen = std::make_shared<G::ElementRegenPoolFixData>();
    regen->lastForever = true;
    global.elementRegenPoolFixList = {regen};
    auto seal = [](int duration) {
        auto s = std::make_shared<G::DiceComboSeal>();
        s->duration = duration;
        return s;
    };
    // Seals have only a duration to go by: the running one with 2 is removed, while 0 and -1 stay,
    // in their old order.
    global.diceComboSealList = {seal(0), seal(2), seal(-1)};
    global.checkedInGame = true;

    fightIn(2);
    win();
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_TRUE(hero.stateList.empty());
    EXPECT_TRUE(hero.stateShieldList.empty());
    EXPECT_TRUE(hero.skillSealList.empty());
    std::vector<std::string> kept;
    for (const auto& e : hero.skillEffectData->skillEffectDataList) kept.push_back(e->skillSignature);
    // The entries that stay keep their order.
    EXPECT_EQ(kept, (std::vector<std::string>{"u:501_ls_id:5", "u:2001_p:3_id:7"}))
        << "leader-skill entries stay (enemy passive entries count as such)";
    EXPECT_EQ(hero.activeSkillUsageCount, 0);
    EXPECT_EQ(hero.passiveSkillUsageCount, 0);
    ASSERT_EQ(global.inputTimeFixList.size(), 1u);
    EXPECT_TRUE(global.inputTimeFixList[0]->lastForever);
    EXPECT_EQ(global.inputTimeFixList[0]->duration, 0);
    EXPECT_TRUE(global.healRatioFixList.empty());
    EXPECT_EQ(global.heartDropFixList.size(), 1u) << "a lasting fix without a countdown is permanent";
    EXPECT_EQ(global.fullStrikeTriggerList.size(), 1u);
    EXPECT_EQ(global.elementRegenPoolFixList.size(), 1u);
    ASSERT_EQ(global.diceComboSealList.size(), 2u);
    EXPECT_EQ(global.diceComboSealList[0]->duration, 0);
    EXPECT_EQ(global.diceComboSealList[1]->duration, -1);
    EXPECT_FALSE(global.checkedInGame);
}

TEST_F(GameEndStatesTest, ExplorationTable) {
    struct Case {
        const char* name;
        std::vector<int32_t> exploredBefore;
        // The row's inputs are the districts explored so far, the district just won, the map's
        // present share and whether the route is complete.
        int current;
        float storedExploration;
        bool completed;
        std::vector<int32_t> exploredAfter;
        float exploration;
    };
    // Five districts count, so each is worth 20: {2, 4} gives 2 of 5, or 40. In the fourth row 1
    // of 5 would be 20, and the stored 60 wins. Completion gives 100 and also lists the chest
    // district 5, which is not among the five.
    const std::vector<Case> cases = {
        {"a first fight", {}, 2, 0, false, {2}, 20},
        {"a district already explored adds nothing", {2}, 2, 20, false, {2}, 20},
        {"two of five", {2}, 4, 20, false, {2, 4}, 40},
        {"a lower share never lowers the map's value", {}, 2, 60, false, {2}, 60},
        {"completed: all but start and end", {2}, 7, 40, true, {2, 3, 4, 5, 6, 7}, 100},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message; without it a failure inside the loop would not
        // tell which row it came from.
        SCOPED_TRACE(c.name);
        // The rows share one run, so the inputs are set anew each time and no result reaches the
        // next row.
        run->exploratedDistrictIdList = c.exploredBefore;
        run->currentDistrictId = c.current;
        run->map->exploration = c.storedExploration;
        GameWin_GameState::updateExploration(*run, c.completed);
        EXPECT_EQ(run->exploratedDistrictIdList, c.exploredAfter);
        EXPECT_EQ(run->map->exploration, c.exploration);
    }
    // A map without countable districts keeps its value.
    auto bare = std::make_shared<InGameData>();
    bare->map = std::make_shared<Map>();
    // Start, chest and end are all left out of the count, so there is no total to divide by and
    // the stored 30 has to stay.
    for (auto [id, type] : {std::pair{1, DT::start}, {2, DT::chest}, {3, DT::end}}) {
        auto d = std::make_shared<District>();
        d->districtId = id;
        d->type = type;
        bare->map->districtDict[std::to_string(id)] = d;
    }
    bare->map->exploration = 30;
    bare->currentDistrictId = 2;
    GameWin_GameState::updateExploration(*bare, false);
    EXPECT_EQ(bare->map->exploration, 30);
}

}  // namespace

// ------------------------------------------------------------------ loss

namespace {

// Starts each test from a lost fight: living enemies in district 4, the leader at 0 hp, the
// tutorial finished, and 3 credits against a price of 3. The loss state gets the state to return
// to after a revival, so a test can tell by its counter whether the battle went on.
class GameLoseTest : public GameEndStatesTest {
protected:
    void SetUp() override {
        GameEndStatesTest::SetUp();
        // The texts are fixed here, with {0} as the place of the price, so the popup checks can
        // compare whole sentences.
        gui::Localization::set("English", {{"[[popup_game_over]]", "Continue for {0}?"},
                                           {"[[popup_buy_quorvel]]", "Buy {0} more?"},
                                           {"[[dialog_gameover]]", "Train your heroes"},
                                           {"[[common_confirm_relive]]", "Revive"},
                                           {"[[common_giveup_mission]]", "Give up"}});
        gui::Localization::setLanguage("English");
        next = std::make_shared<NextState>();
        auto tuto = std::make_shared<Tuto_Data>();
        // With the tutorial finished a loss leads to the paid offer; the tutorial tests replace
        // this object with one at step 0.
        tuto->tutor_step = Tuto_Data::Finished_STAGE_BATTLE;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        setCredit(3);
        fightIn(4);
        // fightIn leaves its enemies dead, which would be a won fight, so they get hp again.
        for (auto& e : run->inGameEnemyList) e->setCurrentHp(100);
        heroesDown();
    }
    void heroesDown() {
        auto leader = run->leaderHero();
        // A negative amount takes hp away; taking the maximum brings the leader down to 0.
        leader->updateCurrentHp(-leader->maxHp());
    }
    // Puts in a new User object instead of changing the present one, so a pointer fetched earlier
    // does not see the new balance.
    static void setCredit(int credit) {
        auto user = std::make_shared<User>();
        user->credit = credit;
        InfoController::GetInstance()->setInstanceInfo(user);
    }
    std::shared_ptr<GameLose_GameState> lose() {
        auto s = std::make_shared<GameLose_GameState>(next);
        game->setGameState(s);
        return s;
    }
    // Takes a getter instead of a pointer, because the popup may not exist yet and may be replaced
    // between pumps. It succeeds once the popup has reached its NORMAL state.
    template <typename Get>
    bool shownBy(Get get) {
        return pump([&] {
            auto* p = get();
            return p && p->getPopStatus() == PopupState::NORMAL;
        });
    }
    // The reply brings the price of the next continue and the user's new balance; a null price
    // means there will be no further offer.
    static Value continueReply(const Value& price, int credit) {
        return Value{{"continue_requirement", price}, {"i", {{"us", userBlock(credit)}}}};
    }
    // The report of a loss has an empty district list, "w" 0, and neither a reward nor a friend
    // field. Tests change entries by position: index 7 is "u".
    nettest::Fields lossFields() const {
        return {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[]"}, {"w", "0"},
                {"l", "0"}, {"u", "0"}, {"o", "[]"}, {"s", run->statistics->ToJson()}};
    }

    std::shared_ptr<NextState> next;
};

}  // namespace

TEST_F(GameLoseTest, AGameOverSkillThatRestoresTheHeroesSkipsTheDefeat) {
    // Heals the leader during the OnGameOver pass, which comes before the state decides whether
    // the battle is lost.
    sys->onEvent = [](TriggerEvent e, std::shared_ptr<InGameData> r) {
        if (e == TriggerEvent::OnGameOver) r->leaderHero()->updateCurrentHp(50);
    };
    run->autoMode = true;
    lose();
    // Checked before the first pump: auto mode ends on entering the state, even when the battle
    // then goes on.
    EXPECT_FALSE(run->autoMode);
    ASSERT_TRUE(pump([&] { return next->entered == 1; })) << logs.dump();
    EXPECT_EQ(sys->events, std::vector<TriggerEvent>{TriggerEvent::OnGameOver});
    EXPECT_EQ(sys->routinesPlayed, 1) << "the skill's routine ran before the check";
    EXPECT_EQ(game->gameState, next);
    EXPECT_FALSE(analytics("Stage Fail"));
    EXPECT_FALSE(SerializationGManager::GetInstance()->DeserializeInGameData()) << "nothing saved at that point";
    EXPECT_FALSE(ui->colorLayerShown);
}

TEST_F(GameLoseTest, TheDefeatAsksTheControllersLossCheck) {
    // No hero holds the leader's place: the controller counts that as lost (logged), and the
    // loss state agrees instead of passing on to the next state with heroes still standing.
    run->leaderHero()->updateCurrentHp(500);
    for (auto& hero : run->inGameHeroList) hero->pos = InGame_Character::Hero_Pos::Member_2;
    // Makes sure that the set-up itself counts as a loss, so a failure further down points at the
    // state and not at the set-up.
    ASSERT_TRUE(game->checkIfGameLose());
    lose();
    ASSERT_TRUE(pump([&] { return analytics("Stage Fail"); })) << logs.dump();
    EXPECT_EQ(next->entered, 0) << "the battle did not go on";
    EXPECT_TRUE(SerializationGManager::GetInstance()->DeserializeInGameData()) << "the defeat saved the run";
}

TEST_F(GameLoseTest, ABalanceEqualToThePriceContinuesAndRevivesOnAFreshBoard) {
    auto& leaderHero = *run->leaderHero();
    leaderHero.stateList = {std::make_shared<State>()};
    leaderHero.activeSkillUsageCount = 2;
    // The reply doubles the price to 6 for the next continue and leaves a balance of 0.
    server->reply("g/r", GameServer::ok(GameServer::success(continueReply(Value{{"credit", 6}}, 0))));
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    EXPECT_EQ(s->continuePopup()->description(), "Continue for 3?");
    EXPECT_EQ(s->continuePopup()->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    ASSERT_TRUE(s->continuePopup()->okBtnLabel && s->continuePopup()->cancelBtnLabel);
    EXPECT_EQ(s->continuePopup()->okBtnLabel->text(), "Revive");
    EXPECT_EQ(s->continuePopup()->cancelBtnLabel->text(), "Give up");
    EXPECT_TRUE(analytics("Stage Fail"));
    EXPECT_TRUE(ui->colorLayerShown);
    EXPECT_EQ(input->last(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(SerializationGManager::GetInstance()->DeserializeInGameData()) << "the defeat is saved";

    // The right button accepts the offer; the left one gives the mission up.
    s->continuePopup()->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return next->entered == 1; })) << logs.dump();
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    // The request names the game and the map but no price.
    EXPECT_EQ(nettest::actionFields(reqs[0].fields),
              (nettest::Fields{{"c", "g"}, {"a", "r"}, {"g", "9001"}, {"m", "101"}, {"i", R"({"us":[]})"}}));
    EXPECT_EQ(run->continueRequireCredits, 6) << "the price of the next continue";
    EXPECT_EQ(leaderHero.currentHp(), leaderHero.maxHp());
    EXPECT_TRUE(leaderHero.stateList.empty());
    EXPECT_EQ(leaderHero.activeSkillUsageCount, 2) << "a continue keeps the usage counts";
    EXPECT_EQ(board->resets, 1);
    // The revival triggers a passive pass of its own after the heroes are healed, so skills that
    // depend on hp can react.
    EXPECT_EQ(sys->events.back(), TriggerEvent::OnHeroTeamHpChanged);
    EXPECT_FALSE(ui->colorLayerShown);
    EXPECT_TRUE(analytics("Stage Continue"));
    EXPECT_EQ(game->gameState, next);
    EXPECT_FALSE(s->continuePopup()) << "the popups went back to their pool";
    // Fetched again from InfoController, so this is the balance from the reply: 3 credits have
    // become 0.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->credit, 0);
    EXPECT_TRUE(pump([] { return !Loading::IsActive(); }));
}

TEST_F(GameLoseTest, ANullPriceOffersNoFurtherContinueAndTheNextDefeatReportsTheLossAtOnce) {
    // The balance is far above the price, and 7 credits are left afterwards, so the missing second
    // offer cannot come from too little credit.
    setCredit(10);
    server->reply("g/r", GameServer::ok(GameServer::success(continueReply(nullptr, 7))));
    server->reply("g/e", GameServer::ok(GameServer::success(endReply(nullptr))));
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    s->continuePopup()->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return next->entered == 1; })) << logs.dump();
    // The null price is kept as -1, which the next loss reads as "no offer".
    EXPECT_EQ(run->continueRequireCredits, -1);

    // The continue healed the team, so it has to be brought down again for a second defeat.
    heroesDown();
    auto again = lose();
    ASSERT_TRUE(shownBy([&] { return again->endGameOptionPopup(); })) << logs.dump();
    EXPECT_FALSE(again->continuePopup()) << "no offer without a price";
    auto ends = server->requests();
    // The first request is the continue, the second the loss report, which went out without any
    // button being pressed.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].route, "g/e");
    EXPECT_EQ(nettest::actionFields(ends[1].fields), lossFields());
    EXPECT_FALSE(ends[1].hasField("r"));
    EXPECT_FALSE(ends[1].hasField("i"));
}

TEST_F(GameLoseTest, TooFewCreditsLeadToThePurchaseAndBackUntilTheBalanceSuffices) {
    // One credit short of the price of 3, so accepting the offer opens the not-enough popup, and
    // no request is sent.
    setCredit(2);
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    s->continuePopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->goBuyQuorvelPopup(); })) << logs.dump();
    EXPECT_EQ(s->goBuyQuorvelPopup()->description(), "Buy 3 more?");
    EXPECT_TRUE(server->requests().empty());

    s->goBuyQuorvelPopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->buyCreditPopup(); })) << logs.dump();
    EXPECT_EQ(s->buyCreditPopup()->popupName, PopupName::POPUP_BUY_QUORVEL_ANDROID);
    // A failed purchase returns to the not-enough popup, which keeps its first price text.
    run->continueRequireCredits = 5;
    // The test plays the store's part and reports the outcome of the purchase directly to the
    // popup.
    s->buyCreditPopup()->reportPaymentFail();
    ASSERT_TRUE(shownBy([&] { return s->goBuyQuorvelPopup(); }));
    EXPECT_EQ(s->goBuyQuorvelPopup()->description(), "Buy 3 more?");
    // Closing the purchase popup does the same.
    s->goBuyQuorvelPopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->buyCreditPopup(); }));
    s->buyCreditPopup()->onCenterBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->goBuyQuorvelPopup(); }));
    // A purchase that leaves too little asks again; one that suffices continues.
    s->goBuyQuorvelPopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->buyCreditPopup(); }));
    // The price was raised to 5 above, so 4 credits are still too few even though the payment
    // succeeded.
    setCredit(4);
    s->buyCreditPopup()->reportPaymentSuccess();
    ASSERT_TRUE(shownBy([&] { return s->goBuyQuorvelPopup(); }));
    // The purchase popup asks only for its products; nothing ends or continues the game yet.
    EXPECT_EQ(server->requestCount("g/r") + server->requestCount("g/e"), 0);
    EXPECT_TRUE(analytics("Stage Continue With Payment"));
    server->reply("g/r", GameServer::ok(GameServer::success(continueReply(Value{{"credit", 8}}, 0))));
    s->goBuyQuorvelPopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->buyCreditPopup(); }));
    // Exactly the price is enough: with 5 credits the state goes on to the continue request
    // without asking again.
    setCredit(5);
    s->buyCreditPopup()->reportPaymentSuccess();
    ASSERT_TRUE(pump([&] { return next->entered == 1; })) << logs.dump();
    EXPECT_EQ(server->requestCount("g/r"), 1);
    // The 5 set by hand has been replaced by the price from the reply.
    EXPECT_EQ(run->continueRequireCredits, 8);
}

TEST_F(GameLoseTest, ARefusedContinueShowsTheOfferAgain) {
    server->reply("g/r", GameServer::ok(GameServer::failure("E12", "")));
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    s->continuePopup()->onRightBtnClick();
    // The refused request is sent a second time before the state takes the refusal as final, so
    // the test waits for both.
    ASSERT_TRUE(pump([&] { return server->requestCount("g/r") >= 2; })) << "the frame's one re-send";
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    EXPECT_TRUE(pump([] { return !Loading::IsActive(); })) << "the overlay is hidden";
    EXPECT_EQ(next->entered, 0);
    // The refusal must not revive anybody: the leader is still at 0 hp.
    EXPECT_EQ(run->leaderHero()->currentHp(), 0);
    // The player can still give up from it.
    server->reply("g/e", GameServer::ok(GameServer::success(endReply(nullptr))));
    s->continuePopup()->onLeftBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->endGameOptionPopup(); })) << logs.dump();
}

TEST_F(GameLoseTest, GivingUpReportsTheLossAndAnAdviceChoiceIsStoredForTheLobby) {
    run->usedAutoMode = true;
    server->reply("g/e", GameServer::ok(GameServer::success(endReply(nullptr))));
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    s->continuePopup()->onLeftBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->endGameOptionPopup(); })) << logs.dump();
    EXPECT_TRUE(logs.contains("OnGameOverPopup No Btn click"));
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    auto fields = lossFields();
    fields[7].second = "1";  // "u": auto play was used
    EXPECT_EQ(nettest::actionFields(reqs[0].fields), fields);
    EXPECT_EQ(s->endGameOptionPopup()->description(), "Train your heroes");
    // Reporting the loss stores nothing for the lobby yet; only the choice in the advice popup
    // does.
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());

    s->endGameOptionPopup()->onClickTeamBtn();
    auto record = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->layerBtnChosen, 2);
    // Unlike after a win, the game id stays 0 and the map empty, so the lobby does not take this
    // for a completed mission.
    EXPECT_EQ(record->completedGameId, 0);
    EXPECT_FALSE(record->completedMap);
    EXPECT_EQ(*zoneCalls, std::vector<std::string>{"destroyAllGrids"});
    // No pump since the click: the handler stores the record, clears the tiles and asks for the
    // scene before it returns.
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
    EXPECT_FALSE(Loading::sceneLoads()[0].opaque);
    EXPECT_EQ(s->endGameOptionPopup()->clickTeamCallBack.size(), 0u) << "the handlers were removed";
}

TEST_F(GameLoseTest, ClosingTheAdvicePopupStoresNothingAndLoadsTheDownloadScene) {
    // Without credits the loss is reached by another way: accept the offer, then decline the
    // purchase.
    setCredit(0);
    server->reply("g/e", GameServer::ok(GameServer::success(endReply(nullptr))));
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->continuePopup(); })) << logs.dump();
    s->continuePopup()->onRightBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->goBuyQuorvelPopup(); }));
    s->goBuyQuorvelPopup()->onLeftBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->endGameOptionPopup(); })) << logs.dump();
    EXPECT_TRUE(logs.contains("OnGameOverPopup Not Enough Credit."));
    s->endGameOptionPopup()->onCenterBtnClick();
    // Closing the popup may take some frames to lead to the scene, so this path is waited for,
    // unlike the team button's.
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); }));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"DownloadScene"});
    EXPECT_TRUE(Loading::sceneLoads()[0].opaque);
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());
    EXPECT_TRUE(pump([&] { return !zoneCalls->empty(); }));
    EXPECT_EQ(*zoneCalls, std::vector<std::string>{"destroyAllGrids"});
}

TEST_F(GameLoseTest, AFailedLossReportWithoutAnOfferShowsItsErrorPopupWhichSendsItAgain) {
    // With no price there is no offer, and the loss report goes out at once, so its failure is the
    // first thing the player sees.
    run->continueRequireCredits = -1;
    server->replySequence("g/e", {GameServer::ok(GameServer::failure("E5", "")), GameServer::ok(GameServer::failure("E5", "")),
                                  GameServer::ok(GameServer::success(endReply(nullptr)))});
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->actionGameEnd() ? s->actionGameEnd()->ErrorPopup() : nullptr; }))
        << logs.dump();
    // The advice popup has to wait until the report has succeeded.
    EXPECT_FALSE(s->endGameOptionPopup());
    s->actionGameEnd()->ErrorPopup()->onCenterBtnClick();
    ASSERT_TRUE(shownBy([&] { return s->endGameOptionPopup(); })) << logs.dump();
    // Two failed attempts, the second sent by itself, and one sent by the popup's button.
    EXPECT_EQ(server->requestCount("g/e"), 3);
}

TEST_F(GameLoseTest, TheTutorialsFreeContinueRevivesWithoutARequest) {
    auto tuto = std::make_shared<Tuto_Data>();
    tuto->tutor_step = 0;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // The free continue needs both: an unfinished tutorial step and this stored progress, which is
    // kept as text.
    settings()->Save(std::string("7.5"), "tuto_stage_progress", FileType::UserDefault);
    auto s = lose();
    ASSERT_TRUE(shownBy([&] { return s->tutoContinuePopup(); })) << logs.dump();
    // The offer shows the price 0 and uses the popup kind with a single button, so there is no way
    // to give up here.
    EXPECT_EQ(s->tutoContinuePopup()->description(), "Continue for 0?");
    EXPECT_EQ(s->tutoContinuePopup()->popupName, PopupName::POPUP_GENERAL_OK);
    s->tutoContinuePopup()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return next->entered == 1; })) << logs.dump();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(run->continueRequireCredits, 3) << "the price is untouched";
    EXPECT_EQ(run->leaderHero()->currentHp(), run->leaderHero()->maxHp());
}

TEST_F(GameLoseTest, AnUnfinishedTutorialStepWithAnotherProgressEndsWithUIInputOnAndNoPopup) {
    auto tuto = std::make_shared<Tuto_Data>();
    tuto->tutor_step = 0;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // The step is unfinished as in the test before, but the progress differs, so neither the free
    // offer nor the paid one applies.
    settings()->Save(std::string("3"), "tuto_stage_progress", FileType::UserDefault);
    auto s = lose();
    ASSERT_TRUE(pump([&] { return input->last() == std::vector<bool>{false, true}; })) << logs.dump();
    // Another 1.5 seconds of engine time, in which a late popup or request would still show up.
    step(30, 0.05f);
    EXPECT_FALSE(s->continuePopup());
    EXPECT_FALSE(s->tutoContinuePopup());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(next->entered, 0);
}

TEST_F(GameLoseTest, TheCopyKeepsOnlyTheNextState) {
    GameLose_GameState original(next);
    GameLose_GameState copy(original);
    // The pointers are compared: the copy shares the next state with the original instead of
    // getting one of its own.
    EXPECT_EQ(copy.nextGameState(), next);
    EXPECT_FALSE(copy.continuePopup());
}

// The mission detail screen opened from its own template with the battle content and a
// real bundle of icons: the map's figures, the team pager, the boss page, go against the
// loopback game server (the run state stored and saved before the scene load, the scene
// choice for the tutorial's stage maps) and a refused start that leaves the screen usable.
#include <gtest/gtest.h>

#include "MissionScreensFixture_test.h"
#include "battle/InGameData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/PoolHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_DropItemCell.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_TeamDialogNode.h"
#include "platform/engine/ObjectPool.h"
#include "social/FriendDetailLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/UIBetterGrid.h"

namespace {

using namespace missionscreenstest;
using qbtest::BattleFixture;
using qbtest::GameServer;

// Opens the real screen on the lobby's layer stack and lets the tests drive it through its own
// button handlers. A test stores its teams and default team id, opens the screen over a map row,
// steps until the entry ends, then reads the widgets or presses go. Battle scenes are replaced by
// recorders that note, at the moment a scene is built, what the run state and its save files look
// like. SetUp supplies the shared lender and three teams, so whatever a test wants different must
// be changed before open.
class MissionDetailTest : public MissionScreensTest {
protected:
    // Set in the constructor, so the flag already has its value when the base SetUp runs.
    MissionDetailTest() { quickRetry = true; }

    // The base SetUp comes first because the lines after it use what it prepares: the hero and
    // team builders, the user and the info store.
    void SetUp() override {
        MissionScreensTest::SetUp();
        LayerController::GetInstance()->init();
        lender = std::make_shared<UserFriend>();
        // Account 77 and hero 4 are the values the go test looks for again in the request and in
        // the run state.
        lender->accountId = 77;
        lender->friendStatus = UserFriend::FriendStatus::Friend;
        lender->userHero = hero(0, 4, true);
        // The team ids 3, 4 and 5 differ from the page indexes 0, 1 and 2 on purpose, so a mix-up
        // of id and index shows. Default team 3 is page 0.
        storeTeams({team(3, 501), team(4, 601), team(5, 701)});
        user->defaultHeroTeamId = 3;
        // Both battle scenes get a recorder, so a wrong scene choice is seen by its name. The
        // lambda captures its own copy of the name because it runs long after the loop has ended.
        for (const char* scene : {"GameScene", "Tuto_GameScene"}) {
            std::string name = scene;
            engine::SceneManager::registerScene(name, [this, name](const engine::Scene&) { onSceneBuilt(name); });
        }
    }

    // Replaces the whole stored list. The screen works on copies of the teams, so call this before
    // open.
    static void storeTeams(const std::vector<std::shared_ptr<UserHeroTeam>>& teams) {
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(teams));
    }
    // Gives the settings' own row, not a copy, or null when no row has the id. A test that alters
    // the row for its case clones it first, since a write here would reach the other holders of
    // the row.
    std::shared_ptr<Map> cachedRow(int mapId) const {
        for (const auto& m : *battle->settings()->mapList)
            if (m->map_id == mapId) return m;
        return nullptr;
    }
    // A map node showing the row at the given energy.
    UI_MapNode* node(std::shared_ptr<Map> row, int energy) {
        // The node is taken from the pool and given only the two fields the tests rely on, the row
        // and its energy cost. The screen shows that energy rather than a figure from the row.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_MapNode::poolTemplate());
        auto* n = t->gameObject()->getComponent<UI_MapNode>();
        n->map = std::move(row);
        n->energy = energy;
        return n;
    }
    // Opens the screen on the stack as the friend choice does (overlay up) and lets its
    // entry finish.
    MissionDetailLayer* open(std::shared_ptr<Map> row, int energy = 4, MissionThemeType kind = MissionThemeType::Normal) {
        // The overlay has to be up before the layer is added; otherwise the check that Show takes
        // it down would pass without proving anything.
        Loading::Show(false, true, true);
        auto info = std::make_shared<MissionDetailLayer::MissionDetailLayerInfo>(lobby, node(std::move(row), energy), lender, kind);
        LayerController::GetInstance()->addLayer(MissionDetailLayer::buildTemplate(), info, false);
        auto* screen = LayerController::GetInstance()->GetLayer<MissionDetailLayer>();
        // Without these steps the entry would still be moving, and positions, alpha and the layer
        // state could not be compared with their final values.
        step(30, 0.05f);
        return screen;
    }
    // Lets a pager move or a layer change run to its end before the result is read.
    void settle() { step(40, 0.05f); }
    // Returns the screen to its pool and empties the stack, as leaving the lobby does.
    static void close(MissionDetailLayer* s) {
        // The object goes back to the pool first, then the stack is emptied. The current and
        // previous layer are reset separately, so neither still refers to the despawned screen
        // when the next case opens one. A null screen skips only the despawn.
        if (s) PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, s->gameObject());
        auto* stack = LayerController::GetInstance();
        stack->init();
        stack->currentLayer.reset();
        stack->previousLayer.reset();
    }

    // What the battle scene found when it was built.
    void onSceneBuilt(const std::string& name) {
        // Runs inside the scene load. What it finds was therefore in place before the battle scene
        // existed, which a check after the load could not prove.
        SceneSeen seen;
        seen.name = name;
        seen.stored = InfoController::GetInstance()->getInstanceInfo<InGameData>();
        // Saves may still be in progress here. Waiting for them keeps the two file checks from
        // depending on timing; the stored run state is read before the wait.
        SerializationGManager::waitForInGameDataSaves();
        const std::string folder = SerializationGManager::persistentDataFolderPath();
        seen.saved = engine::files::exists(folder + SerializationGManager::savingPath_inGameData());
        seen.backup = engine::files::exists(folder + SerializationGManager::savingPath_inGameData_backup());
        scenes.push_back(seen);
    }
    // One record per scene built, in load order. The flags tell whether the save file and its
    // backup existed at that moment.
    struct SceneSeen {
        std::string name;
        std::shared_ptr<InGameData> stored;
        bool saved = false;
        bool backup = false;
    };

    // The reply must be queued before the press. The result is false when pumping ends without a
    // scene, and a record left from an earlier load would end the wait at once, so scenes must be
    // empty on entry.
    bool goAndWaitForScene(MissionDetailLayer* screen, const Value& reply) {
        server->reply("g/s", GameServer::ok(GameServer::success(reply)));
        screen->onConfirmBtnClick();
        return pump([&] { return !scenes.empty(); });
    }

    std::shared_ptr<UserFriend> lender;
    // SetUp does not clear this list; a test that loads more than one battle has to clear it
    // itself.
    std::vector<SceneSeen> scenes;
};

TEST_F(MissionDetailTest, TheChallengePartShowsOnlyWithATurnLimitAndThePartsSpreadAccordingly) {
    struct Case {
        const char* name;
        int turnLimit;
        bool challenge;
        float requirementX, explorationX;
    };
    // With a limit the three parts stand at -280, 0 and 280. With limit 0 the challenge part is
    // hidden and the other two move to -200 and 200, so no gap is left.
    const Case cases[] = {{"turn limit 12", 12, true, 0, 280}, {"no turn limit", 0, false, -200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the row, and a clone keeps the limit and exploration out of the shared
        // settings.
        auto row = Clone(cachedRow(101));
        row->turn_limit = c.turnLimit;
        row->exploration = 35;
        auto* s = open(row, 4);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->challengePart->activeSelf(), c.challenge);
        if (c.challenge) {
            EXPECT_FLOAT_EQ(s->challengePart->transform()->localPosition().x, -280);
            EXPECT_EQ(s->challengeValueLabel->text(), "12");
        }
        EXPECT_FLOAT_EQ(s->requirementPart->transform()->localPosition().x, c.requirementX);
        EXPECT_FLOAT_EQ(s->explorationPart->transform()->localPosition().x, c.explorationX);
        EXPECT_FLOAT_EQ(s->requirementPart->transform()->localPosition().y, -46);
        // The 4 comes from the node passed to open, not from the map row.
        EXPECT_EQ(s->requirementValueLabel->text(), "4") << "the node's scaled cost";
        EXPECT_EQ(s->ExplorationValueLabel->text(), "35%");
        EXPECT_EQ(s->missionNameLabel->text(), "Old Road");
        EXPECT_FALSE(Loading::IsActive()) << "the screen takes the overlay down";
        EXPECT_EQ(s->getLayerState(), Layer::LayerState::STATIC) << "the entry has ended";
        EXPECT_FLOAT_EQ(s->missionInfoDialog->transform()->localPosition().x, 0);
        EXPECT_FLOAT_EQ(s->titleAndDetailContainer->alpha(), 1);
        close(s);
    }
}

TEST_F(MissionDetailTest, TheContinuePriceChoosesOneOfTheTwoConfirmButtons) {
    // Zero is the boundary: it still counts as a price, so the continue button shows for 0 and 30,
    // and only a negative value such as -1 selects the other one.
    const int prices[] = {-1, 0, 30};
    for (int price : prices) {
        SCOPED_TRACE(price);
        auto row = Clone(cachedRow(101));
        row->continueReuireCredits = price;
        auto* s = open(row);
        EXPECT_EQ(s->confirmBtn_notAllowContinue->activeSelf(), price < 0);
        EXPECT_EQ(s->confirmBtn_allowContinue->activeSelf(), price >= 0);
        close(s);
    }
}

TEST_F(MissionDetailTest, OneTeamHidesBothPagerButtonsAndSeveralHideTheButtonAtEachEnd) {
    // With a single page, the first and the last are the same, so both end rules apply and both
    // buttons hide.
    storeTeams({team(3, 501)});
    auto* one = open(cachedRow(101));
    EXPECT_EQ(one->_teamDialogList.size(), 1u);
    EXPECT_FALSE(one->scrollLeftBtn->activeSelf());
    EXPECT_FALSE(one->scrollRightBtn->activeSelf());
    close(one);

    storeTeams({team(3, 501), team(4, 601), team(5, 701)});
    auto* s = open(cachedRow(101));
    ASSERT_EQ(s->_teamDialogList.size(), 3u);
    EXPECT_EQ(s->centredTeamIndex(), 0);
    EXPECT_FALSE(s->scrollLeftBtn->activeSelf());
    EXPECT_TRUE(s->scrollRightBtn->activeSelf());
    // Checked before any step: the press itself hides both buttons, and they come back only when
    // the pager has come to rest, according to the page then centred.
    s->onScrollRightBtnClick();
    EXPECT_FALSE(s->scrollLeftBtn->activeSelf()) << "both hidden while the pager moves";
    EXPECT_FALSE(s->scrollRightBtn->activeSelf());
    settle();
    EXPECT_EQ(s->centredTeamIndex(), 1);
    EXPECT_TRUE(s->scrollLeftBtn->activeSelf());
    EXPECT_TRUE(s->scrollRightBtn->activeSelf());
    s->onScrollRightBtnClick();
    settle();
    EXPECT_EQ(s->centredTeamIndex(), 2);
    EXPECT_TRUE(s->scrollLeftBtn->activeSelf());
    EXPECT_FALSE(s->scrollRightBtn->activeSelf());
    // The right button is already hidden on the last page, so the left one is what shows that a
    // drag hides the buttons too.
    s->onScrollViewDragStarted();
    EXPECT_FALSE(s->scrollLeftBtn->activeSelf());
}

TEST_F(MissionDetailTest, TheDefaultTeamIsCentredFirstAndEveryTeamHasTheLentHeroAtFriend) {
    // Team 5 is the third stored team, so the pager must open at index 2, where only the left
    // button remains.
    user->defaultHeroTeamId = 5;
    auto* s = open(cachedRow(101));
    EXPECT_EQ(s->centredTeamIndex(), 2);
    EXPECT_TRUE(s->scrollLeftBtn->activeSelf());
    EXPECT_FALSE(s->scrollRightBtn->activeSelf());
    ASSERT_EQ(s->_userHeroTeamList.size(), 3u);
    auto stored = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s->_userHeroTeamList[k]->teamHeroDict.at(Roll::Friend), lender->userHero);
        // The lent hero is put into the screen's copies. If it were written to the stored teams,
        // it would stay in the player's own list after the screen closes.
        EXPECT_EQ((*stored)[k]->teamHeroDict.count(Roll::Friend), 0u) << "the stored teams stay as they were";
        UI_TeamDialogNode* page = s->_teamDialogList[k].get();
        // Pages are numbered by position, not by team id: teams 3, 4 and 5 show 1, 2 and 3.
        EXPECT_EQ(page->numberSprite->spriteName(), "TitleTeamType_" + std::to_string(k + 1));
        EXPECT_EQ(page->friendStatus, UserFriend::FriendStatus::Friend);
        // The same lent hero stands in all three teams, so its leader skill id is listed once
        // while three pages need the row. Checking each page shows that dropping the duplicates
        // leaves none without its skill name.
        EXPECT_EQ(page->friendSkillNameLabel->text(), "Rally") << "the shared row is found for every team";
    }
}

// Team a has no Friend hero and adds just its leader's 5, so an empty role is passed over. Team
// b's leader adds 9. In team c the leader has 12 and the friend repeats 9, which is not added a
// second time. The result keeps the order of first appearance: 5, 9, 12.
TEST_F(MissionDetailTest, EachLeaderSkillIsAskedForOnceInTeamOrder) {
    auto a = team(3, 501);
    auto b = team(4, 601);
    b->teamHeroDict[Roll::Leader] = withLeaderSkill(b->teamHeroDict[Roll::Leader], 9);
    b->teamHeroDict[Roll::Friend] = lender->userHero;
    auto c = team(5, 701);
    c->teamHeroDict[Roll::Leader] = withLeaderSkill(c->teamHeroDict[Roll::Leader], 12);
    c->teamHeroDict[Roll::Friend] = withLeaderSkill(hero(0, 4, true), 9);
    EXPECT_EQ(MissionDetailLayer::leaderSkillIds({a, b, c}), (std::vector<int>{5, 9, 12}));
    // The same team twice gives one id, so duplicates are dropped across teams as well as within
    // one.
    EXPECT_EQ(MissionDetailLayer::leaderSkillIds({a, a}), (std::vector<int>{5}));
    EXPECT_TRUE(MissionDetailLayer::leaderSkillIds({}).empty());
}

TEST_F(MissionDetailTest, TheBossPageShowsTheBossOrTheFallbacks) {
    struct Case {
        const char* name;
        int enemyId;
        bool pictured;
        const char* weakness;
        const char* skill;
        const char* log;
    };
    // Three degrees of missing data: 2002 has everything, 2001 has a row but no icon or passive
    // skill, and 9999 has no row at all. The last two show the same fallbacks and differ only in
    // the log line. A null log means that nothing is checked there.
    const Case cases[] = {
        {"a boss with its passive skill", 2002, true, "Water", "Hardens", nullptr},
        {"a boss without a picture or passive skill", 2001, false, "None", "None", "Texture not found.#enemy_2001-icon"},
        {"a boss without its row", 9999, false, "None", "None", "no enemy row 9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = Clone(cachedRow(101));
        row->display_enemy_id = c.enemyId;
        auto* s = open(row);
        EXPECT_EQ(s->bossTexture->gameObject()->activeSelf(), c.pictured);
        EXPECT_EQ(s->bossSprite->gameObject()->activeSelf(), !c.pictured);
        EXPECT_EQ(s->bossSprite->spriteName(), "UnknownIcon");
        EXPECT_EQ(s->weaknessLabel->text(), c.weakness);
        EXPECT_EQ(s->passiveSkillLabel->text(), c.skill);
        if (c.log) {
            EXPECT_TRUE(logs.contains(c.log)) << logs.dump();
        }
        // Even a boss whose row is missing keeps its page visible; only enemy id 0 removes the
        // page.
        EXPECT_FLOAT_EQ(s->bossPage->alpha(), 1);
        close(s);
    }
}

TEST_F(MissionDetailTest, AMapWithoutABossShowsOnlyTheRewardsOnceTheStageBattleIsDone) {
    auto row = Clone(cachedRow(101));
    // Id 0 means the map has no boss, unlike an unknown id. With one page left there is nothing to
    // swipe or scroll to, so the touch and button panels go off and the reward page moves to the
    // centre.
    row->display_enemy_id = 0;
    // One item kind in the reward gives exactly one cell in the grid.
    row->displayReward = std::make_shared<Reward>(std::make_shared<Value>(Value::parse(R"({"item": {"200001": 1}})")));
    auto* s = open(row);
    EXPECT_FLOAT_EQ(s->bossPage->alpha(), 0);
    EXPECT_FALSE(s->missionInfoTouchPanel->activeSelf());
    EXPECT_FALSE(s->missionInfoScrollBtnPanel->activeSelf());
    EXPECT_FLOAT_EQ(s->rewardPage->transform()->localPosition().x, 0);
    ASSERT_EQ(s->rewardGrid->transform()->childCount(), 1);
    EXPECT_EQ(s->rewardGrid->transform()->getChild(0)->gameObject()->getComponent<UI_DropItemCell>()->stoneNameLabel->text(),
              "Ember stone");
    // Cells and team pages are pooled objects of their own, so returning the screen has to return
    // them as well. A count above 0 would mean that they stay spawned after the screen is gone.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, s->gameObject());
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("UI_DropItemCell"), 0);
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("UI_TeamDialogNode"), 0);
}

// Either page button may be the first press. Three presses give one run, and the hook is empty
// afterwards, so a tour step cannot fire twice.
TEST_F(MissionDetailTest, TheTourHookRunsOnTheFirstPagePressOnly) {
    auto* s = open(cachedRow(101));
    int runs = 0;
    s->tuto_scroll_callback = [&runs] { ++runs; };
    s->onScrollRightBtnClick_Boss();
    s->onScrollLeftBtnClick_Reward();
    s->onScrollRightBtnClick_Boss();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(s->tuto_scroll_callback);
}

TEST_F(MissionDetailTest, GoStoresAndSavesTheRunStateBeforeTheSceneLoadAndLeavesTheCachedRowAlone) {
    // The cached row is used here without a clone, because the test is about what go does to it.
    // Its exploration of 60 must survive while the run's copy is reset to 0.
    auto row = cachedRow(101);
    row->exploration = 60;
    // Team 4 is page 1, so the request's "h" can only be right if the centred page's team id is
    // sent, not its index or the first team.
    user->defaultHeroTeamId = 4;
    auto* s = open(row, 4, MissionThemeType::Weekly);
    EXPECT_EQ(s->getSelectedMapId(), 101);
    ASSERT_TRUE(goAndWaitForScene(s, BattleFixture::gameStartReply())) << logs.dump();
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].field("h"), "4") << "the centred team";
    EXPECT_EQ(reqs[0].field("f"), "77");
    EXPECT_EQ(reqs[0].field("m"), "101");

    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "GameScene");
    EXPECT_TRUE(scenes[0].saved);
    EXPECT_TRUE(scenes[0].backup);
    auto run = scenes[0].stored;
    ASSERT_TRUE(run) << "stored before the scene was built";
    EXPECT_EQ(run->userGameId, 9001);
    EXPECT_EQ(run->missionThemeType, MissionThemeType::Weekly);
    EXPECT_EQ(run->energy, 4);
    // The price 3 comes from the reply, while the energy and the theme kind come from the screen.
    EXPECT_EQ(run->continueRequireCredits, 3);
    EXPECT_EQ(run->friendAccountId, 77);
    EXPECT_EQ(run->friendHeroId, 4);
    EXPECT_EQ(run->map->map_id, 101);
    EXPECT_EQ(run->map->districtDict.size(), 8u);
    EXPECT_EQ(run->map->exploration, 0);
    // Reads the run back from disk, which shows that the file holds usable content and does not
    // merely exist.
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->userGameId, 9001);
    EXPECT_EQ(saved->energy, 4);

    // The settings still hold the same row object, and its district graph is still empty although
    // the run's map has 8 districts: the reply was decoded into a separate map.
    EXPECT_EQ(cachedRow(101), row);
    EXPECT_TRUE(row->districtDict.empty()) << "the settings cache's row keeps no run graph";
    EXPECT_FLOAT_EQ(row->exploration, 60);
    ASSERT_FALSE(Loading::sceneLoads().empty());
    EXPECT_TRUE(Loading::sceneLoads().back().opaque);
}

// The phase joins map id and start district, so map 362 at district 1 gives "362_1". It is
// expected only in the rows that pick the tutorial scene.
TEST_F(MissionDetailTest, TheTutorialStageMapsLoadTheTutorialBattleWhileTheTutorialScriptsThem) {
    struct Case {
        const char* name;
        int mapId;
        bool stageBattleDone;
        bool completed;
        const char* scene;
        const char* phase;
    };
    const Case cases[] = {
        {"stage_1 before the stage battle", 362, false, false, "Tuto_GameScene", "362_1"},
        {"stage_1 after it", 362, true, false, "GameScene", ""},
        {"stage_2 after it, not completed", 363, true, false, "Tuto_GameScene", "363_1"},
        {"stage_2 after it, completed", 363, true, true, "GameScene", ""},
        {"stage_2 before it", 363, false, false, "GameScene", ""},
        {"another map", 101, false, false, "GameScene", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Despite its name, Finished_BATTLE is the step at which the stage battle is still ahead;
        // AllTutorSteps stands for a player who is past it.
        storeTutorial(c.stageBattleDone ? Tuto_Data::AllTutorSteps : Tuto_Data::Finished_BATTLE);
        // The flag is written in every case, false included, so a completion saved by one case
        // cannot decide the next. The key is stage_2's map id, also in the cases that ask for
        // another map.
        UserDefaultGManager::GetInstance()->Save(c.completed, "363", UserDefaultFileType::MapCompletion);
        EXPECT_EQ(MissionDetailLayer::chooseScene(c.mapId, 1), c.scene);
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, c.phase);
    }
}

TEST_F(MissionDetailTest, WithoutTheTutorialMapIdsEveryMapLoadsTheBattle) {
    storeTutorial(Tuto_Data::Finished_BATTLE);
    // No setting at all, a setting without stage_1, and a stage_1 that is not a number. With valid
    // ids, map 362 at this step would load the tutorial scene, so each case shows the fallback at
    // work.
    const char* settings[] = {nullptr, R"({"stage_2": 363})", R"({"stage_1": "x", "stage_2": 363})"};
    for (const char* dict : settings) {
        SCOPED_TRACE(dict ? dict : "none");
        battle->settings()->tutorialIDInfoDict = dict ? std::make_shared<Value>(Value::parse(dict)) : nullptr;
        EXPECT_EQ(MissionDetailLayer::chooseScene(362, 1), "GameScene");
    }
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, "");
}

// The first row of the scene table again, but through a real go, which shows that the screen
// passes its own map and start district to the choice.
TEST_F(MissionDetailTest, GoOnTheFirstStageMapLoadsTheTutorialBattleWithItsPhase) {
    storeTutorial(Tuto_Data::Finished_BATTLE);
    auto row = Clone(cachedRow(101));
    row->map_id = 362;
    auto* s = open(row);
    Value reply = BattleFixture::gameStartReply();
    reply["i"]["us"]["tutor_step"] = Tuto_Data::Finished_BATTLE;  // the player is still before the stage battle
    ASSERT_TRUE(goAndWaitForScene(s, reply)) << logs.dump();
    EXPECT_EQ(scenes[0].name, "Tuto_GameScene");
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, "362_1");
}

TEST_F(MissionDetailTest, ARefusedOrUnreadableStartShowsTheServersMessageAndGoWorksAgain) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
        const char* message;
    };
    Value broken = BattleFixture::gameStartReply();
    // The server reports success here, but without a team no run state can be built. The failure
    // is thus found on the client, and the player must still get a message and a usable screen.
    broken.erase("user_team");
    const Case cases[] = {
        {"refused", GameServer::ok(GameServer::failure("200001", "[[error_no_energy]]")), "Not enough energy"},
        {"unreadable", GameServer::ok(GameServer::success(broken)), "Try again later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = open(cachedRow(101));
        server->clear();
        // The wait below ends on the latest popup, so one left from the previous case would
        // satisfy it too early.
        PopupGManager::resetForTests();
        server->reply("g/s", c.reply);
        s->onConfirmBtnClick();
        // Both conditions are needed: the popup must be up and the overlay down before go can be
        // pressed again.
        ASSERT_TRUE(pump([&] { return PopupGManager::getLatestPopup() != nullptr && !Loading::IsActive(); })) << logs.dump();
        auto* popup = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
        EXPECT_EQ(popup->description(), c.message);
        EXPECT_TRUE(scenes.empty());
        EXPECT_TRUE(Loading::sceneLoads().empty());
        // Counting from here shows that the second press sends exactly one request. If the screen
        // still believed a start was on the wire, the press would send nothing.
        const int sent = server->requestCount("g/s");
        server->reply("g/s", GameServer::ok(GameServer::success(BattleFixture::gameStartReply())));
        s->onConfirmBtnClick();
        ASSERT_TRUE(pump([&] { return !scenes.empty(); })) << logs.dump();
        EXPECT_EQ(server->requestCount("g/s"), sent + 1);
        // The battle's scene load left the lobby behind: the next case starts in a fresh world.
        scenes.clear();
        // The fixture is rebuilt by hand between cases. The SetUp after the last case is matched
        // by the TearDown that the test framework runs itself. The screen pointer must not be used
        // past this point.
        TearDown();
        SetUp();
    }
}

TEST_F(MissionDetailTest, CancelHidesTheScreenAndGoesBackToTheFriendChoice) {
    // The friend screen below asks for its list when it opens, so the empty reply has to be queued
    // before the layer is added.
    server->reply("i:uf", GameServer::ok(GameServer::success(Value{{"i", {{"uf", Value::array()}}}})));
    auto* stack = LayerController::GetInstance();
    stack->addLayer(FriendDetailLayer::buildTemplate(),
                    std::make_shared<FriendDetailLayer::FriendDetailLayerInfo>(lobby, nullptr, MissionThemeType::Normal, 0),
                    false);
    auto* below = stack->GetLayer<FriendDetailLayer>();
    ASSERT_NE(below, nullptr);
    // The friend choice settles once its (empty) list has come.
    ASSERT_TRUE(pump([&] { return below->getLayerState() == Layer::LayerState::STATIC; })) << logs.dump();
    auto* s = open(cachedRow(101));
    ASSERT_EQ(stack->getCurrentLayer(), s);
    s->onCancelBtnClick();
    settle();
    EXPECT_EQ(stack->getCurrentLayer(), below);
    EXPECT_EQ(stack->layers.size(), 1u);
    // The pointer can still be read after the cancel because a despawned screen is kept in its
    // pool, not destroyed.
    EXPECT_TRUE(s->_teamDialogList.empty()) << "the screen went back to its pool";
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("UI_TeamDialogNode"), 0);
}

TEST_F(MissionDetailTest, AnOpenInfoOfAnotherKindIsRefused) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, MissionDetailLayer::buildTemplate());
    auto* s = t->gameObject()->getComponent<MissionDetailLayer>();
    // The base info type carries no map node or friend. The screen is spawned directly, without
    // the layer stack, so init and Show are called by hand; the refusal shows as an error log and
    // an inactive object, with no team pages built.
    s->init(std::make_shared<LobbyScreenInfo>(lobby));
    s->Show();
    EXPECT_TRUE(logs.contains("opened without a MissionDetailLayerInfo", engine::LogLevel::Error));
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_TRUE(s->_teamDialogList.empty());
}

}  // namespace

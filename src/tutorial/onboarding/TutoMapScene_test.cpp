#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"

#include "battle/EndGameTempData.h"
#include "battle/InGame_Hero.h"
#include "battle/view/HUD.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/UserDefaultFileType.h"
#include "map/MapWalk.h"
#include "net/ActionAddTrack.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TrackingHelper.h"
#include "platform/engine/Resources.h"
#include "platform/gui/UILabel.h"
#include "ui/Loading.h"

using tutomapkit::TutoMapSceneTest;

namespace {

// The funnel step as the tracking helper records it (its request waits for the settings).
bool tutoMapSceneHasStep(const qbtest::LogCapture& logs, int step) {
    const std::string line = "TrackType : User, step : " + std::to_string(step) + "<";
    for (const auto& e : logs.entries())
        if (e.text.find(line) != std::string::npos) return true;
    return false;
}

bool tutoMapSceneLoaded(const std::string& name) {
    for (const auto& l : Loading::sceneLoads())
        if (l.sceneName == name) return true;
    return false;
}

}  // namespace

TEST_F(TutoMapSceneTest, FirstVisitBuildsMap41AndWalksIntoTheFirstBattle) {
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    ASSERT_TRUE(c->inGameData && c->inGameData->map);
    EXPECT_EQ(c->inGameData->map->map_id, 41);
    // Hidden after the parse starts.
    ASSERT_TRUE(c->skipBtn);
    EXPECT_FALSE(c->skipBtn->gameObject()->activeSelf());
    // Every walkable district but 238 is explored, and the start.
    for (int id : {235, 236, 237, 239, 256}) EXPECT_TRUE(explored(c, id)) << id;
    EXPECT_FALSE(explored(c, 238));
    EXPECT_TRUE(c->bossTransform()) << "the boss display stands on 256";
    ASSERT_TRUE(c->characterTransform());
    EXPECT_EQ(c->characterTransform()->localPosition(), c->districtNode(235)->transform()->localPosition());
    // Shown again after the 2.5 s and 1 s waits.
    const double start = engine::Time::time();
    ASSERT_TRUE(stepUntil([&] { return c->skipBtn->gameObject()->activeSelf(); }, 400, 0.05f)) << logs.dump();
    EXPECT_NEAR(engine::Time::time() - start, 3.5, 0.11);
    // The walk, the arrival on 238, the dialog "1.2" and the battle.
    ASSERT_TRUE(closeDialogWhenShown()) << logs.dump();
    EXPECT_TRUE(explored(c, 238));
    ASSERT_TRUE(stepUntil([&] { return phase() == "1.3"; }, 400, 0.05f)) << logs.dump();
    EXPECT_EQ(c->inGameData->currentDistrictId, qbtest::TutorialFixture::kFirstBattleDistrictId);
    EXPECT_EQ(c->inGameData->inGameEnemyList.size(), 4u);
    EXPECT_TRUE(tutoMapSceneHasStep(logs, 3));
    EXPECT_FALSE(tutoMapSceneHasStep(logs, 2));
    ASSERT_TRUE(stepUntil([] { return tutoMapSceneLoaded("Tuto_GameScene"); }, 100, 0.05f));
    EXPECT_FLOAT_EQ(c->mapCamera->orthographicSize, 1.0f);
    EXPECT_FALSE(c->zoneCursorTransform()) << "no zone cursor in 1.1";
}

TEST_F(TutoMapSceneTest, SkipDuringTheWalkStartsTheBattleOfTheFirstNeighbour) {
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    // Just after the scene's tap of 238.
    ASSERT_TRUE(stepUntil([&] { return c->isMoving(); }, 400, 0.05f));
    c->onSkipBtnClick();
    EXPECT_TRUE(c->_is_9_1_skipped);
    EXPECT_EQ(phase(), "1.3");
    EXPECT_TRUE(tutoMapSceneHasStep(logs, 2));
    bool sawSkip = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.action == "Skip" && e.label == "Tutorial Part2") sawSkip = true;
    EXPECT_TRUE(sawSkip);
    // The battle's scene load takes the map scene and its controller away: keep the run state.
    std::shared_ptr<InGameData> data = c->inGameData;
    step(200, 0.05f);
    EXPECT_FALSE(explored(*data, 238)) << "the arrival does nothing after the skip";
    EXPECT_EQ(data->currentDistrictId, qbtest::TutorialFixture::kFirstBattleDistrictId);
    EXPECT_TRUE(tutoMapSceneLoaded("Tuto_GameScene"));
}

TEST_F(TutoMapSceneTest, SecondVisitTakesActiveSkillsAway) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    EXPECT_EQ(c->inGameData->map->map_id, 35);
    ASSERT_FALSE(c->inGameData->inGameHeroList.empty());
    for (const auto& h : c->inGameData->inGameHeroList) EXPECT_FALSE(h->isActiveSkillAvailible);
    EXPECT_TRUE(c->skipBtn->gameObject()->activeSelf());
    EXPECT_TRUE(explored(c, 2));
    // The run state waits in the store for the third visit.
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<InGameData>(false));
}

TEST_F(TutoMapSceneTest, ThirdVisitWalksToEightAndEndsTheMapWithoutARequest) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("5.15", Tuto_Data::Finished_BATTLE);
    Loading::resetForTests();
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    for (int id : {2, 3, 5}) EXPECT_TRUE(explored(c, id)) << id;
    EXPECT_FALSE(explored(c, 8));
    EXPECT_FALSE(c->skipBtn->gameObject()->activeSelf());
    ASSERT_TRUE(stepUntil([] { return tutoMapSceneLoaded("LobbyScene"); }, 2000, 0.05f)) << logs.dump();
    EXPECT_TRUE(c->gameEndApiSuccess());
    auto* files = UserDefaultGManager::GetInstance();
    EXPECT_EQ(files->Load<Value>("35", UserDefaultFileType::MapExploration, Value()), Value(100));
    EXPECT_EQ(files->Load<Value>("35", UserDefaultFileType::MapCompletion, Value()), Value(true));
    auto end = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>(false);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->completedGameId, 0);
    EXPECT_FALSE(end->challengeSuccess);
    ASSERT_TRUE(end->completedMap);
    EXPECT_EQ(end->completedMap->map_id, 35);
}

// Entering with no stored run state: logged, and the player is carried on to the lobby; in
// "5.15" map 35 is recorded first, as the map's end would have.
class TutoMapSceneNoRunTest : public TutoMapSceneTest {
protected:
    void enterWithoutRun(const std::string& p) {
        InfoController::GetInstance()->resetInstanceInfo<InGameData>();
        setPhase(p, Tuto_Data::Finished_BATTLE);
        engine::SceneManager::loadScene(Tuto_MapSceneController::SceneName);
        step(3);
    }
    static Value storedExploration() {
        return UserDefaultGManager::GetInstance()->Load<Value>("35", UserDefaultFileType::MapExploration, Value());
    }
};

TEST_F(TutoMapSceneNoRunTest, In5_15RecordsMap35AndLoadsTheLobby) {
    enterWithoutRun("5.15");
    EXPECT_TRUE(logged("no run state is stored"));
    EXPECT_TRUE(tutoMapSceneLoaded("LobbyScene"));
    EXPECT_EQ(storedExploration(), Value(100));
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<Value>("35", UserDefaultFileType::MapCompletion, Value()),
              Value(true));
}

TEST_F(TutoMapSceneNoRunTest, InAnotherPhaseOnlyLoadsTheLobby) {
    enterWithoutRun("6.1");
    EXPECT_TRUE(logged("no run state is stored"));
    EXPECT_TRUE(tutoMapSceneLoaded("LobbyScene"));
    EXPECT_TRUE(storedExploration().is_null());
}

TEST_F(TutoMapSceneTest, AnotherPhaseShowsTheStoredMapWithInputOn) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("6.1", Tuto_Data::Finished_BATTLE);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    ASSERT_TRUE(c->hudView());
    EXPECT_TRUE(c->hudView()->gameObject()->activeSelf());
    auto* touch = c->mapCamera->gameObject()->getComponent<gui::UICamera>();
    ASSERT_TRUE(touch);
    EXPECT_TRUE(touch->useTouch);
    ASSERT_TRUE(c->characterTransform());
    EXPECT_TRUE(c->characterSkeleton()) << "the guide NPC's model";
}

// A canned reply whose text is not a JSON object fails in the parser: logged, no map.
TEST_F(TutoMapSceneTest, ANonObjectResourceBuildsNoMap) {
    engine::Resources::registerText(Tuto_MapSceneController::Resource_9_1, "[1, 2, 3]");
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->inGameData);
    EXPECT_TRUE(c->districtNodes().empty());
    bool error = false;
    for (const auto& e : logs.entries()) error = error || e.level == engine::LogLevel::Error;
    EXPECT_TRUE(error) << logs.dump();
    EXPECT_FALSE(logged("actionSuccess"));
}

// A reply that did carry a profile block keeps the phase, and the map is built.
TEST_F(TutoMapSceneTest, AProfileBlockInTheReplyKeepsThePhase) {
    Value reply = qbtest::TutorialFixture::tutorialMap41Reply();
    reply["i"] = Value{{"us", qbtest::BattleFixture::profileBlock(20, 30, 0)}};
    engine::Resources::registerText(Tuto_MapSceneController::Resource_9_1, reply.dump());
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c && c->inGameData) << logs.dump();
    EXPECT_EQ(phase(), "1.1");
    EXPECT_TRUE(explored(c, 239));
    EXPECT_FALSE(explored(c, 238));
}

// The exploration hook and the reveal on map 35 in a phase without a script.
TEST_F(TutoMapSceneTest, ExplorationPaysOnceAndTheRevealFollowsThePhase) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("6.1", Tuto_Data::Finished_BATTLE);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    using Icon = UI_DistrictNode::DistrictIconType;
    // Outside "4.1" the battle neighbour of the start shows the enemy.
    EXPECT_EQ(c->districtNode(3)->iconType(), Icon::Enemy);
    // A link is tappable only when both its ends are: 5 is, 8 is not yet.
    auto linkEnabled = [c](const std::string& key) {
        const auto* sprite = c->linkNodes().get(key);
        if (!sprite || !*sprite) return false;
        auto* b = (*sprite)->gameObject()->getComponentInChildren<gui::UIButton>(true);
        return b && b->isEnabled();
    };
    EXPECT_TRUE(linkEnabled("2|5"));
    EXPECT_FALSE(linkEnabled("5|8"));
    // District 5: the pool of 30 over the two countable districts pays 15.
    const int coins = c->inGameData->coinsCount;
    c->inGameData->currentDistrictId = 5;
    c->onDistrictExlporated();
    EXPECT_EQ(c->inGameData->coinsCount, coins + 15);
    ASSERT_TRUE(c->hudTextLabel());
    EXPECT_EQ(c->hudTextLabel()->text(), "Coin: +15");
    const float pct = c->inGameData->map->exploration;
    EXPECT_FLOAT_EQ(pct, 50.0f);
    EXPECT_TRUE(linkEnabled("5|8"));
    // A second entry pays nothing, and the percentage never goes down.
    c->inGameData->map->exploration = 80;
    c->onDistrictExlporated();
    EXPECT_EQ(c->inGameData->coinsCount, coins + 15);
    EXPECT_FLOAT_EQ(c->inGameData->map->exploration, 80.0f);
}

// The tutorial's map pays and counts by the walk's own rule: the share in single precision
// (a pool of 2^25 + 2 over two districts pays 2^24, not 2^24 + 1) with its signed text.
TEST_F(TutoMapSceneTest, TheFirstVisitPaysTheWalksShareInSinglePrecision) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("6.1", Tuto_Data::Finished_BATTLE);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c && c->inGameData) << logs.dump();
    ASSERT_EQ(c->allDistricts().size(), 2u);
    c->inGameData->map->mapCoin = 33554434;
    const int coins = c->inGameData->coinsCount;
    c->inGameData->currentDistrictId = 5;
    c->onDistrictExlporated();
    EXPECT_EQ(c->inGameData->coinsCount, coins + 16777216);
    EXPECT_EQ(MapWalk::coinShare(33554434, 2), 16777216);
    ASSERT_TRUE(c->hudTextLabel());
    EXPECT_EQ(c->hudTextLabel()->text(), "Coin: +16777216");
    EXPECT_FLOAT_EQ(c->inGameData->map->exploration,
                    MapWalk::explorationPercent(*c->inGameData->map, c->inGameData->exploratedDistrictIdList, 2));
}

// A canned map without a district the script names: the error names it, that step is
// skipped and the rest of the map is built.
TEST_F(TutoMapSceneTest, ACannedMapWithoutDistrict256ShowsNoBossDisplay) {
    Value reply = qbtest::TutorialFixture::tutorialMap41Reply();
    reply["map_data"]["district"].erase("256");
    reply["map_data"]["district"]["240"]["neighbour"] = Value::array({239});
    reply["map_data"]["link"].erase("240|256");
    engine::Resources::registerText(Tuto_MapSceneController::Resource_9_1, reply.dump());
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c && c->inGameData) << logs.dump();
    EXPECT_TRUE(logged("district 256 is missing"));
    EXPECT_FALSE(c->bossTransform());
    EXPECT_TRUE(explored(c, 239));
    ASSERT_TRUE(closeDialogWhenShown(400)) << logs.dump();
    ASSERT_TRUE(stepUntil([&] { return phase() == "1.3"; }, 400, 0.05f));
}

namespace {

class TutoMapSceneOwnTemplatesTest : public qbtest::EngineTest {};

// A new player's first start shows the tutorial map before any battle scene was built: the
// map's own screens bring the lessons' bars it shows in "1.1".
TEST_F(TutoMapSceneOwnTemplatesTest, TheMapsScreensBringTheLessonsBars) {
    engine::Templates::resetForTests();
    ASSERT_FALSE(engine::Templates::has(Tuto_MapSceneController::TopBotBarTemplateName));
    Tuto_MapSceneController::registerScreenTemplates();
    ASSERT_TRUE(engine::Templates::has(Tuto_MapSceneController::TopBotBarTemplateName));
    engine::GameObject* bar = engine::PoolTemplate::registered(Tuto_MapSceneController::TopBotBarTemplateName)->instantiate(nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->transform()->find("TopBar"), nullptr);
    EXPECT_NE(bar->transform()->find("BotBar"), nullptr);
}

}  // namespace

// Arrivals on the district walk and the end of the map: coin shares, hit-point and
// countdown districts, boss zones and the hand-over of fights to a held battle-scene load,
// the return after a fight, the end popup, the game end against the loopback game server
// with its retry, the tips, the tutorial hints, and a seeded automatic walk to the lobby.
#include "map/MapSceneController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameServer.h"
#include "battle/EndGameTempData.h"
#include "battle/InGame_Enemy.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/view/DamageHudText.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "map/MapSceneTestKit_test.h"
#include "net/ActionGameEnd.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/gui/UILabel.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "board/Element.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "ui/DialogPopup.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupQueueController.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

using namespace mapscenekit;
using qbtest::BattleFixture;
using qbtest::GameServer;

// A scene whose fights start a held load of a test battle scene, as the tutorial's does.
class FightingMapWalkScene : public RecordingMapWalkScene {
public:
    // The load is started and kept in _op before the base class runs, so the base method already
    // finds a pending operation. The call is recorded first, which lets a test count preloads.
    void preloadGameScene() override {
        calls.push_back("preload");
        _op = engine::SceneManager::loadSceneAsync("MapWalkFightScene");
        MapSceneController::preloadGameScene();
    }
    // Recording comes before the real hand-over and does not replace it, so the run is still
    // stored for the battle scene.
    void goBattle() override {
        calls.push_back("battle");
        MapSceneController::goBattle();
    }
    // Null as long as preloadGameScene has not run; the dead-boss case uses this to prove that no
    // fight was prepared.
    engine::AsyncOperation* pending() const { return _op.get(); }
};

// A row of districts 1..n of the given types, each linked to the next.
std::shared_ptr<Map> arrivalRow(const std::vector<SceneType>& types) {
    // District ids count from 1 while the types count from 0, hence the id - 1 below. The map id
    // 41 is also the key under which the end tests look up stored exploration and completion, so
    // changing it here breaks them.
    auto map = std::make_shared<Map>();
    map->map_id = 41;
    const int n = static_cast<int>(types.size());
    map->map_size = n;
    map->start_district_id = 1;
    for (int id = 1; id <= n; ++id) {
        std::vector<int32_t> nb;
        // The two ends get one neighbour and the inner districts two: in a row of three, 1 has
        // {2}, 2 has {1, 3} and 3 has {2}.
        if (id > 1) nb.push_back(id - 1);
        if (id < n) nb.push_back(id + 1);
        map->districtDict[std::to_string(id)] = sceneDistrict(id, types[static_cast<size_t>(id - 1)], nb);
        // A row without an end type leaves this list empty; one with several ends would list them
        // in id order.
        if (types[static_cast<size_t>(id - 1)] == SceneType::end) map->end_district_id_List.push_back(id);
        // A pair gets a single link, keyed with the lower id first: "1|2", "2|3". The last
        // district starts none, so n districts have n - 1 links.
        if (id < n) map->linkDict[std::to_string(id) + "|" + std::to_string(id + 1)] = std::make_shared<Link>();
    }
    return map;
}

// Ten districts in total: the start, the chosen second one, seven vacant ones and the end. The
// second one counts too, which makes 1 + 7 = 8.
std::vector<SceneType> arrivalEight(SceneType second = SceneType::vacant) {
    std::vector<SceneType> t{SceneType::start, second};
    for (int i = 0; i < 7; ++i) t.push_back(SceneType::vacant);
    t.push_back(SceneType::end);
    return t;  // 8 countable districts between the start and the end
}

// Prepares what an arrival needs besides the map: a fight scene to switch to, and a bundle with
// the effects and sounds that the tests look for by id.
class MapArrivalTest : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        // The builder is empty, so activating this scene changes the active scene's name without
        // starting a real battle.
        engine::SceneManager::registerScene("MapWalkFightScene", [](const engine::Scene&) {});
        engine::AssetBundleWriter w;
        // effectsUnder finds effects by these ids and playing finds clips by the names below, so
        // an id used in a new expectation has to be added here as well.
        for (const char* id : {"GFX0012", "GFX0013", "GFX0014", "GFX0015", "GFX0016"})
            w.addParticleEffect(FXLManager::assetKeyOf(id), 0.4f);
        for (const char* s : {"#sfx_003", "#sfx_039", "#sfx_052", "#sfx_053"}) w.addAudioClip(s, 5.0f);
        ASSERT_TRUE(qbtest::openBundle(w, tempDir(), "walk_fx.bundle").empty());
    }
    // Walks to the district and waits until the walk is over.
    void walkTo(MapSceneController* scene, int id) {
        // Goes through the click handler as a tap does, so preloading and input checks are part of
        // the walk. Two further steps let the work that begins at the walk's end run. A failed
        // ASSERT leaves just this helper: the failure is recorded, but the calling test goes on.
        scene->onDistrictNodeBtnClick(scene->districtNode(id));
        ASSERT_TRUE(stepUntil([&] { return !scene->isMoving(); }, 600)) << logs.dump();
        step(2);
    }
    // Collects the texts of the damage labels in the scene, skipping views without a label, so a
    // test can look for one text without knowing which view shows it.
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto* d : engine::findObjectsOfType<DamageHudText>(true))
            if (d->damageLabel) out.push_back(d->damageLabel->text());
        return out;
    }
    // Searches the plays listed by the sound manager's sources. Empty slots in the list are
    // skipped.
    static bool playing(const std::string& clip) {
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src)
                for (const auto& p : src->plays())
                    if (p.clip == clip) return true;
        return false;
    }
    // Returns a count and not a yes or no, so a test can also notice an effect that was started
    // twice.
    static int effectsUnder(engine::GameObject* parent, const std::string& fxId) {
        int n = 0;
        for (FXLManager* fx : parent->getComponentsInChildren<FXLManager>(true))
            if (fx->fxId() == fxId) ++n;
        return n;
    }
};

// The share is the pool divided by the 8 countable districts. 100 / 8 = 12.5 is a tie and goes to
// the even 12; 3 / 8 = 0.375 gives 0, and then no text is shown. As a float 134217736 becomes
// 134217728, because floats of that size are 16 apart and the tie goes to even, so its share is
// 16777216 where whole numbers would give 16777217.
TEST_F(MapArrivalTest, TheMapsCoinShareRoundsHalfToEvenAndIsPaidOnlyOnTheFirstVisit) {
    struct Case {
        int pool;
        int share;
        const char* text;
    } cases[] = {{100, 12, "Coin: +12"}, {3, 0, nullptr}, {134217736, 16777216, "Coin: +16777216"}};  // in float
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        auto map = arrivalRow(arrivalEight());
        map->mapCoin = c.pool;
        auto* scene = open(sceneRun(map, {1}, 1));
        settle(scene);
        // This count is the divisor of the share; with another number the expected amounts above
        // no longer hold.
        ASSERT_EQ(scene->allDistricts().size(), 8u);
        walkTo(scene, 2);
        EXPECT_EQ(scene->inGameData->coinsCount, c.share);
        ASSERT_NE(scene->hudTextLabel(), nullptr);
        if (c.text) {
            EXPECT_TRUE(scene->hudTextLabel()->gameObject()->activeSelf());
            EXPECT_EQ(scene->hudTextLabel()->text(), c.text);
        } else {
            EXPECT_FALSE(scene->hudTextLabel()->gameObject()->activeSelf());
        }
        // District 2 is explored by now, so the second arrival there must leave the coins as they
        // are.
        walkTo(scene, 1);
        walkTo(scene, 2);
        EXPECT_EQ(scene->inGameData->coinsCount, c.share) << "nothing twice";
        // The next case opens its own map from an empty scene, not on top of this one. The scene
        // pointer belongs to the scene that is left here.
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

// Both rewards are taken on the first visit, then the walk goes back over 3, 2, 3. Coins and hit
// points must come out unchanged, although both districts keep their types and amounts.
TEST_F(MapArrivalTest, CoinAndHpDistrictsPayOnceAndRevisitsOnlyRefreshTheBar) {
    auto map = arrivalRow({SceneType::start, SceneType::coin_add, SceneType::hp_add, SceneType::end});
    map->GetDistrict("2")->coinChanged = 7;
    // The percentage is a fraction: 0.1 stands for a tenth of the maximum hit points.
    map->GetDistrict("3")->hpChangedPercentage = 0.1f;
    auto run = sceneRun(map, {1}, 1);
    // The hero needs room to heal, otherwise the cap at the maximum would hide the gain. From 1000
    // he drops to 500, and a tenth of 1000 brings him to the 600 expected below.
    run->leaderHero()->updateCurrentHp(-500);
    auto* scene = open(run);
    settle(scene);
    walkTo(scene, 2);
    EXPECT_EQ(scene->inGameData->coinsCount, 7);
    EXPECT_TRUE(effectsUnder(scene->districtNode(2)->gameObject(), "GFX0015") == 1);
    walkTo(scene, 3);
    const int hp = scene->inGameData->leaderHero()->currentHp();
    EXPECT_EQ(hp, 600);
    walkTo(scene, 2);
    walkTo(scene, 3);
    EXPECT_EQ(scene->inGameData->coinsCount, 7);
    EXPECT_EQ(scene->inGameData->leaderHero()->currentHp(), hp);
}

// In the first case half of 1000 would take 500 from a hero with 100; he keeps 1, and the label
// shows the 99 really lost. In the second 0.05 * 999 = 49.95 is rounded to 50; from 990 only 9 fit
// below the maximum, yet the label shows the computed 50. So a loss is shown after the limit and a
// heal before it.
TEST_F(MapArrivalTest, HitPointDistrictsKeepOneHpAndShowTheComputedChange) {
    struct Case {
        float p;
        int max;
        int current;
        int after;
        const char* label;
    } cases[] = {{-0.5f, 1000, 100, 1, "- 99"}, {0.05f, 999, 990, 999, "+ 50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The sign of the change picks the district type, so type and amount agree in both cases.
        auto map = arrivalRow({SceneType::start, c.p < 0 ? SceneType::hp_minus : SceneType::hp_add, SceneType::end});
        map->GetDistrict("2")->hpChangedPercentage = c.p;
        auto run = sceneRun(map, {1}, 1);
        auto fresh = std::make_shared<InGame_Hero>(c.max, 0.0f, 100, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                                                   Element(Element::Type::Fire), "hero_a", 1, 1);
        fresh->pos = InGame_Character::Hero_Pos::Leader;
        // The kit's own hero is replaced to get an exact maximum, so the team has to be set up
        // again for the new list before the run is opened.
        run->inGameHeroList = {fresh};
        InGame_Team::setupInGameTeam(run->inGameHeroList);
        // updateCurrentHp takes a change and not a new value. The hero starts full, so 100 - 1000
        // = -900 leaves 100, and 990 - 999 = -9 leaves 990.
        fresh->updateCurrentHp(c.current - c.max);
        auto* scene = open(run);
        settle(scene);
        walkTo(scene, 2);
        step(30);  // the effect's first half, then the bar
        EXPECT_EQ(scene->inGameData->leaderHero()->currentHp(), c.after);
        const auto shown = labels();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.label), shown.end()) << ::testing::PrintToString(shown);
        // The run is opened with the HUD that records its calls; the cast fails if another kind
        // was built, and the assertion stops the test before the list is read.
        auto* hud = dynamic_cast<NullHUD*>(scene->hudView());
        ASSERT_NE(hud, nullptr);
        bool bar = false;
        // A part of the text is enough, so the check does not depend on what the record holds
        // besides the method's name.
        for (const auto& call : hud->calls)
            if (call.find("updateHpBar") != std::string::npos) bar = true;
        EXPECT_TRUE(bar) << ::testing::PrintToString(hud->calls);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

// One turn is left and the district takes two: 1 - 2 = -1 is held at 0. The effect and the sound
// are checked as well, including that the other clip, #sfx_052, stays silent.
TEST_F(MapArrivalTest, ACountdownDistrictLowersEveryCountdownNotBelowZero) {
    auto map = arrivalRow({SceneType::start, SceneType::activeSkillCountdown_minus, SceneType::end});
    map->GetDistrict("2")->activeSkillCDMinus = -2;
    auto run = sceneRun(map, {1}, 1);
    run->inGameHeroList[0]->activeSkill_Current_CD = 1;
    auto* scene = open(run);
    settle(scene);
    scene->onDistrictNodeBtnClick(scene->districtNode(2));
    ASSERT_TRUE(stepUntil([&] { return !scene->isMoving(); }, 600));
    step();
    EXPECT_EQ(scene->inGameData->inGameHeroList[0]->activeSkill_Current_CD, 0);
    EXPECT_EQ(effectsUnder(scene->districtNode(2)->gameObject(), "GFX0014"), 1);
    EXPECT_TRUE(playing("#sfx_053"));
    EXPECT_FALSE(playing("#sfx_052"));
}

// The fixture map of the content: 1 start - 2 battle_1 - 3 hp_add - 4 battle_2 - 5 chest -
// 6 boss - 7 bosszone - 8 end.
class MapFightTest : public MapArrivalTest {
protected:
    // The base set-up comes first because the battle fixture keeps its database below the
    // temporary directory. The tutorial data is stored last, before a test opens a scene.
    void SetUp() override {
        MapArrivalTest::SetUp();
        battle = std::make_unique<BattleFixture>(tempDir() + "/db");
        tuto();
    }
    // With the last tutorial step reached, lessons and their dialogs do not get between the walks
    // and the fights tested here.
    void tuto() {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // Builds a run on the fixture map from a game-start reply. The minion pool has to be put into
    // the reply before it is parsed, because the boss zone is made from the parsed data. The pool
    // has a single entry, so whichever draw is made gives enemy 2001.
    std::shared_ptr<InGameData> fixtureRun(std::vector<int32_t> explored, int current, bool minions = false) {
        Value reply = BattleFixture::gameStartReply();
        if (minions)  // two minions of display size 1 for a guess that misses
            reply["map_data"]["district"]["6"]["boss_minion_pool"] =
                Value{{"pool", Value::array({Value{{"_w", 1}, {"_v", BattleFixture::enemyEntry(2001)}}})},
                      {"enemy_format", Value::array({Value{{"_w", 1}, {"_v", "01010"}}})}};
        auto map = battle->mapRow();
        map->parsingMapData(reply["map_data"], reply["enemy_skill_list"]);
        // Without a coin pool, arrivals pay no share and the fight tests start from plain numbers.
        map->mapCoin = 0;
        return sceneRun(map, std::move(explored), current);
    }
    // The run must be in the InfoController before the scene is built, since it is not passed to
    // the scene directly. The factory adds exactly FightingMapWalkScene, which is what makes the
    // static_cast below valid.
    FightingMapWalkScene* openFighting(std::shared_ptr<InGameData> run) {
        InfoController::GetInstance()->setInstanceInfo(run);
        parts = MapScene::build(MapScene::HudKind::Null,
                                [](engine::GameObject* go) { return go->addComponent<FightingMapWalkScene>(); });
        step();
        return static_cast<FightingMapWalkScene*>(parts.controller);
    }
    // Reads the run from the InfoController, where the battle scene would pick it up, and not from
    // the map scene's own pointer. Expectations on it therefore cover the hand-over.
    std::shared_ptr<InGameData> stored() { return InfoController::GetInstance()->getInstanceInfo<InGameData>(); }
    std::unique_ptr<BattleFixture> battle;
};

// Three ways into a fight: a battle district, a chest and the boss district. The first two leave
// the current boss zone unset, the third sets it.
TEST_F(MapFightTest, FightsStoreTheRunWithTheirEnemiesAndActivateTheHeldLoadAfterAFifthOfASecond) {
    struct Case {
        const char* name;
        int from;
        int to;
        size_t enemies;
        bool zone;
    } cases[] = {{"battle", 1, 2, 1, false}, {"chest", 4, 5, 1, false}, {"boss", 5, 6, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> explored;
        // Everything up to the starting district counts as explored, so the target is the next new
        // district: for the chest 1 to 4 are explored and 5 is tapped.
        for (int id = 1; id <= c.from; ++id) explored.push_back(id);
        auto* scene = openFighting(fixtureRun(explored, c.from));
        settle(scene);
        scene->onDistrictNodeBtnClick(scene->districtNode(c.to));
        // Checked with no step after the tap, so the load must have been started inside the click
        // handler. It stays held while the hero walks.
        ASSERT_NE(scene->pending(), nullptr) << "preloaded before the walk";
        EXPECT_FALSE(scene->pending()->allowSceneActivation);
        ASSERT_TRUE(stepUntil([&] { return !scene->isMoving(); }, 600));
        // At the end of the walk the run must already be stored, before the held scene may
        // activate, because the battle scene finds its enemies there.
        auto run = stored();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->currentDistrictId, c.to);
        ASSERT_EQ(run->inGameEnemyList.size(), c.enemies);
        EXPECT_EQ(static_cast<bool>(run->currentBossZone), c.zone);
        EXPECT_FALSE(run->globalSkillEffectData->checkedInGame);
        if (c.zone) {
            EXPECT_TRUE(run->currentBossZone->fightingWithBoss);
            // The boss's hit points are split over two fights, so one fight meets an enemy with
            // 0.5 * 3000 = 1500.
            EXPECT_EQ(run->inGameEnemyList[0]->maxHp(), 1500) << "half of the boss's 3000";
        }
        // The clock starts after the arrival, so the walk does not count towards the 0.2 seconds.
        // The small tolerance absorbs rounding in the summed step times.
        const double t0 = engine::Time::time();
        ASSERT_TRUE(stepUntil([&] { return engine::SceneManager::activeScene().name == "MapWalkFightScene"; }, 100))
            << engine::SceneManager::activeScene().name;
        EXPECT_GE(engine::Time::time() - t0, 0.2 - 1e-6);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

TEST_F(MapFightTest, ZonesAndBossFightsFollowTheirRules) {
    // A guess that misses without a minion pool fights the boss instead (logged), never an
    // empty fight; the fail limit forces the boss; a dead boss gives no fight.
    {
        // The boss is in 6 and the hero walks to 7, so the guess misses. One of two kills leaves
        // the boss alive, and the fail limit of 3 has not forced a fight with it, so the missing
        // minion pool is what brings the boss in.
        auto run = fixtureRun({1, 2, 3, 4, 5, 6}, 6);
        auto zone = run->map->bossZoneList[0];
        zone->bossGuessFailLimit = 3;
        zone->currentBossDistrictId = 6;
        zone->bossGetKilledCount = 1;
        zone->previousGuessDistrictId = 6;
        auto* scene = openFighting(run);
        settle(scene);
        walkTo(scene, 7);
        auto after = stored();
        ASSERT_EQ(after->inGameEnemyList.size(), 1u) << "the boss, not an empty fight";
        EXPECT_TRUE(after->currentBossZone->fightingWithBoss);
        EXPECT_TRUE(logs.contains("no minions"));
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    {
        // With a minion pool the missed guess meets the minions.
        auto run = fixtureRun({1, 2, 3, 4, 5, 6}, 6, true);
        // The same miss as above with a pool present: two minions come and the zone is not marked
        // as fighting the boss, so winning here is not a win over the boss.
        auto zone = run->map->bossZoneList[0];
        zone->bossGuessFailLimit = 3;
        zone->bossGetKilledCount = 1;
        zone->previousGuessDistrictId = 6;
        auto* scene = openFighting(run);
        settle(scene);
        walkTo(scene, 7);
        auto after = stored();
        ASSERT_EQ(after->inGameEnemyList.size(), 2u);
        EXPECT_EQ(after->inGameEnemyList[0]->enemy_id, 2001);
        EXPECT_FALSE(after->currentBossZone->fightingWithBoss);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    {
        auto run = fixtureRun({1, 2, 3, 4, 5}, 5);
        auto zone = run->map->bossZoneList[0];
        zone->bossGuessFailLimit = 0;  // reached at once
        auto* scene = openFighting(run);
        settle(scene);
        // No walk happens in this case: the current district is set by hand and the fight is
        // started directly, so a forced boss depends on the limit and not on how the hero came to
        // 7.
        scene->inGameData->currentDistrictId = 7;
        scene->goBossBattle();
        EXPECT_TRUE(stored()->currentBossZone->fightingWithBoss);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    {
        auto run = fixtureRun({1, 2, 3, 4, 5}, 5);
        // The fixture's boss takes two fights, so a count of 2 means dead. Arriving in 6 then
        // explores 7 as well, without a preload and without a load left waiting.
        run->map->bossZoneList[0]->bossGetKilledCount = 2;
        auto* scene = openFighting(run);
        settle(scene);
        walkTo(scene, 6);
        EXPECT_EQ(std::count(scene->calls.begin(), scene->calls.end(), "preload"), 0);
        EXPECT_NE(std::find(scene->inGameData->exploratedDistrictIdList.begin(),
                            scene->inGameData->exploratedDistrictIdList.end(), 7),
                  scene->inGameData->exploratedDistrictIdList.end())
            << "the whole zone";
        EXPECT_EQ(scene->pending(), nullptr);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    // The tutorial stage's key cell.
    auto run = fixtureRun({1}, 1);
    run->map->map_id = 362;
    auto* scene = openFighting(run);
    settle(scene);
    // The fixture map ends at district 8, so there is no node 13 to tap; the id is set by hand.
    // The key cell follows from the map id 362 together with the clicked id.
    scene->clickedDistrictNodeId = 13;
    scene->goBattle();
    EXPECT_EQ(stored()->keyCoor.x, 4);
    EXPECT_EQ(stored()->keyCoor.z, 2);
}

// On theme 19 the boss entry used here gets a new element for a fight. The element must differ
// from the one before and must not be Heart, however often the fight is started.
TEST_F(MapFightTest, ThemeNineteensBossesDrawANewElementFromTheRulesStream) {
    auto run = fixtureRun({1, 2, 3, 4, 5}, 6);
    run->map->theme_id = 19;
    auto zone = run->map->bossZoneList[0];
    ASSERT_FALSE(zone->bossInGameEnemyList.empty());
    const int idx = zone->bossEnemyDataIdx;
    auto* scene = open(run);
    settle(scene);
    // The zone is taken again from the scene's run, because that is the one goBossBattle reads and
    // changes.
    auto liveZone = scene->inGameData->map->bossZoneList[0];
    auto boss = liveZone->bossInGameEnemyList[static_cast<size_t>(idx)];
    boss->enemy_id = 200052;
    liveZone->currentBossDistrictId = 6;
    liveZone->firstTimeMeetThisBoss = false;
    // The element of one round is the starting point of the next, so twelve rounds check the
    // exclusion against changing elements and not just against the first.
    for (int i = 0; i < 12; ++i) {
        const Element before = boss->element;
        scene->goBossBattle();
        EXPECT_NE(boss->element.type(), Element::Type::Heart);
        EXPECT_NE(boss->element.type(), before.type()) << "draw " << i;
    }
    // Scripted draws come from the rules' stream: the first candidate left.
    engine::Random::script({0.0});
    liveZone->firstTimeMeetThisBoss = true;
    scene->goBossBattle();
    EXPECT_EQ(engine::Random::scriptedLeft(), 0u);
    // A boss entry outside the list: logged, no draw, the fight goes on.
    liveZone->bossEnemyDataIdx = 9;
    // The log is emptied first, so the message found below must come from this call.
    logs.clear();
    // With the index at 9 there is no entry to give an element to. The draw is skipped, but a run
    // with enemies must still be stored.
    scene->goBossBattle();
    EXPECT_TRUE(logs.contains("outside the boss list"));
    EXPECT_FALSE(stored()->inGameEnemyList.empty());
}

// The four combinations show that the two results are independent: the auto setting decides
// whether the walk resumes, and the kill count decides whether the zone counts towards the
// exploration.
TEST_F(MapFightTest, TheReturnAfterAWonFightExploresTheZoneCountsItOnceTheBossIsDeadAndMayResumeAuto) {
    for (int autoSetting : {1, 0}) {
        for (int killed : {1, 2}) {
            SCOPED_TRACE(std::to_string(autoSetting) + "/" + std::to_string(killed));
            auto run = fixtureRun({1, 2, 3, 4, 5}, 7);
            run->firstTimeInMapScene = false;  // as a won fight leaves it
            run->autoMode = true;
            run->map->bossZoneList[0]->bossGetKilledCount = killed;
            // The run stands on 7 and 7 is also the last guess, so the scene opens as it would
            // after the fight in that district.
            run->map->bossZoneList[0]->previousGuessDistrictId = 7;
            battle->settings()->enableAutoMode = autoSetting;
            // The setting has to be in place before the scene opens. The run itself asks for auto
            // mode in all four combinations, so the setting alone makes the difference below.
            InfoController::GetInstance()->setInstanceInfo(battle->settings());
            auto* scene = openFighting(run);
            // Checked before settle, so the zone has to be explored by the time the scene has
            // opened. It is explored even when the boss still lives.
            const auto& explored = scene->inGameData->exploratedDistrictIdList;
            EXPECT_NE(std::find(explored.begin(), explored.end(), 6), explored.end());
            EXPECT_NE(std::find(explored.begin(), explored.end(), 7), explored.end());
            // 6 countable districts: 2..5 always, the zone's two only with the boss dead.
            EXPECT_EQ(scene->inGameData->map->exploration, killed == 2 ? 100.0f : 67.0f);
            settle(scene);
            EXPECT_EQ(scene->autoMode, autoSetting == 1);
            engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
            step();
        }
    }
}

// Automatic mode looks for districts that are not yet explored. If arriving on 2 did not mark it,
// the walk would not get on to 3 and the wait below would run out of steps.
TEST_F(MapArrivalTest, AStatusTrapOrNextDistrictIsExploredOnArrivalAndAutoModeGoesOn) {
    for (SceneType type : {SceneType::status_trap, SceneType::next}) {
        auto map = arrivalRow({SceneType::start, type, SceneType::vacant, SceneType::end});
        auto run = sceneRun(map, {1}, 1);
        run->autoMode = true;
        auto* scene = open(run);
        settle(scene);
        scene->startAutoMode();
        const auto& explored = scene->inGameData->exploratedDistrictIdList;
        ASSERT_TRUE(stepUntil([&] { return std::find(explored.begin(), explored.end(), 3) != explored.end(); }, 900))
            << "stranded on " << scene->inGameData->currentDistrictId;
        EXPECT_NE(std::find(explored.begin(), explored.end(), 2), explored.end());
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

// The hint is looked up by map and district: map 362 with the hero on 3 gives the tag 362_3. The
// order is dialog, then finger, then a tap that hides it.
TEST_F(MapArrivalTest, TheTutorialHintsFollowThePhaseAndTheNextTapHidesThem) {
    auto t = std::make_shared<Tuto_Data>();
    t->tutor_step = Tuto_Data::Finished_BATTLE;  // the stage-battle lesson not done
    InfoController::GetInstance()->setInstanceInfo(t);
    Tuto_Templates::registerTemplates();  // the finger, as the client registers it
    auto map = arrivalRow({SceneType::start, SceneType::vacant, SceneType::end});
    map->map_id = 362;
    // All three districts are explored and the hero stands on the last one, so opening the scene
    // leads straight to the lesson for that district.
    auto run = sceneRun(map, {1, 2, 3}, 3);
    auto* scene = open(run);
    step(3);
    // The lesson's dialog comes first; the finger only once it is read.
    auto* dialog = dynamic_cast<DialogPopupController*>(PopupQueueController::GetInstance()->getCurrentPopup());
    ASSERT_NE(dialog, nullptr) << logs.dump();
    auto payload = std::dynamic_pointer_cast<DialogPopup>(dialog->popupObject);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->dialogDataList.size(), Tuto_DialogHelper::getDialogDataList("362_3").size());
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
    ASSERT_TRUE(payload->onDialogClose);
    // Closing is done by calling the payload's callback, which is what lets the finger appear.
    // Until then the finger must stay hidden, as checked above.
    payload->onDialogClose();
    ASSERT_TRUE(stepUntil([] { return Tuto_ArrowHelper::fingerView().shown; }, 120)) << logs.dump();
    const auto finger = Tuto_ArrowHelper::fingerView();
    EXPECT_EQ(finger.tag, "362_3");
    EXPECT_EQ(finger.localPosition, engine::Vector3(345, 260, 0));
    EXPECT_FALSE(parts.scrollView->enabled()) << "no dragging before the lesson";
    settle(scene);
    // No step follows the tap, so the click handler itself has to hide the finger and not a later
    // frame.
    scene->onDistrictNodeBtnClick(scene->districtNode(2));
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
}

// ---- the end of the map, against the loopback game server ----

class MapEndTest : public MapArrivalTest {
protected:
    // The retry delay is a global setting: it is saved before it is shortened and put back in
    // TearDown, otherwise later tests would run with 0.1. The server is up and the client pointed
    // at it before a test opens a scene.
    void SetUp() override {
        MapArrivalTest::SetUp();
        savedRetryDelay = QB_Setting::APP_SERVER_RETRY_DELAY;
        QB_Setting::APP_SERVER_RETRY_DELAY = 0.1f;
        server = std::make_unique<GameServer>();
        BattleFixture::pointClientAt(*server);
        server->reply("g/e", GameServer::ok(GameServer::success(BattleFixture::gameEndReply())));
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {});
    }
    // The order matters. Pending saves finish while their directory still exists, and stalled
    // replies are released before the engine closes the client's connections. The server goes
    // after that, so no client is still connected to it, and the base class comes last.
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        QB_Setting::APP_SERVER_RETRY_DELAY = savedRetryDelay;
        server->releaseStalled();
        engine::Engine::resetForTests();  // closes the client's connections first
        server.reset();
        MapArrivalTest::TearDown();
    }
    // Real time limits the wait, since the server answers on its own clock, while each round moves
    // the game on by 0.05 seconds. The short sleep gives the network room to work. The condition
    // is tried once more at the end, so a reply in the last round still counts.
    bool pump(const std::function<bool()>& pred, int seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
    // 1 start, 2 vacant, 3 end; a boss zone 4 boss - 5 bosszone beside 2, its boss alive.
    std::shared_ptr<InGameData> endRun(float exploration) {
        auto map = arrivalRow({SceneType::start, SceneType::vacant, SceneType::end});
        map->map_id = 41;
        // The side branch hangs on district 2 through neighbour lists alone; arrivalRow's links
        // cover just the row.
        map->GetDistrict("2")->neighbourDistrictId.push_back(4);
        map->districtDict["4"] = sceneDistrict(4, SceneType::boss, {2, 5});
        map->districtDict["5"] = sceneDistrict(5, SceneType::bosszone, {4});
        auto zone = std::make_shared<BossZone>();
        zone->bossZoneDistrictList = {map->GetDistrict("4"), map->GetDistrict("5")};
        zone->bossHpDivideList = {1.0f};
        zone->currentBossDistrictId = 4;
        // The boss is dead when the kill count reaches the number of divisions: 1 of 1 here. Tests
        // that need it alive give the zone two divisions, so 1 of 2 leaves a fight.
        zone->bossGetKilledCount = 1;  // hit: no model; dead with one division
        map->bossZoneList = {zone};
        map->exploration = exploration;
        // The hero waits on 2 with the end next to it, so a single walk to 3 triggers the end of
        // the map. The game id 9001 is the one expected in the record for the lobby.
        auto run = sceneRun(map, {1, 2, 4, 5}, 2);
        run->userGameId = 9001;
        return run;
    }
    std::unique_ptr<GameServer> server;
    float savedRetryDelay = 2.0f;
};

// Left and back both mean exploring on, and right finishes the map. Nothing may reach the server
// until the player has chosen to finish.
TEST_F(MapEndTest, BelowFullExplorationThePopupLetsThePlayerExploreOnOrFinish) {
    auto run = endRun(50);
    run->map->bossZoneList[0]->bossHpDivideList = {0.5f, 0.5f};  // alive
    auto* scene = open(run);
    settle(scene);
    walkTo(scene, 3);
    GeneralPopupController* popup = scene->finishMissionPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(server->requestCount("g/e"), 0);
    for (PopupButton b : {PopupButton::LEFT, PopupButton::BACK}) {
        // District 3 is taken out of the explored list before each button, so finding it
        // afterwards proves that this button put it there and not the one before.
        scene->inGameData->exploratedDistrictIdList.erase(std::remove(scene->inGameData->exploratedDistrictIdList.begin(),
                                                                       scene->inGameData->exploratedDistrictIdList.end(), 3),
                                                           scene->inGameData->exploratedDistrictIdList.end());
        scene->onPopupBtnClick(popup, b);
        const auto& explored = scene->inGameData->exploratedDistrictIdList;
        EXPECT_NE(std::find(explored.begin(), explored.end(), 3), explored.end()) << "explore on";
    }
    // The hero already stands on 3; tapping the end again must bring back the same popup object
    // and not create a second one.
    scene->onDistrictNodeBtnClick(scene->districtNode(3));
    ASSERT_EQ(scene->finishMissionPopup(), popup) << "made once, reused";
    scene->onPopupBtnClick(popup, PopupButton::RIGHT);
    ASSERT_TRUE(pump([&] { return scene->gameEndApiSuccess(); })) << logs.dump().substr(0, 3000);
    // Reported without the start district and the districts of the zone whose boss lives.
    auto reqs = server->requests();
    // Exactly one request is required before reqs[0] is read below.
    ASSERT_EQ(reqs.size(), 1u);
    // A field missing from the request gives "(none)", so a failed comparison shows that it was
    // absent and not merely different.
    auto field = [&](const std::string& key) {
        for (const auto& [k, v] : reqs[0].fields)
            if (k == key) return v;
        return std::string("(none)");
    };
    // The explored districts are 1, 2, 4, 5 and 3. The start 1 drops out, and so do 4 and 5
    // because their boss still lives, which leaves 2 and 3.
    EXPECT_EQ(field("p"), "[2,3]");
    EXPECT_EQ(field("w"), "1");
}

TEST_F(MapEndTest, AutomaticModeExploresOnAndFullExplorationEndsAtOnceIntoTheLobby) {
    {
        auto run = endRun(50);
        run->map->bossZoneList[0]->bossHpDivideList = {0.5f, 0.5f};  // alive: 1 of 3 counted
        auto* scene = open(run);
        settle(scene);
        EXPECT_EQ(scene->inGameData->map->exploration, 50.0f) << "never lowered";
        // The flag is set on the scene and on the run, without startAutoMode, so the single tap
        // below stays the only walk the test asks for.
        scene->autoMode = true;
        scene->inGameData->autoMode = true;
        scene->onDistrictNodeBtnClick(scene->districtNode(3));
        ASSERT_TRUE(stepUntil([&] { return !scene->isMoving() && scene->inGameData->currentDistrictId == 3; }, 600));
        step(2);
        EXPECT_EQ(scene->finishMissionPopup(), nullptr);
        const auto& explored = scene->inGameData->exploratedDistrictIdList;
        EXPECT_NE(std::find(explored.begin(), explored.end(), 3), explored.end());
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    auto* prefs = UserDefaultGManager::GetInstance();
    // A lower value is stored beforehand, so the 100 read back later shows that finishing raised
    // it.
    prefs->Save<float>(70.0f, "41", UserDefaultGManager::FileType::MapExploration);
    auto run = endRun(100);
    auto* scene = open(run);
    settle(scene);
    walkTo(scene, 3);
    EXPECT_EQ(scene->finishMissionPopup(), nullptr) << "no popup at 100 %";
    // Input is off from the arrival at the end, so no further tap can interfere while the request
    // is on its way.
    EXPECT_FALSE(scene->isInputEnabled());
    ASSERT_TRUE(pump([&] { return scene->gameEndApiSuccess(); })) << logs.dump().substr(0, 3000);
    EXPECT_EQ(prefs->Load<float>("41", UserDefaultGManager::FileType::MapExploration, 0.0f, true), 100.0f);
    EXPECT_TRUE(prefs->Load<bool>("41", UserDefaultGManager::FileType::MapCompletion, false, true));
    // This record carries the result over to the lobby: the id of the finished game and its
    // reward.
    auto record = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->completedGameId, 9001);
    ASSERT_TRUE(record->gainedReward);
    bool tracked = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.action == "Stage Complete" && e.label == "(Map Id: 41)" && e.category == "Stage") tracked = true;
    EXPECT_TRUE(tracked);
    // The lobby load comes after the server's success and may need more steps, hence a second
    // wait. The list is checked for being empty before its last entry is read.
    ASSERT_TRUE(pump([] {
        auto loads = Loading::sceneLoads();
        return !loads.empty() && loads.back().sceneName == "LobbyScene";
    }));
    // A lower exploration later never lowers the stored one.
    prefs->Save<float>(100.0f, "41", UserDefaultGManager::FileType::MapExploration);
}

// The server refuses twice and accepts the third request, so success after the tap means that both
// refusals have been used up. While the popup is open, input must be on, or the player could not
// press the button.
TEST_F(MapEndTest, ARefusedGameEndShowsTheRetryPopupWithInputOnAndTheRetrySucceeds) {
    server->replySequence("g/e", {GameServer::ok(GameServer::failure("E1001", "[[popup_try_again_later]]")),
                                  GameServer::ok(GameServer::failure("E1001", "[[popup_try_again_later]]")),
                                  GameServer::ok(GameServer::success(BattleFixture::gameEndReply()))});
    auto* scene = open(endRun(100));
    settle(scene);
    walkTo(scene, 3);
    ASSERT_TRUE(pump([&] { return scene->actionGameEnd && scene->actionGameEnd->ErrorPopup(); }))
        << logs.dump().substr(0, 3000);
    EXPECT_TRUE(scene->isInputEnabled());
    EXPECT_FALSE(scene->gameEndApiSuccess());
    // Many steps pass with the popup open to show that a refused game end does not lead to the
    // lobby on its own.
    step(120);
    EXPECT_TRUE(Loading::sceneLoads().empty() || Loading::sceneLoads().back().sceneName != "LobbyScene");
    scene->onPopupBtnClick(scene->actionGameEnd->ErrorPopup(), PopupButton::CENTER);
    // The tap turns input off again at once, before the new request has been answered.
    EXPECT_FALSE(scene->isInputEnabled());
    ASSERT_TRUE(pump([&] { return scene->gameEndApiSuccess(); })) << logs.dump().substr(0, 3000);
    ASSERT_TRUE(pump([] {
        auto loads = Loading::sceneLoads();
        return !loads.empty() && loads.back().sceneName == "LobbyScene";
    }));
}

TEST_F(MapEndTest, TheStoredExplorationIsOnlyEverRaised) {
    auto* prefs = UserDefaultGManager::GetInstance();
    prefs->Save<float>(90.0f, "41", UserDefaultGManager::FileType::MapExploration);
    auto run = endRun(33);
    // With the boss alive one of three districts counts, 33 percent. With one division it would be
    // dead and all three would count, giving 100, which is above the stored 90.
    run->map->bossZoneList[0]->bossHpDivideList = {0.5f, 0.5f};
    auto* scene = open(run);
    settle(scene);
    // The end is called directly, without a walk. The completion flag must be set although the
    // exploration is below 100 and the stored 90 stays.
    scene->gameEnd();
    ASSERT_TRUE(pump([&] { return scene->gameEndApiSuccess(); }));
    EXPECT_EQ(prefs->Load<float>("41", UserDefaultGManager::FileType::MapExploration, 0.0f, true), 90.0f);
    EXPECT_TRUE(prefs->Load<bool>("41", UserDefaultGManager::FileType::MapCompletion, false, true));
}

// A seeded automatic walk over a map without fights, from the first entry to the lobby.
class TracingMapWalkScene : public RecordingMapWalkScene {
public:
    std::shared_ptr<std::vector<std::string>> trace = std::make_shared<std::vector<std::string>>();
    // The line is written as soon as the routine is requested, before the base class handles the
    // arrival. It holds position, coins, hit points, countdown and exploration, so a difference in
    // any of them shows at the district where it begins.
    engine::Routine doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) override {
        const InGameData& d = *inGameData;
        trace->push_back("at " + std::to_string(node->district->districtId) + " coins " + std::to_string(d.coinsCount) +
                         " hp " + std::to_string(d.leaderHero()->currentHp()) + " cd " +
                         std::to_string(d.inGameHeroList[0]->activeSkill_Current_CD) + " explored " +
                         std::to_string(static_cast<int>(d.map->exploration)));
        return RecordingMapWalkScene::doOnDistrictMoveDone(node);
    }
};

class MapWalkDeterminismTest : public MapEndTest {
protected:
    // A mix of district effects without a fight, so the walk needs no battle scene. Five districts
    // count between start and end, so the pool of 30 gives 30 / 5 = 6 coins for each.
    std::shared_ptr<InGameData> walkRun() {
        auto map = arrivalRow({SceneType::start, SceneType::coin_add, SceneType::vacant, SceneType::hp_minus,
                               SceneType::activeSkillCountdown_minus, SceneType::vacant, SceneType::end});
        map->mapCoin = 30;
        map->GetDistrict("2")->coinChanged = 9;
        map->GetDistrict("4")->hpChangedPercentage = -0.25f;
        map->GetDistrict("5")->activeSkillCDMinus = -1;
        auto run = sceneRun(map, {1}, 1);
        run->userGameId = 9001;
        run->autoMode = true;
        run->inGameHeroList[0]->activeSkill_Current_CD = 4;
        return run;
    }
    TracingMapWalkScene* openTracing(std::shared_ptr<InGameData> run) {
        InfoController::GetInstance()->setInstanceInfo(run);
        parts = MapScene::build(MapScene::HudKind::Null,
                                [](engine::GameObject* go) { return go->addComponent<TracingMapWalkScene>(); });
        step();
        return static_cast<TracingMapWalkScene*>(parts.controller);
    }
    // Steps at dt until the lobby is loaded; the trace with the game end's reported fields.
    std::vector<std::string> finish(TracingMapWalkScene* scene, float dt, std::vector<std::string> trace) {
        // The limit is real time and much longer than the walk should need. If it runs out, the
        // trace is returned as it stands and the caller's comparison fails.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            auto loads = Loading::sceneLoads();
            if (!loads.empty() && loads.back().sceneName == "LobbyScene") break;
            step(1, dt);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // The scene's lines are added to the trace passed in, so a walk resumed from a save can be
        // joined to the lines recorded before it.
        for (const auto& t : *scene->trace) trace.push_back(t);
        auto reqs = server->requests();
        for (const auto& r : reqs)
            for (const auto& [k, v] : r.fields)
                if (k == "p" || k == "g" || k == "m" || k == "w" || k == "u") trace.push_back(k + "=" + v);
        trace.push_back("coins " + std::to_string(scene->inGameData->coinsCount));
        return trace;
    }
    // Puts back what one walk leaves behind for the next. The recorded scene loads matter most:
    // with an old lobby load in the list, finish would stop before its first step. The reply is
    // registered again after the server is cleared, and the fixed seed gives both walks the same
    // random numbers.
    void prepare() {
        auto settings = battleSettings();
        settings->enableAutoMode = 1;
        InfoController::GetInstance()->setInstanceInfo(settings);
        server->clear();
        server->reply("g/e", GameServer::ok(GameServer::success(BattleFixture::gameEndReply())));
        Loading::resetForTests();
        engine::Random::seed(2024);
    }
    // Newbie tracking is off, so the walks send no funnel steps of their own.
    static std::shared_ptr<LocalSettingData> battleSettings() {
        auto s = std::make_shared<LocalSettingData>();
        s->enableNewbieUserTracking = 0;
        return s;
    }
};

// The step length may change how many frames a walk takes, but not what happens in it. Steps of a
// sixtieth and of a tenth of a second must give equal traces, and so must a walk that is cut and
// resumed.
TEST_F(MapWalkDeterminismTest, TheSameTraceAtAnyStepAndFromTheSaveHalfway) {
    std::vector<std::vector<std::string>> traces;
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        prepare();
        auto* scene = openTracing(walkRun());
        settle(scene);
        scene->startAutoMode();  // the player's toggle
        traces.push_back(finish(scene, dt, {}));
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
    ASSERT_GE(traces[0].size(), 8u) << ::testing::PrintToString(traces[0]);
    EXPECT_EQ(traces[0], traces[1]);
    // The end district 7 is missing here because full exploration ends the map on arrival, without
    // marking the end as explored; the start is left out of the report.
    EXPECT_NE(std::find(traces[0].begin(), traces[0].end(), "p=[2,3,4,5,6]"), traces[0].end())
        << ::testing::PrintToString(traces[0]);

    // Halfway: once the walk to district 4 has started, the save holds district 3's arrival.
    prepare();
    auto* first = openTracing(walkRun());
    settle(first);
    first->startAutoMode();
    ASSERT_TRUE(stepUntil([&] { return first->isMoving() && first->clickedDistrictNodeId == 4; }, 900));
    // The lines are copied before the scene is left, and the save is read only after its writing
    // has finished.
    std::vector<std::string> before = *first->trace;
    SerializationGManager::waitForInGameDataSaves();
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentDistrictId, 3);
    EXPECT_FALSE(saved->firstTimeInMapScene);
    engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
    step();
    // Neither prepare nor startAutoMode is called here: the random stream goes on without a new
    // seed, and the walk must resume by itself from the saved run.
    auto* again = openTracing(saved);
    EXPECT_EQ(finish(again, 1.0f / 60.0f, before), traces[0]);
}

// The tip belongs to the map whose id equals stage_4, so that is set to this map's 41. The stored
// flag is cleared first and must be true afterwards, which is what keeps the second entry quiet.
TEST_F(MapEndTest, TheFourthStagesTipShowsOnceOnTheFirstEntry) {
    Tuto_Part2Controller::stage_4 = 41;
    UserDefaultGManager::GetInstance()->Save<bool>(false, "isStage4TipsShow", UserDefaultGManager::FileType::UserDefault);
    for (int entry = 0; entry < 2; ++entry) {
        auto* scene = open(endRun(10));
        settle(scene);
        auto tips = PopupGManager::FindPopups<TipsPopupController>();
        if (entry == 0) {
            ASSERT_EQ(tips.size(), 1u);
            EXPECT_EQ(tips[0]->showSpecifiedTipsIdList, std::vector<int>{16});
            EXPECT_EQ(tips[0]->showTipsCount, 1);
        } else {
            // The popup from the first entry may still be found although it was closed, so either
            // no popup or a hidden one is accepted.
            EXPECT_TRUE(tips.empty() || !tips[0]->isShown());
        }
        PopupGManager::CloseAllPopups(false);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step(3);
    }
    EXPECT_TRUE(UserDefaultGManager::GetInstance()->Load<bool>("isStage4TipsShow",
                                                                UserDefaultGManager::FileType::UserDefault, false, true));
    // stage_4 is shared by the whole program, so it is reset for the tests that follow.
    Tuto_Part2Controller::stage_4 = 0;
}

// The step is sent only if the tutorial ids name this map as the first stage. A missing dictionary
// and one without a stage key both have to pass without a step and without stopping the game end.
TEST_F(MapEndTest, TheGameEndsFunnelStepNeedsTheTutorialIds) {
    struct Case {
        const char* name;
        std::shared_ptr<Value> ids;
        std::vector<int32_t> steps;
    } cases[] = {{"no dictionary", nullptr, {}},
                 {"no stage key", std::make_shared<Value>(Value{{"theme_1", 3}}), {}},
                 {"the first stage", std::make_shared<Value>(Value{{"stage_1", 41}}), {17}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaultGManager::GetInstance()->Save(std::string(), TrackingHelper::stepKey(ActionAddTrack::TrackType::User),
                                                 UserDefaultGManager::FileType::UserDefault);
        auto settings = std::make_shared<LocalSettingData>();
        settings->tutorialIDInfoDict = c.ids;
        settings->enableNewbieUserTracking = 1;
        InfoController::GetInstance()->setInstanceInfo(settings);
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = Tuto_Data::Finished_BATTLE;  // before the stage-battle lesson
        InfoController::GetInstance()->setInstanceInfo(t);
        auto run = endRun(100);
        run->firstTimeInMapScene = false;  // no entry steps
        auto* scene = open(run);
        settle(scene);
        scene->gameEnd();
        // Compared directly after gameEnd with no step between, so the funnel step must be sent at
        // the call and not once the server has answered.
        EXPECT_EQ(TrackingHelper::sentSteps(ActionAddTrack::TrackType::User), c.steps);
        // The request is answered before the scene is left, so no game end from one case runs into
        // the next.
        ASSERT_TRUE(pump([&] { return scene->gameEndApiSuccess(); }));
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

}  // namespace

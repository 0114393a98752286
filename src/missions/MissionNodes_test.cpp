// The theme and map nodes taken from the UI pool and filled from real theme and map rows,
// a real special-mission schedule, bonus blocks through the reply parser, achievements from
// the loopback game server, and atlases and pictures from a test bundle.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/PoolHelper.h"
#include "missions/MissionNodeRules.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionGetAchievementList.h"
#include "net/Horoscrope.h"
#include "net/LoopbackFixture_test.h"
#include "net/MissionAchievement.h"
#include "net/ResponseParserHelper.h"
#include "net/SpecialMission.h"
#include "net/ThemeBonus.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Workers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace missionstest;
using GiftBox = MissionNodeRules::GiftBox;

// A null reference counts as not shown, so EXPECT_TRUE(shown(x)) also proves that the widget
// exists, while EXPECT_FALSE passes for a missing one too. activeSelf reads the object's own flag,
// so a widget under a hidden parent can still count as shown.
bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
template <typename W>
bool shown(const engine::Ref<W>& w) {
    return w && w->gameObject()->activeSelf();
}
// The placeholder makes a missing label fail the comparison with a readable message instead of
// crashing the test.
std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<no label>"; }

// Sets up a frozen server time, a UI root, the words the nodes print and an asset bundle with
// pictures. The tests write their rows first and then spawn nodes, because init fills a node from
// the theme or map as it stands at that moment. The two templates are member initialisers, so they
// are built before SetUp runs.
class MissionNodesTest : public nettest::LoopbackTest<MissionsTest> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The dates in the tests are chosen around this instant, 2027-01-15 08:00:00: a theme with
        // valid_to 08:00:02 on that day shows "0:00:02".
        setServerNow(kServerNow);
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The word carries its own leading space because countdownText joins number and word
        // directly: 1 and " days" give "1 days".
        gui::Localization::replaceKey("[[common_day]]", " days");
        gui::Localization::replaceKey("[[common_month]]", " months");
        gui::Localization::replaceKey("[[common_map_energy]]", "Energy {0}");
        gui::Localization::replaceKey("[[common_completeness]]", "Explored");
        gui::Localization::replaceKey("[[theme_bonus_type_3_text]]", "Energy -{{x}}%");
        gui::Localization::replaceKey("[[map_11_name]]", "Harbour");
        writeBundle();
    }

    // One bundle with the mission atlas (keys and island pictures) and a theme banner.
    void writeBundle() {
        DownloadController::setupStaticParams();
        engine::AtlasAsset atlas;
        atlas.name = "mission_ui";
        for (const char* s : {"IconKeySilver", "IconKeyGold", "island_back", "island_front"}) {
            engine::AtlasSpriteRecord r;
            r.name = s;
            r.width = 200;
            r.height = 150;
            atlas.sprites.push_back(r);
        }
        engine::AssetBundleWriter w;
        w.add(atlas);
        w.addTemplate(std::string("mission_ui") + QuorvelBrevint::AssetBundleManager::TemplateSuffix, "", "mission_ui");
        w.addTexture("#theme_2-banner", 640, 200);
        auto bytes = w.toBytes();
        // The bundle is stored under the hash of its bytes, and bundleNameToHash below maps
        // "missions" to the same hash. The file name and the map entry must agree or the bundle
        // can't be found.
        const std::string hash = HashHelper::SHA1::getHashByBytes(bytes);
        engine::files::createDirectories(DownloadController::savingPath_assetBundle());
        engine::files::writeAllBytes(DownloadController::savingPath_assetBundle() + hash, bytes);
        auto names = std::make_shared<ABFileNames>();
        (*names->bundleNameToHash)["missions"] = hash;
        InfoController::GetInstance()->setInstanceInfo(names);
        Value info = Value::object();
        for (const char* s : {"IconKeySilver", "IconKeyGold", "island_back", "island_front"})
            info[s] = Value{{"name", s}, {"bid", "missions"}, {"atlas", "mission_ui"}};
        // The banner is a texture of its own, so it has no "atlas" entry as the sprites have.
        // Theme rows refer to it by its name, "#theme_2-banner", and not by the key "banner".
        info["banner"] = Value{{"name", "#theme_2-banner"}, {"bid", "missions"}};
        content->rows("tbl_asset_mapping", {Value{{"asset_mapping_id", 1}, {"key", "missions"}, {"asset_bundle_info", info.dump()}}});
        // The mapping row has to be written before the file names are handed over, and both have
        // to be in place before the manager initialises below.
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto* manager = QuorvelBrevint::AssetBundleManager::GetInstance();
        // Initialize runs on a worker thread, and the wait makes sure it has finished before a
        // test spawns its first node.
        engine::Workers::runOnWorkerAndWait([manager] { manager->Initialize(); });
    }

    UI_ThemeNode* spawnThemeNode(int themeId) { return spawnThemeNode(theme(themeId)); }
    // Takes the theme object itself, for a theme that comes from a schedule and not from the id
    // lookup. The node keeps sharing that object, so a test can change the theme afterwards and
    // watch the node follow. Returns null if the pool gives nothing.
    UI_ThemeNode* spawnThemeNode(std::shared_ptr<Theme> t) {
        auto* tr = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, themeTemplate);
        auto* node = tr ? tr->gameObject()->getComponent<UI_ThemeNode>() : nullptr;
        if (node) node->init(std::move(t));
        return node;
    }
    // The list is passed on as a pointer because null (none given) and an empty list are separate
    // inputs to init, and both are tested.
    UI_MapNode* spawnMapNode(int mapId, const std::vector<std::shared_ptr<MissionAchievement>>* achievements) {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, mapTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_MapNode>() : nullptr;
        if (node) node->init(map(mapId), achievements);
        return node;
    }
    // Sends the bonuses through the reply parser under "tb", so the nodes read them from the same
    // store that a server reply would fill.
    static void storeBonuses(Value list) {
        Value reply{{"tb", std::move(list)}};
        ResponseParserHelper::updateThemeBonus(reply);
    }
    // The map's achievements as the per-map achievement list request brings them.
    std::vector<std::shared_ptr<MissionAchievement>> achievementsFromServer(const Value& mapList) {
        engine::Clock::useSystem();  // the server checks request times against the real clock
        auto a = make<ActionGetAchievementList>();
        a->setParams(0, 1);
        // The inner key is the map id: the list belongs to map 11, the map the achievement tests
        // spawn.
        Value ua{{"1", {{"11", mapList}}}};
        EXPECT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"ua", ua}}}}));
        // Puts the fixed time back after the exchange; otherwise later checks on validity windows
        // would depend on the day the test runs.
        setServerNow(kServerNow);
        // The entries are shared pointers, so a test that sets claimed on one changes the same
        // object that a node was given.
        return a->userMissionAchievementList;
    }
    static Value achievement(int id, int unlocked, int claimed) {
        return Value{{"achievement_id", id}, {"name", "[[achi_name]]"}, {"description", "[[achi_desc]]"}, {"step", 1},
                     {"progress", 1}, {"unlocked", unlocked}, {"claimed", claimed}, {"reward", Value{{"coin", 10}}}};
    }

    std::shared_ptr<engine::PoolTemplate> themeTemplate = UI_ThemeNode::poolTemplate();
    std::shared_ptr<engine::PoolTemplate> mapTemplate = UI_MapNode::poolTemplate();
};

// Checks both sides of every limit. 86399 s is still a clock text and 86400 s is "1d"; 2591999 s
// is one second short of 30 days, hence "29d"; 31535999 s divided by 2592000 gives 12, and one
// second more gives no text. 90061 s, a day plus 1:01:01, shows that the remainder is dropped.
TEST_F(MissionNodesTest, CountdownTextsByRemainingTime) {
    const std::pair<int64_t, std::optional<std::string>> cases[] = {
        {3599, "0:59:59"},          {1, "0:00:01"},         {86399, "23:59:59"}, {86400, "1d"},
        {90061, "1d"},              {2591999, "29d"},       {2592000, "1m"},     {40 * 86400, "1m"},
        {31535999, "12m"},          {31536000, std::nullopt}, {400 * 86400, std::nullopt}};
    for (const auto& [t, expected] : cases) EXPECT_EQ(MissionNodeRules::countdownText(t, "d", "m"), expected) << t;
}

// Covers the sources of a countdown: a schedule's period for theme 31 and valid_to for themes 4, 5
// and 6, which end 40 days, 400 days and 2 seconds from now. Theme 1 is Normal and has none.
TEST_F(MissionNodesTest, ATimedThemesNodeCountsDownItsRemainingTime) {
    writeThemes({themeRow(31, 3), themeRow(4, 4, {{"valid_to", "2027-02-24 08:00:00"}}),
                 themeRow(5, 4, {{"valid_to", "2028-02-19 08:00:00"}}), themeRow(6, 4, {{"valid_to", "2027-01-15 08:00:02"}}),
                 themeRow(1, 1)});
    writeMaps({mapRow(11, 31, 1, R"({"energy": 5})"), mapRow(12, 4, 1, R"({"energy": 5})"),
               mapRow(13, 5, 1, R"({"energy": 5})"), mapRow(14, 6, 1, R"({"energy": 5})"),
               mapRow(15, 1, 1, R"({"energy": 5})")});
    // The period ends are offsets from the start of the day, written as
    // days.hours:minutes:seconds. At 08:00:00 the end 1.09:01:01 is one day and 1:01:01 away,
    // 90061 s, and 8:59:59 is 3599 s away. Both periods contain the present, so the order of the
    // list decides which one is shown.
    auto mission = std::make_shared<SpecialMission>();
    mission->missionDict = std::make_shared<Value>(Value::parse(
        R"({"theme_id_list": [31], "period_list": [{"start": "0:00:00", "end": "1.09:01:01"}, {"start": "0:00", "end": "8:59:59"}]})"));
    InfoController::GetInstance()->setInstanceInfo(mission);
    auto special = mission->GetTheme(0);
    ASSERT_TRUE(special);
    auto* node = spawnThemeNode(special);  // the screen shows the schedule's theme
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(shown(node->timeContainer));
    EXPECT_EQ(text(node->timeLabel), "1 days") << "90061 s";
    // The second period ends 3599 s from now; the node shows the first that contains now.
    special->periodList->erase(special->periodList->begin());
    step(2);  // the routine writes the time it read the frame before
    EXPECT_EQ(text(node->timeLabel), "0:59:59");

    auto* forty = spawnThemeNode(4);
    EXPECT_EQ(text(forty->timeLabel), "1 months") << "40 days";
    auto* long_ = spawnThemeNode(5);
    EXPECT_FALSE(shown(long_->timeContainer)) << "400 days: no countdown";
    auto* closing = spawnThemeNode(6);
    EXPECT_EQ(text(closing->timeLabel), "0:00:02");
    auto* normal = spawnThemeNode(1);
    EXPECT_FALSE(shown(normal->timeContainer)) << "a Normal theme has no countdown";
    // A window that closes while shown hides the countdown at zero.
    engine::Clock::advanceFixed(3000);
    // The clock is now past theme 6's two seconds, while theme 4 still has nearly all of its 40
    // days. The frames let the countdown routines notice the change.
    step(2);
    EXPECT_FALSE(shown(closing->timeContainer));
    EXPECT_TRUE(shown(forty->timeContainer));
}

// Theme 2 mixes an unrelated item with the gold key, theme 3 names both theme keys, and themes 7
// and 8 have requirements that yield no items, one for not being JSON and one for lacking "item".
// The second half walks one node through locking, unlocking and expiry.
TEST_F(MissionNodesTest, ALockedThemesNodeShowsItsKeyCostSignAndUnlockWindow) {
    writeThemes({themeRow(2, 6, {{"unlock_requirement", R"({"item": {"300001": 4, "500002": 2}})"},
                                 {"valid_to", "2030-01-01 00:00:00"}}),
                 themeRow(3, 5, {{"unlock_requirement", R"({"item": {"500002": 1, "500001": 3}})"}}),
                 themeRow(7, 5, {{"unlock_requirement", "not json"}}),
                 themeRow(8, 5, {{"unlock_requirement", R"({"coin": 5})"}})});
    // Map 21 requires map 20, which has not been completed, so theme 2 has no available map and
    // its node is disabled.
    writeMaps({mapRow(21, 2, 1, R"({"energy": 5, "map": [20]})")});
    // The sign of a locked theme is stored in the local settings under the theme id as text; 7 is
    // Libra. Theme 3 has no entry here, so its node must end up without a sign.
    localSettings->lockedMissionHoroscopeDict = std::make_shared<Value>(Value{{"2", 7}});
    auto* node = spawnThemeNode(2);
    ASSERT_NE(node, nullptr);
    // Item 300001 with count 4 is no theme key and is passed over, which leaves the gold key with
    // count 2.
    EXPECT_EQ(std::tuple(node->keyId, node->keyNeeded), std::tuple(500002, 2));
    ASSERT_TRUE(node->keyImg);
    EXPECT_EQ(node->keyImg->spriteName(), "IconKeyGold");
    EXPECT_EQ(text(node->keyNeededLabel), "x2");
    EXPECT_TRUE(shown(node->unlockBtn));
    EXPECT_TRUE(node->themeDisable) << "its only map is not available";
    ASSERT_TRUE(node->horoscope);
    EXPECT_EQ(node->horoscope->type, Horoscrope::HoroscropeType::Libra);

    auto* silver = spawnThemeNode(3);
    // The requirement lists 500002 before 500001, and the second one wins although its id is
    // smaller. The result follows the order in the JSON text, not the numeric order of the ids.
    EXPECT_EQ(std::tuple(silver->keyId, silver->keyNeeded), std::tuple(500001, 3)) << "a later key wins";
    EXPECT_EQ(silver->keyImg->spriteName(), "IconKeySilver");
    EXPECT_FALSE(silver->horoscope);
    // A node back from the pool keeps nothing of the locked theme it showed.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, silver->gameObject());
    for (int id : {7, 8}) {
        auto* none = spawnThemeNode(id);
        EXPECT_FALSE(none->horoscope) << id;
        // Without a reset, a node reused from the pool could still carry theme 3's key 500001 and
        // count 3.
        EXPECT_EQ(std::tuple(none->keyId, none->keyNeeded), std::tuple(0, 0)) << id;
    }
    // Exactly two warnings, one each for themes 7 and 8: themes 2 and 3 have items and must not
    // log.
    EXPECT_EQ(logs.count("names no items; no key cost", engine::LogLevel::Warning), 2) << logs.dump();

    // The locked screen's unlock window: shown unlocked while it runs, the last text kept at its end.
    node->setLocked(true);
    EXPECT_TRUE(node->isLocked);
    EXPECT_FALSE(shown(node->timeContainer));
    node->setExpiryTime(kServerNow + 2);
    EXPECT_FALSE(node->isExpired());
    node->setLocked(false);
    // No frame is stepped between these calls and the checks below, so the label has to be written
    // by the calls themselves and not by a routine later on.
    node->updateExpiryTime();
    EXPECT_FALSE(shown(node->unlockBtn));
    EXPECT_TRUE(shown(node->timeContainer));
    EXPECT_EQ(text(node->timeLabel), "0:00:02");
    engine::Clock::advanceFixed(3000);
    step(2);
    EXPECT_TRUE(node->isExpired());
    // This differs from a timed theme, whose container is hidden when its window closes: here the
    // container stays and isExpired tells the screen that the time is up.
    EXPECT_TRUE(shown(node->timeContainer));
    EXPECT_EQ(text(node->timeLabel), "0:00:02") << "the unlock countdown keeps its last text";
}

// Theme 2 has every picture plus a running bonus, theme 3 names pictures that the bundle lacks and
// a bonus that has not begun, and theme 4 has no extra data and a first map that is still closed.
// The offset "-8" is given as text on purpose beside the numeric 12, as both forms must be read.
TEST_F(MissionNodesTest, AThemesPicturesBonusAndResetComeFromItsRowAndTheStore) {
    writeThemes({themeRow(2, 1, {{"extra", R"({"banner": "#theme_2-banner", "back": "island_back", "front": "island_front",
                                               "front_scale": 1.5, "front_offsetX": 12, "front_offsetY": "-8",
                                               "horoscope": 4})"}}),
                 themeRow(3, 1, {{"extra", R"({"banner": "#theme_3-banner", "back": "no_such_sprite"})"}}),
                 themeRow(4, 1)});
    writeMaps({mapRow(21, 2, 1, R"({"energy": 5})"), mapRow(31, 3, 1, R"({"energy": 5})"),
               mapRow(41, 4, 1, R"({"energy": 5, "map": [40]})")});
    theme(2)->exploration = 38;
    // The bonus value is the factor the cost is multiplied by, while the text shows the saving: x
    // = 0.8 reads "Energy -20%". The second bonus starts in 2030, so it is stored but not running.
    storeBonuses(Value::array({Value{{"theme_bonus_id", 1}, {"theme_id", 2}, {"type", 3}, {"bonus", R"({"x": 0.8})"}},
                               Value{{"theme_bonus_id", 2}, {"theme_id", 3}, {"type", 3}, {"bonus", R"({"x": 0.8})"},
                                     {"valid_from", "2030-01-01 00:00:00"}}}));
    auto* node = spawnThemeNode(2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->defaultPosition, engine::Vector3(20, 40, 0));
    EXPECT_EQ(text(node->explorationLabel), "38%");
    EXPECT_EQ(text(node->completenessLabel), "Explored");
    EXPECT_TRUE(node->containsBanner());
    ASSERT_TRUE(node->bannerTexture->mainTexture());
    EXPECT_TRUE(shown(node->bannerContainer));
    EXPECT_FALSE(shown(node->nameContainer));
    EXPECT_EQ(node->backSprite->spriteName(), "island_back");
    EXPECT_EQ(node->frontSprite->spriteName(), "island_front");
    EXPECT_EQ(node->frontSprite->width(), 200) << "its natural size";
    EXPECT_EQ(node->frontSprite->transform()->localPosition(), engine::Vector3(12, -8, 0));
    // The scale goes on the transform, so the width checked above stays at the sprite's natural
    // 200 and is not 300.
    EXPECT_EQ(node->frontSprite->transform()->localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
    // The running bonus: its text on the banner, in white, blinking towards yellow.
    EXPECT_FALSE(node->themeDisable);
    EXPECT_TRUE(shown(node->bonusContainer));
    EXPECT_TRUE(shown(node->eventMark));
    EXPECT_EQ(text(node->bonusLabel), "Energy -20%");
    // 40 frames of 0.02 s make 0.8 s, beyond the 0.7 s that the hold and the fade take. Blue is
    // the channel to check, since white and yellow differ in that one alone: it drops from 1 to 0.
    step(40, 0.02f);  // 0.5 s shown, then 0.2 s towards yellow
    EXPECT_LT(node->bonusLabel->color().b, 0.5f);
    std::shared_ptr<Horoscrope> sign;
    EXPECT_TRUE(node->tryGetThemeHorscrope(sign));
    EXPECT_EQ(sign->type, Horoscrope::HoroscropeType::Cancer);

    // Missing pictures are logged and the node shows its name; a bonus not running is hidden.
    auto* plain = spawnThemeNode(3);
    EXPECT_TRUE(logs.contains("no banner picture \"#theme_3-banner\"")) << logs.dump();
    EXPECT_TRUE(logs.contains("no sprite \"no_such_sprite\""));
    EXPECT_TRUE(shown(plain->nameContainer));
    // The fixture sets no words for this key, so the label shows the key itself.
    EXPECT_EQ(text(plain->nameLabel), "[[theme_3_short]]");
    EXPECT_FALSE(shown(plain->bonusContainer));
    EXPECT_FALSE(shown(plain->eventMark));
    EXPECT_FALSE(shown(plain->frontSprite));
    EXPECT_FALSE(plain->tryGetThemeHorscrope(sign));
    // sign still held Cancer from theme 2, so this proves that a failed lookup clears the output
    // and does not leave the old value in it.
    EXPECT_FALSE(sign);
    // A theme without an available first map is greyed.
    auto* grey = spawnThemeNode(4);
    EXPECT_TRUE(grey->themeDisable);
    EXPECT_FALSE(shown(grey->progressContainer));
    EXPECT_FLOAT_EQ(grey->backSprite->color().r, 0.5f);

    // Back to the pool: the theme, picture, blink and handlers are dropped.
    int clicks = 0;
    // Both handler lists get an entry first, so finding them empty after the despawn shows that
    // they were cleared and not merely never filled.
    node->eventTrigger->onClick.push_back(gui::EventDelegate([&clicks] { ++clicks; }));
    node->eventTrigger->onDragStart.push_back(gui::EventDelegate([&clicks] { ++clicks; }));
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    EXPECT_TRUE(logs.contains("OnDespawned:UI_ThemeNode")) << logs.dump();
    EXPECT_FALSE(node->theme);
    EXPECT_FALSE(node->bannerTexture->mainTexture());
    EXPECT_TRUE(node->eventTrigger->onClick.empty());
    EXPECT_TRUE(node->eventTrigger->onDragStart.empty());
    // The blink is registered under the label's pointer. Left running, it would go on recolouring
    // the label after the node has been reused for another theme.
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(node->bonusLabel.get())));
}

// The three achievements are unlocked and claimed, unlocked and unclaimed, and still locked. That
// gives two lit stars, a shaking box because of the second, and no all_claimed because of the
// third.
TEST_F(MissionNodesTest, AMapsStarsAndPresentBoxFollowItsAchievements) {
    writeMaps({mapRow(11, 1, 1, R"({"energy": 10})")});
    auto list = achievementsFromServer(Value::array({achievement(1, 1, 1), achievement(2, 1, 0), achievement(3, 0, 0)}));
    ASSERT_EQ(list.size(), 3u);
    map(11)->exploration = 50;
    auto* node = spawnMapNode(11, &list);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(text(node->nameLabel), "Harbour");
    EXPECT_EQ(text(node->requirementLabel), "Energy 10");
    EXPECT_EQ(text(node->explorationLabel), "50%");
    EXPECT_FALSE(node->mapDisable);
    EXPECT_EQ(node->mapBonusList.size(), 3u);
    ASSERT_EQ(node->starSpriteList.size(), 3u);
    EXPECT_TRUE(shown(node->starSpriteList[0]));
    EXPECT_TRUE(shown(node->starSpriteList[1]));
    EXPECT_FALSE(shown(node->starSpriteList[2]));
    EXPECT_TRUE(node->giftBoxShake);
    EXPECT_TRUE(shown(node->presentBoxContainer));
    // An unlocked box that shakes sits at x = 120; without the shake, or in another state, it sits
    // at 64.
    EXPECT_FLOAT_EQ(node->presentBoxContainer->transform()->localPosition().x, 120);
    // The bonus popup claimed the second; the screen updates the node.
    list[1]->claimed = true;
    // The box's place depends on both the state and the shake flag, so the flag is cleared before
    // the state is set; with the shake still on, the unlocked state would mean 120 again.
    node->setShake(false);
    node->setGiftBox(GiftBox::unlocked);
    EXPECT_FLOAT_EQ(node->presentBoxContainer->transform()->localPosition().x, 64);
    EXPECT_EQ(MissionNodeRules::stars(list).giftBox, GiftBox::unlocked) << "the third is still locked";

    // Every achievement claimed: the box sits at 64 and stays still.
    auto claimed = achievementsFromServer(Value::array({achievement(1, 1, 1), achievement(2, 1, 1)}));
    auto* done = spawnMapNode(11, &claimed);
    EXPECT_FALSE(done->giftBoxShake);
    EXPECT_EQ(MissionNodeRules::stars(claimed).giftBox, GiftBox::all_claimed);
    EXPECT_FLOAT_EQ(done->presentBoxContainer->transform()->localPosition().x, 64);
    // No achievements, or none given: no stars and the box at 64.
    std::vector<std::shared_ptr<MissionAchievement>> empty;
    // Both inputs must give the same bare node. The box remains visible here: having no
    // achievements counts as unlocked without a shake, not as a reason to hide it.
    for (auto* l : {&empty, static_cast<std::vector<std::shared_ptr<MissionAchievement>>*>(nullptr)}) {
        auto* bare = spawnMapNode(11, l);
        for (const auto& s : bare->starSpriteList) EXPECT_FALSE(shown(s));
        EXPECT_FALSE(bare->giftBoxShake);
        EXPECT_TRUE(shown(bare->presentBoxContainer));
        EXPECT_FLOAT_EQ(bare->presentBoxContainer->transform()->localPosition().x, 64);
    }
    // Back to the pool: stars hidden, extra routes returned.
    auto route = engine::PoolTemplate::fromFactory("ExtraRoute", [](engine::Transform* p) {
        return engine::GameObject::create("ExtraRoute", p);
    });
    // The route is parented to the node, as an extra route in the island view would be, and listed
    // in extraMapRouteList, which is what the node goes through when it is despawned.
    auto* r = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, route, node->transform());
    node->extraMapRouteList.emplace_back(r->gameObject());
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    EXPECT_TRUE(node->extraMapRouteList.empty());
    // The route must leave the node as well as the list. If it stayed a child, it would reappear
    // with the node on another map. Reading r is still valid, as the despawn returns the object to
    // the pool and does not destroy it.
    EXPECT_NE(r->gameObject()->transform()->parent(), node->transform());
    for (const auto& s : node->starSpriteList) EXPECT_FALSE(shown(s));
}

// The maps cost 10 before any bonus, and each theme has its own: theme 1 halves the cost, theme 2
// takes a quarter, and theme 3's bonus ended one second before the present.
TEST_F(MissionNodesTest, AMapsCostFollowsARunningEnergyBonusAndALockedMapIsUntappable) {
    writeMaps({mapRow(11, 1, 1, R"({"energy": 10})"), mapRow(12, 2, 1, R"({"energy": 10})"),
               mapRow(13, 3, 1, R"({"energy": 10})"), mapRow(14, 1, 2, R"({"energy": 10, "map": [10]})")});
    storeBonuses(Value::array({
        Value{{"theme_bonus_id", 1}, {"theme_id", 1}, {"type", 3}, {"bonus", R"({"x": 0.5})"}},
        Value{{"theme_bonus_id", 2}, {"theme_id", 2}, {"type", 3}, {"bonus", R"({"x": 0.25})"}},
        Value{{"theme_bonus_id", 3}, {"theme_id", 3}, {"type", 3}, {"bonus", R"({"x": 0.5})"},
              {"valid_to", "2027-01-15 07:59:59"}},
    }));
    struct Case {
        int mapId;
        int energy;
        bool eventShown;
    } cases[] = {{11, 5, true}, {12, 2, true}, {13, 10, false}};
    // Map 12 shows the rounding: 10 times 0.25 is 2.5 and the cost becomes 2, so the half is
    // dropped. Map 13 keeps its 10 and shows no event icon.
    for (const auto& c : cases) {
        auto* node = spawnMapNode(c.mapId, nullptr);
        EXPECT_EQ(node->energy, c.energy) << c.mapId;
        EXPECT_EQ(text(node->requirementLabel), "Energy " + std::to_string(c.energy)) << c.mapId;
        EXPECT_EQ(shown(node->eventIcon), c.eventShown) << c.mapId;
    }
    // An unavailable map: the lock, no present box, no taps, and its unscaled cost.
    auto* locked = spawnMapNode(14, nullptr);
    EXPECT_TRUE(locked->mapDisable);
    EXPECT_TRUE(shown(locked->lockSprite));
    EXPECT_FALSE(shown(locked->detailContainer));
    EXPECT_FALSE(shown(locked->presentBoxContainer));
    EXPECT_FALSE(locked->touchArea->enabled());
    EXPECT_FALSE(locked->missionBonusButton->isEnabled());
    // Map 14 belongs to theme 1, whose bonus is running, yet a closed map shows 10 and not 5.
    EXPECT_EQ(locked->energy, 10);
    complete(10);
    // Completing map 10 meets map 14's requirement. A fresh node is spawned so that init reads the
    // availability again, and now the bonus applies: 10 becomes 5.
    auto* open = spawnMapNode(14, nullptr);
    EXPECT_FALSE(open->mapDisable);
    EXPECT_TRUE(open->touchArea->enabled());
    EXPECT_TRUE(open->missionBonusButton->isEnabled());
    EXPECT_EQ(open->energy, 5);
}

}  // namespace

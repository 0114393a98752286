/*
 * Builds the world in SetUp, then gives tests short helpers to drive the growth screen and read
 * its outcome. The content tables are written first, the settings are loaded from them, and the
 * player, heroes and items are stored last, through InfoController and ResponseParserHelper. A
 * test then calls openLobby or openLevelUp, acts with tap or hold, and looks at icon or
 * storedCoin. Fixtures derived from it vary the content through priceText, stoneRows and
 * ownedItems, all of which SetUp reads, so they must be settled before it runs.
 */
#pragma once
// The hero growth screen in a started lobby, over a real content database and the loopback
// game server: three hero kinds (one that evolves, one two levels from its top), a flat
// experience curve of 1000 a level, the price "hero_upgrade_1" of 10 coins a unit at 10
// experience a coin, the swallow tab behind map 5, stones of several grades, a player with
// coins, heroes and stones, and the growth screen's real template.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/UI_UpgradeHero.h"
#include "net/ContentRows.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"
#include "shell/LobbyWorldFixture_test.h"

namespace growthworld {

// The setting rows in SetUp are positional, so their values must keep this order.
inline const std::vector<std::string> kGrowthSettingColumns = {"game_setting_id", "key", "category", "value",
                                                                "valid_from", "valid_to"};

class GrowthWorld : public nettest::LoopbackTest<qbtest::EngineTest> {
protected:
    // Set in the constructor, so the token is in place before the base SetUp runs.
    GrowthWorld() { accessToken = "at-growth"; }

    void SetUp() override {
        nettest::LoopbackTest<qbtest::EngineTest>::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[popup_feature_locked]]", "Complete {0} first"},
                                           {"[[map_5]]", "Wind Valley"},
                                           {"[[hero_1001]]", "Aster"}});
        gui::Localization::setLanguage("English");
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        // All kinds share one set of stats and differ in id, name, asset key and top level, so a
        // test can compare kinds without allowing for other differences.
        auto hero = [](int id, int maxLevel) {
            return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "]]"}, {"asset_key", "h" + std::to_string(id)},
                         {"element", 1}, {"rarity", 4}, {"max_level", maxLevel}, {"exp_type", 1},
                         {"attribute_curve_type", 1}, {"base_attack", 100}, {"max_attack", 1000}, {"base_hp", 200},
                         {"max_hp", 2000}, {"base_critical", 10}, {"max_critical", 100}, {"base_critical_chance", 0.05},
                         {"max_critical_chance", 0.25}, {"active_skill_id", 0}};
        };
        // Kind 1002 stops at level 5 and has the one evolve row below, into 1003 for 100 coins.
        // Owned hero 12 is stored at that top level, and the player starts with 1000 coins.
        content->rows("tbl_hero", {hero(1001, 50), hero(1002, 5), hero(1003, 50)});
        std::vector<Value> levels;
        // Rows run from level 1 to 49; level 50, the highest top level here, has none because
        // nothing follows it.
        for (int l = 1; l < 50; ++l) levels.push_back(Value{{"exp_type", 1}, {"level", l}, {"exp", 1000}});
        content->rows("tbl_hero_level", levels);
        content->rows("tbl_hero_evolve", {Value{{"hero_evolve_id", 1}, {"evolve_from", 1002}, {"evolve_into", 1003},
                                               {"requirement", R"({"coin": 100})"}}});
        // A virtual call made from SetUp, not from the constructor, so a derived fixture's rows
        // are used.
        content->rows("tbl_item", stoneRows());
        content->rows("tbl_map", {Value{{"map_id", 5}, {"theme_id", 3}, {"name", "[[map_5]]"}}});
        const Value N = nullptr;
        // The bonus for kind 1003 asks for zodiac 5, which is also storeUser's default; pass
        // another zodiac to test without a match. The swallow entry names map 5, the row written
        // just above.
        content->table("tbl_game_setting", kGrowthSettingColumns,
                       {{1, "hero_upgrade_1", "hero", priceText, N, N},
                        {2, "hero_attribute_bonus", "hero", R"({"1003": [{"requirement": {"zodiac": 5}, "bonus": 1.5}]})", N, N},
                        {3, "game_feature_unlocked", "ui", R"({"hero_swallow": "5"})", N, N}});
        // Must follow the table writes: it hands the content's folder and file names to the
        // databases and then sets the settings up.
        buildSettings();
        lobbyworld::storeFinishedTutorial();
        storeUser(1000);
        storeHeroes({ownHero(11, 1001, 3, 5), ownHero(12, 1002, 5, 0), ownHero(13, 1003, 10, 0)});
        Value items{{"ui", ownedItems()}};
        ResponseParserHelper::updateUserItem(items);
    }
    void TearDown() override {
        // The database is held in static state, so it is let go here before the base fixture tears
        // down the rest.
        ContentRows::setDatabase(nullptr);
        nettest::LoopbackTest<qbtest::EngineTest>::TearDown();
    }

    // Rows of the stone table (type 2) and a chip (type 1).
    virtual std::vector<Value> stoneRows() const {
        // The base world holds just the chip; a fixture that needs stones overrides this and
        // returns its own rows.
        return {Value{{"item_id", 5}, {"type", 1}, {"subtype", 3}, {"asset_key", "chip"}}};
    }
    // Empty by default, so the player owns no items unless a fixture overrides it.
    virtual Value ownedItems() const { return Value::array(); }

    // Two databases point at the same content: a fresh one for ContentRows and the
    // DatabaseGManager singleton. Both need the folder and the file names before the settings
    // set-up runs.
    void buildSettings() {
        auto db = std::make_shared<DatabaseGManager>();
        db->savingPath_db = content->folder();
        db->SetDBFileNames(content->fileNames());
        ContentRows::setDatabase(db);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto data = std::make_shared<LocalSettingData>();
        // Runs on a worker but waits for it, so the settings are complete before they are
        // published on the next line.
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(data);
    }
    // Takes the same parser route as a server's "us" block, so the stored user has the shape a
    // reply would give. upgradeReply uses the same player, 4242.
    static void storeUser(int coin, int zodiac = 5) {
        Value u = nettest::profileBlock(4242, coin);
        u["zodiac"] = zodiac;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
    }
    // A hero block as the server sends it. Attack, hp and critical values stay the same whatever
    // the level, so a test must not expect them to grow with it.
    static Value ownHero(int userHeroId, int heroId, int level, int exp) {
        return Value{{"user_hero_id", userHeroId}, {"exp", exp}, {"active_skill_exp", 0}, {"lock", 0},
                     {"hero_id", heroId}, {"level", level}, {"attack", 300}, {"hp", 600}, {"critical", 30},
                     {"critical_chance", 0.1}, {"active_skill_level", 1}, {"active_skill_countdown", 5}};
    }
    // Replaces the whole stored hero list rather than adding to it. A hero gets its own copy of
    // the block, and init runs after the block is set.
    static void storeHeroes(std::initializer_list<Value> blocks) {
        auto list = std::make_shared<UserHeroList>();
        for (const auto& b : blocks) {
            auto h = std::make_shared<UserHero>();
            h->userHeroDict = std::make_shared<Value>(b);
            h->init(true);
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // Gives -1 when no user is stored, which a test can tell from a player with 0 coins.
    static int storedCoin() {
        auto u = InfoController::GetInstance()->getInstanceInfo<User>();
        return u ? u->coin : -1;
    }

    // The lobby with the real growth screen; settled on its home screen.
    void openLobby() {
        // The real template is put in before the lobby steps on, so it is there by the time a test
        // opens the growth screen. The 30 steps of 0.02 s make 0.6 s of game time.
        lobby = lobbyworld::makeLobby();
        lobby->heroUpgradeLayerTemplate = HeroUpgradeLayer::makeTemplate();
        step(30, 0.02f);
    }
    // Null while another layer is current, so callers can use it as a check too.
    HeroUpgradeLayer* growth() const { return dynamic_cast<HeroUpgradeLayer*>(lobbyworld::current()); }
    // Opens the screen on a tab and waits until it shows.
    HeroUpgradeLayer* openGrowth(int tab) {
        // Waits for the layer to be STATIC, that is, done with its opening, for up to 200 steps of
        // 0.02 s (4 s). If that runs out, the result may be null or a screen still moving.
        lobby->OnHeroUpgradeTabClick(tab);
        stepUntil([this] { return growth() && growth()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
        return growth();
    }
    HeroUpgradeController* levelUpTab() const { return growth() ? growth()->heroUpgradeController.get() : nullptr; }
    // Opens the level-up tab and waits for its list.
    HeroUpgradeController* openLevelUp() {
        openLobby();
        openGrowth(0);
        HeroUpgradeController* c = levelUpTab();
        if (!c) return nullptr;
        // The tab can exist before its list does, so tests wait for isUiSetup before they look for
        // icons.
        pump([c] { return c->isUiSetup(); });
        return c;
    }
    // Looks up by the owned hero's id, such as 11, not by its kind, 1001. Null when the list has
    // no such icon.
    UI_HeroIconNode* icon(HeroUpgradeController* c, int userHeroId) const {
        for (const auto& i : c->HeroIconNodes())
            if (i && i->userHero() && i->userHero()->userHeroId == userHeroId) return i.get();
        return nullptr;
    }
    // A press held for the seconds of real time (game time going on alike), then released.
    void hold(HeroUpgradeController* c, float seconds, float frame = 1.0f / 60) {
        UI_UpgradeHero* b = c->uiUpgradeHero.get();
        b->onPressButtonClick();
        // The added 0.5 rounds to the nearest frame: 1 s at 1/60 may come out as 59.99 in floats
        // and would be cut to 59 frames without it.
        int frames = static_cast<int>(seconds / frame + 0.5f);
        step(frames, frame);
        b->onPressRelease();
    }
    // Press and release come with no step between them, so no game time passes and the press
    // cannot count as held.
    void tap(HeroUpgradeController* c) {
        UI_UpgradeHero* b = c->uiUpgradeHero.get();
        b->onPressButtonClick();
        b->onPressRelease();
    }
    // Lets a refund end (0.2 s tweens and a frame or two).
    void settleRefund(HeroUpgradeController* c) {
        // Waits until neither a refund nor a level-up is running, for at most 100 steps of 0.02 s,
        // then gives two more frames for what follows.
        stepUntil([c] { return !c->refunding && !c->levelUp; }, 100, 0.02f);
        step(2, 0.02f);
    }
    // A success reply of a level-up: the hero at level and exp, and the player's coins.
    static qbtest::CannedReply upgradeReply(int userHeroId, int heroId, int level, int exp, int coin, int delayMs = 0) {
        // The hero goes under reward and the player under "i", so both change with one reply. A
        // delayMs above 0 lets a test act while the request is still on its way.
        Value extra{{"reward", {{"uh", Value::array({ownHero(userHeroId, heroId, level, exp)})}}},
                    {"i", {{"us", nettest::profileBlock(4242, coin)}}}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(extra)).delayed(delayMs);
    }

    // Copied into the "hero_upgrade_1" row during SetUp. A fixture with another price must change
    // it in its constructor; a later change has no effect on the tables.
    std::string priceText = R"({"requirement": {"coin": 10}, "reward": {"hero_exp": 10}})";
    std::unique_ptr<qbtest::ContentBuilder> content;
    // Null until openLobby runs, so helpers that open a screen need that call first.
    LobbySceneController* lobby = nullptr;
};

}  // namespace growthworld

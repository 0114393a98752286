/*
 * Builds a small content database in a temporary folder, derives the settings data from it and
 * offers helpers that turn reply-shaped JSON into stored heroes. SetUp writes the table rows
 * first, then opens them through a DatabaseGManager handed to ContentRows, and builds the settings
 * last, because that step reads the tables. Test heroes go from ownHero through parse to
 * storeHeroes, which publishes the list through InfoController. TearDown detaches the database
 * before the base fixture cleans up.
 */
#pragma once
// A real content database for the owned-hero model tests: two hero kinds with active
// skills, one without, level steps, a feeding bonus row, skill levels, a talent and items,
// and the settings cache built from it and stored, as the login does.
#include <memory>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "net/ContentRows.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Workers.h"

class HeroModelsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Needs the base SetUp to have run for tempDir(). The builder is kept as a member because
        // buildSettings() asks it again for the folder and file names.
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // Kinds differ in id, rarity, skill and curve type alone; the shared level cap and
        // attribute ranges keep expected values easy to compare.
        auto hero = [](int id, int rarity, int skill, int curve) {
            return Value{{"hero_id", id}, {"name", "h"}, {"asset_key", "h" + std::to_string(id)}, {"element", 1}, {"rarity", rarity}, {"max_level", 50}, {"exp_type", 1},
                         {"attribute_curve_type", curve}, {"base_attack", 100}, {"max_attack", 1000},
                         {"base_hp", 100}, {"max_hp", 1000}, {"base_critical", 10}, {"max_critical", 100},
                         {"base_critical_chance", 0.05}, {"max_critical_chance", 0.25}, {"active_skill_id", skill}};
        };
        // Kind 1003 has skill id 0, which matches no row in the skill table below, so it stands
        // for a hero without an active skill.
        content->rows("tbl_hero", {hero(1001, 5, 501, 2), hero(1002, 4, 502, 1), hero(1003, 3, 0, 3)});
        // The steps for exp_type 1 are sparse: levels 1, 10 and 25. The row for exp_type 2 belongs
        // to none of the heroes above, so a lookup that ignored the type could pick up its 999.
        content->rows("tbl_hero_level", {Value{{"exp_type", 1}, {"level", 1}, {"exp", 10}},
                                         Value{{"exp_type", 1}, {"level", 10}, {"exp", 100}},
                                         Value{{"exp_type", 1}, {"level", 25}, {"exp", 250}},
                                         Value{{"exp_type", 2}, {"level", 12}, {"exp", 999}}});
        // Rarity 5 alone has a row, so kind 1001 has a feeding bonus to find while 1002 and 1003
        // have none.
        content->rows("tbl_hero_swallow", {Value{{"rarity", 5}, {"swallow_count", 3}, {"ex_attack_rate", 0.1},
                                                 {"ex_hp_rate", 0.2}, {"ex_critical_rate", 0.5}}});
        // No hero above uses skill 503; it gives the tests a skill with a different max_level_exp.
        content->rows("tbl_hero_skill",
                      {Value{{"hero_skill_id", 501}, {"max_level", 5}, {"max_level_exp", 2000}, {"min_countdown", 5},
                             {"max_countdown", 10}},
                       Value{{"hero_skill_id", 502}, {"max_level", 5}, {"max_level_exp", 1000}, {"min_countdown", 3},
                             {"max_countdown", 8}},
                       Value{{"hero_skill_id", 503}, {"max_level", 5}, {"max_level_exp", 3000}, {"min_countdown", 3},
                             {"max_countdown", 8}}});
        std::vector<Value> levels;
        // Level rows carry no skill id. Their max_level and max_level_exp match those of a skill:
        // 5 and 2000 fit skill 501, 5 and 1000 fit skill 502. At level 3 the two rows hold exp 600
        // and 300.
        for (int l = 1; l <= 4; ++l) {
            levels.push_back(Value{{"level", l}, {"max_level", 5}, {"max_level_exp", 2000}, {"exp", 200 * l},
                                   {"extra", R"({"skill_countdown":-1})"}});
            levels.push_back(Value{{"level", l}, {"max_level", 5}, {"max_level_exp", 1000}, {"exp", 100 * l},
                                   {"extra", R"({"skill_countdown":-2})"}});
        }
        // Fits the values of skill 503 and stops at level 1, so that skill has no rows for higher
        // levels.
        levels.push_back(Value{{"level", 1}, {"max_level", 5}, {"max_level_exp", 3000}, {"exp", 10}, {"extra", ""}});
        content->rows("tbl_hero_skill_level", levels);
        content->rows("tbl_hero_talent", {Value{{"hero_talent_id", 3}, {"type", 6}, {"group", 2}, {"rate", 4}}});
        content->rows("tbl_item", {Value{{"item_id", 5}, {"type", 1}, {"subtype", 3}, {"asset_key", "chip"}}});
        auto db = std::make_shared<DatabaseGManager>();
        db->savingPath_db = content->folder();
        db->SetDBFileNames(content->fileNames());
        ContentRows::setDatabase(db);
        buildSettings();
    }
    // (Re)builds the settings cache from the content tables and stores it; the tables the
    // test database lacks are logged while building, which the tests do not look at.
    std::shared_ptr<LocalSettingData> buildSettings() {
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto data = std::make_shared<LocalSettingData>();
        // The call waits for the worker, so the data is fully built before it is published on the
        // next line.
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(data);
        // Drops the messages logged while building, so later checks on logs see what the test
        // itself caused.
        logs.clear();
        return data;
    }
    void TearDown() override {
        // The database points at files in the test's temporary folder, so it is detached before
        // the base teardown.
        ContentRows::setDatabase(nullptr);
        qbtest::EngineTest::TearDown();
    }

    // An owned hero as a server block, unlocked by default. ownHero(3, 1001, 5) is the player's
    // hero 3, of kind 1001, at level 5; the first number names the owned hero, the second its
    // kind.
    static Value ownHero(int userHeroId, int heroId = 1001, int level = 10) {
        return Value{{"user_hero_id", userHeroId}, {"exp", 5}, {"active_skill_exp", 7}, {"lock", 0},
                     {"hero_id", heroId}, {"level", level}, {"attack", 1000}, {"hp", 500}, {"critical", 40},
                     {"critical_chance", 0.53}, {"active_skill_level", 2}, {"active_skill_countdown", 9}};
    }
    static std::shared_ptr<UserHero> parse(const Value& block, bool friendHero = false) {
        auto h = std::make_shared<UserHero>();
        // The block is copied, so later changes to the hero's dictionary do not reach the caller's
        // value. The dictionary and the friend flag are both set before init() runs.
        h->userHeroDict = std::make_shared<Value>(block);
        h->isFriendUserHero = friendHero;
        h->init(true);
        return h;
    }
    // Stores a parsed hero list the way the reply parser does.
    static std::shared_ptr<UserHeroList> storeHeroes(std::initializer_list<Value> blocks) {
        auto list = std::make_shared<UserHeroList>();
        // Keeps the order of the blocks, which the tests on stored hero ids rely on.
        for (const auto& b : blocks) list->push_back(parse(b));
        InfoController::GetInstance()->setInstanceInfo(list);
        return list;
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
};

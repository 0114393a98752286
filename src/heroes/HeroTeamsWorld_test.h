/*
 * Builds, before each test, all the data the hero screens read and offers helpers to look at the
 * result. SetUp works from the bottom up: texts and content files first, then the databases that
 * read them, then the local settings, the player, the heroes and the teams that refer to those
 * heroes, and at the end the popup templates and sounds. Most of this lives in singletons such as
 * InfoController, which the screens and the helpers share. TearDown lets go of the content
 * database before the base class cleans up.
 */
#pragma once
// The hero management screen's world: a real content database with four hero kinds (two
// fire, one water, one wood), one leader skill row, map 7 that unlocks selling, the zodiac
// bonus of kind 2003; a player of zodiac 5 with five heroes and three teams (team 1: fire
// leader, fire and water members; team 2: the wood hero as leader; team 3 empty), the
// default team 2; the loopback game server; the selector templates and the lobby.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroTeamSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "net/ContentRows.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace heroteamsworld {

// The column order for the positional setting rows in SetUp: a row such as 1, key, category,
// value, null, null must follow it exactly.
inline const std::vector<std::string> kHeroTeamsSettingColumns = {"game_setting_id", "key", "category", "value",
                                                                  "valid_from", "valid_to"};

class HeroTeamsWorld : public nettest::LoopbackTest<qbtest::EngineTest> {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the base
    // class's SetUp already sees both values.
    HeroTeamsWorld() {
        accessToken = "at-teams";
        quickRetry = true;
    }

    void SetUp() override {
        // The base comes first: the lines below create engine objects and use its temporary
        // folder.
        nettest::LoopbackTest<qbtest::EngineTest>::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Team pages are spawned under this root, which the tests find through UIRoot::first().
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[popup_feature_locked]]", "Complete {0} first"},
                                           {"[[map_7]]", "Ember Pass"},
                                           {"[[common_attack_value]]", "ATK"},
                                           {"[[common_hero_empty]]", "Empty"},
                                           {"[[common_empty_skill_name]]", "No skill"},
                                           {"[[common_empty_skill_desc]]", "This hero leads without a skill"},
                                           {"[[skill_901]]", "Blaze Command"},
                                           {"[[skill_901_desc]]", "Fire heroes strike harder"},
                                           {"[[common_choose_team_leader]]", "Choose a leader"},
                                           {"[[common_choose_hero]]", "Choose a hero"},
                                           {"[[common_team]]", "Team"},
                                           {"[[common_multiple_select]]", "Select all"}});
        gui::Localization::setLanguage("English");
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        // The four kinds differ only in id, element and leader skill; attack, hit points, rarity
        // and the rest are equal, so a difference between kinds in a test comes from one of those
        // three.
        auto hero = [](int id, int element, int leaderSkill) {
            return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "]]"}, {"asset_key", "h" + std::to_string(id)},
                         {"element", element}, {"real_element", element}, {"type", 1}, {"rarity", 4}, {"race", 1},
                         {"max_level", 50}, {"exp_type", 1}, {"base_attack", 100}, {"max_attack", 1000}, {"base_hp", 200},
                         {"max_hp", 2000}, {"base_critical", 10}, {"max_critical", 100}, {"leader_skill_id", leaderSkill},
                         {"active_skill_id", 0}};
        };
        // The leader skills cover three cases: 2001 has skill 901, whose row follows, 2002 and
        // 2003 have 0, and 2004 names 555, which is not among the skill rows written here.
        content->rows("tbl_hero", {hero(2001, 1, 901), hero(2002, 1, 0), hero(2003, 2, 0), hero(2004, 3, 555)});
        content->rows("tbl_hero_skill", {Value{{"hero_skill_id", 901}, {"name", "[[skill_901]]"},
                                               {"description", "[[skill_901_desc]]"}, {"max_level", 1}}});
        content->rows("tbl_map", {Value{{"map_id", 7}, {"theme_id", 3}, {"name", "[[map_7]]"}}});
        const Value N = nullptr;
        // The value column holds JSON as text. The bonus of 1.5 for kind 2003 asks for zodiac 5,
        // which the player gets below, and hero_sell names map 7 by its id.
        content->table("tbl_game_setting", kHeroTeamsSettingColumns,
                       {{1, "hero_attribute_bonus", "hero", R"({"2003": [{"requirement": {"zodiac": 5}, "bonus": 1.5}]})", N, N},
                        {2, "game_feature_unlocked", "ui", R"({"hero_sell": "7"})", N, N}});
        // ContentRows gets a database object of its own while other code goes through the
        // singleton, so both are pointed at the same folder and files; otherwise they would read
        // different content.
        auto db = std::make_shared<DatabaseGManager>();
        db->savingPath_db = content->folder();
        db->SetDBFileNames(content->fileNames());
        ContentRows::setDatabase(db);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto data = std::make_shared<LocalSettingData>();
        // The settings are read on a worker thread, but the call waits for it, so the object is
        // filled before it is published on the next line.
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(data);
        // Starts from the shared profile and overrides two fields: the zodiac, to meet the bonus
        // requirement above, and the default team.
        Value u = nettest::profileBlock(4242);
        u["zodiac"] = 5;
        u["default_hero_team_id"] = 2;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
        // Stored before the teams, which name their members by these ids. 12 and 15 are two heroes
        // of one kind, and all five differ in attack and in hit points, so no two tie when sorted
        // by either.
        storeHeroes({ownHero(11, 2001, 700, 1200), ownHero(12, 2002, 500, 1000), ownHero(13, 2003, 400, 900),
                     ownHero(14, 2004, 300, 800), ownHero(15, 2002, 200, 700, 3)});
        // A position without a key is an empty position: no team here has a third member, and team
        // 3 has no one at all.
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 11}, {"member_1", 12}, {"member_2", 13}},
                    Value{{"user_hero_team_id", 2}, {"leader", 14}}, Value{{"user_hero_team_id", 3}}});
        PopupGManager::GetInstance();
        // The tests create both popups by template name, so the templates must be registered
        // first.
        HeroSelectorPopupController::registerTemplate();
        HeroTeamSelectorPopupController::registerTemplate();
        // Each clip is named after its key, so sounds() gives back the same strings that the code
        // under test passes to Play. Putting the clips into the cache means that no real sound
        // file is needed.
        for (const char* key : {"#sfx_001", "#sfx_002"}) {
            auto a = std::make_shared<engine::AudioClipAsset>();
            a->name = key;
            a->length = 30;  // still playing while a test reads it
            auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
            bundles->RegisterAsset(key, {{"type", "sound"}});
            bundles->AddCache(key, a, true);
        }
    }
    void TearDown() override {
        // ContentRows holds the database in static state that would outlive this test, so it is
        // cleared before the base goes on.
        ContentRows::setDatabase(nullptr);
        nettest::LoopbackTest<qbtest::EngineTest>::TearDown();
    }

    // One owned hero as the server would describe it. Level, critical and skill values are fixed;
    // swallow is 0 unless given, as for hero 15 with 3.
    static Value ownHero(int userHeroId, int heroId, int attack, int hp, int swallow = 0) {
        return Value{{"user_hero_id", userHeroId}, {"exp", 0}, {"active_skill_exp", 0}, {"lock", 0}, {"hero_id", heroId},
                     {"level", 10}, {"attack", attack}, {"hp", hp}, {"critical", 30}, {"critical_chance", 0.1},
                     {"active_skill_level", 1}, {"active_skill_countdown", 5}, {"swallow_count", swallow}};
    }
    // Builds a new list and publishes it whole. Each hero gets its block before init(), which is
    // handed no other data to fill the hero from.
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
    static std::shared_ptr<UserHeroList> storedHeroes() { return InfoController::GetInstance()->getInstanceInfo<UserHeroList>(); }
    // Searches the published list and gives null for an id the player does not own.
    static std::shared_ptr<UserHero> ownedHero(int32_t id) {
        for (const auto& h : *storedHeroes())
            if (h && h->userHeroId == id) return h;
        return nullptr;
    }
    // Every sound played so far, in order.
    static std::vector<std::string> sounds() {
        // Goes source by source and takes each one's plays in turn. Nothing is cleared between
        // calls, so a test interested in one tap compares sizes or looks at the last entry.
        std::vector<std::string> out;
        for (const auto& s : SoundGManager::GetInstance()->sfxList)
            if (s)
                for (const auto& p : s->plays()) out.push_back(p.clip);
        return out;
    }
    // Steps the engine until the popup reaches NORMAL; the result is that of stepUntil, so callers
    // wrap it in EXPECT_TRUE. A template because the two selectors are separate classes.
    template <typename P>
    bool showPopup(P* popup) {
        PopupGManager::ShowPopUp(popup, true);
        return stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; });
    }
    // Skips the empty entry, which has no hero, and gives null for an unknown id. Icons hidden by
    // the filter are still found, which lets a test check that they were deselected.
    template <typename P>
    static UI_HeroIconNode* iconOf(P* popup, int32_t userHeroId) {
        for (const auto& i : popup->_heroIconNodes)
            if (i && i->userHero() && i->userHero()->userHeroId == userHeroId) return i.get();
        return nullptr;
    }
    // An icon without a frame counts as not framed.
    static bool frameShown(const UI_HeroIconNode* icon) {
        return icon->selectedFrame && icon->selectedFrame->gameObject()->activeSelf();
    }
    // The stored team's member id at a position; 0 when empty.
    static int32_t storedMember(int32_t teamId, UserHeroTeam::JobRoll pos) {
        auto h = teamMember(teamId, pos);
        return h ? h->userHeroId : 0;
    }

    // Kept for the whole test because the databases go on naming its folder.
    std::unique_ptr<qbtest::ContentBuilder> content;
};

}  // namespace heroteamsworld

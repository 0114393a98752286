#pragma once
// Test kit of the pause popup and its hero widgets: real content tables (heroes, hero
// skills, themes, enemies and enemy skills) written by the ContentBuilder, the settings
// cache built from them and stored as the login does, a bundle file with the hero models
// and a boss icon, and a few localised texts.
//
// Heroes: 3001 Fire, 3 stars, max level 50, type 2, model "#hero_a-spine" (Ground at 10),
// leader skill 701; 3002 Water, 1 star, model without a Ground bone (root at 7), no leader
// skill; 3003 Heart, 4 stars, no model at all, a leader skill without a row; 3004 Thunder,
// 4 stars, model "#hero_a-spine", leader skill 702.
// Enemies: 4001 with the icon "#boss_a-icon" and passive skill 9; 4002 without an icon in
// any bundle and without a passive skill; 4003 with a passive skill that has no row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "ViewTestKit.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"

namespace pausekit {

inline Value heroRow(int id, int element, int rarity, int type, const std::string& asset, int leaderSkill) {
    return Value{{"hero_id", id},       {"name", "[[hero_" + std::to_string(id) + "_name]]"},
                 {"asset_key", asset},  {"element", element},
                 {"rarity", rarity},    {"type", type},
                 {"max_level", 50},     {"exp_type", 1},
                 {"base_attack", 100},  {"max_attack", 1000},
                 {"base_hp", 200},      {"max_hp", 2000},
                 {"leader_skill_id", leaderSkill}};
}

inline void writeContent(qbtest::ContentBuilder& content) {
    content.rows("tbl_hero", {heroRow(3001, 1, 3, 2, "hero_a", 701), heroRow(3002, 2, 1, 1, "enemy_noground", 0),
                              heroRow(3003, 5, 4, 3, "no_model", 799), heroRow(3004, 4, 4, 1, "hero_a", 702)});
    content.rows("tbl_hero_skill",
                 {Value{{"hero_skill_id", 701}, {"type", 2}, {"name", "[[skill_701_name]]"},
                        {"description", "[[skill_701_desc]]"}},
                  Value{{"hero_skill_id", 702}, {"type", 2}, {"name", "[[skill_702_name]]"},
                        {"description", "[[skill_702_desc]]"}}});
    content.rows("tbl_theme", {Value{{"theme_id", 1}, {"type", 1}, {"name", "[[theme_1_name]]"}},
                               Value{{"theme_id", 2}, {"type", 2}, {"name", "[[theme_2_name]]"}},
                               Value{{"theme_id", 3}, {"type", 3}, {"name", "[[theme_3_name]]"}}});
    content.rows("tbl_enemy", {Value{{"enemy_id", 4001}, {"element", 1}, {"passive_skill", 9}, {"name", "[[enemy_4001]]"},
                                     {"asset_key", "boss_a"}},
                               Value{{"enemy_id", 4002}, {"element", 2}, {"passive_skill", 0}, {"name", "[[enemy_4002]]"},
                                     {"asset_key", "boss_b"}},
                               Value{{"enemy_id", 4003}, {"element", 3}, {"passive_skill", 77},
                                     {"name", "[[enemy_4003]]"}, {"asset_key", "boss_a"}}});
    content.rows("tbl_enemy_skill", {Value{{"enemy_skill_id", 9}, {"type", 1}, {"name", "[[enemy_skill_9_name]]"},
                                           {"description", "[[enemy_skill_9_desc]]"},
                                           {"weakness", "[[enemy_skill_9_weakness]]"}}});
}

// The hero models (no unknown-hero fallback unless asked) and the boss icon, in a bundle file.
inline void installAssets(const std::string& dir, bool withUnknownHero) {
    engine::AssetBundleWriter w;
    w.add(*viewkit::model("#hero_a-spine", 100, 200, true, 10));
    w.add(*viewkit::model("#enemy_noground-spine", 80, 60, false, 7));
    if (withUnknownHero) w.add(*viewkit::model(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey), 50, 50, true, 0));
    w.addTexture("#boss_a-icon", 96, 96);
    viewkit::openBundle(w, dir, "pause_popup.bundle");
}

inline void localize() {
    gui::Localization::set("English", {{"[[common_empty_skill_name]]", "No skill"},
                                       {"[[common_empty_skill_desc]]", "Nothing happens"},
                                       {"[[common_lv_max]]", "MAX"},
                                       {"[[common_level]]", "Lv."},
                                       {"[[common_none]]", "None"},
                                       {"[[hero_type_2_name]]", "Defender"},
                                       {"[[hero_type_1_name]]", "Attacker"},
                                       {"[[skill_701_name]]", "Iron Wall"},
                                       {"[[skill_701_desc]]", "Heals [hp_0.5] each turn"},
                                       {"[[skill_702_name]]", "Storm"},
                                       {"[[skill_702_desc]]", "Adds [atk_0.1] damage"},
                                       {"[[theme_1_name]]", "Green Isle"},
                                       {"[[theme_2_name]]", "Weekly Isle"},
                                       {"[[theme_3_name]]", "Special Isle"},
                                       {"[[map_31_name]]", "Old Harbour"},
                                       {"[[common_explore_rate]]", "Explored {0}%"},
                                       {"[[common_turn]]", " turns"},
                                       {"[[common_boss_weakness]]", "Weakness"},
                                       {"[[common_boss_passive_skill]]", "Passive"},
                                       {"[[enemy_skill_9_weakness]]", "Fears water"},
                                       {"[[enemy_skill_9_desc]]", "Hardens its shell"}});
    gui::Localization::setLanguage("English");
}

// The engine with the content database, the settings cache and the assets.
class PauseTest : public qbtest::EngineTest {
protected:
    void SetUp() override { setUpWith(true); }
    void setUpWith(bool unknownHeroModel) {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        writeContent(*content);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings = std::make_shared<LocalSettingData>();
        auto data = settings;
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(settings);
        installAssets(tempDir() + "/bundles", unknownHeroModel);
        localize();
        logs.clear();
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<LocalSettingData> settings;
};

}  // namespace pausekit

#include "BattleFixture.h"

#include "board/BoardScene.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "map/Map.h"
#include "net/InfoController.h"

namespace qbtest {

namespace {

Value heroRow(int id, int element, int rarity) {
    std::string n = std::to_string(id);
    return Value{{"hero_id", id},
                 {"name", "[[hero_" + n + "_name]]"},
                 {"asset_key", "hero_00" + n},
                 {"rarity", rarity},
                 {"race", 1},
                 {"element", element},
                 {"type", 1},
                 {"max_level", 50},
                 {"exp_type", 1},
                 {"attribute_curve_type", 1},
                 {"base_attack", 100},
                 {"base_hp", 500},
                 {"base_critical", 10},
                 {"base_critical_chance", 0.05},
                 {"max_attack", 1000},
                 {"max_hp", 5000},
                 {"max_critical", 100},
                 {"max_critical_chance", 0.2},
                 {"max_absorb_attack", 50},
                 {"max_absorb_hp", 200},
                 {"max_absorb_critical", 5},
                 {"leader_skill_id", 5},
                 {"active_skill_id", 9},
                 {"awoken_skill_id", 12},
                 {"swallow_group", 1},
                 {"swallow_require_group", "[1,2]"},
                 {"swallow_cost", 300},
                 {"supplement_attack", 3},
                 {"supplement_hp", 9},
                 {"supplement_critical", 1},
                 {"supplement_active_skill_exp", 10},
                 {"sell_price", 200},
                 {"paper_doll", 1},
                 {"merge_label", ""},
                 {"cv", ""},
                 {"sound_asset_key_list", "[]"},
                 {"sound_asset_bundle_info", "{}"},
                 {"show_ts", "2017-01-01 00:00:00"}};
}

Value itemRow(int id, int type, int subtype) {
    std::string n = std::to_string(id);
    return Value{{"item_id", id},           {"type", type},
                 {"subtype", subtype},      {"display_priority", 1},
                 {"asset_key", "item_" + n}, {"name", "[[item_" + n + "_name]]"},
                 {"description", ""}};
}

Value setting(int id, const std::string& key, const std::string& value) {
    return Value{{"game_setting_id", id}, {"key", key},           {"category", "game"},
                 {"value", value},        {"valid_from", nullptr}, {"valid_to", nullptr}};
}

}  // namespace

BattleFixture::BattleFixture(const std::string& folder, float mapChestChance) : content_(folder) {
    content_.writeSampleContent();
    content_.rows("tbl_hero", {heroRow(1, 1, 3), heroRow(2, 2, 5), heroRow(3, 3, 2), heroRow(4, 4, 2)});
    content_.rows("tbl_item", {itemRow(100001, 1, 1), itemRow(100002, 1, 2), itemRow(100003, 1, 2),
                               itemRow(100004, 1, 4), itemRow(200001, 2, 2), itemRow(300001, 3, 1),
                               itemRow(400001, 4, 1), itemRow(500001, 5, 1), itemRow(500002, 5, 2)});
    content_.rows("tbl_game_setting",
                  {setting(1, "energy_auto_refill", R"({"refill_amount":1,"refill_interval":300})"),
                   setting(2, "user_max_energy", "120"), setting(3, "input_time_in_sec", "10"),
                   setting(4, "map_chest_chance", std::to_string(mapChestChance))});
    // Zone 1 is a playable 6 x 6 board (every cell active), on tile 175.
    content_.rows("tbl_tile", {Value{{"tile_id", 1}, {"type", 1}, {"asset_key", "tile_1"}},
                               Value{{"tile_id", 2}, {"type", 1}, {"asset_key", "tile_176"}},
                               Value{{"tile_id", 3}, {"type", 2}, {"asset_key", "tile_330"}},
                               Value{{"tile_id", 175}, {"type", 1}, {"asset_key", "tile_175"}}});
    content_.rows("tbl_zone", {Value{{"zone_id", 1}, {"name", "zone_1"}, {"type", 1},
                                     {"data", BoardScene::layoutJson(6).dump()}}});
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content_.folder();
    db->SetDBFileNames(content_.fileNames());
    settings_ = std::make_shared<LocalSettingData>();
    settings_->init(true);
    settings_->setupLocalSettingData();
    InfoController::GetInstance()->setInstanceInfo(settings_);
}

std::shared_ptr<Map> BattleFixture::mapRow() const {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {});
    for (auto& m : rows)
        if (m && m->map_id == 101) return m;
    return nullptr;
}

Value BattleFixture::district(int type, const Value& neighbours, const Value& extra) {
    Value d{{"type", type}, {"neighbour", neighbours}, {"ground", {{"asset_key", "ground_1"}, {"centerX", 0}, {"centerY", 0}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
    return d;
}

Value BattleFixture::enemyEntry(int enemyId, const Value& overrides) {
    Value e{{"enemy_id", enemyId}, {"hp", 1000},        {"attack", 90},         {"critical", 5},
            {"critical_chance", 0.1}, {"defense", 0.2}, {"level", 5},           {"swallow_count", 0},
            {"damage_rate", 1},    {"defense_rate", 1}, {"element", 3},         {"display_size", 1},
            {"countdown", 3},      {"drop_reward", nullptr}, {"skill_pool", nullptr}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) e[it.key()] = it.value();
    return e;
}

Value BattleFixture::smallMapData() {
    Value districts = Value::object();
    districts["1"] = district(1, Value::array({2}));
    districts["2"] = district(3, Value::array({1, 3}), Value{{"enemy", {{"3", enemyEntry(2001)}}}, {"zone_id", 1}});
    districts["3"] = district(6, Value::array({2, 4}), Value{{"hp", 0.2}});
    districts["4"] = district(4, Value::array({3, 5}),
                              Value{{"enemy", {{"2", enemyEntry(2001)}, {"4", enemyEntry(2001, Value{{"hp", 800}})}}},
                                    {"zone_id", 1}});
    districts["5"] = district(10, Value::array({4, 6}), Value{{"enemy", {{"3", enemyEntry(2001)}}}, {"zone_id", 1}});
    districts["6"] = district(11, Value::array({5, 7}),
                              Value{{"enemy", {{"3", enemyEntry(2002, Value{{"hp", 3000}, {"element", 4}})}}},
                                    {"boss_hp_divide", "0.5,0.5"},
                                    {"zone_id", 1}});
    districts["7"] = district(13, Value::array({6, 8}));
    districts["8"] = district(2, Value::array({7}));
    Value links = Value::object();
    for (int i = 1; i < 8; ++i)
        links[std::to_string(i) + "|" + std::to_string(i + 1)] =
            Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    return Value{{"size", 8}, {"start", 1}, {"end", Value::array({8})}, {"district", districts}, {"link", links}};
}

Value BattleFixture::heroBlock(int userHeroId, int heroId, bool friendHero) {
    Value h{{"hero_id", heroId}, {"level", 10},  {"attack", 300},         {"hp", 1500},
            {"critical", 20},    {"critical_chance", 0.1}, {"active_skill_level", 1}, {"active_skill_countdown", 6}};
    if (!friendHero) {
        h["user_hero_id"] = userHeroId;
        h["exp"] = 0;
        h["active_skill_exp"] = 0;
        h["lock"] = 0;
    }
    return h;
}

Value BattleFixture::profileBlock(int energy, int maxEnergy, int tutorStep) {
    return Value{{"account_id", 7001}, {"name", "Mira"}, {"credit", 100}, {"coin", 2000}, {"level", 12},
                 {"exp", 340}, {"level_up_exp", 500}, {"energy", energy}, {"max_energy", maxEnergy},
                 {"energy_refill_ts", 1800000000}, {"power", 5}, {"max_power", 10}, {"power_refill_ts", 1800000000},
                 {"gender", 1}, {"zodiac", 3}, {"hero_limit", 50}, {"friend_limit", 20}, {"language", "en"},
                 {"referral_code", "R7"}, {"referral_count", 0}, {"referred", 0}, {"last_constellation_id", 0},
                 {"last_star_id", 0}, {"last_map_id", 4}, {"facebook_id", ""}, {"password", 0},
                 {"tutor_complete", 1}, {"tutor_step", tutorStep}, {"payment", 0}};
}

Value BattleFixture::gameStartReply() {
    Value team{{"leader", heroBlock(501, 1)},
               {"member_1", heroBlock(502, 2)},
               {"member_2", heroBlock(503, 3)},
               {"member_3", nullptr},
               {"friend", heroBlock(0, 4, true)}};
    return Value{{"user_game_id", 9001},
                 {"enemy_skill_list", Value::object()},
                 {"map_data", smallMapData()},
                 {"district_coin_pool", 30},
                 {"map_reward", {{"coin", 50}}},
                 {"user_team", team},
                 {"friend_status", 1},
                 {"continue_requirement", {{"credit", 3}}},
                 {"i", {{"us", profileBlock()}}}};
}

}  // namespace qbtest

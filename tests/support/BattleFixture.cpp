/*
 * Prepares everything a battle needs without a real backend: content tables, loaded settings, and
 * the JSON replies of a mission. The constructor writes the tables, points the shared database at
 * them and then loads the settings, in that order. The static functions build replies from the
 * inside out: enemy entries go into districts, districts into map data, and map data, hero blocks
 * and a profile into a game-start reply. There are two missions, a fixed small one and one whose
 * enemy stats depend on a seed. For the seeded mission, serveSeededMission() registers the replies
 * on a GameServer, and pointClientAt() makes the client's settings agree with that server.
 */
#include "BattleFixture.h"

#include <iterator>

#include "FixedNow.h"
#include "GameServer.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"

#include "board/BoardScene.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "map/Map.h"
#include "net/InfoController.h"

namespace qbtest {

namespace {

// The asset key puts two zeros before the id, so 4 gives "hero_004"; the pattern keeps three
// digits only for ids below 10. List and map columns such as swallow_require_group hold JSON as
// text, not as nested values.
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

// Every setting value is text, whether it stands for a number or for a JSON object, so callers
// convert numbers before passing them.
Value setting(int id, const std::string& key, const std::string& value) {
    return Value{{"game_setting_id", id}, {"key", key},           {"category", "game"},
                 {"value", value},        {"valid_from", nullptr}, {"valid_to", nullptr}};
}

}  // namespace

// All tables have to be written before the database is pointed at the folder, and the database has
// to be ready before the settings load from it. The sample content goes first so that the battle
// rows come on top of it.
BattleFixture::BattleFixture(const std::string& folder, float mapChestChance) : content_(folder) {
    content_.writeSampleContent();
    content_.rows("tbl_hero", {heroRow(1, 1, 3), heroRow(2, 2, 5), heroRow(3, 3, 2), heroRow(4, 4, 2)});
    content_.rows("tbl_item", {itemRow(100001, 1, 1), itemRow(100002, 1, 2), itemRow(100003, 1, 2),
                               itemRow(100004, 1, 4), itemRow(200001, 2, 2), itemRow(300001, 3, 1),
                               itemRow(400001, 4, 1), itemRow(500001, 5, 1), itemRow(500002, 5, 2)});
    // std::to_string writes the chest chance with six decimals, so the default 0.5 is stored as
    // "0.500000", and a chance below 0.0000005 would be stored as zero.
    content_.rows("tbl_game_setting",
                  {setting(1, "energy_auto_refill", R"({"refill_amount":1,"refill_interval":300})"),
                   setting(2, "user_max_energy", "120"), setting(3, "input_time_in_sec", "10"),
                   setting(4, "map_chest_chance", std::to_string(mapChestChance)),
                   // The tutorial's stage maps, which the battle start tests (none of the maps here).
                   setting(5, "tutorial_theme_id", R"({"stage_1":362,"stage_2":363})")});
    // The battle heroes' level rows (level 10 of both curves).
    content_.rows("tbl_hero_level", {Value{{"hero_level_id", 1}, {"exp_type", 1}, {"level", 1}, {"exp", 0}, {"extra", ""}},
                                     Value{{"hero_level_id", 2}, {"exp_type", 1}, {"level", 2}, {"exp", 100}, {"extra", ""}},
                                     Value{{"hero_level_id", 3}, {"exp_type", 2}, {"level", 1}, {"exp", 0}, {"extra", ""}},
                                     Value{{"hero_level_id", 4}, {"exp_type", 1}, {"level", 10}, {"exp", 900}, {"extra", ""}},
                                     Value{{"hero_level_id", 5}, {"exp_type", 2}, {"level", 10}, {"exp", 900}, {"extra", ""}}});
    // Zone 1 is a playable 6 x 6 board (every cell active), on tile 175.
    content_.rows("tbl_tile", {Value{{"tile_id", 1}, {"type", 1}, {"asset_key", "tile_1"}},
                               Value{{"tile_id", 2}, {"type", 1}, {"asset_key", "tile_176"}},
                               Value{{"tile_id", 3}, {"type", 2}, {"asset_key", "tile_330"}},
                               Value{{"tile_id", 175}, {"type", 1}, {"asset_key", "tile_175"}}});
    // The board layout is dumped to a string because the zone's data column holds JSON text.
    content_.rows("tbl_zone", {Value{{"zone_id", 1}, {"name", "zone_1"}, {"type", 1},
                                     {"data", BoardScene::layoutJson(6).dump()}}});
    // This instance is shared by the process, so the fixture constructed last decides which folder
    // later lookups read, including mapRow() on an older fixture.
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content_.folder();
    db->SetDBFileNames(content_.fileNames());
    settings_ = std::make_shared<LocalSettingData>();
    settings_->init(true);
    settings_->setupLocalSettingData();
    // The settings are handed over only after both loading steps, so the model store receives a
    // filled object. The fixture keeps its own shared pointer for settings().
    InfoController::GetInstance()->setInstanceInfo(settings_);
}

// Fetches the whole map list and searches it, skipping null rows. The result is null if the
// content has no map 101.
std::shared_ptr<Map> BattleFixture::mapRow() const {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {});
    for (auto& m : rows)
        if (m && m->map_id == 101) return m;
    return nullptr;
}

Value BattleFixture::district(int type, const Value& neighbours, const Value& extra) {
    Value d{{"type", type}, {"neighbour", neighbours}, {"ground", {{"asset_key", "ground_1"}, {"centerX", 0}, {"centerY", 0}}}};
    // Keys in extra are applied last, so they add to the district and would also replace type,
    // neighbour or ground if given.
    for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
    return d;
}

// Holds the same defaults as BattleBuilder::enemyEntry() but as a separate copy, so a change to
// one does not reach the other.
Value BattleFixture::enemyEntry(int enemyId, const Value& overrides) {
    Value e{{"enemy_id", enemyId}, {"hp", 1000},        {"attack", 90},         {"critical", 5},
            {"critical_chance", 0.1}, {"defense", 0.2}, {"level", 5},           {"swallow_count", 0},
            {"damage_rate", 1},    {"defense_rate", 1}, {"element", 3},         {"display_size", 1},
            {"countdown", 3},      {"drop_reward", nullptr}, {"skill_pool", nullptr}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) e[it.key()] = it.value();
    return e;
}

// Neighbours are listed from both sides: 2 names 1 and 3, and both of them name 2. Inside "enemy"
// the key is the position as text, so a district can hold one enemy per position.
Value BattleFixture::smallMapData() {
    Value districts = Value::object();
    districts["1"] = district(1, Value::array({2}));
    districts["2"] = district(3, Value::array({1, 3}), Value{{"enemy", {{"3", enemyEntry(2001)}}}, {"zone_id", 1}});
    districts["3"] = district(6, Value::array({2, 4}), Value{{"hp", 0.2}});
    // The second enemy overrides only its hit points, giving 1000 at position 2 and 800 at
    // position 4.
    districts["4"] = district(4, Value::array({3, 5}),
                              Value{{"enemy", {{"2", enemyEntry(2001)}, {"4", enemyEntry(2001, Value{{"hp", 800}})}}},
                                    {"zone_id", 1}});
    districts["5"] = district(10, Value::array({4, 6}), Value{{"enemy", {{"3", enemyEntry(2001)}}}, {"zone_id", 1}});
    // The boss replaces two entry defaults: hit points go from 1000 to 3000 and element from 3 to
    // 4.
    districts["6"] = district(11, Value::array({5, 7}),
                              Value{{"enemy", {{"3", enemyEntry(2002, Value{{"hp", 3000}, {"element", 4}})}}},
                                    {"boss_hp_divide", "0.5,0.5"},
                                    {"zone_id", 1}});
    districts["7"] = district(13, Value::array({6, 8}));
    districts["8"] = district(2, Value::array({7}));
    Value links = Value::object();
    // Makes seven links for eight districts, from "1|2" to "7|8". This works only because the ids
    // here follow the path order; seededMapData() needs an explicit chain.
    for (int i = 1; i < 8; ++i)
        links[std::to_string(i) + "|" + std::to_string(i + 1)] =
            Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    // The size is written by hand, so adding a district means changing it along with the links and
    // the end.
    return Value{{"size", 8}, {"start", 1}, {"end", Value::array({8})}, {"district", districts}, {"link", links}};
}

Value BattleFixture::heroBlock(int userHeroId, int heroId, bool friendHero) {
    Value h{{"hero_id", heroId}, {"level", 10},  {"attack", 300},         {"hp", 1500},
            {"critical", 20},    {"critical_chance", 0.1}, {"active_skill_level", 1}, {"active_skill_countdown", 6}};
    // For a friend's hero the userHeroId argument is ignored, which is why the team builders pass
    // 0 for it.
    if (!friendHero) {
        h["user_hero_id"] = userHeroId;
        h["exp"] = 0;
        h["active_skill_exp"] = 0;
        h["lock"] = 0;
    }
    return h;
}

// Both refill times are the same kNow, so the two timers start from one moment.
Value BattleFixture::profileBlock(int energy, int maxEnergy, int tutorStep) {
    return Value{{"account_id", 7001}, {"name", "Mira"}, {"credit", 100}, {"coin", 2000}, {"level", 12},
                 {"exp", 340}, {"level_up_exp", 500}, {"energy", energy}, {"max_energy", maxEnergy},
                 {"energy_refill_ts", kNow}, {"power", 5}, {"max_power", 10}, {"power_refill_ts", kNow},
                 {"gender", 1}, {"zodiac", 3}, {"hero_limit", 50}, {"friend_limit", 20}, {"language", "en"},
                 {"referral_code", "R7"}, {"referral_count", 0}, {"referred", 0}, {"last_constellation_id", 0},
                 {"last_star_id", 0}, {"last_map_id", 4}, {"facebook_id", ""}, {"password", 0},
                 {"tutor_complete", 1}, {"tutor_step", tutorStep}, {"payment", 0}};
}

// The enemy skill list can be empty because every entry in the small map has a null skill_pool. An
// unused team slot is kept as a null member, not left out.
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

// ---- The seeded mission ----

namespace qbtest {

namespace {

// The fixture's own small generator: the seed changes the map, never the engine's streams.
uint32_t mix(uint32_t seed, uint32_t salt) {
    // The arithmetic is unsigned and wraps modulo 2^32 by design, so the same seed and salt give
    // the same number on every platform. No state is kept between calls, so the order of calls
    // does not matter.
    uint32_t x = seed * 0x9E3779B1u + salt * 0x85EBCA77u + 0x165667B1u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

// Uses three salts in a row, for hit points, attack and countdown. Callers must space their salts
// at least 3 apart or two enemies would share a roll; the map uses steps of 10.
Value seededEnemy(int enemyId, uint32_t seed, uint32_t salt, int hp, int attack, bool boss) {
    // The key "11" in the pool has to match an entry in seededEnemySkills(), which travels in the
    // same reply.
    Value pool = Value::parse(R"([{"select":1,"duration":-1,"preemptive":0,
        "skill":{"11":{"priority":1,"asset_key":"pcs_enemy_skill_7","sound":""}}}])");
    // The remainder is taken while the value is still unsigned, so the cast to int never yields a
    // negative number. With a base of 2500 hit points and 300 attack, the results are 2500 to 2699
    // and 300 to 329, and the countdown is 2 or 3.
    Value e = BattleFixture::enemyEntry(enemyId, Value{{"hp", hp + static_cast<int>(mix(seed, salt) % 200)},
                                                       {"attack", attack + static_cast<int>(mix(seed, salt + 1) % 30)},
                                                       {"countdown", 2 + static_cast<int>(mix(seed, salt + 2) % 2)},
                                                       {"skill_pool", pool}});
    // A normal enemy gets passive 12, also defined in seededEnemySkills(). The boss gets no
    // passive_skill key at all and has its element changed from 3 to 4 instead.
    if (!boss) e["passive_skill"] = 12;
    else e["element"] = 4;
    return e;
}

}  // namespace

// The seed changes only enemy hit points, attacks and countdowns. Districts, links, positions and
// enemy kinds are the same for every seed, so a route that works for one works for all.
Value BattleFixture::seededMapData(uint32_t seed) {
    Value districts = Value::object();
    // Gives ordinary fights the same zone and dice limit. It passes on no other extras, so the
    // boss district, which needs its own keys, is built with district() directly.
    auto fight = [&](int type, const Value& neighbours, Value enemies) {
        return district(type, neighbours, Value{{"enemy", std::move(enemies)}, {"zone_id", 1}, {"total_dice_max", 0.8}});
    };
    districts["1"] = district(1, Value::array({2}));
    districts["2"] = fight(3, Value::array({1, 3}), Value{{"3", seededEnemy(2001, seed, 10, 2500, 300, false)}});
    districts["3"] = district(6, Value::array({2, 4}), Value{{"hp", 0.2}});
    districts["4"] = fight(4, Value::array({3, 9}),
                           Value{{"2", seededEnemy(2001, seed, 20, 1800, 260, false)},
                                 {"4", seededEnemy(2001, seed, 30, 1600, 260, false)}});
    // District 9 lies between 4 and 5, so ids on this map do not rise along the path.
    districts["9"] = fight(3, Value::array({4, 5}), Value{{"3", seededEnemy(2001, seed, 40, 3000, 320, false)}});
    districts["5"] = fight(10, Value::array({9, 6}), Value{{"3", seededEnemy(2001, seed, 50, 2000, 280, false)}});
    districts["6"] = district(11, Value::array({5, 7}),
                              Value{{"enemy", {{"3", seededEnemy(2002, seed, 60, 7000, 420, true)}}},
                                    {"boss_hp_divide", "0.5,0.5"},
                                    {"boss_zone_id", 1},
                                    {"boss_minion_zone_id", 1},
                                    {"boss_total_dice_max", 0.8},
                                    {"boss_minion_total_dice_max", 0.8},
                                    {"zone_id", 1},
                                    {"total_dice_max", 0.8}});
    // This district has a zone and a dice limit but no enemy entry of its own.
    districts["7"] = district(13, Value::array({6, 8}), Value{{"zone_id", 1}, {"total_dice_max", 0.8}});
    districts["8"] = district(2, Value::array({7}));
    Value links = Value::object();
    // The chain must agree with the neighbour lists above. Its nine ids give eight links, and each
    // key follows the path, so the step after 9 is "9|5" and not "5|9".
    const int chain[] = {1, 2, 3, 4, 9, 5, 6, 7, 8};
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        links[std::to_string(chain[i]) + "|" + std::to_string(chain[i + 1])] =
            Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    return Value{{"size", 9}, {"start", 1}, {"end", Value::array({8})}, {"district", districts}, {"link", links}};
}

// The extra field is JSON text inside the JSON reply, so it has to stay valid on its own. Skill 11
// names no trigger event, while skill 12 names OnGameStart.
Value BattleFixture::seededEnemySkills() {
    Value skills = Value::object();
    skills["11"] = Value{{"name", "[[enemy_skill_11_name]]"},
                         {"type", 2},
                         {"extra", R"([{"triggerChance":1,"target":"HeroTeam","effect":{"MakeDamage":{"fixPoint":60,"element":-1,"ignoreDef":0}}}])"}};
    skills["12"] = Value{{"name", "[[enemy_skill_12_name]]"},
                         {"type", 1},
                         {"extra", R"([{"triggerChance":1,"triggerEvent":"OnGameStart","target":"EnemyTeam","effect":{"AtkChange":{"add":1,"percentage":0.1}}}])"}};
    return skills;
}

// Starts from heroBlock() and overwrites its 300 attack and 1500 hit points: a normal hero ends
// with 110 and 1200. The block takes no seed, so the team is the same on every seeded map.
Value BattleFixture::seededHeroBlock(int userHeroId, int heroId, bool friendHero, bool weak) {
    Value h = heroBlock(userHeroId, heroId, friendHero);
    if (weak) {
        h["attack"] = 40;
        h["hp"] = 60;
    }
    if (!weak) {
        h["attack"] = 110;
        h["hp"] = 1200;
    }
    // Shortens the countdown of 6 set by heroBlock().
    h["active_skill_countdown"] = 3;
    // With a trigger chance of 0.35 this skill does not fire on every turn reset, and the map seed
    // has no part in that roll.
    h["leader_skill"] = Value{{"extra", R"([{"id":2,"triggerChance":0.35,"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{"AtkChange":{"add":1,"percentage":0.2}}}])"}};
    h["active_skill"] = Value{{"name", "[[skill_9_name]]"},
                              {"description", "[[skill_9_description]]"},
                              {"extra", R"([{"triggerChance":1,"target":"EnemyTeam","effect":{"MakeDamage":{"fixPoint":150,"element":-1,"ignoreDef":0}}}])"}};
    return h;
}

// Shaped like gameStartReply(), but with a filled skill list, which the pools and passives on the
// seeded map refer to by number. The weak flag reaches all four heroes, the friend's included.
Value BattleFixture::seededGameStartReply(uint32_t seed, bool weakTeam) {
    Value team{{"leader", seededHeroBlock(501, 1, false, weakTeam)},
               {"member_1", seededHeroBlock(502, 2, false, weakTeam)},
               {"member_2", seededHeroBlock(503, 3, false, weakTeam)},
               {"member_3", nullptr},
               {"friend", seededHeroBlock(0, 4, true, weakTeam)}};
    return Value{{"user_game_id", 9001},
                 {"enemy_skill_list", seededEnemySkills()},
                 {"map_data", seededMapData(seed)},
                 {"district_coin_pool", 30},
                 {"map_reward", {{"coin", 50}}},
                 {"user_team", team},
                 {"friend_status", 1},
                 {"continue_requirement", {{"credit", 3}}},
                 {"i", {{"us", profileBlock()}}}};
}

// The id pairs must match seededGameStartReply(), where 501 is hero 1, 502 hero 2 and 503 hero 3.
// The team here names its members by owned-hero id, while the game-start reply embeds their whole
// blocks. These hero blocks are the plain ones, with 300 attack, not the seeded ones.
Value BattleFixture::playerInfo(int credit) {
    Value us = profileBlock();
    us["credit"] = credit;
    Value heroes = Value::array();
    for (auto [uid, hid] : {std::pair{501, 1}, std::pair{502, 2}, std::pair{503, 3}}) heroes.push_back(heroBlock(uid, hid));
    Value team{{"user_hero_team_id", 3}, {"leader", 501}, {"member_1", 502}, {"member_2", 503}, {"member_3", nullptr}};
    return Value{{"us", us}, {"uh", heroes}, {"ut", Value::array({team})}};
}

Value BattleFixture::gameEndReply() {
    return Value{{"reward", {{"coin", 80}}}, {"turn_limit_reward", 1}, {"completed_achievement_count", 0}};
}

// The credit is the balance left after paying and is not computed here. With the defaults, a
// player starts with 100, the first continue costs 3, and the reply reports 97; a caller starting
// with 50 should pass 47. The requirement of 5 replaces the 3 sent at game start.
Value BattleFixture::continueReply(int credit) {
    Value us = profileBlock();
    us["credit"] = credit;
    return Value{{"continue_requirement", {{"credit", 5}}}, {"i", {{"us", us}}}};
}

// The replies are built when this is called, so the seed, team strength and credit are fixed from
// then on. The end reply is the same whatever happened in the battle.
void BattleFixture::serveSeededMission(GameServer& server, uint32_t seed, bool weakTeam, int creditAfterContinue) {
    server.reply("g/s", GameServer::ok(GameServer::success(seededGameStartReply(seed, weakTeam))));
    server.reply("g/e", GameServer::ok(GameServer::success(gameEndReply())));
    server.reply("g/r", GameServer::ok(GameServer::success(continueReply(creditAfterContinue))));
}

// The signing salt and the time tolerance are set on both sides and must stay equal. The server
// takes the tolerance as a number and the client settings as text, so a change has to be made in
// both places.
void BattleFixture::pointClientAt(GameServer& server) {
    server.setSigning("Q7w8E9r0T1y2", 86400);
    engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
    engine::Settings::set("SECRET_TS_DIFF", "86400");
    engine::Settings::set("publicHashKey_P", GameServer::publicKeySha1());
    engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
    // The address is read once, so the server must already have its final one when this is called.
    engine::Settings::set("APP_SERVER_URL", server.baseUrl());
    // An identifier that is already set is kept; the fixed one is used only when the device has
    // none.
    if (engine::Device::deviceUniqueIdentifier().empty()) engine::Device::setDeviceUniqueIdentifier("device-7f3a");
}

}  // namespace qbtest

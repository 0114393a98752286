// Writes the seed corpus of every fuzz target, made by the client's own writers:
//   fuzz_seeds OUT   ->  OUT/<target>/<seed>
// and, for the resume and skill targets, the seeds with their numbers at the extremes, which
// scripts/fuzz runs once each rather than fuzzing from them:
//   OUT/resume-extremes/<seed>, OUT/skills-extremes/<seed>
// Each seed starts with the mode byte(s) its target reads first.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "BattleFixtureMission.h"
#include "ContentBuilder.h"
#include "ContentTables.h"
#include "DevServerSeeds.h"
#include "FuzzSupport.h"
#include "GameServer.h"
#include "GraphPlay.h"
#include "SevenZipBuilder.h"
#include "SignedRequest.h"
#include "battle/BattleRunner.h"
#include "battle/InGameData.h"
#include "board/BoardTestKit_test.h"
#include "foundation/HashHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/SerializationHelper.h"
#include "foundation/UserDefaultData.h"
#include "map/Map.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"

namespace {

namespace fs = std::filesystem;
using qbfuzz::Bytes;

std::string out;

void seed(const std::string& target, const std::string& name, const Bytes& prefix, const Bytes& body) {
    fs::create_directories(out + "/" + target);
    Bytes all = prefix;
    all.insert(all.end(), body.begin(), body.end());
    if (!qbfuzz::writeFile(out + "/" + target + "/" + name, all)) {
        std::cerr << "fuzz_seeds: cannot write " << target << "/" << name << "\n";
        std::exit(1);
    }
}
void seed(const std::string& target, const std::string& name, const Bytes& prefix, const std::string& body) {
    seed(target, name, prefix, qbfuzz::bytesOf(body));
}

void replySeeds() {
    const Value ok = {{"suc", 1},
                      {"ts", 1700000000},
                      {"ver", {{"data", "12"}, {"text", "3"}, {"asset", "4"}, {"sound", "5"}, {"app_min", "1.0.0"}}},
                      {"notice", {{"id", 1}, {"msg", "hello"}}},
                      {"i", {{"us", Value::array({{{"user_id", 5}, {"name", "fuzz"}, {"lv", 3}}})}}}};
    const Value fail = {{"suc", 0}, {"err_code", "E101"}, {"err_msg", "[[popup_error]]"}};
    const Value update = {{"suc", 1}, {"ver", {{"app_min", "999.0.0"}}}};
    int n = 0;
    for (const Value& v : {ok, fail, update}) {
        seed("reply", "msgpack-" + std::to_string(n), {0}, qbtest::GameServer::msgpack(v));
        seed("reply", "json-" + std::to_string(n), {1}, v.dump());
        ++n;
    }
    seed("reply", "msgpack-int-keys", {0}, qbtest::GameServer::msgpack(Value{{"suc", "1"}, {"m", {{"5", 2.5}}}}));
}

void saveSeeds() {
    auto& saves = *SerializationGManager::GetInstance();
    InGameData game;
    const Bytes gamePlain = SerializationHelper::encode(game);
    UserDefaultData prefs;
    prefs.Set("device_id", "fuzz-device");
    prefs.Set("music", 0.5);
    prefs.Set("HighestDamage", 123456);
    prefs.Set("tuto_stage_progress", "7.4");
    const Bytes prefsPlain = SerializationHelper::encode(prefs);
    seed("save", "battle-plain", {3}, gamePlain);
    seed("save", "battle-file", {2}, saves.encrypt(gamePlain));
    seed("save", "settings-plain", {1}, prefsPlain);
    seed("save", "settings-file", {0}, saves.encrypt(prefsPlain));
    Bytes truncated = saves.encrypt(gamePlain);
    truncated.resize(truncated.size() / 2);
    seed("save", "battle-truncated", {2}, truncated);

    const Value dict = {{"device_id", "fuzz-device"}, {"access_token", "tok"}, {"music", 0.5},
                        {"HighestDamage", 123456},    {"Force_Refresh_TimeStamp", 1700000000123LL},
                        {"matchDiceHelp", true},      {"tuto_stage_progress", "7.4"},
                        {"drawerShowEventState", 2},  {"map", {{"1", {1, 2, 3}}}}};
    seed("settings", "dictionary", {1}, dict.dump());
    seed("settings", "other-device", {1}, Value{{"device_id", "another"}, {"access_token", "tok"}}.dump());
    seed("settings", "tree", {0}, prefsPlain);
    seed("settings", "map-progress", {3},
         qbtest::GameServer::msgpack(Value{{"1", {{"explored", {1, 2, 3}}, {"star", 2}}}, {"2", 0.5}}));
}

void bundleSeeds() {
    engine::AssetBundleWriter w;
    w.addText("greeting", "hello");
    w.addAudioClip("click", 0.25f);
    w.addTexture("atlas_tex", 64, 32);
    engine::AtlasAsset atlas;
    atlas.name = "ui_atlas";
    atlas.textureName = "atlas_tex";
    atlas.textureWidth = 64;
    atlas.textureHeight = 32;
    atlas.sprites.push_back({"button", 0, 0, 16, 16, 1, 1, 1, 1, 0, 0, 0, 0});
    w.add(atlas);
    w.addTemplate("panel", "GeneralPopup", "ui_atlas");
    w.addParticleEffect("sparkle", 1.5f, true);
    engine::SkeletonDataAsset skeleton;
    skeleton.name = "hero_1";
    skeleton.width = 100;
    skeleton.height = 200;
    skeleton.bones.push_back({"root", -1, 0, 0, 0, 1, 1});
    skeleton.bones.push_back({"arm", 0, 5, 5, 45, 1, 1});
    skeleton.skins.push_back("default");
    skeleton.animations.push_back({"attack", 0.5f, {{"hit", 0.25f, 1, 0.5f, "boom"}}});
    w.add(skeleton);
    const Bytes file = w.toBytes();
    seed("assetbundle", "every-kind", {0}, file);
    seed("assetbundle", "every-kind-fixed", {1}, file);
    engine::AssetBundleWriter one;
    one.addText("only", "x");
    seed("assetbundle", "one-text", {1}, one.toBytes());
}

// Every table of the sample content, read back as row objects.
std::vector<std::pair<std::string, Value>> sampleRows(qbtest::ContentBuilder& content) {
    std::vector<std::pair<std::string, Value>> tables;
    const auto names = content.fileNames();
    for (const auto& [table, hash] : names->tableNameToHash) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((content.folder() + hash).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            continue;
        }
        sqlite3_stmt* stmt = nullptr;
        Value rows = Value::array();
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                Value row = Value::object();
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    std::string name = sqlite3_column_name(stmt, c);
                    switch (sqlite3_column_type(stmt, c)) {
                        case SQLITE_INTEGER: row[name] = sqlite3_column_int64(stmt, c); break;
                        case SQLITE_FLOAT: row[name] = sqlite3_column_double(stmt, c); break;
                        case SQLITE_NULL: row[name] = nullptr; break;
                        default: {
                            auto t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                            row[name] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                        }
                    }
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        tables.emplace_back(table, rows);
    }
    return tables;
}

void contentSeeds() {
    const std::string folder = qbfuzz::scratchDir() + "sample-content";
    qbtest::ContentBuilder content(folder);
    content.writeSampleContent();
    auto tables = sampleRows(content);
    auto names = content.fileNames()->tableNameToHash;
    std::set<std::string> texts;
    for (const auto& [table, rows] : tables) {
        for (size_t i = 0; i < qbfuzz::kContentTables.size(); ++i) {
            if (table != qbfuzz::kContentTables[i]) continue;
            const uint8_t pick = static_cast<uint8_t>(i);
            std::ifstream in(content.folder() + names[table], std::ios::binary);
            std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            seed("sqlite", std::to_string(i) + "-file", {pick, 0}, file);
            if (!rows.empty()) seed("sqlite", std::to_string(i) + "-rows", {pick, 1}, rows.dump());
        }
        for (const auto& row : rows) {
            if (table == "tbl_zone" && row.contains("data") && row["data"].is_string())
                seed("zone", "zone-" + std::to_string(&row - &rows[0]), {}, row["data"].get<std::string>());
            seed("rows", table + "-row-" + std::to_string(&row - &rows[0]), {1}, row.dump());
            for (const auto& cell : row)
                if (cell.is_string() && !cell.get<std::string>().empty()) texts.insert(cell.get<std::string>());
        }
    }
    int n = 0;
    for (const auto& t : texts) seed("rows", "text-" + std::to_string(n++), {0}, t);
    std::cerr << "fuzz_seeds: " << tables.size() << " sample tables, " << texts.size() << " texts\n";
}

void textArchiveSeeds() {
    const std::vector<std::pair<std::string, std::string>> categories = {
        {"achievement", "{\"a1\": \"First steps\"}"},
        {"common", "{\"ok\": \"OK\",\n\"cancel\": \"Cancel\"}"},
        {"popup", "{\"title\": \"Notice\", \"error\": \"Try again [[common_ok]]\"}"},
    };
    seed("textarchive", "archive", {0}, qbtest::SevenZipBuilder::textArchive(categories).bytes());
    std::string texts;
    for (const auto& category : {"{\"a1\": \"x\"}", "{\"ok\": \"OK\"}", "{}", "{\"k\": \"v\"}"}) {
        texts += category;
        texts += '\0';
    }
    seed("textarchive", "texts", {1}, texts);
    qbtest::SevenZipBuilder odd;
    odd.add("sub/" + HashHelper::SHA1::getHashByString("common"), "{\"ok\": \"OK\"}");
    odd.add("../escape", "x");
    seed("textarchive", "odd-names", {0}, odd.bytes());
}

void zoneSeeds() {
    boardtest::LayoutShape full;
    seed("zone", "full", {}, boardtest::layoutJson(full).dump());
    boardtest::LayoutShape holes;
    holes.inactive = {{4, 1}, {1, 5}};
    holes.mapWidth = 7;
    holes.wallRows = 1;
    seed("zone", "holes", {}, boardtest::layoutJson(holes).dump());
}

std::string sourceFile(const std::string& relative) {
    auto text = engine::files::readAllText(std::string(QB_SOURCE_DIR) + "/" + relative);
    if (!text) {
        std::cerr << "fuzz_seeds: cannot read " << relative << "\n";
        std::exit(1);
    }
    return *text;
}

// The content's graphs and the graph checker's sample files.
void cutsceneSeeds() {
    for (const auto& [name, text] : qbtest::BattleFixture::cutSceneTrees()) seed("cutscene", name, {}, text);
    for (const char* file : {"normal_ok.json", "skill_bad.json"})
        seed("cutscene", file, {}, sourceFile(std::string("tools/pcs-check/fixtures/") + file));
    // A node waiting millions of seconds, and one at the longest wait a node may have.
    Value graph = Value::parse(sourceFile("tools/pcs-check/fixtures/normal_ok.json"), nullptr, false);
    if (graph.is_object() && graph.contains("nodes") && graph["nodes"].is_array() && !graph["nodes"].empty()) {
        for (const auto& [name, seconds] : {std::pair<const char*, double>{"normal-delay-millions", 5e6},
                                            std::pair<const char*, double>{"normal-delay-longest", 60.0}}) {
            Value g = graph;
            g["nodes"][g["nodes"].size() - 1]["delay"] = seconds;
            seed("cutscene", name, {}, g.dump());
        }
    }
}

void skeletonSeeds() {
    seed("skeleton", "hero_model.json", {}, sourceFile("tools/pcs-check/fixtures/hero_model.json"));
    seed("skeleton", "standard", {}, std::string(qbfuzz::standardHeroModelText()));
}

// Every number of a parsed definition text, in document order.
void numbersOf(Value& v, std::vector<Value*>& out) {
    if (v.is_number()) out.push_back(&v);
    else if (v.is_object() || v.is_array())
        for (auto& child : v) numbersOf(child, out);
}

// A column's text with each of its numbers in turn at the ends of the 32-bit range and far
// beyond it: the fix points, percentages, chances, durations and values a hostile content
// row carries, each reaching the rules that use it.
void extremeSkillSeeds(const std::string& name, uint8_t column, const std::string& text) {
    Value doc = Value::parse(text, nullptr, false);
    if (doc.is_discarded()) return;
    std::vector<Value*> numbers;
    numbersOf(doc, numbers);
    const Value ends[] = {Value(std::numeric_limits<int32_t>::max()), Value(std::numeric_limits<int32_t>::min()),
                          Value(1e30), Value(-1e30)};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const Value kept = *numbers[i];
        for (size_t end = 0; end < std::size(ends); ++end) {
            *numbers[i] = ends[end];
            seed("skills-extremes", name + "-" + std::to_string(i) + "-" + std::to_string(end), {column}, doc.dump());
        }
        *numbers[i] = kept;
    }
}

// The seeded mission's skill columns, and talents of each kind of argument; each with its
// numbers at the extremes.
void skillSeeds() {
    const Value hero = qbtest::BattleFixture::seededHeroBlock(501, 1, false, false);
    seed("skills", "leader", {0}, hero["leader_skill"]["extra"].get<std::string>());
    seed("skills", "active", {1}, hero["active_skill"]["extra"].get<std::string>());
    const Value skills = qbtest::BattleFixture::seededEnemySkills();
    for (const auto& [id, row] : skills.items()) {
        seed("skills", "enemy-" + id, {2}, row["extra"].get<std::string>());
        seed("skills", "leader-as-enemy-" + id, {0}, row["extra"].get<std::string>());
    }
    int n = 0;
    const Value map = qbtest::BattleFixture::seededMapData(7);
    for (const auto& [id, district] : map["district"].items()) {
        if (!district.contains("enemy")) continue;
        for (const auto& [pos, enemy] : district["enemy"].items())
            if (enemy.contains("skill_pool"))
                seed("skills", "pool-" + std::to_string(n++), {3},
                     Value{{"skill_pool", enemy["skill_pool"]}, {"skills", skills}}.dump());
    }
    const Value talents = {
        {"1", {{"talent_id", 3}, {"talent_type", "Break_Ignore"}, {"args", {{"chance", 0.3}}}}},
        {"2", {{"talent_id", 5}, {"talent_type", "AciveSkillCD_Reduce"}, {"args", {{"value", 2}, {"currentOrMax", 0}}}}},
        {"3", {{"talent_id", 1}, {"talent_type", "9"}, {"args", {{"percentage", 0.15}}}}},
        {"4", {{"talent_id", 2}, {"talent_type", "State_Immune"}, {"args", {{"state", 1}, {"chance", 1}}}}},
        {"5", {{"talent_id", 4}, {"talent_type", "Element_DamageReduce"}, {"args", {{"element", 2}, {"percentage", 0.2}}}}}};
    seed("skills", "talents", {4}, talents.dump());

    extremeSkillSeeds("leader", 0, hero["leader_skill"]["extra"].get<std::string>());
    extremeSkillSeeds("active", 1, hero["active_skill"]["extra"].get<std::string>());
    for (const auto& [id, row] : skills.items()) extremeSkillSeeds("enemy-" + id, 2, row["extra"].get<std::string>());
    extremeSkillSeeds("talents", 4, talents.dump());
    // Two stat changes on the same heroes, each writing the greatest attack fix: their sum.
    const std::string twoChanges =
        R"([{"id":2,"triggerChance":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{"add":1,"percentage":1e30}}},)"
        R"({"id":3,"triggerChance":1,"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{"AtkChange":{"add":1,"percentage":1e30}}},)"
        R"({"id":4,"triggerChance":1,"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{"ProtectChange":{"add":1,"percentage":1e30,"element":-1,"baseOn":0}}},)"
        R"({"id":5,"triggerChance":1,"triggerEvent":"OnHeroNormalAttack","target":"HeroTeam","effect":{"ProtectChange":{"add":1,"percentage":1e30,"element":-1,"baseOn":0}}}])";
    seed("skills", "leader-two-greatest-changes", {0}, twoChanges);
    // Fix points that are no whole number: refused where the definitions are read.
    seed("skills", "active-text-fix-point", {1},
         std::string(R"([{"triggerChance":1,"target":"EnemyTeam","effect":{"MakeDamage":{"fixPoint":"lots","element":-1,"ignoreDef":0}}}])"));
    seed("skills", "leader-huge-fix-point", {0},
         std::string(R"([{"id":4,"triggerChance":1,"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{"ActiveSkillCDChange":{"add":1,"fixPoint":1e300}}}])"));
    extremeSkillSeeds("leader-two-greatest-changes", 0, twoChanges);
    // A whole skill list that is no list: the hero keeps no skill of that kind, logged.
    seed("skills", "leader-extra-object", {0},
         std::string(R"({"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}})"));
    seed("skills", "leader-extra-not-json", {0}, std::string(R"([{"id":1,"triggerEvent":)"));
    seed("skills", "active-extra-object", {1}, std::string(R"({"target":"EnemyTeam","effect":{"MakeDamage":{}}})"));
    seed("skills", "active-extra-not-json", {1}, std::string("not json"));
}

// The small and the seeded maps, and the seeded one with a minion pool in its boss zone.
void mapSeeds() {
    seed("mapdata", "small", {}, qbtest::BattleFixture::smallMapData().dump());
    Value seeded = qbtest::BattleFixture::seededMapData(7);
    seed("mapdata", "seeded", {}, seeded.dump());
    Value& boss = seeded["district"]["6"];
    const Value pool = Value::array({Value{{"_w", 1}, {"_v", qbtest::BattleFixture::enemyEntry(2001, Value{{"display_size", 1}})}},
                                     Value{{"_w", 3}, {"_v", qbtest::BattleFixture::enemyEntry(2002, Value{{"display_size", 2}})}}});
    boss["boss_minion_pool"] = Value{{"pool", pool}, {"enemy_format", Value::array({Value{{"_w", 2}, {"_v", "10201"}}})}};
    boss["boss_position"] = "3";
    boss["boss_color_dice_max"] = Value{{"2", 3}, {"3", 1}};
    seed("mapdata", "seeded-minions", {}, seeded.dump());

    // Values that leave a board without dice, a boss dead from the start, hits that cannot
    // hurt, and a boss share past 32 bits.
    struct Hostile {
        const char* name;
        const char* district;
        Value change;
    };
    const Hostile hostile[] = {
        {"dice-share-1e9", "2", Value{{"total_dice_max", 1e9}}},
        {"dice-share-negative", "4", Value{{"total_dice_max", -5}}},
        {"boss-dice-share-2", "6", Value{{"boss_total_dice_max", 2}}},
        {"minion-dice-share-1e9", "6", Value{{"boss_minion_total_dice_max", 1e9}}},
        {"no-boss-share", "6", Value{{"boss_hp_divide", ""}}},
        {"zero-boss-share", "6", Value{{"boss_hp_divide", "0.5,0"}}},
        {"enemy-defence-1e30", "2", Value{{"enemy", {{"3", qbtest::BattleFixture::enemyEntry(2001, Value{{"defense", 1e30}})}}}}},
        {"boss-greatest-hp-one-share", "6",
         Value{{"boss_hp_divide", "1"},
               {"enemy", {{"3", qbtest::BattleFixture::enemyEntry(2002, Value{{"hp", std::numeric_limits<int32_t>::max()}})}}}}},
        {"boss-share-above-one", "6",
         Value{{"boss_hp_divide", "1.5,2"}, {"enemy", {{"3", qbtest::BattleFixture::enemyEntry(2002, Value{{"hp", 2000000000}})}}}}},
    };
    for (const Hostile& h : hostile) {
        Value map = qbtest::BattleFixture::seededMapData(7);
        for (const auto& [key, value] : h.change.items()) map["district"][h.district][key] = value;
        seed("mapdata", std::string("seeded-") + h.name, {}, map.dump());
    }

    // Map sizes around the largest grid whose keys fit an int, and sizes with no grid.
    for (const int64_t size : {int64_t{5000}, int64_t{23170}, int64_t{23171}, int64_t{40000},
                               int64_t{std::numeric_limits<int32_t>::max()}, int64_t{0}, int64_t{-1}}) {
        Value map = qbtest::BattleFixture::seededMapData(7);
        map["size"] = size;
        seed("mapdata", "seeded-size-" + std::to_string(size), {}, map.dump());
    }
}

// The walk target's header: start, target, explored set and way picks, then the mask.
Bytes walkHeader(uint8_t start, uint8_t target, uint8_t explored, uint8_t onTheWay, const std::vector<int>& maskBits = {}) {
    Bytes h = {start, target, explored, onTheWay};
    h.resize(36, 0);
    for (int i : maskBits) h[4 + (i % 256) / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return h;
}

// A district as the map data holds it, without enemies or rewards.
Value walkDistrict(const Value& neighbours, int type) {
    return Value{{"neighbour", neighbours}, {"type", type}, {"ground", {{"asset_key", "g"}, {"centerX", 0}, {"centerY", 0}}}};
}

// A walk seed whose map does not read would reach no walk: such a seed is a writer's fault.
void walkSeed(const std::string& name, const Bytes& header, const std::string& mapData) {
    Map map;
    try {
        map.parsingMapData(Value::parse(mapData), qbtest::BattleFixture::seededEnemySkills());
    } catch (const std::exception& e) {
        std::cerr << "fuzz_seeds: the walk seed " << name << " does not read: " << e.what() << "\n";
        std::exit(1);
    }
    seed("walk", name, header, mapData);
}

// An n x n lattice of vacant districts, ids row by row from 1, each linked right, down,
// left and up; the start in a corner, the end in the other.
Value latticeMapData(int n) {
    Value districts = Value::object();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int id = r * n + c + 1;
            Value nb = Value::array();
            if (c + 1 < n) nb.push_back(id + 1);
            if (r + 1 < n) nb.push_back(id + n);
            if (c > 0) nb.push_back(id - 1);
            if (r > 0) nb.push_back(id - n);
            districts[std::to_string(id)] = walkDistrict(nb, id == 1 ? 1 : id == n * n ? 2 : 0);
        }
    return Value{{"size", n}, {"start", 1}, {"end", Value::array({n * n})}, {"district", districts}, {"link", Value::object()}};
}

// The walk from map data: the small and seeded maps, lattices whole, with holes and with a
// wall, targets no walk reaches (beyond the wall, off the map, at the ends of the int
// range), ties, a district already on the way, a saved explored list with repeats and ids
// without a district, and a district keyed by a padded id.
void walkSeeds() {
    qbfuzz::battleContent();  // the enemy rows the seeded map's districts name
    const Value small = qbtest::BattleFixture::smallMapData();  // a chain 1 - 2 - ... - 8
    walkSeed("small-chain", walkHeader(0, 7, 0, 0), small.dump());
    walkSeed("small-chain-way-taken", walkHeader(0, 7, 0, 3), small.dump());
    walkSeed("small-chain-back", walkHeader(7, 0, 0, 0), small.dump());
    walkSeed("small-half-explored", walkHeader(0, 7, 1, 0, {0, 1, 2, 3}), small.dump());
    const Value seeded = qbtest::BattleFixture::seededMapData(7);
    walkSeed("seeded", walkHeader(0, 200, 0, 0), seeded.dump());
    walkSeed("seeded-saved-list", walkHeader(2, 9, 3, 0, {0, 1, 2, 3, 4, 5, 6}), seeded.dump());
    // A fan: three equal ways, the tie the quicksort decides.
    Value fan = small;
    fan["district"] = Value::object();
    fan["district"]["1"] = walkDistrict(Value::array({2, 3, 4}), 1);
    for (int i = 2; i <= 4; ++i) fan["district"][std::to_string(i)] = walkDistrict(Value::array({1, 5}), 0);
    fan["district"]["5"] = walkDistrict(Value::array({2, 3, 4}), 2);
    fan["end"] = Value::array({5});
    fan["link"] = Value::object();
    walkSeed("fan-of-three-ties", walkHeader(0, 4, 0, 0), fan.dump());

    const int n = 16;
    const Value lattice = latticeMapData(n);
    walkSeed("lattice-16-corner-to-corner", walkHeader(0, n * n - 1, 0, 0), lattice.dump());
    walkSeed("lattice-16-across", walkHeader(n - 1, n * (n - 1), 0, 0), lattice.dump());
    std::vector<int> holes, wall;
    for (int i = 0; i < n * n; ++i) {
        if ((i * 7 + i / n) % 4 == 0) holes.push_back(i);
        if (i % n == n / 2) wall.push_back(i);
    }
    walkSeed("lattice-16-holes", walkHeader(0, n * n - 1, 2, 0, holes), lattice.dump());
    walkSeed("lattice-16-beyond-a-wall", walkHeader(0, n * n - 1, 2, 0, wall), lattice.dump());
    walkSeed("lattice-16-target-off-the-map", walkHeader(0, 0xF8, 0, 0), lattice.dump());
    walkSeed("lattice-16-target-int-max", walkHeader(0, 0xFF, 0, 0), lattice.dump());
    walkSeed("lattice-16-target-int-min", walkHeader(0, 0xFE, 0, 0), lattice.dump());
    const Value lattice4 = latticeMapData(4);
    walkSeed("lattice-4-recursion", walkHeader(0, 15, 1, 0, {0, 1, 2, 4, 5, 6, 9, 10, 11, 13, 14}), lattice4.dump());
    // Each map-data seed that reads, walked from its first district to its last over every
    // district and over every other one (the map-data seeds are written first).
    for (const auto& file : fs::directory_iterator(out + "/mapdata")) {
        const auto text = engine::files::readAllText(file.path().string());
        Map map;
        try {
            map.parsingMapData(Value::parse(text ? *text : std::string()), qbtest::BattleFixture::seededEnemySkills());
        } catch (const std::exception&) {
            continue;  // a map the game start refuses reaches no walk
        }
        std::vector<int> everyOther;
        for (int i = 0; i < 256; i += 2) everyOther.push_back(i);
        if (map.districtDict.empty()) continue;
        const auto last = static_cast<uint8_t>(std::min<size_t>(map.districtDict.size() - 1, 0xF7));
        const std::string name = "mapdata-" + file.path().filename().string();
        seed("walk", name, walkHeader(0, last, 0, 0), *text);
        seed("walk", name + "-every-other", walkHeader(0, last, 1, 0, everyOther), *text);
    }
    // District 2 keyed "02": the map finds no district 2, so no walk passes it.
    std::string padded = small.dump();
    padded.replace(padded.find("\"2\":{"), 5, "\"02\":{");
    walkSeed("small-chain-padded-key", walkHeader(0, 7, 0, 0), padded);
}

// The growth target's play numbers, then the tables.
Bytes growthHeader(std::vector<int32_t> play) {
    play.resize(12, 0);
    Bytes h(48);
    std::memcpy(h.data(), play.data(), h.size());
    return h;
}

// The sample curve, price and hero, and curves, prices and materials at the extremes.
void growthSeeds() {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    auto setting = [](int id, const char* key, const Value& value) {
        return Value{{"game_setting_id", id}, {"key", key}, {"category", "hero"}, {"value", value.dump()},
                     {"valid_from", nullptr}, {"valid_to", nullptr}};
    };
    auto price = [&](int64_t coin, int64_t exp) {
        return setting(1, "hero_upgrade_1", Value{{"requirement", {{"coin", coin}}}, {"reward", {{"hero_exp", exp}}}});
    };
    auto heroRow = [](int maxLevel, int base, int max) {
        return Value{{"hero_id", 1}, {"name", "[[hero_1_name]]"}, {"rarity", 3}, {"max_level", maxLevel}, {"exp_type", 1},
                     {"attribute_curve_type", 1}, {"base_attack", base}, {"base_hp", base}, {"base_critical", base},
                     {"max_attack", max}, {"max_hp", max}, {"max_critical", max}};
    };
    auto curve = [](int levels, const std::function<int64_t(int)>& exp) {
        Value rows = Value::array();
        for (int l = 1; l <= levels; ++l)
            rows.push_back(Value{{"hero_level_id", l}, {"exp_type", 1}, {"level", l}, {"exp", exp(l)}, {"extra", ""}});
        return rows;
    };
    auto tables = [](const Value& levels, const Value& settings, const Value& hero) {
        return Value{{"tbl_hero_level", levels}, {"tbl_game_setting", settings}, {"tbl_hero", Value::array({hero})}}.dump();
    };
    const Value plainCurve = curve(50, [](int l) { return 100 * l; });
    // Taps and holds in turn: bits 8 and up of play number 5.
    const int32_t mixedTicks = 12 | (0x5 << 8);
    seed("growth", "sample", growthHeader({5000, 0, 0, 1, 0, mixedTicks, 300, 5, 40, 3, 2, 32768}),
         tables(plainCurve, Value::array({price(10, 10)}), heroRow(50, 100, 1000)));
    seed("growth", "held-to-the-top", growthHeader({kMax, 0, 0, 1, 0, 40, 1000, 10, 1000, 10, 1, 1000}),
         tables(plainCurve, Value::array({price(1, 1)}), heroRow(50, 100, 1000)));
    seed("growth", "huge-curve", growthHeader({kMax, 0, kMax - 1, 1, 19, 30, kMax, 60, kMax, 60, 5, 65535}),
         tables(curve(60, [](int) { return int64_t{kMax}; }), Value::array({price(1, 1)}), heroRow(60, 1, kMax)));
    seed("growth", "huge-curve-dear-price", growthHeader({kMax, kMax - 5, 0, 1, 0, 8 | (0xF << 8), kMax, 60, 0, 1, 0, 1}),
         tables(curve(60, [](int) { return int64_t{kMax}; }), Value::array({price(kMax, kMax)}), heroRow(60, 1, kMax)));
    seed("growth", "int-max-materials", growthHeader({kMax, 0, kMax, kMax, kMax, 0, kMax, kMax, kMax, kMax, kMax, 0}),
         tables(plainCurve, Value::array({price(kMax, 1)}), heroRow(kMax, kMax, kMax)));
    seed("growth", "int-min-materials", growthHeader({kMin, kMin, kMin, kMin, kMin, 5, kMin, kMin, kMin, kMin, kMin, 1}),
         tables(curve(10, [](int) { return int64_t{kMin}; }), Value::array({price(1, kMax)}), heroRow(10, kMin, kMin)));
    seed("growth", "negative-curve", growthHeader({100000, 0, 50, 2, 0, 20, 50, 4, 10, 2, 1, 500}),
         tables(curve(20, [](int l) { return l % 3 == 0 ? -1000 : 500; }), Value::array({price(3, 7)}), heroRow(20, 5, 50)));
    seed("growth", "price-not-a-price", growthHeader({5000, 0, 0, 1, 0, 10, 0, 1, 0, 1, 0, 0}),
         tables(plainCurve, Value::array({price(0, -5)}), heroRow(50, 100, 1000)));
    // Materials of a hero row whose rarity is the largest int.
    Value rarest = heroRow(50, 100, 1000);
    rarest["rarity"] = kMax;
    seed("growth", "rarity-int-max", growthHeader({5000, 0, 0, 1, 0, 0, 300, 5, 40, 3, 2, 0}),
         tables(plainCurve, Value::array({price(10, 10)}), rarest));
    // A bonus of the player's sign far past any stat.
    const Value bonus = setting(2, "hero_attribute_bonus",
                                Value{{"1", Value::array({Value{{"requirement", {{"zodiac", 3}}}, {"bonus", 1e30}}})}});
    seed("growth", "huge-bonus", growthHeader({kMax, 0, 0, 1, 0, 10, 0, 1, 0, 1, 0, 3 << 16}),
         tables(plainCurve, Value::array({price(10, 10), bonus}), heroRow(50, kMax, kMax)));
}

// The reply body target: flags, bound, two declared lengths, then the pieces' sizes.
Bytes replyBodyInput(uint8_t flags, uint32_t bound, uint32_t declared, uint32_t second, const std::vector<uint16_t>& pieces) {
    Bytes b = {flags};
    for (uint32_t v : {bound, declared, second})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (uint16_t p : pieces) {
        b.push_back(static_cast<uint8_t>(p));
        b.push_back(static_cast<uint8_t>(p >> 8));
    }
    return b;
}

// Replies within their bounds, and past them: a declared length past the bound, chunks past
// the declared length and past the bound, a body cut short, the largest length the client
// reads, two lengths, and a bound of nothing.
void replyBodySeeds() {
    enum : uint8_t { Chunked = 1, Bound = 2, Length = 4, Second = 8, Status500 = 16, Largest = 32 };
    seed("replybody", "plain-at-its-length", replyBodyInput(Bound | Length, 65536, 1000, 0, {1000}), Bytes{});
    seed("replybody", "plain-without-length", replyBodyInput(Bound, 65536, 0, 0, {700, 300}), Bytes{});
    seed("replybody", "plain-past-its-length", replyBodyInput(Length, 0, 1000, 0, {800, 800}), Bytes{});
    seed("replybody", "plain-cut-short", replyBodyInput(Bound | Length, 65536, 5000, 0, {100}), Bytes{});
    seed("replybody", "declared-past-the-bound", replyBodyInput(Bound | Length, 65536, 204800, 0, {30000}), Bytes{});
    seed("replybody", "declared-largest", replyBodyInput(Bound | Length | Largest, 65536, 0, 0, {10}), Bytes{});
    seed("replybody", "declared-largest-no-bound", replyBodyInput(Chunked | Length | Largest, 0, 0, 0, {10, 20}), Bytes{});
    seed("replybody", "chunks-within", replyBodyInput(Chunked | Bound, 65536, 0, 0, {1000, 1, 4000}), Bytes{});
    seed("replybody", "chunks-at-the-bound", replyBodyInput(Chunked | Bound, 6000, 0, 0, {2000, 2000, 2000}), Bytes{});
    seed("replybody", "chunks-past-declared", replyBodyInput(Chunked | Length, 0, 1000, 0, {800, 800}), Bytes{});
    seed("replybody", "chunks-past-the-bound", replyBodyInput(Chunked | Bound, 5000, 0, 0, {2000, 2000, 2000}), Bytes{});
    seed("replybody", "two-lengths", replyBodyInput(Chunked | Bound | Length | Second, 65536, 3000, 500, {1000}), Bytes{});
    seed("replybody", "nothing-bound-nothing", replyBodyInput(Bound | Status500, 0, 0, 0, {}), Bytes{});
    seed("replybody", "one-past-nothing", replyBodyInput(Bound, 0, 0, 0, {1}), Bytes{});
}

// Requests as the client posts them, signed with the target's values.
std::string formBody(const qbtest::FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        for (const std::string* part : {&name, &value}) {
            for (unsigned char ch : *part) {
                if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
                    body += static_cast<char>(ch);
                } else {
                    char hex[4];
                    std::snprintf(hex, sizeof hex, "%%%02X", ch);
                    body += hex;
                }
            }
            if (part == &name) body += '=';
        }
    }
    return body;
}

std::string post(const std::string& contentType, const std::string& body) {
    return "POST /api.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void serverSeeds() {
    const qbtest::RequestCheck check(qbfuzz::kServerSalt, qbfuzz::kServerTsDiff);
    auto signedFields = [&](qbtest::FormFields fields) {
        fields.insert(fields.begin(), {{"d", "fuzz-device"}, {"e", "j"}, {"ts", "1700000000"}});
        fields.emplace_back("zz", check.signatureOf(fields));
        return fields;
    };
    // Every kind the server serves (DevServerSeeds.h, which the server's tests hold to that).
    for (const auto& [name, fields] : qbfuzz::devServerSeedRequests()) {
        const qbtest::FormFields all = signedFields(fields);
        const std::string body = formBody(all);
        seed("devserver", name, {3}, post("application/x-www-form-urlencoded", body));
        seed("devserver", name + "-as-posted", {2}, post("application/x-www-form-urlencoded", body));
    }
    std::string multipart;
    for (const auto& [name, value] : signedFields({{"c", "u"}, {"a", "c"}, {"t", "@"}, {"s", "5"}}))
        multipart += "--seedboundary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    multipart += "--seedboundary--\r\n";
    seed("devserver", "multipart", {3}, post("multipart/form-data; boundary=seedboundary", multipart));
}

// The number entries of a saved object tree (its integers and floats; counts of lists and
// dictionaries left out, those are refused as unreadable), one for each place of a member in
// the tree's classes (the chain of members from the root; a list's elements and a
// dictionary's items as one): the first in tree order. The rules read a member of one place
// the same way in each element, so the first stands for the others.
void numberEntries(Value& v, const std::string& place, std::vector<Value*>& out, std::set<std::string>& seen) {
    if (v.is_object()) {
        auto c = v.find("c");
        auto e = v.find("e");
        if (c != v.end() && c->is_string() && e != v.end() && e->is_array()) {
            for (auto& item : *e) {
                if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string()) continue;
                std::string name = item[0].get<std::string>();
                if (auto at = name.find("+Item"); at != std::string::npos) {
                    auto end = name.find('+', at + 1);
                    name.erase(at, end == std::string::npos ? std::string::npos : end - at);
                }
                const std::string here = place + c->get<std::string>() + "." + name;
                const std::string type = item[1].get<std::string>();
                const bool count = name.size() > 6 && name.compare(name.size() - 6, 6, "+Count") == 0;
                if (!count && item[2].is_number() && (type == "int" || type == "long" || type == "float" || type == "double")) {
                    if (seen.insert(here).second) out.push_back(&item);
                } else {
                    numberEntries(item[2], here + "/", out, seen);
                }
            }
            return;
        }
        for (auto& [key, child] : v.items()) numberEntries(child, place, out, seen);
    } else if (v.is_array()) {
        for (auto& child : v) numberEntries(child, place, out, seen);
    }
}

// The saved tree without any entry of the member `name`.
void withoutMember(Value& v, const std::string& name) {
    if (v.is_object()) {
        if (auto e = v.find("e"); e != v.end() && e->is_array()) {
            auto& items = e->get_ref<Value::array_t&>();
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&](const Value& item) { return item.is_array() && !item.empty() && item[0] == name; }),
                        items.end());
        }
        for (auto& [key, child] : v.items()) withoutMember(child, name);
    } else if (v.is_array()) {
        for (auto& child : v) withoutMember(child, name);
    }
}

// The save's tree with each number entry in turn at both ends of its type's range (a float at
// the largest finite values, which no integer holds): the extremes a hostile save carries,
// each reaching the rules that read its value.
void extremeSaveSeeds(const std::string& name, const Bytes& plain) {
    const Value tree = SerializationHelper::fromBytes(plain);
    Value copy = tree;
    std::vector<Value*> entries;
    std::set<std::string> seen;
    numberEntries(copy, "", entries, seen);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string type = (*entries[i])[1].get<std::string>();
        std::vector<Value> ends;
        if (type == "int") ends = {Value(std::numeric_limits<int32_t>::min()), Value(std::numeric_limits<int32_t>::max())};
        else if (type == "long") ends = {Value(std::numeric_limits<int64_t>::min()), Value(std::numeric_limits<int64_t>::max())};
        else ends = {Value(-3.0e38), Value(3.0e38)};
        for (size_t end = 0; end < ends.size(); ++end) {
            const Value kept = (*entries[i])[2];
            (*entries[i])[2] = ends[end];
            seed("resume-extremes", name + "-" + std::to_string(i) + (end ? "-max" : "-min"), {1},
                 SerializationHelper::toBytes(copy));
            (*entries[i])[2] = kept;
        }
    }
    std::cerr << "fuzz_seeds: " << name << ": " << entries.size() << " number members at both ends\n";
}

// The save files of the seeded mission stopped after a round end's save, in its first and
// its second fight and in its first boss fight, as stored and as plain object trees; the
// boss fight's with every number member at its extremes.
void resumeSeeds() {
    const std::string folder = qbfuzz::scratchDir() + "resume-mission";
    for (int fight : {0, 1, 3}) {
        qbtest::SeededMission mission(folder + std::to_string(fight));
        mission.prepare(7);
        SerializationGManager::setupStaticParams();
        BattleRunner::Options stop;
        stop.seed = 7;
        stop.stopInDistrictIndex = fight;
        BattleRunner runner(stop);
        const BattleRunner::Result r = runner.run(qbtest::SeededMission::start());
        SerializationGManager::waitForInGameDataSaves();
        auto file = engine::files::readAllBytes(SerializationGManager::persistentDataFolderPath() +
                                                SerializationGManager::savingPath_inGameData());
        if (!r.stopped || !file) {
            std::cerr << "fuzz_seeds: the seeded mission left no save (" << r.error << ")\n";
            std::exit(1);
        }
        const std::string name = "fight-" + std::to_string(fight);
        seed("resume", name + "-file", {0}, *file);
        seed("resume", name + "-plain", {1}, SerializationGManager::GetInstance()->decrypt(*file));
        Bytes cut = *file;
        cut.resize(cut.size() / 2);
        seed("resume", name + "-cut", {0}, cut);
        // The boss fight's save holds every class the first fight's does, and the zone in play.
        if (fight == 3) extremeSaveSeeds(name, SerializationGManager::GetInstance()->decrypt(*file));
        // As a client wrote it before enemies recorded their settled death.
        if (fight == 1) {
            Value tree = SerializationHelper::fromBytes(SerializationGManager::GetInstance()->decrypt(*file));
            withoutMember(tree, "deathSettled");
            seed("resume", name + "-without-settled-deaths", {1}, SerializationHelper::toBytes(tree));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    out = argv[1];
    qbfuzz::resetEngine();
    replySeeds();
    saveSeeds();
    bundleSeeds();
    contentSeeds();
    textArchiveSeeds();
    zoneSeeds();
    cutsceneSeeds();
    skeletonSeeds();
    skillSeeds();
    mapSeeds();
    walkSeeds();
    growthSeeds();
    replyBodySeeds();
    serverSeeds();
    resumeSeeds();
    return 0;
}

/*
 * Builds a folder of content files, each named by the SHA-1 of its bytes, with a manifest that
 * lists them, and answers the server's questions about that content. openOrBuild() is the way in:
 * it takes a folder that load() can verify, and otherwise runs build() and loads the result. The
 * constant tables in the unnamed namespace feed both sides: build() turns them into the rows,
 * texts and bundles a client downloads, while mapRule(), growthRules(), shopOffers() and their
 * like hand the same numbers to the server's rules. Change a number in its table, not in one of
 * its readers, or the two sides part. The static answers come from the code's tables, whereas
 * list(), versions() and has() answer from the loaded manifest.
 */
#include "ContentPack.h"

#include "ContentPackStars.h"
#include "ChipContent.h"
#include "MissionSwitchContent.h"
#include "TalentContent.h"
#include "TutorialPlayContent.h"
#include "ShopContent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "BattleFixture.h"
#include "TutorialFixture.h"
#include "ContentBuilder.h"
#include "board/BoardScene.h"
#include "SevenZipBuilder.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"

namespace qbserver {

namespace fs = std::filesystem;

// One of the two languages build() packs. texts() treats anything but "fr" as English, so this one
// needs no branch of its own.
const char* const ContentPack::kDefaultLanguage = "en";

namespace {

// A file that cannot be opened yields an empty string, not an exception. load() counts on that: a
// missing manifest reads as empty text and a missing content file fails the size and hash
// comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes bytes under their own SHA-1; returns the name.
std::string storeByHash(const std::string& folder, const std::string& bytes) {
    // The folder must end in a slash, because names are simply appended to it; openOrBuild() sees
    // to that. The bytes go to a temporary name first, so a write that breaks off halfway never
    // leaves a partial file under a hash name.
    std::string name = qbtest::ContentBuilder::sha1Hex(bytes);
    std::string tmp = folder + ".writing-" + name;
    {
        // The block ends the stream's life before the rename below, so the file is flushed and
        // closed by the time it gets its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("content: cannot write " + tmp);
    }
    // The rename replaces a file already there. Equal bytes give an equal name, so storing the
    // same content twice leaves one file.
    fs::rename(tmp, folder + name);
    return name;
}

// Accepts exactly 40 lower-case hex digits; upper-case digits fail. A name that passes holds no
// slash or dot, so appended to the folder it can point at nothing but an entry directly inside it.
// load() and has() both test this before they use a name.
bool isHashName(const std::string& s) {
    if (s.size() != 40) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The facts in which the hero kinds differ; heroRow() gives them all the rest alike. The element
// must not be 0, since shopHeroElement() returns 0 for a kind that is not served.
struct StartHeroRow {
    int id;
    const char* key;
    int element;
    int attack, hp, critical;
    double chance;
};
// Every hero kind the server gives: 1 to 3 (growth and gifts), the tutorial's canned team
// (1 to 4), its start-hero choice (1, 5, 9, 13) and the heroes the choice shows beside them
// (4, 8, 12, 16).
const StartHeroRow kStartHeroes[] = {
    {1, "hero_001", 1, 100, 500, 10, 0.05},  {2, "hero_002", 2, 120, 450, 12, 0.06},
    {3, "hero_003", 3, 90, 560, 8, 0.04},    {4, "hero_004", 4, 95, 520, 9, 0.05},
    {5, "hero_005", 2, 120, 450, 12, 0.06},  {8, "hero_008", 3, 115, 470, 10, 0.05},
    {9, "hero_009", 3, 95, 540, 9, 0.05},    {12, "hero_012", 1, 120, 440, 12, 0.05},
    {13, "hero_013", 4, 105, 500, 10, 0.05}, {16, "hero_016", 2, 100, 530, 9, 0.05},
};

// Derives a full table row from the few varying facts. The top values are ten times the base ones:
// hero 1 has attack 100, hp 500 and critical 10, hence 1000, 5000 and 100, while the top critical
// chance is 0.2 for every kind. The name is a reference made of text category and key, so
// "[[hero_1_name]]" is met by the key "1_name" that texts() writes under "hero". Skills 5, 9 and
// 12 need their entries in kContentSkills.
Value heroRow(const StartHeroRow& h) {
    return Value{{"hero_id", h.id}, {"name", "[[hero_" + std::to_string(h.id) + "_name]]"}, {"asset_key", h.key},
                 {"rarity", 3}, {"race", 1}, {"element", h.element}, {"type", 1}, {"max_level", 50}, {"exp_type", 1},
                 {"attribute_curve_type", 1}, {"base_attack", h.attack}, {"base_hp", h.hp}, {"base_critical", h.critical},
                 {"base_critical_chance", h.chance}, {"max_attack", h.attack * 10}, {"max_hp", h.hp * 10},
                 {"max_critical", h.critical * 10}, {"max_critical_chance", 0.2}, {"max_absorb_attack", 50},
                 {"max_absorb_hp", 200}, {"max_absorb_critical", 5}, {"leader_skill_id", 5}, {"active_skill_id", 9},
                 {"awoken_skill_id", 12}, {"swallow_group", 1}, {"swallow_require_group", "[1,2]"}, {"swallow_cost", 300},
                 {"supplement_attack", 3}, {"supplement_hp", 9}, {"supplement_critical", 1},
                 {"supplement_active_skill_exp", 10}, {"sell_price", 200}, {"paper_doll", 1}, {"merge_label", ""},
                 {"cv", ""}, {"sound_asset_key_list", ""}, {"sound_asset_bundle_info", ""}, {"show_ts", nullptr}};
}

}  // namespace

// Looks the kind up in the table of served heroes; 0 means that it is not one of them.
int shopHeroElement(int heroId) {
    for (const auto& h : kStartHeroes)
        if (h.id == heroId) return h.element;
    return 0;
}
// Reads the rarity from the first row for whichever hero is asked, which holds because heroRow()
// gives every kind the same one. Rarities that differ by hero would need the hero's own row here.
// An unknown kind gives 0, by way of its element.
int shopHeroRarity(int heroId) { return shopHeroElement(heroId) == 0 ? 0 : heroRow(kStartHeroes[0])["rarity"].get<int>(); }

namespace {

// The value is text even when it stands for a number or a JSON object; settingInt() and
// energyRefill() parse it back. The two null dates leave the row without a validity period.
Value setting(int id, const char* key, const char* category, const std::string& value) {
    return Value{{"game_setting_id", id}, {"key", key},          {"category", category},
                 {"value", value},        {"valid_from", nullptr}, {"valid_to", nullptr}};
}

// One string serves as bundle id, atlas name, texture name and mapping key. assetMappingRows() and
// build() both take it from here, so the mapping cannot point at a bundle of another name.
const char* const kHeroIconAtlas = "hero_icons";
// The tutorial's own models, effects, sounds and the start-hero choice's portraits.
const char* const kTutorialBundle = "tutorial_views";
// Bundle ids of the sounds. Each is written in the mapping rows and again by build(), and
// tutorialAssetList() keeps both bundles.
const char* const kMusicBundle = "bgm_lobby";
const char* const kEffectsBundle = "sfx_common";
// The sounds the title menu and the lobby play: the title's and the lobby's music, the
// lobby's tap.
const char* const kMusic[] = {"#bgm_1", "#bgm_2"};
// The leading "#" belongs to the asset's name but not to its mapping key: "#sfx_1010" is mapped
// under "sfx_1010".
const char* const kEffects[] = {"#sfx_1010", "#sfx_1014"};

// Gives "#hero_001-atlasicon" for hero 1. The mapping row and the atlas sprite both call this,
// because the client finds the sprite by the very name the mapping tells it.
std::string heroIcon(const StartHeroRow& h) { return std::string("#") + h.key + "-atlasicon"; }
// Gives "#hero_001-spine" for hero 1: the name in the mapping and the name of the second model in
// that hero's bundle.
std::string heroSpine(const StartHeroRow& h) { return std::string("#") + h.key + "-spine"; }

// Where the client finds each asset key: the heroes' icons in their atlas, the sounds in
// their bundles.
std::vector<Value> assetMappingRows() {
    // The icons are keyed by hero id in text form, as JSON object keys are strings, and all of
    // them point into the one shared atlas bundle.
    Value icons = Value::object();
    for (const auto& h : kStartHeroes)
        icons[std::to_string(h.id)] = Value{{"name", heroIcon(h)}, {"bid", kHeroIconAtlas}, {"atlas", kHeroIconAtlas}};
    Value music = Value::object();
    // Adding 1 to the character pointer skips the "#", so "#bgm_1" gets the key "bgm_1" and keeps
    // its full name in the value.
    for (const char* key : kMusic) music[key + 1] = Value{{"name", key}, {"bid", kMusicBundle}};
    Value spines = Value::object();
    // Unlike the icons, each hero's model sits in a bundle of its own, whose id is the hero's
    // asset key; build() adds the bundles under the same ids.
    for (const auto& h : kStartHeroes) spines[std::to_string(h.id)] = Value{{"name", heroSpine(h)}, {"bid", h.key}};
    Value effects = Value::object();
    for (const char* key : kEffects) effects[key + 1] = Value{{"name", key}, {"bid", kEffectsBundle}};
    // The asset lists are dumped to text because the column holds JSON as a string, not as a
    // nested object.
    std::vector<Value> rows = {
        Value{{"asset_mapping_id", 1}, {"category", "hero"}, {"key", kHeroIconAtlas}, {"asset_bundle_info", icons.dump()}},
        Value{{"asset_mapping_id", 2}, {"category", "sound"}, {"key", kMusicBundle}, {"asset_bundle_info", music.dump()}},
        Value{{"asset_mapping_id", 3}, {"category", "sound"}, {"key", kEffectsBundle}, {"asset_bundle_info", effects.dump()}},
        Value{{"asset_mapping_id", 4}, {"category", "hero"}, {"key", "hero_models"}, {"asset_bundle_info", spines.dump()}},
    };
    // The four rows above carry the ids 1 to 4, so the next rows start at 5.
    int id = static_cast<int>(rows.size()) + 1;
    for (auto& row : starcontent::assetMappingRows(id)) rows.push_back(std::move(row));
    {
        // This writer is thrown away: the call is made for the names it reports. build() runs the
        // same function on a real writer, so the mapping and the bundle list the same assets
        // without a second list to keep in step.
        engine::AssetBundleWriter unused;
        std::vector<std::string> names;
        qbtest::TutorialFixture::addTutorialAssets(unused, &names);
        Value assets = Value::object();
        // Raised before use, so the keys run from "1" upwards.
        int n = 0;
        for (const auto& name : names) assets[std::to_string(++n)] = Value{{"name", name}, {"bid", kTutorialBundle}};
        rows.push_back(Value{{"asset_mapping_id", id++}, {"category", "gfx"}, {"key", kTutorialBundle},
                             {"asset_bundle_info", assets.dump()}});
    }
    // build() numbers the rows it appends from the size of this list plus one, so the ids in here
    // must stay within that size or they would clash.
    return rows;
}

// The themes: two Normal ones, a Weekly, a Special (named in "ts"), one opened with silver
// keys, one time-limited opened with a gold key, and the tutorial's stages (a Normal theme
// listed last, so the walks that play the first themes never meet it).
struct ThemeContentRow {
    // The part of the theme that the server's rules read; theme() hands out a pointer to it. For a
    // theme opened with keys, the item and its count stand here and again in the requirement text,
    // such as 500001 and 2 for theme 2. Change both together.
    ThemeRow rule;
    const char* requirement;
    int x, y, order;
    const char* validFrom;
    const char* validTo;
    // 0 for themes tied to no day of the week; only the Weekly theme sets it.
    int weekday;
    const char* name;
};
// The theme ids are what kContentMaps refers to, and mapRule() finds a map's theme type by them.
// Theme 4 also has an energy bonus in themeBonuses(), and theme 9 must keep the id in
// kContentTutorialThemeId. The names serve both languages and both the long and the short text.
const ThemeContentRow kContentThemes[] = {
    {{1, 1, 0, 0, 0}, "", 0, 0, 1, "", "", 0, "Meadow Isle"},
    {{2, 5, 500001, 2, 86400}, R"({"item":{"500001":2}})", 200, 0, 2, "", "", 0, "Silver Reach"},
    {{3, 6, 500002, 1, 3600}, R"({"item":{"500002":1}})", 400, 0, 3, "2020-01-01 00:00:00", "2035-01-01 00:00:00", 0, "Ember Cove"},
    {{4, 1, 0, 0, 0}, "", 0, 200, 4, "", "", 0, "Tidal Steps"},
    {{5, 2, 0, 0, 0}, "", 200, 200, 5, "", "", 1, "Moonday Ridge"},
    {{6, 3, 0, 0, 0}, "", 400, 200, 6, "", "", 0, "Starfall Gate"},
    {{9, 1, 0, 0, 0}, "", 0, 400, 9, "", "", 0, "First Steps"},
};

// Each map: its theme, difficulty, energy, the maps to complete first, turn limit, continue
// price (0: none), reward, coin pool and the strength of its enemies (a share of the first
// map's). The first map is won by a level-1 start hero with a helper.
struct ContentMapRow {
    // Map ids also shape the achievement ids, as id times 10 plus 1 to 3, so they must be unique.
    int mapId, themeId, difficulty, energy;
    // The maps to finish before this one. An empty list leaves the "map" part out of the
    // requirement altogether.
    std::vector<int> required;
    int turnLimit, continueCredit, coin, exp, coinPool;
    int x, y;
    // JSON text with the ids of the maps this one leads to, passed to the client unchanged. It is
    // kept apart from the required list: 101 leads to 102 and 102 requires 101, but 362 leads to
    // 363, which requires nothing.
    const char* path;
    double strength;
};
// The energy is the price before any theme bonus: map 401 says 5 and mapRule() makes it 4. The two
// maps of theme 9 cost no energy and give no coins or experience, so the tutorial can be walked
// with an empty purse.
const ContentMapRow kContentMaps[] = {
    {101, 1, 1, 5, {}, 30, 30, 100, 40, 30, 0, 0, "[102]", 1.0},
    {102, 1, 2, 6, {101}, 30, 30, 150, 60, 40, 120, 40, "[103]", 1.5},
    {103, 1, 3, 8, {102}, 30, 30, 200, 80, 50, 240, 0, "[]", 2.0},
    {201, 2, 1, 5, {}, 30, 30, 120, 40, 30, 0, 0, "[202]", 1.2},
    {202, 2, 1, 5, {201}, 30, 30, 120, 40, 30, 120, 40, "[]", 1.4},
    {301, 3, 1, 5, {}, 30, 30, 120, 40, 30, 0, 0, "[]", 1.4},
    {401, 4, 1, 5, {}, 30, 30, 120, 40, 30, 0, 0, "[]", 1.2},
    {501, 5, 1, 5, {}, 30, 30, 150, 50, 30, 0, 0, "[]", 1.5},
    {601, 6, 1, 5, {}, 30, 0, 200, 60, 40, 0, 0, "[]", 1.5},
    {362, 9, 1, 0, {}, 30, 0, 0, 0, 0, 0, 0, "[363]", 1.0},
    {363, 9, 1, 0, {}, 30, 0, 0, 0, 0, 120, 0, "[]", 1.0},
};
// Must equal the last theme's id in kContentThemes and the theme of the two stage maps in
// kContentMaps.
const int kContentTutorialThemeId = 9;
// Taken from the fixture, so that the stages recognised here are the ones whose graphs it can
// supply. Each also needs its row in kContentMaps to get a rule.
const int kContentTutorialStages[] = {qbtest::TutorialFixture::kStageMapId, qbtest::TutorialFixture::kStage2MapId};
// Decides in contentMapGraph() whether a map's graph comes from the fixture or from the common
// district table.
bool contentIsTutorialStage(int mapId) {
    return std::find(std::begin(kContentTutorialStages), std::end(kContentTutorialStages), mapId) !=
           std::end(kContentTutorialStages);
}

// Turns each theme into a client table row. The names are text references: "[[theme_1_name]]" is
// met by the key "1_name" that texts() writes under "theme".
std::vector<Value> contentThemeRows() {
    std::vector<Value> rows;
    for (const auto& t : kContentThemes) {
        const std::string id = std::to_string(t.rule.themeId);
        rows.push_back(Value{{"theme_id", t.rule.themeId}, {"type", t.rule.type}, {"name", "[[theme_" + id + "_name]]"},
                             {"short_name", "[[theme_" + id + "_short]]"}, {"x", t.x}, {"y", t.y}, {"extra", "{}"},
                             {"unlock_requirement", t.requirement}, {"unlock_duration", t.rule.unlockDuration},
                             {"valid_weekday", t.weekday}, {"valid_from", t.validFrom}, {"valid_to", t.validTo}, {"order", t.order},
                             {"min_app_ver", ""}, {"fadeout_app_ver", ""}});
    }
    return rows;
}

// Shared by the reward a map row displays and the reward in its rule, so what the client shows and
// what the server holds are the same.
Value contentMapReward(const ContentMapRow& m) { return Value{{"coin", m.coin}, {"exp", m.exp}}; }

// The turn-limit claim draws one of these.
Value contentTurnLimitRewards(const ContentMapRow& m) {
    // The coins grow with difficulty: 50 on difficulty 1, 100 on 2 and 150 on 3. The other two
    // choices, one item 100001 or one credit, stay the same on every map.
    return Value::array({Value{{"coin", 50 * m.difficulty}}, Value{{"item", {{"100001", 1}}}}, Value{{"credit", 1}}});
}

// Builds the client's map table from kContentMaps. Nested values are dumped to strings, since
// these columns carry JSON as text.
std::vector<Value> contentMapRows() {
    std::vector<Value> rows;
    for (const auto& m : kContentMaps) {
        const std::string id = std::to_string(m.mapId);
        // Map 102 ends up requiring energy 6 and the map list [101]; map 101, with nothing to
        // finish first, requires energy alone. This is the undiscounted energy, which mapRule()
        // scales when the theme has a bonus.
        Value requirement{{"energy", m.energy}};
        if (!m.required.empty()) requirement["map"] = Value(m.required);
        // Enemy 2002 is the boss that contentMapGraph() puts in district 7. A continue price of 0
        // becomes an empty requirement instead of a price of nothing.
        rows.push_back(Value{{"map_id", m.mapId}, {"theme_id", m.themeId}, {"difficulty", m.difficulty}, {"x", m.x}, {"y", m.y},
                             {"path", m.path}, {"requirement", requirement.dump()}, {"name", "[[map_" + id + "_name]]"},
                             {"display_reward", contentMapReward(m).dump()}, {"display_enemy_id", 2002},
                             {"turn_limit", m.turnLimit}, {"turn_limit_reward", contentTurnLimitRewards(m).dump()},
                             {"dialog", ""},
                             {"continue_requirement", m.continueCredit > 0 ? Value{{"credit", m.continueCredit}}.dump() : ""}});
    }
    // The tutorial map and the story map: their rows as the tutorial's canned starts name them,
    // in no theme, so no mission list offers them (the server starts no game on them).
    for (int id : {qbtest::TutorialFixture::kTutorialMapId, qbtest::TutorialFixture::kStoryMapId}) {
        // These two are appended here and are not in kContentMaps, so no rule is made from them.
        // texts() walks the rows of this function and so names them as well.
        Value row = qbtest::TutorialFixture::tutorialMapRow(id);
        row["theme_id"] = 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The pointer leads into a constant table and stays valid for the whole run. Null means that the
// map is not in that table.
const ContentMapRow* contentMap(int mapId) {
    for (const auto& m : kContentMaps)
        if (m.mapId == mapId) return &m;
    return nullptr;
}

// The graph of every map (district ids):
//     1 start - 2 battle_1 - 3 coin_add - 4 battle_2 - 5 hp_add - 6 chest - 7 boss - 8 bosszone - 9 end
// with side paths 3 - 10 hp_minus - 11 status_trap and 5 - 12 skill countdown minus -
// 13 skill countdown plus - 14 next; no district has more than three neighbours. The boss
// (7) has two hit-point divisions and a minion pool.
struct ContentDistrict {
    // Neighbours must be listed from both ends. The links in contentMapGraph() are written from
    // the lower id's list, so a pair named by its higher end alone would have no link.
    int id, type;
    std::vector<int> neighbours;
};
// Fourteen districts shared by all maps but the tutorial stages; the maps differ in enemy
// strength. The start 1 and the end 9 are written out again in contentMapGraph(), so renumbering a
// district means changing them there too, as well as the rewarded ids in
// contentDistrictRewardOf().
const ContentDistrict kContentDistricts[] = {
    {1, 1, {2}},      {2, 3, {1, 3}},      {3, 5, {2, 4, 10}}, {4, 4, {3, 5}},   {5, 6, {4, 6, 12}},
    {6, 10, {5, 7}},  {7, 11, {6, 8}},     {8, 13, {7, 9}},    {9, 2, {8}},      {10, 7, {3, 11}},
    {11, 8, {10}},    {12, 9, {5, 13}},    {13, 14, {12, 14}}, {14, 12, {13}},
};

// Scales hit points and attack by the map's strength and cuts off the fraction: at 1.5 an enemy of
// 260 and 30 has 390 and 45, and an attack of 25 becomes 37, not 38. The countdown, the defense
// and the skill pool do not scale.
Value contentEnemy(int enemyId, double strength, int hp, int attack, bool boss) {
    Value pool = Value::parse(R"([{"select":1,"duration":-1,"preemptive":0,
        "skill":{"11":{"priority":1,"asset_key":"pcs_enemy_skill_7","sound":""}}}])");
    Value e = qbtest::BattleFixture::enemyEntry(
        enemyId, Value{{"hp", static_cast<int>(hp * strength)}, {"attack", static_cast<int>(attack * strength)}, {"countdown", 3},
                       {"skill_pool", pool}, {"defense", 0.0}});
    // Set after the entry is made, so it overrides whatever element the fixture gave.
    if (boss) e["element"] = 4;
    return e;
}

// Only the two plain battles carry a reward of their own. A null value stands for none and is
// tested by the caller. mapRule() keeps rewards of fight districts alone, so one given to another
// kind of district would not reach the rule.
Value contentDistrictRewardOf(int districtId) {
    if (districtId == 2 || districtId == 4) return Value{{"coin", 10}};
    return Value();
}

// Computes the whole graph from the map's row, with no randomness or stored state of its own.
// mapData() serves the result and mapRule() reads it again for its lists, which keeps the served
// game and the rule alike.
Value contentMapGraph(const ContentMapRow& m) {
    using qbtest::BattleFixture;
    // The stage maps' graphs fit the scripted lessons: they are the tutorial fixture's.
    if (contentIsTutorialStage(m.mapId)) return qbtest::TutorialFixture::stageMapData(m.mapId);
    Value districts = Value::object();
    // Zone 1 is the board that build() writes to the zone table. Each fight below takes a copy of
    // this object and adds to the copy, so nothing spills from one district into the next.
    const Value fightZone{{"zone_id", 1}, {"total_dice_max", 0.8}};
    for (const auto& d : kContentDistricts) {
        Value extra = Value::object();
        const double k = m.strength;
        // Chosen by district type, not by id. The types 1, 2, 8 and 12 (start, end, status trap
        // and next) fall to the default and carry nothing extra.
        switch (d.type) {
            case 3:
                extra = fightZone;
                // On map 102, with strength 1.5, this enemy has 390 hit points and 45 attack.
                extra["enemy"] = Value{{"3", contentEnemy(2001, k, 260, 30, false)}};
                break;
            case 4:
                extra = fightZone;
                extra["enemy"] = Value{{"2", contentEnemy(2001, k, 220, 25, false)}, {"4", contentEnemy(2001, k, 220, 25, false)}};
                break;
            case 10:
                extra = fightZone;
                extra["enemy"] = Value{{"3", contentEnemy(2001, k, 240, 30, false)}};
                // Kept under a key of its own, apart from a district's "reward": mapRule()
                // collects the two into separate tables.
                extra["chest_reward"] = Value{{"item", {{"100001", 1}}}};
                break;
            case 11:
                extra = fightZone;
                // The strongest enemy of the graph: 900 hit points and 40 attack at strength 1,
                // but 1800 and 80 on map 103 with strength 2. The divisions below split those hit
                // points into two equal halves.
                extra["enemy"] = Value{{"3", contentEnemy(2002, k, 900, 40, true)}};
                extra["boss_hp_divide"] = "0.5,0.5";
                extra["boss_zone_id"] = 1;
                extra["boss_minion_zone_id"] = 1;
                extra["boss_total_dice_max"] = 0.8;
                extra["boss_minion_total_dice_max"] = 0.8;
                // The pool has a single entry, so every minion drawn from it is the same one.
                extra["boss_minion_pool"] = Value{{"pool", Value::array({Value{{"_w", 1}, {"_v", contentEnemy(2001, k, 150, 20, false)}}})}};
                break;
            // The boss zone gets the fight's board settings but no enemy of its own.
            case 13: extra = fightZone; break;
            case 5: extra["coin"] = 10; break;
            case 6: extra["hp"] = 0.2; break;
            case 7: extra["hp"] = 0.1; break;
            // This district and type 14 below both carry 1: the type, not a sign, tells whether
            // the countdown goes down or up.
            case 9: extra["active_skill_countdown"] = 1; break;
            case 14: extra["active_skill_countdown"] = 1; break;
            default: break;
        }
        // The key is left out when there is no reward, because mapRule() asks whether it exists,
        // not whether it is null.
        if (Value r = contentDistrictRewardOf(d.id); !r.is_null()) extra["reward"] = r;
        districts[std::to_string(d.id)] = BattleFixture::district(d.type, Value(d.neighbours), extra);
    }
    // Each pair is listed from both sides but linked once, under the lower id first: districts 3
    // and 10 give "3|10". The ids are compared as numbers; as text, "10" would sort before "3".
    Value links = Value::object();
    for (const auto& d : kContentDistricts)
        for (int n : d.neighbours)
            if (d.id < n)
                links[std::to_string(d.id) + "|" + std::to_string(n)] =
                    Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    // The size comes from the table and follows it, while the start and end ids are fixed here.
    // The end is a list even though there is one.
    return Value{{"size", static_cast<int>(std::size(kContentDistricts))}, {"start", 1}, {"end", Value::array({9})},
                 {"district", districts}, {"link", links}};
}

// Three achievements per map: won, every fight district explored, won within the turn limit.
std::vector<AchievementRule> contentAchievements(const ContentMapRow& m) {
    // Used by mapRule() for the server and by texts() for the names, so ids and order agree on
    // both sides.
    std::vector<AchievementRule> out;
    const AchievementRule::Kind kinds[] = {AchievementRule::Win, AchievementRule::Explored, AchievementRule::TurnLimit};
    for (int i = 0; i < 3; ++i) {
        AchievementRule a;
        // Map 101 has the achievements 1011, 1012 and 1013. contentTutorialIds() repeats this
        // formula for the first stage, so change both together.
        a.achievementId = m.mapId * 10 + i + 1;
        a.kind = kinds[i];
        // Pays 50 coins for the win, 100 for exploring and one credit for the turn limit.
        a.reward = i == 2 ? Value{{"credit", 1}} : Value{{"coin", 50 * (i + 1)}};
        out.push_back(a);
    }
    return out;
}

// The two theme keys (subtype 1 silver, 2 gold) and a stone.
std::vector<Value> contentItemRows() {
    // The basic items only; ContentPack::itemRows() adds the chips and the shop's. The ids are
    // used elsewhere in this code: 100001 in chests and turn-limit rewards, 200001 in the growth
    // prices, 500001 and 500002 in the theme requirements.
    return {
        Value{{"item_id", 100001}, {"type", 1}, {"subtype", 1}, {"display_priority", 5}, {"asset_key", "chip_1"},
              {"name", "[[item_100001_name]]"}, {"description", "[[item_100001_description]]"}},
        Value{{"item_id", 200001}, {"type", 2}, {"subtype", 2}, {"display_priority", 10}, {"asset_key", "stone_1"},
              {"name", "[[item_200001_name]]"}, {"description", "[[item_200001_description]]"}},
        Value{{"item_id", 500001}, {"type", 5}, {"subtype", 1}, {"display_priority", 1}, {"asset_key", "key_1"},
              {"name", "[[item_500001_name]]"}, {"description", "[[item_500001_description]]"}},
        Value{{"item_id", 500002}, {"type", 5}, {"subtype", 2}, {"display_priority", 2}, {"asset_key", "key_2"},
              {"name", "[[item_500002_name]]"}, {"description", "[[item_500002_description]]"}},
    };
}

// The experience from a level to the next, of the heroes (kind 1, up to 50) and the player
// (up to 99); the top level needs none.
int contentHeroLevelExp(int level) { return level >= 50 ? 0 : 100 * level; }
// Level 1 needs 100, level 98 needs 9800 and level 99 nothing. The rows below and growthRules()
// both call these two functions, so the client's table and the server's cannot drift apart.
int contentPlayerLevelExp(int level) { return level >= 99 ? 0 : 100 * level; }

// The 50 levels and the experience type 1 match the top level and type that heroRow() gives each
// hero.
std::vector<Value> contentHeroLevelRows() {
    std::vector<Value> rows;
    for (int level = 1; level <= 50; ++level)
        rows.push_back(Value{{"hero_level_id", level}, {"exp_type", 1}, {"level", level}, {"exp", contentHeroLevelExp(level)}, {"extra", ""}});
    return rows;
}

// The base energy and the friend limit inside the extra text are the same at every level.
std::vector<Value> contentPlayerLevelRows() {
    std::vector<Value> rows;
    for (int level = 1; level <= 99; ++level)
        rows.push_back(Value{{"level_id", level}, {"level", level}, {"exp", contentPlayerLevelExp(level)},
                             {"base_energy", 30}, {"extra", R"({"friend_limit":30})"}});
    return rows;
}

// Evolution 1 -> 2 -> 3, a merge into 3 of a 1 and a 5 (a start hero), and the price of a swallow; all take
// fire stones (200001).
const GrowthRow kContentEvolutions[] = {
    {1, 1, 2, 500, {{200001, 1}}, {}},
    {2, 2, 3, 800, {{200001, 2}}, {}},
};
// The source hero is 0, as a merge has no single one: the heroes it uses up stand in the last
// list, one of kind 1 and one of kind 5.
const GrowthRow kContentMerges[] = {
    {1, 0, 3, 1000, {{200001, 1}}, {{1, 1}, {5, 1}}},
};
// One price for every swallow, so it names no hero on either side. Its 300 coins are also the
// swallow cost in heroRow(), and the two have to match.
const GrowthRow kContentSwallow = {1, 0, 0, 300, {{200001, 1}}, {}};

// Writes a price in the client's form and leaves out empty parts: the first evolution needs coin
// 500 and item 200001 once, and has no "hero" part, while the merge adds heroes 1 and 5, one each.
// Ids become strings to serve as object keys, and an id listed twice would keep its last count
// instead of the sum.
Value contentRequirement(const GrowthRow& g) {
    Value r{{"coin", g.coin}};
    Value items = Value::object();
    for (auto [id, n] : g.items) items[std::to_string(id)] = n;
    if (!items.empty()) r["item"] = items;
    Value heroes = Value::object();
    for (auto [id, n] : g.heroKinds) heroes[std::to_string(id)] = n;
    if (!heroes.empty()) r["hero"] = heroes;
    return r;
}

// One row per evolution. The requirement is dumped to text, as in the map rows.
std::vector<Value> contentEvolveRows() {
    std::vector<Value> rows;
    for (const auto& e : kContentEvolutions)
        rows.push_back(Value{{"hero_evolve_id", e.id}, {"evolve_from", e.fromHero}, {"evolve_into", e.intoHero},
                             {"requirement", contentRequirement(e).dump()}});
    return rows;
}

// The hero id of a merge row is the hero that comes out; those that go in are found in the
// requirement.
std::vector<Value> contentMergeRows() {
    std::vector<Value> rows;
    for (const auto& m : kContentMerges)
        rows.push_back(Value{{"hero_merge_id", m.id}, {"hero_id", m.intoHero}, {"requirement", contentRequirement(m).dump()}});
    return rows;
}

// Twenty rows for the swallow counts 0 to 19, all at the same price and rates. Only rarity 3 is
// covered, which is the rarity of every hero in heroRow().
std::vector<Value> contentSwallowRows() {
    std::vector<Value> rows;
    for (int count = 0; count < 20; ++count)
        rows.push_back(Value{{"rarity", 3}, {"swallow_count", count}, {"requirement", contentRequirement(kContentSwallow).dump()},
                             {"ex_attack_rate", 0.1}, {"ex_hp_rate", 0.2}, {"ex_critical_rate", 0.05}});
    return rows;
}

// The heroes' skills (every served kind leads with 5, acts with 9 and wakes 12): their names
// and descriptions are keys of the "hero" texts, a category the client's text tables read.
// A fresh hero's countdown is the server's 5, the active skill's longest.
struct ContentSkill {
    // One of the ids heroRow() names as leader, active or awoken skill. A hero must not name an id
    // that is missing here.
    int id;
    const char* name[2];         // en, fr
    const char* description[2];
};
// texts() picks the first string of each pair for English and the second for French.
const ContentSkill kContentSkills[] = {
    {5, {"Rally", "Ralliement"}, {"The team's attack rises.", "L'attaque de l'équipe augmente."}},
    {9, {"Flare", "Éclat"}, {"Strikes every enemy.", "Frappe chaque ennemi."}},
    {12, {"Awakening", "Éveil"}, {"The hero's power wakes.", "La puissance du héros s'éveille."}},
};

// Skill 5, the leader's, is type 1 and the others are type 2. The group is the remainder of the id
// by 3: 2 for skill 5 and 0 for both 9 and 12. In "[[hero_skill_5_name]]" the category is "hero"
// and the key is "skill_5_name", which is how texts() writes it.
std::vector<Value> contentSkillRows() {
    std::vector<Value> rows;
    for (const auto& k : kContentSkills) {
        const std::string id = std::to_string(k.id);
        rows.push_back(Value{{"hero_skill_id", k.id}, {"type", k.id == 5 ? 1 : 2}, {"group", k.id % 3}, {"max_level_exp", 200},
                             {"max_level", 5}, {"min_countdown", 1}, {"max_countdown", 5},
                             {"name", "[[hero_skill_" + id + "_name]]"}, {"description", "[[hero_skill_" + id + "_description]]"},
                             {"extra", R"({"effects":[]})"}});
    }
    return rows;
}

// The top level 5 and its experience 200 are repeated from contentSkillRows(), so a change belongs
// in both places. The experience column itself rises by 50 a level, from 50 to 250.
std::vector<Value> contentSkillLevelRows() {
    std::vector<Value> rows;
    for (int level = 1; level <= 5; ++level)
        rows.push_back(Value{{"hero_skill_level_id", level}, {"level", level}, {"max_level", 5}, {"max_level_exp", 200},
                             {"exp", 50 * level}, {"extra", R"({"skill_countdown":-1})"}});
    return rows;
}

// The shop: friend slots, hero slots and energy, each priced in credit.
struct ShopContentRow {
    // Holds the server's side of a product. Its maximum is left 0 in the table and is filled in by
    // shopOffers().
    ShopOffer offer;
    int type;
    // The key of the setting that caps this product; it has to exist in gameSettingRows(), or the
    // maximum falls back to 0.
    const char* maximumSetting;
};
// The product ids run from 1 without a gap because texts() uses the id minus 1 as an index into
// its three names. A new product needs a name there too.
const ShopContentRow kContentShop[] = {
    {{1, "friend_limit", 5, 10, 0}, 1, "user_max_friend_limit"},
    {{2, "hero_limit", 5, 10, 0}, 2, "user_max_hero_limit"},
    {{3, "energy", 30, 5, 0}, 3, "user_max_energy"},
};

// Repeats the positions of the theme rows as one JSON text keyed by theme id, taken from the same
// table so that the two agree.
std::string contentThemePositions() {
    Value p = Value::object();
    for (const auto& t : kContentThemes) p[std::to_string(t.rule.themeId)] = Value{{"x", t.x}, {"y", t.y}};
    return p.dump();
}

// The tutorial's ids by name. "stage_3" names a map that is not served, and "stage_4" and
// "stage_4_1" name no map at all, so their one-time tips never open inside another walk;
// "achievement_id" is stage_1's first mission bonus.
Value contentTutorialIds() {
    using qbtest::TutorialFixture;
    // "theme_2" is one past the tutorial's theme, 10, which is no theme in kContentThemes. The
    // achievement id follows the numbering in contentAchievements().
    return Value{{"stage_1", TutorialFixture::kStageMapId},  {"stage_2", TutorialFixture::kStage2MapId},
                 {"stage_3", 364},                           {"stage_4", 365},
                 {"stage_4_1", 366},                         {"theme_1", kContentTutorialThemeId},
                 {"theme_2", kContentTutorialThemeId + 1},   {"achievement_id", TutorialFixture::kStageMapId * 10 + 1}};
}

// Each zodiac sign's hero: the start-hero choice in turn.
Value contentZodiacHeroes() {
    // The remainder wraps the twelve signs round the choice: with four heroes in it, signs 1, 5
    // and 9 share the first and sign 12 gets the fourth. The choice must not be empty, as its size
    // is the divisor.
    const auto& choice = qbtest::TutorialFixture::kStartHeroChoice;
    Value v = Value::object();
    for (int sign = 1; sign <= 12; ++sign) v[std::to_string(sign)] = choice[(sign - 1) % choice.size()];
    return v;
}

// The settings rows the client's settings cache and shell read.
std::vector<Value> settingRows();

// Every settings row of the content, the shop's among them: what the client reads is what
// the server's rules read.
std::vector<Value> gameSettingRows() {
    // The shop's rows go on from the count of the others, so ids stay unique as long as those are
    // numbered without gaps. build() writes this list and settingInt() searches it.
    std::vector<Value> settings = settingRows();
    addShopSettingRows(settings, static_cast<int>(settings.size()) + 1);
    return settings;
}

// Rebuilt at each call. Later code looks rows up by key, so the order matters for the ids alone.
std::vector<Value> settingRows() {
    // Entries of a braced list are evaluated from left to right, so the counter numbers the rows
    // in the order written. A row put in the middle shifts the ids of all that follow.
    int id = 1;
    std::vector<Value> rows = {
        setting(id++, "energy_auto_refill", "energy", R"({"refill_amount":1,"refill_interval":300})"),
        setting(id++, "user_max_energy", "user", "120"),
        setting(id++, "available_language", "system", R"({"en":"English","fr":"Français"})"),
        setting(id++, "user_default_timezone", "system", "0"),
        setting(id++, "download_threshold", "system", "1000000"),
        setting(id++, "timestamp_offset_daily_reset", "system", "0"),
        setting(id++, "ui_toggle_referral", "ui", "1"),
        setting(id++, "ui_toggle_shop_banner", "ui", "0"),
        setting(id++, "ui_toggle_privacy", "ui", "1"),
        setting(id++, "ui_toggle_webnews", "ui", "0"),
        setting(id++, "ui_toggle_mycard", "ui", "0"),
        setting(id++, "ui_toggle_horoscope", "ui", "1"),
        setting(id++, "ui_toggle_talent_upgrade", "ui", "1"),
        setting(id++, "enable_fever_mode", "game", "1"),
        setting(id++, "enable_auto_mode", "game", "1"),
        setting(id++, "enable_user_newbie_step_tracking", "game", "1"),
        setting(id++, "input_time_in_sec", "game", "10"),
        setting(id++, "map_chest_chance", "game", "0.1"),
        setting(id++, "element_dice_cd", "game", "3|3|3|3|3"),
        setting(id++, "healing_vars", "game", R"({"r":0.1,"d":6})"),
        setting(id++, "hero_skill_exp_multiplier", "hero", "1"),
        setting(id++, "user_max_friend_limit", "user", "50"),
        setting(id++, "user_max_hero_limit", "user", "200"),
        setting(id++, "user_max_name_length", "user", "12"),
        setting(id++, "user_max_login_name_length", "user", "20"),
        setting(id++, "user_max_password_length", "user", "20"),
        setting(id++, "tutorial_theme_id", "tutorial", contentTutorialIds().dump()),
        setting(id++, "zodiac_hero_mapping", "tutorial", contentZodiacHeroes().dump()),
        setting(id++, "game_feature_unlocked", "user", R"({"special_mission":1,"hero_merge":3})"),
        setting(id++, "theme_position_order", "map", contentThemePositions()),
        setting(id++, "hero_upgrade_1", "hero", R"({"requirement":{"coin":10},"reward":{"hero_exp":10}})"),
        setting(id++, "hero_attribute_bonus", "hero", R"({"2":[{"requirement":{"zodiac":3},"bonus":1.1}]})"),
    };
    // The constellation, task and daily-reward rows (the determination price by grade and
    // the login-bonus chain among them).
    for (auto& row : starcontent::settingRows(id)) rows.push_back(std::move(row));
    return rows;
}

// The tutorial's texts: every line number its dialog script and the guided tour name (one
// plain line each), the speakers' names, the captions of its screens and its tips.
void addTutorialTexts(const std::string& category, bool fr, Value& t) {
    // Adds to the object it is given and touches four categories; any other passes through
    // unchanged.
    if (category == "dialog") {
        for (int n = 1; n <= 250; ++n)
            t["tuto_" + std::to_string(n) + "_content"] = (fr ? "Ligne du tutoriel " : "Tutorial line ") + std::to_string(n);
        const std::pair<int, const char*> speakers[] = {{16, "Lyra"}, {17, "Taren"}, {32, "Lyra"}, {33, "Taren"},
                                                        {36, "Moss"}, {45, "Taren"}, {46, "Lyra"}, {47, "Taren"}};
        // Lines without an entry in this list get no speaker key. The names are the same in both
        // languages.
        for (const auto& [n, name] : speakers) t["tuto_" + std::to_string(n) + "_paperdoll"] = name;
    } else if (category == "common") {
        const std::pair<const char*, std::pair<const char*, const char*>> captions[] = {
            {"confirm", {"Confirm", "Confirmer"}},
            {"confirm_start_hero", {"Start with this hero?", "Commencer avec ce héros ?"}},
            {"create_user_titel", {"Your profile", "Votre profil"}},
            {"default_user_name", {"Player", "Joueur"}},
            {"fill_in_referral_code", {"Referral code (optional)", "Code de parrainage (facultatif)"}},
            {"gacha", {"Summon", "Invocation"}},
            {"goddess", {"Goddess", "Déesse"}},
            {"input_name", {"Your name", "Votre nom"}},
            {"select_horoscope", {"Your sign", "Votre signe"}},
            {"start_hero_title", {"Choose your hero", "Choisissez votre héros"}},
            {"game_hints", {"Hints", "Astuces"}},
        };
        // The first of each pair is English, the second French.
        for (const auto& [key, text] : captions) t[key] = fr ? text.second : text.first;
    } else if (category == "popup") {
        t["busy"] = fr ? "Un instant..." : "One moment...";
        t["fill_userInfo"] = fr ? "Donnez un nom et un signe." : "Please give a name and a sign.";
    } else if (category == "tips") {
        // The tips are known by number, so these are not a run from 1 but the six numbers that
        // have a text.
        for (int n : {1, 5, 6, 7, 16, 17}) {
            t[std::to_string(n) + "_title"] = (fr ? "Astuce " : "Tip ") + std::to_string(n);
            t[std::to_string(n) + "_description"] = fr ? "Une astuce du tutoriel." : "A tip of the tutorial.";
        }
    }
}

// The texts of one language: a few keys per category, the popup and button texts the
// start-up and title screens show.
std::vector<std::pair<std::string, std::string>> texts(const std::string& lang) {
    // Any language code but "fr" gives the English texts.
    const bool fr = lang == "fr";
    std::vector<std::pair<std::string, std::string>> out;
    // Walks the client's own list of categories, so each one gets an entry in the archive. A
    // branch below for a category that is not in that list would have no effect.
    for (const auto& category : LocalizationHelper::categories()) {
        Value t = Value::object();
        // Written to every category, so none of them is an empty object.
        t["dev_server"] = fr ? "Serveur de développement" : "Development server";
        if (category == "common") {
            t["ok_button"] = "OK";
            // The lobby home screen's own labels.
            t["shop"] = fr ? "Boutique" : "Shop";
            t["mail"] = fr ? "Courrier" : "Mail";
            t["notice"] = fr ? "Avis" : "Notice";
            t["continue_mission"] = fr ? "Continuer" : "Continue";
            t["daily_mission"] = fr ? "Quotidien" : "Daily";
            t["mission"] = fr ? "Missions" : "Missions";
            t["cancel_button"] = fr ? "Annuler" : "Cancel";
            t["talent_removed"] = fr ? "Talent retiré" : "Talent removed";
        } else if (category == "popup") {
            t["title"] = fr ? "Avis" : "Notice";
            t["try_again_later"] = fr ? "Réessayez plus tard." : "Please try again later.";
            t["error"] = fr ? "Erreur réseau." : "Network error.";
            t["login_again"] = fr ? "Reconnectez-vous." : "Please log in again.";
            t["fill_all_info"] = fr ? "Remplissez tous les champs." : "Please fill in every field.";
            t["id_not_found"] = fr ? "Aucun joueur avec cet identifiant." : "No player has this id.";
            t["remove_friend"] = fr ? "Retirer cet ami ?" : "Remove this friend?";
            t["cancel_invited_friend"] = fr ? "Annuler cette invitation ?" : "Withdraw this friend request?";
            // The mission and growth refusals.
            const std::pair<const char*, std::pair<const char*, const char*>> refusals[] = {
                {"not_enough_energy", {"Not enough energy.", "Pas assez d'énergie."}},
                {"map_locked", {"Complete the map before this one first.", "Terminez d'abord la carte précédente."}},
                {"theme_locked", {"Open this theme first.", "Ouvrez d'abord ce thème."}},
                {"team_not_found", {"This team cannot be used.", "Cette équipe ne peut pas servir."}},
                {"friend_not_found", {"This helper is not available.", "Cet allié n'est pas disponible."}},
                {"map_not_found", {"This map is not available.", "Cette carte n'est pas disponible."}},
                {"game_not_found", {"This game is not known.", "Cette partie est inconnue."}},
                {"game_already_ended", {"This game has already ended.", "Cette partie est déjà terminée."}},
                {"no_continue", {"This map has no continue.", "Cette carte ne permet pas de continuer."}},
                {"not_enough_credit", {"Not enough credits.", "Pas assez de crédits."}},
                {"turn_limit_not_met", {"The turn limit was not met.", "La limite de tours n'a pas été tenue."}},
                {"reward_claimed", {"This reward has been claimed.", "Cette récompense a déjà été prise."}},
                {"achievement_not_found", {"This achievement is not known.", "Ce succès est inconnu."}},
                {"achievement_locked", {"This achievement is not reached yet.", "Ce succès n'est pas encore atteint."}},
                {"hero_not_found", {"This hero is not yours.", "Ce héros n'est pas à vous."}},
                {"hero_record_stale", {"The hero changed meanwhile: please reopen it.", "Le héros a changé : rouvrez-le."}},
                {"hero_max_level", {"The hero is at its top level.", "Le héros est à son niveau maximal."}},
                {"not_enough_coin", {"Not enough coins.", "Pas assez de pièces."}},
                {"not_enough_item", {"Not enough stones.", "Pas assez de pierres."}},
                {"hero_twice", {"A hero is chosen twice.", "Un héros est choisi deux fois."}},
                {"hero_is_target", {"A hero cannot feed itself.", "Un héros ne peut pas se nourrir lui-même."}},
                {"hero_locked", {"A chosen hero is locked.", "Un héros choisi est verrouillé."}},
                {"hero_in_team", {"A chosen hero is in a team.", "Un héros choisi est dans une équipe."}},
                {"evolve_not_found", {"This hero cannot evolve so.", "Ce héros ne peut pas évoluer ainsi."}},
                {"merge_not_found", {"This merge is not known.", "Cette fusion est inconnue."}},
                {"merge_wrong_heroes", {"These heroes do not make this merge.", "Ces héros ne font pas cette fusion."}},
                {"swallow_full", {"The hero cannot swallow more.", "Le héros ne peut plus absorber."}},
            };
            // The keys are short codes for the reason of a refusal, and the text follows the
            // language. A new refusal needs its entry above to have a wording of its own.
            for (const auto& [key, text] : refusals) t[key] = fr ? text.second : text.first;
        } else if (category == "hero") {
            // Gives the keys that the name references of heroRow() and contentSkillRows() resolve
            // to, the skills' with a "skill_" prefix inside the same category.
            for (const auto& h : kStartHeroes) t[std::to_string(h.id) + "_name"] = std::string("Hero ") + std::to_string(h.id);
            for (const auto& k : kContentSkills) {
                t["skill_" + std::to_string(k.id) + "_name"] = k.name[fr ? 1 : 0];
                t["skill_" + std::to_string(k.id) + "_description"] = k.description[fr ? 1 : 0];
            }
        } else if (category == "enemy") {
            // The map graphs' enemies and the skill their pools draw.
            t["2001_name"] = fr ? "Gobelin" : "Goblin";
            t["2002_name"] = fr ? "Golem" : "Golem";
            t["skill_7_name"] = fr ? "Charge" : "Charge";
            t["skill_7_desc"] = fr ? "Frappe fort au tour suivant." : "Strikes hard next turn.";
            t["skill_7_weakness"] = fr ? "Vaincu vite, il ne frappe pas." : "Beaten quickly, it never strikes.";
        } else if (category == "dialog") {
            // These keys are what the dialog rows in build() refer to: "[[dialog_1_1]]" is the key
            // "1_1" of this category. The tutorial's lines join them later under keys that start
            // with "tuto_", so they do not collide.
            t["npc_name"] = fr ? "Guide" : "Guide";
            t["1_1"] = fr ? "Bienvenue sur la carte." : "Welcome to the map.";
            t["1_2"] = fr ? "Bonne route !" : "Safe travels!";
        } else if (category == "theme") {
            for (const auto& th : kContentThemes) {
                const std::string id = std::to_string(th.rule.themeId);
                t[id + "_name"] = th.name;
                t[id + "_short"] = th.name;
            }
            // Bonus type 3 is the energy bonus that themeBonuses() gives and mapRule() applies.
            t["bonus_type_3_text"] = fr ? "Énergie -{{x}}%" : "Energy -{{x}}%";
        } else if (category == "achievement") {
            // The order of both arrays follows the numbers of the achievement kinds, Win, Explored
            // and TurnLimit, because the kind minus 1 is the index below. A new kind needs a line
            // in each.
            const char* kinds[][2] = {{"Victory", "Victoire"}, {"Explorer", "Exploration"}, {"Swift", "Rapidité"}};
            const char* what[][2] = {{"Win the map.", "Gagnez la carte."},
                                     {"Fight every battle of the map.", "Livrez chaque combat de la carte."},
                                     {"Win within the turn limit.", "Gagnez dans la limite de tours."}};
            for (const auto& m : kContentMaps)
                for (const auto& a : contentAchievements(m)) {
                    const std::string id = std::to_string(a.achievementId);
                    t[id + "_name"] = kinds[a.kind - 1][fr ? 1 : 0];
                    t[id + "_description"] = what[a.kind - 1][fr ? 1 : 0];
                }
        } else if (category == "map") {
            // Walks the finished rows instead of kContentMaps, so that the tutorial and story maps
            // appended there get a name too.
            for (const auto& m : contentMapRows()) {
                const std::string id = std::to_string(m["map_id"].get<int>());
                t[id + "_name"] = (fr ? "Carte " : "Map ") + id;
            }
        } else if (category == "item") {
            t["100001_name"] = fr ? "Puce" : "Chip";
            t["100001_description"] = fr ? "Un petit butin." : "A small find.";
            t["200001_name"] = fr ? "Pierre de feu" : "Fire stone";
            t["200001_description"] = fr ? "Fait évoluer un héros." : "Helps a hero evolve.";
            t["500001_name"] = fr ? "Clé d'argent" : "Silver key";
            t["500001_description"] = fr ? "Ouvre un thème verrouillé." : "Opens a locked theme.";
            t["500002_name"] = fr ? "Clé d'or" : "Gold key";
            t["500002_description"] = fr ? "Ouvre un thème limité." : "Opens a time-limited theme.";
        } else if (category == "message") {
            t["welcome_gift_title"] = fr ? "Un cadeau de bienvenue" : "A welcome gift";
            t["welcome_gift_content"] = fr ? "Des pièces, deux clés et un héros pour commencer." : "Coins, two keys and a hero to start with.";
            t["welcome_title"] = fr ? "Bienvenue" : "Welcome";
            t["welcome_content"] = fr ? "Ceci est le serveur de développement." : "This is the development server.";
        } else if (category == "shop") {
            const char* names[] = {"Friend slots", "Hero slots", "Energy"};
            for (const auto& p : kContentShop) {
                const std::string id = std::to_string(p.offer.productId);
                // The product id minus 1 picks the name, which is why the ids in kContentShop
                // start at 1 and have no gaps.
                t[id + "_name"] = names[p.offer.productId - 1];
                t[id + "_description"] = std::string("+") + std::to_string(p.offer.amount) + " " + names[p.offer.productId - 1];
            }
        }
        // All five run for every category, after the branch above, and write into the same object.
        // A key they share with it, or with one another, keeps the last text written.
        addTutorialTexts(category, fr, t);
        starcontent::addTexts(category, fr, t);
        addShopTexts(category, fr, t);
        addChipTexts(category, fr, t);
        addTalentTexts(category, fr, t);
        out.emplace_back(category, t.dump(1));
    }
    return out;
}

// All heroes get the same simple skeleton under their own name. Each bone names its parent by
// index, so root (-1) carries body (0), which carries weapon (1). Of the three animations the
// attack alone has an event, "hit", at 0.4 of its 0.8 length.
engine::SkeletonDataAsset heroModel(const std::string& key) {
    engine::SkeletonDataAsset s;
    s.name = key;
    s.width = 200;
    s.height = 300;
    s.bones = {{"root", -1, 0, 0, 0, 1, 1}, {"body", 0, 0, 80, 0, 1, 1}, {"weapon", 1, 40, 20, 15, 1, 1}};
    s.skins = {"default"};
    s.animations = {{"idle", 1.2f, {}}, {"attack", 0.8f, {{"hit", 0.4f, 1, 0, ""}}}, {"hurt", 0.5f, {}}};
    return s;
}

// Appends one manifest entry. The first key differs by list ("table_name", "language" or "bid"),
// while load() needs "hash" and "size" in all of them. The size is stored as a signed 64-bit
// integer, which passes the integer check there.
void addAll(Value& list, const std::string& nameKey, const std::string& name, const std::string& hash, size_t size) {
    list.push_back(Value{{nameKey, name}, {"hash", hash}, {"size", static_cast<int64_t>(size)}});
}

}  // namespace

// Writes the whole pack into the folder: tables first, then the text archives and the bundles,
// then the clean-up, and the manifest last. The folder must exist and end in a slash. Failures
// come out as exceptions and leave nothing that load() would take for the new pack.
void ContentPack::build(const std::string& folder) {
    Value manifest = Value::object();
    // The three lists of the manifest: table files, text archives by language, and asset bundles.
    Value dh = Value::array(), th = Value::array(), ah = Value::array();

    qbtest::ContentBuilder content(folder);
    // Goes first because the tables written below replace the sample's tables of the same name.
    // Called later, it would put the sample rows back.
    content.writeSampleContent();
    std::vector<Value> heroes;
    for (const auto& h : kStartHeroes) heroes.push_back(heroRow(h));
    content.rows("tbl_hero", heroes);
    content.rows("tbl_game_setting", gameSettingRows());
    // Each call below takes the list's size plus one as its first id, so the blocks follow each
    // other without overlap. Changing the order of the calls changes the ids but not what is
    // mapped.
    std::vector<Value> mappings = assetMappingRows();
    addShopAssetMappingRows(mappings, static_cast<int>(mappings.size()) + 1);
    addChipAssetMappingRows(mappings, static_cast<int>(mappings.size()) + 1);
    addTalentAssetMappingRows(mappings, static_cast<int>(mappings.size()) + 1);
    addTutorialPlayAssetMappingRows(mappings, static_cast<int>(mappings.size()) + 1);
    addMissionSwitchAssetMappingRows(mappings, static_cast<int>(mappings.size()) + 1);
    content.rows("tbl_asset_mapping", mappings);
    content.rows("tbl_theme", contentThemeRows());
    content.rows("tbl_map", contentMapRows());
    // The server's own item list, so every item it knows has a row for the client.
    content.rows("tbl_item", ContentPack::itemRows());
    content.rows("tbl_constellation", starcontent::constellationRows());
    addShopContent(content);
    content.rows("tbl_hero_level", contentHeroLevelRows());
    content.rows("tbl_level", contentPlayerLevelRows());
    content.rows("tbl_hero_evolve", contentEvolveRows());
    content.rows("tbl_hero_merge", contentMergeRows());
    content.rows("tbl_hero_swallow", contentSwallowRows());
    content.rows("tbl_hero_skill", contentSkillRows());
    // The dialogs' speaker is a key of the "dialog" texts ("npc" is no category of them).
    content.rows("tbl_dialog",
                 {Value{{"dialog_id", 1}, {"paper_doll_name", "[[dialog_npc_name]]"}, {"paper_doll_asset_key", "#npc_003-spine"},
                        {"direction", 7}, {"position", 2}, {"background_dim", 2},
                        {"content", R"([{"sentence":"[[dialog_1_1]]","emotion":1},{"sentence":"[[dialog_1_2]]","emotion":4}])"},
                        {"sound_asset_key", "sfx_1028"}},
                  Value{{"dialog_id", 2}, {"paper_doll_name", "[[dialog_npc_name]]"}, {"paper_doll_asset_key", "#npc_002-spine"},
                        {"direction", 3}, {"position", 5}, {"background_dim", 0}, {"content", R"({"sentence":"x"})"},
                        {"sound_asset_key", ""}}});
    content.rows("tbl_hero_skill_level", contentSkillLevelRows());
    // The battle board: zone 1 a playable 6 x 6 board on tile 175.
    content.rows("tbl_tile", {Value{{"tile_id", 1}, {"type", 1}, {"asset_key", "tile_1"}},
                              Value{{"tile_id", 2}, {"type", 1}, {"asset_key", "tile_176"}},
                              Value{{"tile_id", 3}, {"type", 2}, {"asset_key", "tile_330"}},
                              Value{{"tile_id", 175}, {"type", 1}, {"asset_key", "tile_175"}}});
    // The 6 here gives the board's side. This is the zone that the fights, the boss and the
    // minions in contentMapGraph() name by id, so it cannot be dropped or renumbered alone.
    content.rows("tbl_zone", {Value{{"zone_id", 1}, {"name", "zone_1"}, {"type", 1}, {"data", BoardScene::layoutJson(6).dump()}},
                              qbtest::TutorialFixture::lessonZoneRow()});
    const auto names = content.fileNames();  // kept: the loop reads into it
    // The builder has already named these files by hash, so the name goes into the manifest as the
    // hash and the size is read from the disk.
    for (const auto& [table, file] : names->tableNameToHash)
        addAll(dh, "table_name", table, file, fs::file_size(folder + file));

    // One archive per language with all categories inside. A further language needs texts() to
    // know it as well, since that falls back to English.
    for (const char* lang : {"en", "fr"}) {
        std::string bytes = qbtest::SevenZipBuilder::textArchive(texts(lang)).bytes();
        addAll(th, "language", lang, storeByHash(folder, bytes), bytes.size());
    }

    // Stores a bundle and lists it in one step; the adders below receive this function, so theirs
    // reach the manifest in the same way. The id passed must equal the "bid" in the mapping rows,
    // or the client looks for a bundle that is not listed.
    auto addBundle = [&](const std::string& bid, const engine::AssetBundleWriter& w) {
        engine::files::Bytes b = w.toBytes();
        std::string bytes(b.begin(), b.end());
        addAll(ah, "bid", bid, storeByHash(folder, bytes), bytes.size());
    };
    // One bundle per hero, holding the same skeleton twice: under the plain key and under the
    // "#...-spine" name that the mapping gives.
    for (const auto& h : kStartHeroes) {
        engine::AssetBundleWriter w;
        w.add(heroModel(h.key));
        // The screens' portraits load the model by its key "#<hero>-spine".
        engine::SkeletonDataAsset spine = heroModel(h.key);
        spine.name = heroSpine(h);
        w.add(spine);
        addBundle(h.key, w);
    }
    addShopBundles(addBundle);
    addChipBundles(addBundle);
    addTalentBundles(addBundle);
    addTutorialPlayBundles(addBundle);
    {
        // One atlas of every hero's icon, stored with the template the client loads it by.
        engine::AtlasAsset atlas;
        atlas.name = kHeroIconAtlas;
        atlas.textureName = kHeroIconAtlas;
        // The icons lie side by side, 128 pixels square: ten heroes make the texture 1280 wide.
        atlas.textureWidth = 128 * static_cast<int>(std::size(kStartHeroes));
        atlas.textureHeight = 128;
        // Moves on by one icon per hero, from 0 for the first to 1152 for the tenth, whose right
        // edge meets the texture's width.
        int x = 0;
        for (const auto& h : kStartHeroes) {
            engine::AtlasSpriteRecord sprite;
            sprite.name = heroIcon(h);
            sprite.x = x;
            sprite.width = sprite.height = 128;
            atlas.sprites.push_back(sprite);
            x += 128;
        }
        engine::AssetBundleWriter w;
        w.add(atlas);
        w.addTemplate(std::string(kHeroIconAtlas) + QuorvelBrevint::AssetBundleManager::TemplateSuffix, "", kHeroIconAtlas);
        addBundle(kHeroIconAtlas, w);
    }
    {
        engine::AssetBundleWriter w;
        w.addParticleEffect("fx_lobby_sparkle", 2.0f, true);
        w.addParticleEffect("fx_lobby_glow", 1.5f, false);
        w.addTemplate("LobbyBackground", "LobbyBackground");
        addBundle("lobby_effects", w);
    }
    addMissionSwitchBundles(addBundle);
    {
        engine::AssetBundleWriter w;
        // The clips keep the "#" in their names, as the "name" column of the mapping does.
        for (const char* key : kMusic) w.addAudioClip(key, 60.0f);
        addBundle(kMusicBundle, w);
    }
    {
        engine::AssetBundleWriter w;
        for (const char* key : kEffects) w.addAudioClip(key, 0.3f);
        addBundle(kEffectsBundle, w);
    }

    starcontent::addBundles(addBundle);
    {
        engine::AssetBundleWriter w;
        // The same call that gave assetMappingRows() its names, now on the writer that is stored,
        // so every mapped tutorial asset is in the bundle.
        qbtest::TutorialFixture::addTutorialAssets(w);
        addBundle(kTutorialBundle, w);
    }

    // The lists are copied into the manifest here, after the last bundle; one added below this
    // point would not be listed, and its file would be swept away.
    manifest["dh"] = dh;
    manifest["th"] = th;
    manifest["ah"] = ah;
    Value hs = Value::array();
    // load() reads these back into startHeroes_. The sell price is taken from the hero's table
    // row, so it cannot differ from what the client sees.
    for (const auto& h : kStartHeroes)
        hs.push_back(Value{{"hero_id", h.id}, {"attack", h.attack}, {"hp", h.hp}, {"critical", h.critical},
                           {"critical_chance", h.chance}, {"sell_price", heroRow(h)["sell_price"]}});
    manifest["start_heroes"] = hs;
    // load() refuses a manifest with another format number, and that is what makes openOrBuild()
    // replace an existing pack. A folder that still verifies is reused as it is, so changes to the
    // tables above reach it only with a new kFormat.
    manifest["format"] = kFormat;

    // Files of an earlier, damaged pack (and the builder's replaced tables) go.
    std::set<std::string> keep;
    // Collects the names to keep. Everything else that is a regular file goes, temporary files of
    // a broken-off write included; subfolders stay. An earlier manifest is spared until the rename
    // below replaces it, and if the work stops in between, load() finds its files missing and the
    // pack is built again.
    for (const char* kind : {"dh", "th", "ah"})
        for (const auto& e : manifest[kind]) keep.insert(e["hash"].get<std::string>());
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !keep.count(name) && name != "manifest.json") fs::remove(entry.path());
    }
    // Written under a temporary name after the clean-up, which would otherwise delete it.
    std::string tmp = folder + ".manifest.json";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << manifest.dump(1);
        if (!out) throw std::runtime_error("content: cannot write the manifest");
    }
    // This step makes the pack valid: until it happens, load() finds the earlier manifest or none.
    fs::rename(tmp, folder + "manifest.json");
}

// Returns true only when the manifest has the right format and every listed file is present with
// the size and hash it names. On false the pack passed in may be partly filled and must not be
// used, though it may be passed to another load.
bool ContentPack::load(const std::string& folder, ContentPack& out) {
    std::string text = readFile(folder + "manifest.json");
    if (text.empty()) return false;
    Value m;
    try {
        m = Value::parse(text);
    } catch (const std::exception&) {
        return false;
    }
    // A manifest without a format counts as 0.
    if (!m.is_object() || m.value("format", 0) != kFormat) return false;
    std::set<std::string> seen;
    for (const char* kind : {"dh", "th", "ah"}) {
        // An empty list is refused too, since a finished build has entries in all three.
        if (!m.contains(kind) || !m[kind].is_array() || m[kind].empty()) return false;
        for (const auto& e : m[kind]) {
            // The types are checked first, so the reads below do not throw on a malformed entry.
            if (!e.is_object() || !e.contains("hash") || !e["hash"].is_string() || !e.contains("size") ||
                !e["size"].is_number_integer())
                return false;
            std::string hash = e["hash"].get<std::string>();
            // Must come before the read, because the name is appended to a path.
            if (!isHashName(hash)) return false;
            // Every file is read back and hashed: a damaged pack is rebuilt, never served.
            std::string bytes = readFile(folder + hash);
            // The size is compared first, so a file of the wrong length is turned down without
            // hashing it.
            if (bytes.size() != e["size"].get<uint64_t>() || qbtest::ContentBuilder::sha1Hex(bytes) != hash) return false;
            seen.insert(hash);
        }
    }
    if (!m.contains("start_heroes") || !m["start_heroes"].is_array()) return false;
    // openOrBuild() loads into the same object twice when the first attempt fails; without this
    // the heroes could be listed double.
    out.startHeroes_.clear();
    try {
        // A missing field or one of the wrong type throws here, which the handler turns into a
        // plain refusal.
        for (const auto& h : m["start_heroes"])
            out.startHeroes_.push_back(StartHero{h.at("hero_id").get<int>(), h.at("attack").get<int>(), h.at("hp").get<int>(),
                                                 h.at("critical").get<int>(), h.at("critical_chance").get<double>(),
                                                 h.at("sell_price").get<int>()});
    } catch (const std::exception&) {
        return false;
    }
    // The manifest and folder are set last, after every check has passed.
    out.manifest_ = std::move(m);
    out.folder_ = folder;
    return true;
}

// Copies the fixture's choice, the same one contentZodiacHeroes() deals out to the signs.
std::vector<int> ContentPack::startHeroChoice() {
    const auto& choice = qbtest::TutorialFixture::kStartHeroChoice;
    return std::vector<int>(choice.begin(), choice.end());
}

// Reuses the folder's pack if it verifies and builds it otherwise. It costs a read and a hash of
// every file at each start.
ContentPack ContentPack::openOrBuild(const std::string& dir) {
    std::string folder = dir;
    // The rest of the code joins folder and file name without a separator, so the slash is added
    // once, here.
    if (folder.empty() || folder.back() != '/') folder += '/';
    fs::create_directories(folder);
    ContentPack pack;
    if (load(folder, pack)) return pack;
    build(folder);
    // A second failure is thrown and not answered with another build, so a folder that cannot hold
    // the pack does not cause an endless loop.
    if (!load(folder, pack)) throw std::runtime_error("content: the pack just built in " + folder + " does not read back");
    // Set only when this call wrote the pack; a pack found ready returns earlier.
    pack.built_ = true;
    return pack;
}

// The kind is "dh", "th" or "ah"; another one makes at() throw. The list goes out exactly as the
// manifest holds it.
Value ContentPack::list(const std::string& kind, const std::string& url) const {
    return Value{{"url", url}, {"list", manifest_.at(kind)}};
}

// A subset of the asset list for the tutorial, with the entries unchanged, so the hashes are the
// same as in the full list. A bundle the tutorial comes to need must be named in the test below,
// or it is not in this download.
Value ContentPack::tutorialAssetList(const std::string& url) const {
    auto tutorialBundle = [](const std::string& bid) {
        if (bid == kTutorialBundle || bid == kTutorialPlayBundle || bid == kHeroIconAtlas || bid == kMusicBundle ||
            bid == kEffectsBundle || bid == kMissionSwitchBundle)  // the tour opens the mission screen
            return true;
        // Every hero's model bundle belongs to it, not just those of the start choice.
        for (const auto& h : kStartHeroes)
            if (bid == h.key) return true;
        return false;
    };
    Value kept = Value::array();
    for (const auto& e : manifest_.at("ah"))
        if (tutorialBundle(e.value("bid", ""))) kept.push_back(e);
    return Value{{"url", url}, {"list", kept}};
}

// Derives each version from content alone: the hashes of a list joined in order, hashed again and
// cut to 12 digits. Changing, adding, removing or reordering a file gives a new version, and
// building the same files again gives the old one.
Value ContentPack::versions() const {
    auto digest = [&](const char* kind) {
        std::string names;
        for (const auto& e : manifest_.at(kind)) names += e["hash"].get<std::string>();
        return qbtest::ContentBuilder::sha1Hex(names).substr(0, 12);
    };
    std::string asset = digest("ah");
    // Sounds are bundles in the asset list like the rest, so both versions are the same value.
    return Value{{"data", digest("dh")}, {"text", digest("th")}, {"asset", asset}, {"sound", asset}};
}

// True only for names the manifest lists. "manifest.json" already fails the form check, and a
// stray file in the folder fails the search.
bool ContentPack::has(const std::string& name) const {
    if (!isHashName(name)) return false;
    for (const char* kind : {"dh", "th", "ah"})
        for (const auto& e : manifest_.at(kind))
            if (e["hash"] == name) return true;
    return false;
}

// Points into the constant table, so the result need not be freed and does not expire. Null means
// an unknown theme.
const ThemeRow* ContentPack::theme(int themeId) {
    for (const auto& t : kContentThemes)
        if (t.rule.themeId == themeId) return &t.rule;
    return nullptr;
}

// Builds all settings rows and takes the first with this key, so the caller sees what the client's
// table says. It is a fresh build and a linear search at each call, not a cached lookup.
int ContentPack::settingInt(const std::string& key, int fallback) {
    for (const auto& row : gameSettingRows()) {
        if (row["key"] != key) continue;
        const std::string text = row["value"].get<std::string>();
        int v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "120" gives 120, while "0.1" stops at the point and
        // gives the fallback, as does a list like "3|3|3|3|3" or a number too large for int.
        return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : fallback;
    }
    return fallback;
}

// Joins the basic items with the chips and the shop's, and is also what build() writes to the item
// table.
std::vector<Value> ContentPack::itemRows() {
    std::vector<Value> rows = contentItemRows();
    for (auto& row : starcontent::chipItemRows()) rows.push_back(std::move(row));
    addShopItemRows(rows);
    return rows;
}

// All rules are computed at the first call and kept in a static that C++ initialises once even
// with several threads. The vector does not change afterwards, so the pointers handed out stay
// valid. Null means a map outside kContentMaps.
const MapRule* ContentPack::mapRule(int mapId) {
    static const std::vector<MapRule> rules = [] {
        std::vector<MapRule> out;
        for (const auto& m : kContentMaps) {
            MapRule r;
            r.mapId = m.mapId;
            r.themeId = m.themeId;
            // The type is copied in from the theme table so that callers need no second lookup.
            for (const auto& t : kContentThemes)
                if (t.rule.themeId == m.themeId) r.themeType = t.rule.type;
            r.difficulty = m.difficulty;
            // A running energy bonus (type 3) on the theme scales the cost as the map node shows
            // it: to the nearest whole number, halves to even.
            r.energy = m.energy;
            // Map 401 costs 5 and lies in theme 4 with the factor 0.8, so its rule says 4. In the
            // default rounding mode a product of 2.5 would give 2. Each bonus starts from the
            // map's own price, so two on one theme would not multiply: the last one would count.
            for (const auto& b : themeBonuses())
                if (b["theme_id"] == m.themeId && b["type"] == 3)
                    r.energy = static_cast<int>(std::nearbyint(m.energy * Value::parse(b["bonus"].get<std::string>())["x"].get<double>()));
            r.requiredMaps = m.required;
            r.turnLimit = m.turnLimit;
            r.continueCredit = m.continueCredit;
            r.reward = contentMapReward(m);
            r.coinPool = m.coinPool;
            r.skillExp = 10;
            r.turnLimitRewards = contentTurnLimitRewards(m);
            // The rule's districts, fights and chests are read from the graph the game start serves.
            const Value graph = contentMapGraph(m);
            // The district ids are object keys and thus text, in which "10" can come before "2";
            // hence the conversion here and the numeric sorts after the loop.
            for (auto it = graph["district"].begin(); it != graph["district"].end(); ++it) {
                const int id = std::stoi(it.key());
                const int type = it.value()["type"].get<int>();
                r.districts.push_back(id);
                // In the common graph this gives chest 6 and the fights 2, 4 and 7. A chest
                // district is not counted among the fights although it has an enemy, and neither
                // is the boss zone, but the wider test below lets both carry a reward.
                if (type == 10) r.chests.push_back(id);
                if (type == 3 || type == 4 || type == 11) r.fights.push_back(id);
                // A district's reward is presented when its fight is won: only fights carry one.
                const bool fight = type == 3 || type == 4 || type == 10 || type == 11 || type == 13;
                // Keyed by the district's id as text. On the common graph these are "2" and "4"
                // with 10 coins each.
                if (fight && it.value().contains("reward")) r.districtRewards[it.key()] = it.value()["reward"];
                if (type == 10 && it.value().contains("chest_reward")) r.chestRewards[it.key()] = it.value()["chest_reward"];
            }
            std::sort(r.districts.begin(), r.districts.end());
            std::sort(r.chests.begin(), r.chests.end());
            std::sort(r.fights.begin(), r.fights.end());
            r.achievements = contentAchievements(m);
            out.push_back(std::move(r));
        }
        return out;
    }();
    for (const auto& r : rules)
        if (r.mapId == mapId) return &r;
    return nullptr;
}

// One pointer per map in table order. None is null, since the rules are made from the same table
// this loop walks.
std::vector<const MapRule*> ContentPack::mapRules() {
    std::vector<const MapRule*> out;
    for (const auto& m : kContentMaps) out.push_back(mapRule(m.mapId));
    return out;
}

// An unknown map gives a null value, not an exception, so the caller has to test for it.
Value ContentPack::mapData(int mapId) {
    const ContentMapRow* m = contentMap(mapId);
    return m ? contentMapGraph(*m) : Value();
}

Value ContentPack::enemySkills() { return qbtest::BattleFixture::seededEnemySkills(); }

// Collected once and kept, from the same constants the client's evolve, merge, swallow and level
// tables are made of.
const GrowthRules& ContentPack::growthRules() {
    static const GrowthRules rules = [] {
        GrowthRules g;
        g.coinPerUnit = 10;
        g.expPerCoin = 10;
        // The filler at index 0 lets the level itself be the index: entry 1 is 100, entry 49 is
        // 4900 and entry 50, the top, is 0. The player's list is laid out in the same way.
        g.heroLevelExp.push_back(0);
        for (int level = 1; level <= 50; ++level) g.heroLevelExp.push_back(contentHeroLevelExp(level));
        g.playerLevelExp.push_back(0);
        for (int level = 1; level <= 99; ++level) g.playerLevelExp.push_back(contentPlayerLevelExp(level));
        g.evolutions.assign(std::begin(kContentEvolutions), std::end(kContentEvolutions));
        g.merges.assign(std::begin(kContentMerges), std::end(kContentMerges));
        g.swallow = kContentSwallow;
        return g;
    }();
    return rules;
}

// Reads the settings row the client gets, so both count energy alike. The result is amount first
// and interval second, now 1 and 300. If the row were gone it would be 0 and 0, so a caller that
// divides by the interval must check it.
std::pair<int, int64_t> ContentPack::energyRefill() {
    for (const auto& row : settingRows()) {
        if (row["key"] != "energy_auto_refill") continue;
        const Value v = Value::parse(row["value"].get<std::string>());
        return {v.value("refill_amount", 0), v.value("refill_interval", int64_t{0})};
    }
    return {0, 0};
}

Value ContentPack::specialMission() {
    // The special theme opens every day, in the morning and the rest of the day.
    Value themes = Value::array();
    // Picked by type 3, so a further Special theme joins the list by its table row alone. At
    // present it is theme 6.
    for (const auto& t : kContentThemes)
        if (t.rule.type == 3) themes.push_back(t.rule.themeId);
    // The two periods meet at noon and do not overlap: one ends at 11:59:59 and the next starts at
    // 12:00:00.
    return Value{{"theme_id_list", themes},
                 {"period_list", Value::array({Value{{"start", "00:00:00"}, {"end", "11:59:59"}},
                                               Value{{"start", "12:00:00"}, {"end", "23:59:59"}}})}};
}

Value ContentPack::themeBonuses() {
    // A lasting bonus on the second Normal theme: its maps cost a fifth less energy.
    return Value::array({Value{{"theme_bonus_id", 1}, {"theme_id", 4}, {"type", 3}, {"bonus", R"({"x":0.8})"},
                               {"valid_from", nullptr}, {"valid_to", nullptr}}});
}

// Fills in the maximum from the settings, currently 50 friends, 200 heroes and 120 energy, so the
// cap the server applies is the one the client displays.
std::vector<ShopOffer> ContentPack::shopOffers() {
    std::vector<ShopOffer> out;
    for (const auto& p : kContentShop) {
        // A copy, so the constant table keeps its 0.
        ShopOffer offer = p.offer;
        offer.maximum = settingInt(p.maximumSetting, 0);
        out.push_back(offer);
    }
    return out;
}

// Without a type it lists every product; with one that no product has, the list is empty. The
// price and the reward come from the same offer that shopOffers() returns.
Value ContentPack::shopProducts(std::optional<int> type) {
    Value list = Value::array();
    for (const auto& p : kContentShop) {
        if (type && *type != p.type) continue;
        const std::string id = std::to_string(p.offer.productId);
        // The reward is an object with a single entry whose key is the offer's field, such as
        // "energy", and whose value is its amount.
        list.push_back(Value{{"shop_product_id", p.offer.productId}, {"type", p.type}, {"name", "[[shop_" + id + "_name]]"},
                             {"description", "[[shop_" + id + "_description]]"}, {"popup_type", 0},
                             {"reward", {{p.offer.field, p.offer.amount}}}, {"requirement", {{"credit", p.offer.credit}}},
                             {"order", p.offer.productId}, {"refresh_ts", 0}, {"extra", ""}});
    }
    return list;
}

}  // namespace qbserver

/*
 * Builds the fixed data behind the star, mission and daily-reward screens, from star rows and
 * prices to settings rows, texts and an asset bundle. The lists returned by reference are
 * function-local statics, built on first use and shared unchanged afterwards, while the row
 * builders compose new values at each call. Settings and texts are derived from those same lists
 * and grade functions, so a changed price or mission id carries through. The mapping rows and the
 * bundle walk the same name arrays, which keeps each mapped name backed by an asset.
 */
#include "ContentPackStars.h"

#include "foundation/AssetBundleManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"

#include <cstdio>
#include <ctime>
#include <iterator>

namespace qbserver {
namespace starcontent {

namespace {

// Both ends use the layout dateSeconds parses. Rows keep the bare pointer, so the text must
// outlive the star list, as a literal does.
const char* const kStarsValidFrom = "2020-01-01 00:00:00";
const char* const kStarsValidTo = "2099-12-31 23:59:59";
// The third star of each constellation opens only later: listed, never extracted now.
const char* const kStarsLaterFrom = "2098-01-01 00:00:00";

// Ids come out ascending because the offsets within a constellation rise with k: constellation 1
// yields 101, 102, 103, 111 and 112. Offsets must stay below 100, or ids would run into the next
// constellation's.
std::vector<StarRow> starsBuild() {
    std::vector<StarRow> out;
    for (int c = 1; c <= kConstellationCount; ++c) {
        // Three system stars and two manual ones per constellation, grades cycling 1 to 5.
        for (int k = 0; k < 5; ++k) {
            StarRow s;
            s.constellationId = c;
            s.type = k < 3 ? 1 : 2;
            s.starId = c * 100 + (k < 3 ? k + 1 : k + 8);
            // Adding c starts each constellation one grade later than the one before: 1, 2, 3, 4,
            // 5 for the first, then 2, 3, 4, 5, 1 for the second.
            s.rate = (c + k - 1) % 5 + 1;
            s.x = 15 + 17 * k;
            // Even k climb and odd k fall, which makes a zigzag: 20, 75, 40, 65, 60 for k from 0
            // to 4.
            s.y = 20 + (k % 2 == 0 ? 10 * k : 60 - 5 * k);
            s.extractLimit = 30;
            s.power = 1;
            s.validFrom = k == 2 ? kStarsLaterFrom : kStarsValidFrom;
            s.validTo = kStarsValidTo;
            out.push_back(s);
        }
    }
    return out;
}

// Each row holds key, English, French. The table arrives as a pointer to rows, so its length is
// lost and n must be the true row count.
Value starTextKeysFor(const char* const (*pairs)[3], size_t n, bool french) {
    Value v = Value::object();
    for (size_t i = 0; i < n; ++i) v[pairs[i][0]] = french ? pairs[i][2] : pairs[i][1];
    return v;
}

}  // namespace

const std::vector<StarRow>& stars() {
    static const std::vector<StarRow> all = starsBuild();
    return all;
}

// Scans the 60 rows in turn. The result points into the static list, so callers may keep it while
// the program runs but must not free it; an unknown id such as 104 gives null.
const StarRow* star(int starId) {
    for (const auto& s : stars())
        if (s.starId == starId) return &s;
    return nullptr;
}

// Returns 0 unless all six numbers are read, so a malformed text looks the same as the epoch
// itself.
int64_t dateSeconds(const char* text) {
    std::tm tm{};
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
        return 0;
    // std::tm counts years from 1900 and months from 0: 2020-01 becomes year 120, month 0.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would shift the result by the host's time zone.
    // 2020-01-01 00:00:00 gives 1577836800.
    return static_cast<int64_t>(timegm(&tm));
}

// Both ends are inclusive. As a failed parse yields 0, a malformed start means open since 1970 and
// a malformed end means closed for any later time.
bool validAt(const StarRow& s, int64_t now) { return dateSeconds(s.validFrom) <= now && now <= dateSeconds(s.validTo); }

int extractSeconds(int grade) {
    static const int seconds[] = {20, 40, 60, 90, 120};
    // A grade outside 1 to 5 gets grade 1's time, which also keeps the index inside the table.
    return grade >= 1 && grade <= 5 ? seconds[grade - 1] : seconds[0];
}

// Grade 3 costs 15 credit; a grade outside 1 to 5 is charged as grade 1, which is 5.
int determineCredit(int grade) { return 5 * (grade >= 1 && grade <= 5 ? grade : 1); }

// Unlike the two functions above, this one does not clamp, so the caller must pass 1 to 5. Grade 3
// gives {"item":{"100003":1}}.
Value chipReward(int grade) { return Value{{"item", {{std::to_string(kChipItemBase + grade), 1}}}}; }

// Mission ids must run from 1 without gaps, because addTexts uses the id minus one as an index
// into its table of names. A new row needs a name there too.
const std::vector<DailyMissionRow>& dailyMissions() {
    static const std::vector<DailyMissionRow> rows = {
        {1, "", 1, 20}, {2, "s/d", 1, 30}, {3, "s/e", 1, 30}, {4, "u/g", 1, 20}, {5, "u/d", 1, 20},
    };
    return rows;
}

// Within a chain the rows stand in rising step order. The earlier steps pay coin and the last one
// pays credit instead: 5 for chain 1, 3 for chain 2.
const std::vector<ChainStepRow>& achievementSteps() {
    // Ids far above the maps' achievements (map id * 10 + 1..3).
    static const std::vector<ChainStepRow> rows = {
        {90001, 1, "s/e", 1, 50, 0, ""},  {90002, 1, "s/e", 3, 100, 0, ""}, {90003, 1, "s/e", 10, 0, 5, ""},
        {90011, 2, "s/d", 1, 50, 0, ""},  {90012, 2, "s/d", 5, 0, 3, ""},
    };
    return rows;
}

// The ids start at 91001, apart from the achievements' 90001 and up, since addTexts writes both
// lists into one category under keys made from the id.
const std::vector<ChainStepRow>& newbieSteps() {
    static const std::vector<ChainStepRow> rows = {
        {91001, 1, "s/d", 1, 100, 0, "constellation"},
        {91002, 1, "heroes", 3, 100, 0, "hero_summon"},
        {91003, 1, "", 1, 0, 5, "lobby"},
    };
    return rows;
}

const Value& loginBonusList() {
    static const Value list = [] {
        // Every kind the popup draws: coin, credit, energy, both limits, a hero, chips,
        // a stone, a hero chest and the two keys.
        const Value kinds[] = {
            Value{{"coin", 100}},
            Value{{"credit", 2}},
            Value{{"energy", 5}},
            Value{{"friend_limit", 1}},
            Value{{"hero_limit", 1}},
            Value{{"item", {{"100001", 1}}}},
            Value{{"item", {{"200001", 1}}}},
            Value{{"item", {{"500001", 1}}}},
            Value{{"item", {{"500002", 1}}}},
            Value{{"item", {{"100003", 2}}}},
            Value{{"hero", Value::array({Value{{"hero_id", 1}}})}},
        };
        Value v = Value::object();
        // The eleven kinds repeat along the chain: id 11 gives the hero, id 12 starts again with
        // 100 coin, and id 42 lands on index 41 % 11 = 8, item 500002. Only the first entry has no
        // interval.
        for (int id = 1; id <= kLoginBonusCount; ++id)
            v[std::to_string(id)] = Value{{"interval", id == 1 ? 0 : kLoginBonusInterval},
                                          {"reward", kinds[(id - 1) % std::size(kinds)]}};
        return v;
    }();
    return list;
}

// Parallel to luckyDrawAssets: prize i is drawn with sprite i, so both lists must change together,
// in length and in order.
const Value& luckyDrawRewards() {
    static const Value list = Value::array({Value{{"coin", 100}}, Value{{"coin", 300}}, Value{{"credit", 1}},
                                            Value{{"energy", 3}}, Value{{"item", {{"100001", 1}}}}, Value{{"coin", 50}}});
    return list;
}

// Each name here needs an entry in kStarsScreenSprites or an icon from kStarsItems, otherwise the
// bundle has no sprite for that prize.
const Value& luckyDrawAssets() {
    static const Value list = Value::array({"IconCoin", "IconCoin", "IconCredit", "ShopIcon001", "#item_100001-atlasicon", "IconCoin"});
    return list;
}

const std::vector<std::pair<std::string, int>>& sideMissionTasks() {
    // Requests a player serves while walking the screens: the daily list, a star list, an info.
    static const std::vector<std::pair<std::string, int>> tasks = {{"i:up", 1}, {"i:st", 1}, {"i:es", 1}};
    return tasks;
}

Value sideMissionReward() { return Value{{"coin", 200}, {"credit", 1}}; }

Value tutorialRewards() {
    // The group step also pays the credit a first real determination and its completion at
    // once take.
    Value group = chipReward(2);
    // Added beside the chip in the same bundle, giving item 100002 once plus 30 credit.
    group["credit"] = kTutorialGroupCredit;
    // reward_chip_rate repeats the grade passed to chipReward, so the two numbers of a step have
    // to change together.
    return Value{{"self", {{"reward_chip_rate", 1}, {"reward", chipReward(1)}}},
                 {"group", {{"reward_chip_rate", 2}, {"reward", group}}}};
}

std::vector<Value> constellationRows() {
    std::vector<Value> rows;
    // The x positions run from -550 to 550 in steps of 100, centred on 0 for twelve
    // constellations; another count would shift the row off centre. Names are text keys that
    // addTexts fills under "constellation".
    for (int c = 1; c <= kConstellationCount; ++c)
        rows.push_back(Value{{"constellation_id", c},
                             {"name", "[[constellation_" + std::to_string(c) + "_name]]"},
                             {"x", -550 + 100 * (c - 1)},
                             {"y", (c % 2 == 0 ? 40 : -40)},
                             {"extra", "{}"}});
    return rows;
}

std::vector<Value> chipItemRows() {
    // Grade 1 is the pack's existing chip (100001); grades 2 to 5 here.
    std::vector<Value> rows;
    for (int g = 2; g <= 5; ++g) {
        const std::string id = std::to_string(kChipItemBase + g);
        // The asset key "chip_2" is the one assetMappingRows lists in its icons, and the text keys
        // resolve to "100002_name" and "100002_description" in the "item" category.
        rows.push_back(Value{{"item_id", kChipItemBase + g}, {"type", 1}, {"subtype", g}, {"display_priority", 5 + g},
                             {"asset_key", "chip_" + std::to_string(g)}, {"name", "[[item_" + id + "_name]]"},
                             {"description", "[[item_" + id + "_description]]"}});
    }
    return rows;
}

// Advances the caller's id by one per row, so it leaves holding the next free id. The braced list
// is evaluated left to right, which keeps the ids in the order written.
std::vector<Value> settingRows(int& id) {
    auto row = [&id](const char* key, const char* category, const std::string& value) {
        return Value{{"game_setting_id", id++}, {"key", key},           {"category", category},
                     {"value", value},          {"valid_from", nullptr}, {"valid_to", nullptr}};
    };
    // Both tables are keyed by grade as text and filled from the functions the rules call, so the
    // shown price and time match those applied: grade 5 reads 25 credit and 120 seconds.
    Value determine = Value::object();
    Value times = Value::object();
    for (int g = 1; g <= 5; ++g) {
        determine[std::to_string(g)] = Value{{"credit", determineCredit(g)}};
        times[std::to_string(g)] = extractSeconds(g);
    }
    return {
        row("star_extract_time", "star", times.dump()),
        row("star_determine_requirement", "star", determine.dump()),
        row("login_bonus_reward_list", "reward", loginBonusList().dump()),
        row("login_bonus_reward_replace_list", "reward",
            R"({"friend_limit":{"reward":{"coin":100}},"hero_limit":{"reward":{"coin":100}}})"),
        // Per run of days the draw screen's two badges: beside the drawer and beside the won
        // reward (the server doubles the third day's prize and triples the seventh's).
        row("lucky_draw_reward_multiple", "reward",
            R"({"3":{"infoSprite":"LuckyDrawInfoX2","rewardSprite":"LuckyDrawX2"},)"
            R"("7":{"infoSprite":"LuckyDrawInfoX3","rewardSprite":"LuckyDrawX3"}})"),
        row("side_mission_refresh_requirement", "reward",
            Value{{"credit", kSideMissionImmediatePrice}}.dump()),
    };
}

namespace {

// Serves as the mapping row's key, as the bid of each entry and as the id handed to add; the three
// must agree for an asset to be found.
const char* const kStarsBundle = "star_screens";
const char* const kStarsItemAtlas = "item_icons";
// The login box's and popup's effects, then the star map's (the star's mark, the two portals,
// the tutorial star's tracer), the extraction screen's arrival, the lucky draw's and the
// claimed reward's.
const char* const kStarsEffects[] = {"#gfx_0218", "#gfx_0219", "#gfx_0220", "#gfx_0221", "#gfx_0085", "#gfx_0177",
                                     "#gfx_0178", "#gfx_0183", "#gfx_0165", "#gfx_0184", "#gfx_0185", "#gfx_0225"};
// The sky of the star map and of the extraction screen, and its texture.
const char* const kStarsSkyMaterial = "#skyView-detail";
// Not mapped on its own: only the sky material refers to it, by this name.
const char* const kStarsSkyTexture = "skyView-detail";
// The box's sound, the star screens' music, the star map's selection, the extraction's
// confirmation, the mining companion's sound and a partner's arrival.
const char* const kStarsSounds[] = {"#sfx_1005", "#bgm_3", "#sfx_046", "#sfx_1001", "#sfx_047", "#sfx_022",
                                    "#sfx_011", "#sfx_016", "#sfx_021"};  // and the die's roll, landing and prize
const char* const kStarsSkeletons[] = {"#hero_001-spine", "#hero_002-spine", "#hero_003-spine", "#hero_9999-spine"};
// The lucky draw's prize faces (the side mission's coin too) and its run-of-days badges.
const char* const kStarsScreenSprites[] = {"IconCoin",         "IconCredit",  "ShopIcon001",      "LuckyDrawInfoX2",
                                           "LuckyDrawX2",      "LuckyDrawInfoX3", "LuckyDrawX3"};
// The partners' leader pictures on the invitation popup's friend rows.
const char* const kStarsHeroPictures[] = {"#hero_001-icon", "#hero_002-icon", "#hero_003-icon"};
// The five chips get a second sprite under their chip_ names, so a chip can be drawn by item id or
// by asset key.
const int kStarsItems[] = {100001, 100002, 100003, 100004, 100005, 200001, 500001, 500002};

std::string starsItemIcon(int itemId) { return "#item_" + std::to_string(itemId) + "-atlasicon"; }
// The chips by their asset key as the constellation screens draw them: an atlas sprite and a
// picture per grade.
std::string starsChipIcon(int grade) { return "#chip_" + std::to_string(grade) + "-atlasicon"; }
std::string starsChipPicture(int grade) { return "#chip_" + std::to_string(grade) + "-icon"; }
constexpr int kStarsChipGrades = 5;

}  // namespace

std::vector<Value> assetMappingRows(int& id) {
    Value assets = Value::object();
    int n = 0;
    // Takes the entry by value so that it can add the name. The counter runs on across all the
    // loops; restarting it would overwrite earlier entries.
    auto put = [&](const std::string& name, Value entry) {
        entry["name"] = name;
        assets[std::to_string(++n)] = entry;
    };
    for (const char* e : kStarsEffects) put(e, Value{{"bid", kStarsBundle}});
    for (const char* e : kStarsSounds) put(e, Value{{"bid", kStarsBundle}});
    for (const char* e : kStarsSkeletons) put(e, Value{{"bid", kStarsBundle}});
    put(kStarsSkyMaterial, Value{{"bid", kStarsBundle}});
    for (int g = 1; g <= kStarsChipGrades; ++g) put(starsChipPicture(g), Value{{"bid", kStarsBundle}});
    for (const char* h : kStarsHeroPictures) put(h, Value{{"bid", kStarsBundle}});
    // Keyed by what a screen looks up, not by number: an item id, a chip's asset key or the
    // sprite's own name.
    Value icons = Value::object();
    for (int item : kStarsItems)
        icons[std::to_string(item)] = Value{{"name", starsItemIcon(item)}, {"bid", kStarsBundle}, {"atlas", kStarsItemAtlas}};
    for (int g = 1; g <= kStarsChipGrades; ++g)
        icons["chip_" + std::to_string(g)] = Value{{"name", starsChipIcon(g)}, {"bid", kStarsBundle}, {"atlas", kStarsItemAtlas}};
    for (const char* name : kStarsScreenSprites) icons[name] = Value{{"name", name}, {"bid", kStarsBundle}, {"atlas", kStarsItemAtlas}};
    // Takes two ids from the caller's counter, the effects row first. The maps are stored as JSON
    // text inside the row, hence the dump calls.
    return {
        Value{{"asset_mapping_id", id++}, {"category", "gfx"}, {"key", kStarsBundle}, {"asset_bundle_info", assets.dump()}},
        Value{{"asset_mapping_id", id++}, {"category", "item"}, {"key", kStarsItemAtlas}, {"asset_bundle_info", icons.dump()}},
    };
}

// Calls add once, after the writer is complete. The writer is local, so add must use it before
// returning and not keep the reference.
void addBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& add) {
    engine::AssetBundleWriter w;
    for (const char* e : kStarsEffects) w.addParticleEffect(e, 1.0f, false);
    for (const char* e : kStarsSounds) w.addAudioClip(e, 0.3f);
    for (const char* name : kStarsSkeletons) {
        engine::SkeletonDataAsset s;
        s.name = name;
        s.width = 200;
        s.height = 300;
        s.bones = {{"root", -1, 0, 0, 0, 1, 1}, {"body", 0, 0, 80, 0, 1, 1}};
        s.skins = {"default"};
        // The same idle animation is present in both spellings, so a lookup by either one
        // succeeds.
        s.animations = {{"idle", 1.2f, {}}, {"Idle", 1.2f, {}}};
        w.add(s);
    }
    w.addTexture(kStarsSkyTexture, 64, 64);
    for (int g = 1; g <= kStarsChipGrades; ++g) w.addTexture(starsChipPicture(g), 128, 128);
    for (const char* h : kStarsHeroPictures) w.addTexture(h, 128, 128);
    engine::MaterialAsset sky;
    sky.name = kStarsSkyMaterial;
    sky.shader = "Skybox/6 Sided";
    sky.mainTexture = kStarsSkyTexture;
    w.add(sky);
    engine::AtlasAsset atlas;
    atlas.name = kStarsItemAtlas;
    atlas.textureName = kStarsItemAtlas;
    // One 128-pixel cell per sprite: 8 items, 5 chips and 7 screen sprites make 20 cells, 2560
    // pixels. The width must count the same three lists the loops below place, or the last cells
    // would fall outside.
    atlas.textureWidth = 128 * static_cast<int>(std::size(kStarsItems) + kStarsChipGrades + std::size(kStarsScreenSprites));
    atlas.textureHeight = 128;
    int x = 0;
    // Places the sprite at x and moves x one cell on, so the cells never overlap; the last of the
    // 20 starts at 2432.
    auto sprite = [&](const std::string& name) {
        engine::AtlasSpriteRecord r;
        r.name = name;
        r.x = x;
        r.width = r.height = 128;
        atlas.sprites.push_back(r);
        x += 128;
    };
    for (int item : kStarsItems) sprite(starsItemIcon(item));
    for (int g = 1; g <= kStarsChipGrades; ++g) sprite(starsChipIcon(g));
    for (const char* name : kStarsScreenSprites) sprite(name);
    w.add(atlas);
    w.addTemplate(std::string(kStarsItemAtlas) + QuorvelBrevint::AssetBundleManager::TemplateSuffix, "", kStarsItemAtlas);
    add(kStarsBundle, w);
}

// Writes straight into t, replacing a key that is already there; a category not handled here
// leaves t as it was. Keys omit the category, so "1_name" under "constellation" answers
// [[constellation_1_name]].
void addTexts(const std::string& category, bool french, Value& t) {
    static const char* const popup[][3] = {
        {"star_not_valid", "This star cannot be used now.", "Cette étoile n'est pas disponible."},
        {"star_no_stock", "This star has no extractions left.", "Cette étoile est épuisée."},
        {"extract_running", "You already have an extraction running.", "Une extraction est déjà en cours."},
        {"not_enough_power", "Not enough power.", "Pas assez de puissance."},
        {"extract_not_friend", "Only friends can be invited.", "Seuls des amis peuvent être invités."},
        {"extract_full", "This extraction is full.", "Cette extraction est complète."},
        {"extract_ended", "This extraction has ended.", "Cette extraction est terminée."},
        {"extract_not_member", "You are not in this extraction.", "Vous ne participez pas à cette extraction."},
        {"extract_joined", "You are already in this extraction.", "Vous participez déjà à cette extraction."},
        {"task_not_done", "This task is not done yet.", "Cette tâche n'est pas encore faite."},
        {"login_bonus_not_due", "The next reward is not due yet.", "La prochaine récompense n'est pas encore là."},
        {"draw_stale", "The draw has changed: please reopen it.", "Le tirage a changé : rouvrez-le."},
        {"draw_limit", "No more draws today.", "Plus de tirage aujourd'hui."},
        {"side_mission_not_done", "Finish the three tasks first.", "Terminez d'abord les trois tâches."},
        {"side_mission_waiting", "The next side mission is not here yet.", "La prochaine mission n'est pas encore là."},
    };
    if (category == "popup") {
        Value v = starTextKeysFor(popup, std::size(popup), french);
        for (auto it = v.begin(); it != v.end(); ++it) t[it.key()] = it.value();
    } else if (category == "constellation") {
        for (int c = 1; c <= kConstellationCount; ++c)
            t[std::to_string(c) + "_name"] = (french ? "Constellation " : "Constellation ") + std::to_string(c);
    } else if (category == "item") {
        // Starts at grade 1, unlike chipItemRows, so the pack's existing chip gets its texts here
        // as well.
        for (int g = 1; g <= 5; ++g) {
            const std::string id = std::to_string(kChipItemBase + g);
            t[id + "_name"] = (french ? "Éclat " : "Chip ") + std::to_string(g);
            t[id + "_description"] = french ? "Un éclat d'étoile." : "A star chip.";
        }
    } else if (category == "mission") {
        static const char* const names[] = {"Log in", "Determine a star", "Extract a star", "Claim the login bonus", "Draw the die"};
        for (const auto& m : dailyMissions()) {
            t["daily_" + std::to_string(m.missionId) + "_name"] = names[m.missionId - 1];
            t["daily_" + std::to_string(m.missionId) + "_description"] = names[m.missionId - 1];
        }
    } else if (category == "achievement") {
        for (const auto& s : achievementSteps()) {
            // Chain 1 is worded as extractions and any other as determinations, so a third chain
            // would need its own branch. Id 90003 reads "Extractions: 10".
            t[std::to_string(s.achievementId) + "_name"] = (s.chain == 1 ? "Extractions: " : "Determinations: ") + std::to_string(s.step);
            t[std::to_string(s.achievementId) + "_description"] = s.chain == 1 ? "Extract stars." : "Determine stars.";
        }
        for (const auto& s : newbieSteps()) {
            t[std::to_string(s.achievementId) + "_name"] = std::string("Newbie: ") + s.redirect;
            t[std::to_string(s.achievementId) + "_description"] = std::string("Visit ") + s.redirect;
        }
    } else if (category == "sidemission") {
        // Numbered in the order of sideMissionTasks, so reordering the tasks means reordering
        // these.
        t["task_1"] = french ? "Ouvrir les missions du jour" : "Open the daily missions";
        t["task_2"] = french ? "Ouvrir une carte du ciel" : "Open a star map";
        t["task_3"] = french ? "Ouvrir les constellations" : "Open the constellations";
    }
}

}  // namespace starcontent
}  // namespace qbserver

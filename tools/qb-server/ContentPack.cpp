#include "ContentPack.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ContentBuilder.h"
#include "SevenZipBuilder.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"

namespace qbserver {

namespace fs = std::filesystem;

const char* const ContentPack::kDefaultLanguage = "en";

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes bytes under their own SHA-1; returns the name.
std::string storeByHash(const std::string& folder, const std::string& bytes) {
    std::string name = qbtest::ContentBuilder::sha1Hex(bytes);
    std::string tmp = folder + ".writing-" + name;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("content: cannot write " + tmp);
    }
    fs::rename(tmp, folder + name);
    return name;
}

bool isHashName(const std::string& s) {
    if (s.size() != 40) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

struct StartHeroRow {
    int id;
    const char* key;
    int element;
    int attack, hp, critical;
    double chance;
};
const StartHeroRow kStartHeroes[] = {
    {1, "hero_001", 1, 100, 500, 10, 0.05},
    {2, "hero_002", 2, 120, 450, 12, 0.06},
    {3, "hero_003", 3, 90, 560, 8, 0.04},
};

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

Value setting(int id, const char* key, const char* category, const std::string& value) {
    return Value{{"game_setting_id", id}, {"key", key},          {"category", category},
                 {"value", value},        {"valid_from", nullptr}, {"valid_to", nullptr}};
}

// The login-bonus chain: seven daily rewards, each due a day after the previous claim.
std::string loginBonusDays() {
    Value days = Value::object();
    for (int day = 1; day <= 7; ++day)
        days[std::to_string(day)] = Value{{"interval", 86400}, {"reward", day == 7 ? Value{{"credit", 5}} : Value{{"coin", 100 * day}}}};
    return days.dump();
}

const char* const kHeroIconAtlas = "hero_icons";
const char* const kMusicBundle = "bgm_lobby";
const char* const kEffectsBundle = "sfx_common";
// The sounds the title menu and the lobby play: the title's and the lobby's music, the
// lobby's tap.
const char* const kMusic[] = {"#bgm_1", "#bgm_2"};
const char* const kEffects[] = {"#sfx_1010"};

std::string heroIcon(const StartHeroRow& h) { return std::string("#") + h.key + "-atlasicon"; }

// Where the client finds each asset key: the heroes' icons in their atlas, the sounds in
// their bundles.
std::vector<Value> assetMappingRows() {
    Value icons = Value::object();
    for (const auto& h : kStartHeroes)
        icons[std::to_string(h.id)] = Value{{"name", heroIcon(h)}, {"bid", kHeroIconAtlas}, {"atlas", kHeroIconAtlas}};
    Value music = Value::object();
    for (const char* key : kMusic) music[key + 1] = Value{{"name", key}, {"bid", kMusicBundle}};
    Value effects = Value::object();
    for (const char* key : kEffects) effects[key + 1] = Value{{"name", key}, {"bid", kEffectsBundle}};
    return {
        Value{{"asset_mapping_id", 1}, {"category", "hero"}, {"key", kHeroIconAtlas}, {"asset_bundle_info", icons.dump()}},
        Value{{"asset_mapping_id", 2}, {"category", "sound"}, {"key", kMusicBundle}, {"asset_bundle_info", music.dump()}},
        Value{{"asset_mapping_id", 3}, {"category", "sound"}, {"key", kEffectsBundle}, {"asset_bundle_info", effects.dump()}},
    };
}

// The themes: one open, one opened with silver keys, one time-limited opened with a gold key.
struct ThemeContentRow {
    ThemeRow rule;
    const char* requirement;
    int x, y, order;
    const char* validFrom;
    const char* validTo;
};
const ThemeContentRow kContentThemes[] = {
    {{1, 1, 0, 0, 0}, "", 0, 0, 1, "", ""},
    {{2, 5, 500001, 2, 86400}, R"({"item":{"500001":2}})", 200, 0, 2, "", ""},
    {{3, 6, 500002, 1, 3600}, R"({"item":{"500002":1}})", 400, 0, 3, "2020-01-01 00:00:00", "2035-01-01 00:00:00"},
};

std::vector<Value> contentThemeRows() {
    std::vector<Value> rows;
    for (const auto& t : kContentThemes) {
        const std::string id = std::to_string(t.rule.themeId);
        rows.push_back(Value{{"theme_id", t.rule.themeId}, {"type", t.rule.type}, {"name", "[[theme_" + id + "_name]]"},
                             {"short_name", "[[theme_" + id + "_short]]"}, {"x", t.x}, {"y", t.y}, {"extra", "{}"},
                             {"unlock_requirement", t.requirement}, {"unlock_duration", t.rule.unlockDuration},
                             {"valid_weekday", 0}, {"valid_from", t.validFrom}, {"valid_to", t.validTo}, {"order", t.order},
                             {"min_app_ver", ""}, {"fadeout_app_ver", ""}});
    }
    return rows;
}

// Maps of difficulty 1, each theme's in a route (every map's "path" names the next).
std::vector<Value> contentMapRows() {
    struct Row {
        int mapId, themeId, x, y;
        const char* path;
        int enemy;
    };
    const Row maps[] = {{101, 1, 0, 0, "[102]", 2001}, {102, 1, 120, 40, "[103]", 2002}, {103, 1, 240, 0, "[]", 2002},
                        {201, 2, 0, 0, "[202]", 2001}, {202, 2, 120, 40, "[]", 2002}, {301, 3, 0, 0, "[]", 2002}};
    std::vector<Value> rows;
    for (const auto& m : maps) {
        const std::string id = std::to_string(m.mapId);
        rows.push_back(Value{{"map_id", m.mapId}, {"theme_id", m.themeId}, {"difficulty", 1}, {"x", m.x}, {"y", m.y},
                             {"path", m.path}, {"requirement", R"({"energy":5})"}, {"name", "[[map_" + id + "_name]]"},
                             {"display_reward", R"({"coin":100})"}, {"display_enemy_id", m.enemy}, {"turn_limit", 15},
                             {"turn_limit_reward", "[]"}, {"dialog", ""}, {"continue_requirement", R"({"credit":30})"}});
    }
    return rows;
}

// The two theme keys (subtype 1 silver, 2 gold) and a stone.
std::vector<Value> contentItemRows() {
    return {
        Value{{"item_id", 200001}, {"type", 2}, {"subtype", 2}, {"display_priority", 10}, {"asset_key", "stone_1"},
              {"name", "[[item_200001_name]]"}, {"description", "[[item_200001_description]]"}},
        Value{{"item_id", 500001}, {"type", 5}, {"subtype", 1}, {"display_priority", 1}, {"asset_key", "key_1"},
              {"name", "[[item_500001_name]]"}, {"description", "[[item_500001_description]]"}},
        Value{{"item_id", 500002}, {"type", 5}, {"subtype", 2}, {"display_priority", 2}, {"asset_key", "key_2"},
              {"name", "[[item_500002_name]]"}, {"description", "[[item_500002_description]]"}},
    };
}

// Every level of the start heroes' experience curve (kind 1), each level's threshold.
std::vector<Value> contentHeroLevelRows() {
    std::vector<Value> rows;
    for (int level = 1; level <= 50; ++level)
        rows.push_back(Value{{"hero_level_id", level}, {"exp_type", 1}, {"level", level}, {"exp", 50 * (level - 1) * level}, {"extra", ""}});
    return rows;
}

// The shop: friend slots, hero slots and energy, each priced in credit.
struct ShopContentRow {
    ShopOffer offer;
    int type;
    const char* maximumSetting;
};
const ShopContentRow kContentShop[] = {
    {{1, "friend_limit", 5, 10, 0}, 1, "user_max_friend_limit"},
    {{2, "hero_limit", 5, 10, 0}, 2, "user_max_hero_limit"},
    {{3, "energy", 30, 5, 0}, 3, "user_max_energy"},
};

// The settings rows the client's settings cache and shell read.
std::vector<Value> settingRows() {
    int id = 1;
    return {
        setting(id++, "energy_auto_refill", "energy", R"({"refill_amount":1,"refill_interval":300})"),
        setting(id++, "user_max_energy", "user", "120"),
        setting(id++, "star_determine_requirement", "star", R"({"coin":10})"),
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
        setting(id++, "ui_toggle_talent_upgrade", "ui", "0"),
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
        setting(id++, "tutorial_theme_id", "tutorial", R"({"theme_id":1,"map_id":101})"),
        setting(id++, "zodiac_hero_mapping", "tutorial", R"({"1":1,"2":2,"3":3})"),
        setting(id++, "game_feature_unlocked", "user", R"({"special_mission":1,"constellation":5,"hero_merge":3})"),
        setting(id++, "theme_position_order", "map", R"({"1":{"x":0,"y":0},"2":{"x":200,"y":0},"3":{"x":400,"y":0}})"),
        setting(id++, "login_bonus_reward_list", "reward", loginBonusDays()),
    };
}

// The texts of one language: a few keys per category, the popup and button texts the
// start-up and title screens show.
std::vector<std::pair<std::string, std::string>> texts(const std::string& lang) {
    const bool fr = lang == "fr";
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& category : LocalizationHelper::categories()) {
        Value t = Value::object();
        t["dev_server"] = fr ? "Serveur de développement" : "Development server";
        if (category == "common") {
            t["ok_button"] = "OK";
            t["cancel_button"] = fr ? "Annuler" : "Cancel";
        } else if (category == "popup") {
            t["title"] = fr ? "Avis" : "Notice";
            t["try_again_later"] = fr ? "Réessayez plus tard." : "Please try again later.";
            t["error"] = fr ? "Erreur réseau." : "Network error.";
            t["login_again"] = fr ? "Reconnectez-vous." : "Please log in again.";
            t["fill_all_info"] = fr ? "Remplissez tous les champs." : "Please fill in every field.";
            t["id_not_found"] = fr ? "Aucun joueur avec cet identifiant." : "No player has this id.";
            t["remove_friend"] = fr ? "Retirer cet ami ?" : "Remove this friend?";
            t["cancel_invited_friend"] = fr ? "Annuler cette invitation ?" : "Withdraw this friend request?";
        } else if (category == "hero") {
            for (const auto& h : kStartHeroes) t[std::to_string(h.id) + "_name"] = std::string("Hero ") + std::to_string(h.id);
        } else if (category == "theme") {
            const char* names[] = {"Meadow Isle", "Silver Reach", "Ember Cove"};
            for (const auto& th : kContentThemes) {
                const std::string id = std::to_string(th.rule.themeId);
                t[id + "_name"] = names[th.rule.themeId - 1];
                t[id + "_short"] = names[th.rule.themeId - 1];
            }
        } else if (category == "map") {
            for (const auto& m : contentMapRows()) {
                const std::string id = std::to_string(m["map_id"].get<int>());
                t[id + "_name"] = (fr ? "Carte " : "Map ") + id;
            }
        } else if (category == "item") {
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
                t[id + "_name"] = names[p.offer.productId - 1];
                t[id + "_description"] = std::string("+") + std::to_string(p.offer.amount) + " " + names[p.offer.productId - 1];
            }
        }
        out.emplace_back(category, t.dump(1));
    }
    return out;
}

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

void addAll(Value& list, const std::string& nameKey, const std::string& name, const std::string& hash, size_t size) {
    list.push_back(Value{{nameKey, name}, {"hash", hash}, {"size", static_cast<int64_t>(size)}});
}

}  // namespace

void ContentPack::build(const std::string& folder) {
    Value manifest = Value::object();
    Value dh = Value::array(), th = Value::array(), ah = Value::array();

    qbtest::ContentBuilder content(folder);
    content.writeSampleContent();
    std::vector<Value> heroes;
    for (const auto& h : kStartHeroes) heroes.push_back(heroRow(h));
    content.rows("tbl_hero", heroes);
    content.rows("tbl_game_setting", settingRows());
    content.rows("tbl_asset_mapping", assetMappingRows());
    content.rows("tbl_theme", contentThemeRows());
    content.rows("tbl_map", contentMapRows());
    content.rows("tbl_item", contentItemRows());
    content.rows("tbl_hero_level", contentHeroLevelRows());
    const auto names = content.fileNames();  // kept: the loop reads into it
    for (const auto& [table, file] : names->tableNameToHash)
        addAll(dh, "table_name", table, file, fs::file_size(folder + file));

    for (const char* lang : {"en", "fr"}) {
        std::string bytes = qbtest::SevenZipBuilder::textArchive(texts(lang)).bytes();
        addAll(th, "language", lang, storeByHash(folder, bytes), bytes.size());
    }

    auto addBundle = [&](const std::string& bid, const engine::AssetBundleWriter& w) {
        engine::files::Bytes b = w.toBytes();
        std::string bytes(b.begin(), b.end());
        addAll(ah, "bid", bid, storeByHash(folder, bytes), bytes.size());
    };
    for (const auto& h : kStartHeroes) {
        engine::AssetBundleWriter w;
        w.add(heroModel(h.key));
        addBundle(h.key, w);
    }
    {
        // One atlas of every hero's icon, stored with the template the client loads it by.
        engine::AtlasAsset atlas;
        atlas.name = kHeroIconAtlas;
        atlas.textureName = kHeroIconAtlas;
        atlas.textureWidth = 128 * static_cast<int>(std::size(kStartHeroes));
        atlas.textureHeight = 128;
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
    {
        engine::AssetBundleWriter w;
        for (const char* key : kMusic) w.addAudioClip(key, 60.0f);
        addBundle(kMusicBundle, w);
    }
    {
        engine::AssetBundleWriter w;
        for (const char* key : kEffects) w.addAudioClip(key, 0.3f);
        addBundle(kEffectsBundle, w);
    }

    manifest["dh"] = dh;
    manifest["th"] = th;
    manifest["ah"] = ah;
    Value hs = Value::array();
    for (const auto& h : kStartHeroes)
        hs.push_back(Value{{"hero_id", h.id}, {"attack", h.attack}, {"hp", h.hp}, {"critical", h.critical},
                           {"critical_chance", h.chance}, {"sell_price", heroRow(h)["sell_price"]}});
    manifest["start_heroes"] = hs;
    manifest["format"] = kFormat;

    // Files of an earlier, damaged pack (and the builder's replaced tables) go.
    std::set<std::string> keep;
    for (const char* kind : {"dh", "th", "ah"})
        for (const auto& e : manifest[kind]) keep.insert(e["hash"].get<std::string>());
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !keep.count(name) && name != "manifest.json") fs::remove(entry.path());
    }
    std::string tmp = folder + ".manifest.json";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << manifest.dump(1);
        if (!out) throw std::runtime_error("content: cannot write the manifest");
    }
    fs::rename(tmp, folder + "manifest.json");
}

bool ContentPack::load(const std::string& folder, ContentPack& out) {
    std::string text = readFile(folder + "manifest.json");
    if (text.empty()) return false;
    Value m;
    try {
        m = Value::parse(text);
    } catch (const std::exception&) {
        return false;
    }
    if (!m.is_object() || m.value("format", 0) != kFormat) return false;
    std::set<std::string> seen;
    for (const char* kind : {"dh", "th", "ah"}) {
        if (!m.contains(kind) || !m[kind].is_array() || m[kind].empty()) return false;
        for (const auto& e : m[kind]) {
            if (!e.is_object() || !e.contains("hash") || !e["hash"].is_string() || !e.contains("size") ||
                !e["size"].is_number_integer())
                return false;
            std::string hash = e["hash"].get<std::string>();
            if (!isHashName(hash)) return false;
            // Every file is read back and hashed: a damaged pack is rebuilt, never served.
            std::string bytes = readFile(folder + hash);
            if (bytes.size() != e["size"].get<uint64_t>() || qbtest::ContentBuilder::sha1Hex(bytes) != hash) return false;
            seen.insert(hash);
        }
    }
    if (!m.contains("start_heroes") || !m["start_heroes"].is_array()) return false;
    out.startHeroes_.clear();
    try {
        for (const auto& h : m["start_heroes"])
            out.startHeroes_.push_back(StartHero{h.at("hero_id").get<int>(), h.at("attack").get<int>(), h.at("hp").get<int>(),
                                                 h.at("critical").get<int>(), h.at("critical_chance").get<double>(),
                                                 h.at("sell_price").get<int>()});
    } catch (const std::exception&) {
        return false;
    }
    out.manifest_ = std::move(m);
    out.folder_ = folder;
    return true;
}

ContentPack ContentPack::openOrBuild(const std::string& dir) {
    std::string folder = dir;
    if (folder.empty() || folder.back() != '/') folder += '/';
    fs::create_directories(folder);
    ContentPack pack;
    if (load(folder, pack)) return pack;
    build(folder);
    if (!load(folder, pack)) throw std::runtime_error("content: the pack just built in " + folder + " does not read back");
    pack.built_ = true;
    return pack;
}

Value ContentPack::list(const std::string& kind, const std::string& url) const {
    return Value{{"url", url}, {"list", manifest_.at(kind)}};
}

Value ContentPack::versions() const {
    auto digest = [&](const char* kind) {
        std::string names;
        for (const auto& e : manifest_.at(kind)) names += e["hash"].get<std::string>();
        return qbtest::ContentBuilder::sha1Hex(names).substr(0, 12);
    };
    std::string asset = digest("ah");
    return Value{{"data", digest("dh")}, {"text", digest("th")}, {"asset", asset}, {"sound", asset}};
}

bool ContentPack::has(const std::string& name) const {
    if (!isHashName(name)) return false;
    for (const char* kind : {"dh", "th", "ah"})
        for (const auto& e : manifest_.at(kind))
            if (e["hash"] == name) return true;
    return false;
}

const ThemeRow* ContentPack::theme(int themeId) {
    for (const auto& t : kContentThemes)
        if (t.rule.themeId == themeId) return &t.rule;
    return nullptr;
}

int ContentPack::settingInt(const std::string& key, int fallback) {
    for (const auto& row : settingRows()) {
        if (row["key"] != key) continue;
        const std::string text = row["value"].get<std::string>();
        int v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : fallback;
    }
    return fallback;
}

std::vector<ShopOffer> ContentPack::shopOffers() {
    std::vector<ShopOffer> out;
    for (const auto& p : kContentShop) {
        ShopOffer offer = p.offer;
        offer.maximum = settingInt(p.maximumSetting, 0);
        out.push_back(offer);
    }
    return out;
}

Value ContentPack::shopProducts(std::optional<int> type) {
    Value list = Value::array();
    for (const auto& p : kContentShop) {
        if (type && *type != p.type) continue;
        const std::string id = std::to_string(p.offer.productId);
        list.push_back(Value{{"shop_product_id", p.offer.productId}, {"type", p.type}, {"name", "[[shop_" + id + "_name]]"},
                             {"description", "[[shop_" + id + "_description]]"}, {"popup_type", 0},
                             {"reward", {{p.offer.field, p.offer.amount}}}, {"requirement", {{"credit", p.offer.credit}}},
                             {"order", p.offer.productId}, {"refresh_ts", 0}, {"extra", ""}});
    }
    return list;
}

}  // namespace qbserver

/*
 * Writes game tables as small SQLite files named by the SHA-1 of their bytes, and keeps a map from
 * table name to file name. JSON row objects are laid out as columns and cells by rows, which hands
 * them to table for the build; raw bytes and deliberately absent files go into the same map. A
 * write updates the map as its last step, so one that throws leaves the earlier entry in place.
 * fileNames copies the map as it stands, so call it after the writes.
 */
#include "ContentBuilder.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qbtest {

namespace {

// Quotes an SQL identifier, since table and column names cannot be bound as parameters. An
// embedded quote is doubled: a"b becomes "a""b". This also lets a column carry a keyword as its
// name, such as "order" or "group" in the sample tables.
std::string quote(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Accepts SQLITE_DONE as well as SQLITE_OK, because a finished INSERT step reports DONE. Any other
// code throws, with the connection's own message when there is a handle and the general text for
// the code when db is null.
void check(int rc, sqlite3* db, const std::string& what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error("ContentBuilder: " + what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// Binds one JSON value by its type, so the cell keeps that type in the file: true becomes the
// integer 1, while the string "120" stays text. The index counts from 1, as SQLite's parameters
// do. Booleans need their own branch because JSON does not count them as numbers.
void bindCell(sqlite3_stmt* stmt, int index, const Value& v) {
    if (v.is_null()) sqlite3_bind_null(stmt, index);
    else if (v.is_boolean()) sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0);
    else if (v.is_number_integer()) sqlite3_bind_int64(stmt, index, v.get<int64_t>());
    else if (v.is_number_float()) sqlite3_bind_double(stmt, index, v.get<double>());
    else if (v.is_string()) {
        const auto& s = v.get_ref<const Value::string_t&>();
        // The size is passed explicitly, so the text is not cut at an embedded zero byte.
        sqlite3_bind_text(stmt, index, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (v.is_binary()) {
        const auto& b = v.get_binary();
        sqlite3_bind_blob(stmt, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    } else {
        // Objects and arrays are stored as their JSON text, as content JSON columns are.
        const std::string s = v.dump();
        // SQLITE_TRANSIENT makes SQLite copy the text during this call. That is needed here, as s
        // is gone before the step that writes the row.
        sqlite3_bind_text(stmt, index, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
}

// Reads in binary mode so that no newline is translated; the hash has to match the bytes on disk.
// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

ContentBuilder::ContentBuilder(std::string folder) : folder_(std::move(folder)) {
    // The other methods append file names directly, so folder_ must end in a slash. The empty test
    // comes first because back() needs at least one character.
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
    std::filesystem::create_directories(folder_);
}

// Builds a new object on each call, so tables written afterwards do not show up in one handed out
// earlier.
std::shared_ptr<DBFileNames> ContentBuilder::fileNames() const {
    auto names = std::make_shared<DBFileNames>();
    for (const auto& [table, file] : map_) names->tableNameToHash[table] = file;
    names->init(true);
    return names;
}

// Keeps one entry per name. Writing a table a second time points its name at the new file and
// keeps its place in the order; the older file stays in the folder.
void ContentBuilder::setEntry(const std::string& name, const std::string& fileName) {
    for (auto& e : map_) {
        if (e.first == name) {
            e.second = fileName;
            return;
        }
    }
    map_.emplace_back(name, fileName);
}

// Maps a name to any file name, without checking that the file exists or that its name is the hash
// of its content.
void ContentBuilder::mapTo(const std::string& name, const std::string& fileName) { setEntry(name, fileName); }

// Gives two lower-case digits per byte, high half first: 0x3f becomes "3f". SHA-1 has 20 bytes, so
// the result has 40 characters.
std::string ContentBuilder::sha1Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// Builds the database under a temporary name, because the final name is the hash of the finished
// bytes and is not known until the connection is closed. Returns that hash. Throws when an SQL
// step fails or a row's length differs from the column count; the map is then unchanged.
std::string ContentBuilder::table(const std::string& name, const std::vector<std::string>& columns,
                                  const std::vector<std::vector<Value>>& rows) {
    const std::string tmp = folder_ + ".building-" + name + ".db";
    // A build that threw leaves its temporary file behind, and CREATE TABLE would fail on the
    // table already in it.
    std::filesystem::remove(tmp);
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Closed on every way out, so a failed step (a duplicate column name, say) leaks nothing.
    struct Closer {
        // References, not copies: both pointers are still null when closer is made and are filled
        // in later. Setting them back to null after the normal close turns the destructor's calls
        // into no-ops.
        sqlite3*& db;
        sqlite3_stmt*& stmt;
        ~Closer() {
            // The statement goes before the connection, since sqlite3_close refuses to close while
            // a statement is open.
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
    } closer{db, stmt};
    check(sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db, "open " + tmp);
    std::string create = "CREATE TABLE " + quote(name) + " (";
    // Columns get a name and no type, so SQLite converts nothing on insert and a cell keeps the
    // type bindCell gave it. Columns id and name give ("id", "name").
    for (size_t i = 0; i < columns.size(); ++i) create += (i ? ", " : "") + quote(columns[i]);
    create += ")";
    // A test file needs no crash safety: skip the journal and the disk syncs.
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), db, "pragmas");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, create);
    std::string insert = "INSERT INTO " + quote(name) + " VALUES (";
    // One placeholder per column, so three columns give "?, ?, ?". The values are matched by
    // position, and a row's cells must follow the order of columns.
    for (size_t i = 0; i < columns.size(); ++i) insert += i ? ", ?" : "?";
    insert += ")";
    check(sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr), db, insert);
    for (const auto& row : rows) {
        // Resetting a statement keeps its old bindings, so a short row would silently take its
        // last cells from the row before.
        if (row.size() != columns.size()) {
            throw std::runtime_error("ContentBuilder: a row of " + name + " does not match its columns");
        }
        // A statement that has been stepped must be reset before new values can be bound. On the
        // first row this changes nothing.
        sqlite3_reset(stmt);
        for (size_t i = 0; i < row.size(); ++i) bindCell(stmt, static_cast<int>(i) + 1, row[i]);
        check(sqlite3_step(stmt), db, "insert into " + name);
    }
    sqlite3_finalize(stmt);
    // Cleared at once, as the commit below can still throw and closer would then finalize the
    // statement a second time.
    stmt = nullptr;
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    // Closed before the file is read, so the hash covers its final bytes and no handle is open
    // during the rename.
    sqlite3_close(db);
    db = nullptr;
    const std::string bytes = readFile(tmp);
    const std::string hash = sha1Hex(bytes);
    // If a file of this name is already there it is replaced; having the same hash, it holds the
    // same bytes.
    std::filesystem::rename(tmp, folder_ + hash);
    setEntry(name, hash);
    return hash;
}

// The columns are the union of the objects' keys, in the order they first turn up, so a row may
// leave keys out. Rows {a:1, b:2} and {b:3, c:4} give the columns a, b, c and the cells 1, 2, null
// and null, 3, 4.
std::string ContentBuilder::rows(const std::string& name, const std::vector<Value>& rowObjects) {
    std::vector<std::string> columns;
    for (const auto& r : rowObjects)
        for (auto it = r.begin(); it != r.end(); ++it)
            if (std::find(columns.begin(), columns.end(), it.key()) == columns.end()) columns.push_back(it.key());
    std::vector<std::vector<Value>> cells;
    for (const auto& r : rowObjects) {
        std::vector<Value> row;
        // A missing key becomes a null value, which is stored as NULL just like a key set to null.
        for (const auto& c : columns) row.push_back(r.contains(c) ? r.at(c) : Value());
        cells.push_back(std::move(row));
    }
    if (columns.empty()) columns.push_back("id");  // an empty table still needs a column
    return table(name, columns, cells);
}

// Stores the bytes as given, with no check that they are a SQLite database. A name can so lead to
// a file whose hash is right but which holds no table. The temporary stream closes at the end of
// its statement, so the file is complete on return.
std::string ContentBuilder::rawFile(const std::string& name, const std::string& bytes) {
    const std::string hash = sha1Hex(bytes);
    std::ofstream(folder_ + hash, std::ios::binary) << bytes;
    setEntry(name, hash);
    return hash;
}

// Maps the name to a file that is not there. The hash is taken from a label, not from any content,
// so it differs by name and is the same on every call. A file already under that name is removed;
// having none is no error.
std::string ContentBuilder::missingFile(const std::string& name) {
    const std::string hash = sha1Hex("missing:" + name);
    std::filesystem::remove(folder_ + hash);
    setEntry(name, hash);
    return hash;
}

}  // namespace qbtest

namespace qbtest {

// Writes a small set of tables that refer to each other by id, so ids have to be changed together:
// hero 1 uses skills 5, 9 and 12, maps name themes and enemies, and costs name items. Structured
// columns hold JSON as text, and optional ones appear as null, as an empty string or as "{}", so a
// reader meets each form. Hero 3 and items 300001 and 300002 are named in costs or evolutions but
// have no row.
void ContentBuilder::writeSampleContent() {
    // Parsing throws on malformed JSON, so a typo in the zone data below fails here and not in a
    // reader.
    const auto J = [](const char* text) { return Value::parse(text); };
    // The order values run against the ids: theme 1 has 2 and theme 2 has 1. Sorting by order thus
    // gives another sequence than sorting by id.
    rows("tbl_theme", {
        {{"theme_id", 1}, {"type", 0}, {"name", "[[theme_1_name]]"}, {"short_name", "[[theme_1_short]]"}, {"x", 10}, {"y", 20},
         {"extra", "{}"}, {"unlock_requirement", ""}, {"unlock_duration", 0}, {"valid_weekday", 0}, {"valid_from", ""},
         {"valid_to", ""}, {"order", 2}, {"min_app_ver", "1.0.0"}, {"fadeout_app_ver", ""}},
        {{"theme_id", 2}, {"type", 1}, {"name", "[[theme_2_name]]"}, {"short_name", "[[theme_2_short]]"}, {"x", 30}, {"y", 40},
         {"extra", R"({"banner":"banner_2"})"}, {"unlock_requirement", R"({"item":{"500001":1}})"}, {"unlock_duration", 3600},
         {"valid_weekday", 3}, {"valid_from", "2017-01-01 00:00:00"}, {"valid_to", "2030-01-01 00:00:00"}, {"order", 1},
         {"min_app_ver", ""}, {"fadeout_app_ver", "9.0.0"}},
    });
    // Maps 101 and 102 are linked both ways: the path of 101 lists 102, and the requirement of 102
    // names 101.
    rows("tbl_map", {
        {{"map_id", 101}, {"theme_id", 1}, {"difficulty", 1}, {"x", 1}, {"y", 2}, {"path", "[102]"},
         {"requirement", R"({"energy":5})"}, {"name", "[[map_101_name]]"}, {"display_reward", R"({"coin":100})"},
         {"display_enemy_id", 2001}, {"turn_limit", 12}, {"turn_limit_reward", "[]"}, {"dialog", ""},
         {"continue_requirement", R"({"credit":30})"}},
        {{"map_id", 102}, {"theme_id", 1}, {"difficulty", 2}, {"x", 3}, {"y", 4}, {"path", "[]"},
         {"requirement", R"({"energy":6,"map":[101]})"}, {"name", "[[map_102_name]]"}, {"display_reward", ""},
         {"display_enemy_id", 2002}, {"turn_limit", 15}, {"turn_limit_reward", ""}, {"dialog", ""}, {"continue_requirement", ""}},
        {{"map_id", 201}, {"theme_id", 2}, {"difficulty", 1}, {"x", 5}, {"y", 6}, {"path", "[]"},
         {"requirement", R"({"energy":8})"}, {"name", "[[map_201_name]]"}, {"display_reward", ""}, {"display_enemy_id", 2001},
         {"turn_limit", 20}, {"turn_limit_reward", ""}, {"dialog", ""}, {"continue_requirement", ""}},
    });
    // Hero 1 fills every column, while hero 2 leaves many out. Its race, base_attack and skill
    // ids, among others, are therefore stored as NULL, not 0.
    rows("tbl_hero", {
        {{"hero_id", 1}, {"name", "[[hero_1_name]]"}, {"asset_key", "hero_001"}, {"rarity", 3}, {"race", 1}, {"element", 1},
         {"type", 1}, {"max_level", 50}, {"exp_type", 1}, {"attribute_curve_type", 1}, {"base_attack", 100}, {"base_hp", 500},
         {"base_critical", 10}, {"base_critical_chance", 0.05}, {"max_attack", 1000}, {"max_hp", 5000}, {"max_critical", 100},
         {"max_critical_chance", 0.2}, {"max_absorb_attack", 50}, {"max_absorb_hp", 200}, {"max_absorb_critical", 5},
         {"leader_skill_id", 5}, {"active_skill_id", 9}, {"awoken_skill_id", 12}, {"swallow_group", 1},
         {"swallow_require_group", "[1,2]"}, {"swallow_cost", 300}, {"supplement_attack", 3}, {"supplement_hp", 9},
         {"supplement_critical", 1}, {"supplement_active_skill_exp", 10}, {"sell_price", 200}, {"paper_doll", 1},
         {"merge_label", R"(["fire","knight"])"}, {"cv", "A. Voice"}, {"sound_asset_key_list", R"(["vo_001_a","vo_001_b"])"},
         {"sound_asset_bundle_info", R"({"active_skill":"sfx_0001","active_skill_vo":["a","b"],"full_strike_vo":[]})"},
         {"show_ts", "2017-01-01 00:00:00"}},
        {{"hero_id", 2}, {"name", nullptr}, {"asset_key", "hero_002"}, {"rarity", 5}, {"element", 2}, {"max_level", 60},
         {"exp_type", 2}, {"attribute_curve_type", 4}, {"paper_doll", 5}, {"swallow_require_group", ""}, {"merge_label", ""},
         {"sound_asset_key_list", ""}, {"sound_asset_bundle_info", ""}, {"show_ts", nullptr}},
    });
    // The asset keys match models that installViewAssets builds. Enemy 2002's passive skill 7 is
    // the one row of tbl_enemy_skill.
    rows("tbl_enemy", {
        {{"enemy_id", 2001}, {"element", 3}, {"hp", 1200}, {"attack", 80}, {"critical", 5}, {"countdown", 3}, {"level", 4},
         {"display_size", 1}, {"race", 2}, {"type", 1}, {"passive_skill", 0}, {"defense", 0.1}, {"critical_chance", 0.05},
         {"name", "[[enemy_2001_name]]"}, {"asset_key", "enemy_2001"}},
        {{"enemy_id", 2002}, {"element", 4}, {"hp", 3000}, {"attack", 150}, {"critical", 10}, {"countdown", 2}, {"level", 9},
         {"display_size", 2}, {"race", 1}, {"type", 2}, {"passive_skill", 7}, {"defense", 0.25}, {"critical_chance", 0.1},
         {"name", "[[enemy_2002_name]]"}, {"asset_key", "enemy_2002"}},
    });
    // The value column is text whatever it describes: user_max_energy holds the string "120", the
    // other two hold JSON objects.
    rows("tbl_game_setting", {
        {{"game_setting_id", 1}, {"key", "energy_auto_refill"}, {"category", "energy"},
         {"value", R"({"refill_amount":1,"refill_interval":300})"}, {"valid_from", nullptr}, {"valid_to", nullptr}},
        {{"game_setting_id", 2}, {"key", "user_max_energy"}, {"category", "user"}, {"value", "120"}, {"valid_from", nullptr},
         {"valid_to", nullptr}},
        {{"game_setting_id", 3}, {"key", "star_determine_requirement"}, {"category", "star"}, {"value", R"({"coin":10})"},
         {"valid_from", "2017-01-01 00:00:00"}, {"valid_to", ""}},
    });
    rows("tbl_asset_mapping", {
        {{"asset_mapping_id", 1}, {"category", "hero"}, {"key", "hero_001"},
         {"asset_bundle_info", R"({"icon":{"name":"#hero_001-icon","bid":"bundle_hero"}})"}},
        {{"asset_mapping_id", 2}, {"category", "hero"}, {"key", "hero_002"}, {"asset_bundle_info", nullptr}},
    });
    // The levels belong to an exp_type, not to a hero: hero 1 uses type 1 with two levels, hero 2
    // uses type 2 with one.
    rows("tbl_hero_level", {
        {{"hero_level_id", 1}, {"exp_type", 1}, {"level", 1}, {"exp", 0}, {"extra", ""}},
        {{"hero_level_id", 2}, {"exp_type", 1}, {"level", 2}, {"exp", 100}, {"extra", ""}},
        {{"hero_level_id", 3}, {"exp_type", 2}, {"level", 1}, {"exp", 0}, {"extra", ""}},
    });
    std::vector<Value> skills;
    // Skill 5 alone gets type 1. The group is the remainder by 3, so 5, 7, 9 and 12 fall into
    // groups 2, 1, 0 and 0, the last two sharing one.
    for (int id : {5, 7, 9, 12}) {
        skills.push_back({{"hero_skill_id", id}, {"type", id == 5 ? 1 : 2}, {"group", id % 3}, {"max_level_exp", 200},
                          {"max_level", 5}, {"min_countdown", 3}, {"max_countdown", 8},
                          {"name", "[[skill_" + std::to_string(id) + "_name]]"},
                          {"description", "[[skill_" + std::to_string(id) + "_description]]"}, {"extra", R"({"effects":[]})"}});
    }
    rows("tbl_hero_skill", skills);
    rows("tbl_enemy_skill", {
        {{"enemy_skill_id", 7}, {"type", 1}, {"name", "[[enemy_skill_7_name]]"}, {"description", "[[enemy_skill_7_desc]]"},
         {"weakness", "[[enemy_skill_7_weakness]]"}, {"extra", "{}"}},
    });
    rows("tbl_hero_evolve", {
        {{"hero_evolve_id", 1}, {"evolve_from", 1}, {"evolve_into", 2}, {"requirement", R"({"coin":500})"}},
        {{"hero_evolve_id", 2}, {"evolve_from", 2}, {"evolve_into", 3},
         {"requirement", R"({"coin":800,"item":{"300001":2,"300002":1}})"}},
    });
    // The stones are out of order on purpose of neither id nor file position: 200003 with priority
    // 30 stands before 200001 with 10 and 200002 with 20, so only a sort by display_priority
    // yields 10, 20, 30.
    rows("tbl_item", {
        {{"item_id", 100001}, {"type", 1}, {"subtype", 4}, {"display_priority", 1}, {"asset_key", "chip_1"},
         {"name", "[[item_100001_name]]"}, {"description", "[[item_100001_desc]]"}},
        {{"item_id", 200003}, {"type", 2}, {"subtype", 4}, {"display_priority", 30}, {"asset_key", "stone_3"},
         {"name", "[[item_200003_name]]"}, {"description", ""}},
        {{"item_id", 200001}, {"type", 2}, {"subtype", 2}, {"display_priority", 10}, {"asset_key", "stone_1"},
         {"name", "[[item_200001_name]]"}, {"description", ""}},
        {{"item_id", 200002}, {"type", 2}, {"subtype", 3}, {"display_priority", 20}, {"asset_key", "stone_2"},
         {"name", "[[item_200002_name]]"}, {"description", ""}},
        {{"item_id", 500001}, {"type", 5}, {"subtype", 1}, {"display_priority", 1}, {"asset_key", "key_1"},
         {"name", "[[item_500001_name]]"}, {"description", ""}},
        {{"item_id", 500002}, {"type", 5}, {"subtype", 1}, {"display_priority", 2}, {"asset_key", "key_2"},
         {"name", "[[item_500002_name]]"}, {"description", ""}},
    });
    std::vector<Value> skillLevels;
    // Runs on past the loop, so the ids are 1 to 5. The loop's exp values are 50, 100, 150 and
    // 200, the last equal to max_level_exp.
    int id = 1;
    for (int lv = 1; lv <= 4; ++lv)
        skillLevels.push_back({{"hero_skill_level_id", id++}, {"level", lv}, {"max_level", 5}, {"max_level_exp", 200},
                               {"exp", 50 * lv}, {"extra", R"({"skill_countdown":-1})"}});
    // A second curve that also starts at level 1, so level alone does not identify a row;
    // max_level and max_level_exp tell the two apart.
    skillLevels.push_back({{"hero_skill_level_id", id++}, {"level", 1}, {"max_level", 3}, {"max_level_exp", 100}, {"exp", 30},
                           {"extra", ""}});
    rows("tbl_hero_skill_level", skillLevels);
    // The extra column holds an object for level 1 and an array for level 2, so a reader cannot
    // assume one shape.
    rows("tbl_level", {
        {{"level_id", 1}, {"level", 1}, {"exp", 0}, {"base_energy", 30}, {"extra", R"({"friend_limit":10})"}},
        {{"level_id", 2}, {"level", 2}, {"exp", 100}, {"base_energy", 32}, {"extra", "[1]"}},
    });
    rows("tbl_tile", {
        {{"tile_id", 1}, {"type", 1}, {"asset_key", "tile_1"}},
        {{"tile_id", 2}, {"type", 1}, {"asset_key", "tile_176"}},
        {{"tile_id", 3}, {"type", 2}, {"asset_key", "tile_330"}},
    });
    // The validity dates come in three forms: null, a filled range and empty strings. Summon 2
    // alone names a hero; the others have hero_id 0, which has no row in tbl_hero.
    rows("tbl_hero_summon", {
        {{"hero_summon_id", 1}, {"type", 1}, {"hero_id", 0}, {"requirement", R"({"credit":5})"}, {"reward", "{}"},
         {"extra", R"({"combo":{"10":{"requirement":{"credit":45}}}})"}, {"valid_from", nullptr}, {"valid_to", nullptr}},
        {{"hero_summon_id", 2}, {"type", 2}, {"hero_id", 1}, {"requirement", R"({"coin":100,"item":{"100001":10}})"},
         {"reward", "{}"}, {"extra", "{}"}, {"valid_from", nullptr}, {"valid_to", nullptr}},
        {{"hero_summon_id", 3}, {"type", 3}, {"hero_id", 0}, {"requirement", R"({"credit":5})"}, {"reward", "{}"},
         {"extra", "{}"}, {"valid_from", "2017-01-01 00:00:00"}, {"valid_to", "2030-01-01 00:00:00"}},
        {{"hero_summon_id", 4}, {"type", 4}, {"hero_id", 0}, {"requirement", R"({"credit":5})"}, {"reward", "{}"},
         {"extra", "{}"}, {"valid_from", ""}, {"valid_to", ""}},
    });
    rows("tbl_hero_merge", {
        {{"hero_merge_id", 1}, {"hero_id", 2}, {"requirement", R"({"coin":1000,"hero":{"1":2},"item":{"300001":3}})"}},
    });
    rows("tbl_decoration", {
        {{"decoration_id", 1}, {"type", 1}, {"centerX", 2}, {"centerY", 3}, {"height", 2}, {"width", 2}, {"asset_key", "deco_1"}},
        {{"decoration_id", 2}, {"type", 1}, {"centerX", 0}, {"centerY", 0}, {"height", 1}, {"width", 1}, {"asset_key", "deco_2"}},
        {{"decoration_id", 3}, {"type", 2}, {"centerX", 5}, {"centerY", 5}, {"height", 1}, {"width", 3}, {"asset_key", "deco_3"}},
    });
    rows("tbl_constellation", {
        {{"constellation_id", 1}, {"name", "[[constellation_1_name]]"}, {"x", 100}, {"y", -50}, {"extra", "{}"}},
        {{"constellation_id", 2}, {"name", "[[constellation_2_name]]"}, {"x", 300}, {"y", 20}, {"extra", ""}},
    });
    // Dialog 1 has an array of sentences as its content, dialog 2 a single object outside any
    // array.
    rows("tbl_dialog", {
        {{"dialog_id", 1}, {"paper_doll_name", "[[npc_name]]"}, {"paper_doll_asset_key", "#npc_003-spine"}, {"direction", 7},
         {"position", 2}, {"background_dim", 2},
         {"content", R"([{"sentence":"[[dialog_1_1]]","emotion":1},{"sentence":"[[dialog_1_2]]","emotion":4}])"},
         {"sound_asset_key", "sfx_1028"}},
        {{"dialog_id", 2}, {"paper_doll_name", "[[npc_name]]"}, {"paper_doll_asset_key", "#npc_002-spine"}, {"direction", 3},
         {"position", 5}, {"background_dim", 0}, {"content", R"({"sentence":"x"})"}, {"sound_asset_key", ""}},
    });
    rows("tbl_hero_talent", {
        {{"hero_talent_id", 1}, {"type", 7}, {"group", 1}, {"rate", 3}, {"name", "[[hero_talent_7_name]]"},
         {"description", "[[hero_talent_7_description]]"}, {"extra", ""}},
    });
    // These rows join to tbl_hero_talent by rate, not by talent id: both carry rate 3, the rate of
    // talent 1.
    rows("tbl_hero_talent_level", {
        {{"hero_talent_rate", 3}, {"hero_talent_level_id", 1}, {"level", 1},
         {"requirement", R"({"1":{"7":{"item":{"300001":2}}},"2":{"credit":20}})"}},
        {{"hero_talent_rate", 3}, {"hero_talent_level_id", 2}, {"level", 2}, {"requirement", "{}"}},
    });
    rows("tbl_hero_swallow", {
        {{"rarity", 3}, {"swallow_count", 0}, {"requirement", R"({"hero":{"1":1},"swallow_require_group":2})"},
         {"ex_attack_rate", 0.1}, {"ex_hp_rate", 0.2}, {"ex_critical_rate", 0.05}},
    });
    rows("tbl_zone", {
        {{"zone_id", 1}, {"name", "zone_1"}, {"type", 1},
         {"data", J(R"({"startX":0,"mapWidth":5,"startY":0,"mapHeight":5})").dump()}},
    });
}

}  // namespace qbtest

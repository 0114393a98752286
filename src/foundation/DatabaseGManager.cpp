#include "foundation/DatabaseGManager.h"

#include <sqlite3.h>

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "net/InfoController.h"

namespace {

std::mutex& sourcesMutex() {
    static std::mutex m;
    return m;
}
std::function<std::string()>& savingPathSource() {
    static std::function<std::string()> f;
    return f;
}
void logError(const std::string& message) { DebugHelper::LogError(message); }

// Table files are named by their content hash; anything else (a path, "../") is refused so a
// server-supplied name never reads outside the database folder.
bool isContentHash(const std::string& name) {
    return name.size() == 40 &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

sqlite3_stmt* stmtOf(void* p) { return static_cast<sqlite3_stmt*>(p); }

}  // namespace

namespace database_detail {
void logMemberError(const std::string& what) { DebugHelper::LogWarning("Catched Error:" + what); }
}  // namespace database_detail

// The cell's value straight from the statement: the column reads would look it up again
// (and check the connection's error state) for every call.
DBCell DBRow::cell(int column) const { return DBCell(sqlite3_column_value(stmtOf(stmt_), column)); }
bool DBCell::isNull() const { return sqlite3_value_type(static_cast<sqlite3_value*>(value_)) == SQLITE_NULL; }
int DBCell::getInt() const { return sqlite3_value_int(static_cast<sqlite3_value*>(value_)); }
double DBCell::getDouble() const { return sqlite3_value_double(static_cast<sqlite3_value*>(value_)); }
std::string_view DBCell::getTextView() const {
    auto* v = static_cast<sqlite3_value*>(value_);
    const unsigned char* t = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string_view();
}
Bytes DBCell::getBlob() const {
    auto* v = static_cast<sqlite3_value*>(value_);
    const void* b = sqlite3_value_blob(v);
    int n = sqlite3_value_bytes(v);
    if (!b || n <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(b);
    return Bytes(p, p + n);
}

int DBRow::columnCount() const { return sqlite3_column_count(stmtOf(stmt_)); }
std::string DBRow::columnName(int column) const {
    const char* n = sqlite3_column_name(stmtOf(stmt_), column);
    return n ? n : "";
}
bool DBRow::isNull(int column) const { return sqlite3_column_type(stmtOf(stmt_), column) == SQLITE_NULL; }
int DBRow::getInt(int column) const { return sqlite3_column_int(stmtOf(stmt_), column); }
double DBRow::getDouble(int column) const { return sqlite3_column_double(stmtOf(stmt_), column); }
std::string DBRow::getText(int column) const {
    const unsigned char* t = sqlite3_column_text(stmtOf(stmt_), column);
    int n = sqlite3_column_bytes(stmtOf(stmt_), column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}
std::string_view DBRow::getTextView(int column) const {
    const unsigned char* t = sqlite3_column_text(stmtOf(stmt_), column);
    int n = sqlite3_column_bytes(stmtOf(stmt_), column);
    return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string_view();
}
Bytes DBRow::getBlob(int column) const {
    const void* b = sqlite3_column_blob(stmtOf(stmt_), column);
    int n = sqlite3_column_bytes(stmtOf(stmt_), column);
    if (!b || n <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(b);
    return Bytes(p, p + n);
}

DatabaseGManager::DatabaseGManager() {
    {
        std::lock_guard<std::mutex> lock(sourcesMutex());
        if (savingPathSource()) savingPath_db = savingPathSource()();
    }
    using Q = QueryEnum;
    c_queryDict = {
        {Q::GetThemeList, "SELECT * FROM tbl_theme"},
        {Q::GetThemeListByType, "SELECT * FROM tbl_theme WHERE type = ?"},
        {Q::GetThemeListByTypeExcept, "SELECT * FROM tbl_theme WHERE type != ?"},
        {Q::GetThemeByThemeId, "SELECT * FROM tbl_theme WHERE theme_id = ?"},
        {Q::GetMapList, "SELECT * FROM tbl_map"},
        {Q::GetMapListByMapId, "SELECT * FROM tbl_map WHERE map_id = ?"},
        {Q::GetMapListByThemeId, "SELECT * FROM tbl_map WHERE theme_id = ?"},
        {Q::GetMapListByThemeIdAndDiff, "SELECT * FROM tbl_map WHERE theme_id = ? AND difficulty = ?"},
        {Q::GetZoneByZoneId, "SELECT * FROM tbl_zone WHERE zone_id = ?"},
        {Q::GetHeroList, "SELECT * FROM tbl_hero"},
        {Q::GetHeroByHeroId, "SELECT * FROM tbl_hero WHERE hero_id = ?"},
        {Q::GetEnemyList, "SELECT * FROM tbl_enemy"},
        {Q::GetEnemyByEnemyId, "SELECT * FROM tbl_enemy WHERE enemy_id = ?"},
        {Q::GetGameSettingList, "SELECT * FROM tbl_game_setting"},
        {Q::GetGameSettingByKey, "SELECT * FROM tbl_game_setting WHERE key = ?"},
        {Q::GetGameSettingByCat, "SELECT * FROM tbl_game_setting WHERE category = ?"},
        {Q::GetAssetList, "SELECT * FROM tbl_asset_mapping"},
        {Q::GetAssetByAssetKey, "SELECT * FROM tbl_asset_mapping WHERE key = ?"},
        {Q::GetHeroLevelList, "SELECT * FROM tbl_hero_level"},
        {Q::GetHeroLevelListByMaxLvAndMaxLvExp, "SELECT * FROM tbl_hero_level WHERE max_level = ? AND max_level_exp = ?"},
        {Q::GetHeroLevelByMaxLvAndMaxLvExpAndLv,
         "SELECT * FROM tbl_hero_level WHERE max_level = ? AND max_level_exp = ? AND level = ?"},
        {Q::GetHeroTalentList, "SELECT * FROM tbl_hero_talent"},
        {Q::GetHeroTalentLevelList, "SELECT * FROM tbl_hero_talent_level"},
        {Q::GetSkillList, "SELECT * FROM tbl_hero_skill"},
        {Q::GetSkillBySkillId, "SELECT * FROM tbl_hero_skill WHERE hero_skill_id = ?"},
        {Q::GetEnemySkillList, "SELECT * FROM tbl_enemy_skill"},
        {Q::GetEnemySkillBySkillId, "SELECT * FROM tbl_enemy_skill WHERE enemy_skill_id = ?"},
        {Q::GetEvolveList, "SELECT * FROM tbl_hero_evolve"},
        {Q::GetEvolveByHeroId, "SELECT * FROM tbl_hero_evolve WHERE evolve_from = ?"},
        {Q::GetItemList, "SELECT * FROM tbl_item"},
        {Q::GetItemByItemType, "SELECT * FROM tbl_item WHERE type = ? ORDER BY display_priority"},
        {Q::GetItemByItemId, "SELECT * FROM tbl_item WHERE item_id = ?"},
        {Q::GetHeroSkillLevelByMaxLv_MaxLvExp, "SELECT * FROM tbl_hero_skill_level WHERE max_level = ? AND max_level_exp = ?"},
        {Q::GetHeroSkillLevelByMaxLv_MaxLvExp_Lv,
         "SELECT * FROM tbl_hero_skill_level WHERE max_level = ? AND max_level_exp = ? AND level = ?"},
        {Q::GetLevelDetail, "SELECT * FROM tbl_level WHERE level = ?"},
        {Q::GetTileList, "SELECT * FROM tbl_tile"},
        {Q::GetTileByTileId, "SELECT * FROM tbl_tile WHERE tile_id = ?"},
        {Q::GetSummonPromo, "SELECT * FROM tbl_hero_summon WHERE type = 1"},
        {Q::GetSummonPromoList, "SELECT * FROM tbl_hero_summon WHERE type = 1 OR type = 3 OR type = 4"},
        {Q::GetSummonChipList, "SELECT * FROM tbl_hero_summon WHERE type = 2"},
        {Q::GetHeroMergeList, "SELECT * FROM tbl_hero_merge"},
        {Q::GetDecorationList, "SELECT * FROM tbl_decoration"},
        {Q::GetDecorationByDecorationId, "SELECT * FROM tbl_decoration WHERE decoration_id = ?"},
        {Q::GetConstellationList, "SELECT * FROM tbl_constellation"},
        {Q::GetDialogDataByDialogId, "SELECT * FROM tbl_dialog WHERE dialog_id = ?"},
        {Q::GetSummonSpecial1Promo, "SELECT * FROM tbl_hero_summon WHERE type = 3"},
        {Q::GetSummonSpecial2Promo, "SELECT * FROM tbl_hero_summon WHERE type = 4"},
        {Q::GetHeroSwallowList, "SELECT * FROM tbl_hero_swallow"},
        {Q::GetSkillBySkillId_Batch, "SELECT * FROM tbl_hero_skill WHERE hero_skill_id IN ("},
        {Q::GetEnemyByEnemyId_Batch, "SELECT * FROM tbl_enemy WHERE enemy_id IN ("},
        {Q::GetDecorationByDecorationId_Batch, "SELECT * FROM tbl_decoration WHERE decoration_id IN ("},
    };
    c_tableNameDict = {
        {"Theme", "tbl_theme"},
        {"Map", "tbl_map"},
        {"Zone", "tbl_zone"},
        {"HeroData", "tbl_hero"},
        {"EnemyData", "tbl_enemy"},
        {"GameSetting", "tbl_game_setting"},
        {"AssetData", "tbl_asset_mapping"},
        {"HeroLevelData", "tbl_hero_level"},
        {"SkillData", "tbl_hero_skill"},
        {"EnemySkillData", "tbl_enemy_skill"},
        {"HeroEvolveData", "tbl_hero_evolve"},
        {"Item", "tbl_item"},
        {"HeroSkillLevel", "tbl_hero_skill_level"},
        {"Level", "tbl_level"},
        {"TileData", "tbl_tile"},
        {"SummonPromoData", "tbl_hero_summon"},
        {"SummonChipData", "tbl_hero_summon"},
        {"HeroMergeData", "tbl_hero_merge"},
        {"DecorationData", "tbl_decoration"},
        {"ConstellationData", "tbl_constellation"},
        {"DialogData", "tbl_dialog"},
        {"HeroTalentData", "tbl_hero_talent"},
        {"HeroTalentLevelData", "tbl_hero_talent_level"},
        {"HeroSwallowData", "tbl_hero_swallow"},
    };
}

void DatabaseGManager::SetDBFileNames(std::shared_ptr<DBFileNames> dbFileNames) {
    std::lock_guard<std::mutex> lock(fileNamesMutex_);
    dbFileNames_ = std::move(dbFileNames);
}

std::shared_ptr<DBFileNames> DatabaseGManager::getDBFileNames() const {
    std::lock_guard<std::mutex> lock(fileNamesMutex_);
    return dbFileNames_;
}

void DatabaseGManager::setSavingPathSource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> lock(sourcesMutex());
    savingPathSource() = std::move(source);
}

std::string DatabaseGManager::buildSql(QueryEnum queryEnum, size_t argumentCount) const {
    auto it = c_queryDict.find(queryEnum);
    if (it == c_queryDict.end()) return {};
    std::string sql = it->second;
    if (static_cast<int>(queryEnum) >= BatchQueryStart) {
        for (size_t i = 1; i < argumentCount; ++i) sql += " ?,";
        sql += " ? )";
    }
    return sql;
}

bool DatabaseGManager::runQuery(QueryEnum queryEnum, const std::string& className, const std::vector<DBParam>* paramList,
                                const std::function<void(const DBRow&)>& onRow) const {
    // 1. The file map: ours, else the model store's.
    std::shared_ptr<DBFileNames> fileNames = getDBFileNames();
    if (!fileNames) fileNames = InfoController::GetInstance()->getInstanceInfo<DBFileNames>();
    if (!fileNames) {
        logError("Error: cannot use DatabaseGManager when InfoController: <DBFileNames> is not defined.");
        return false;
    }
    // 2. The SQL.
    auto queryIt = c_queryDict.find(queryEnum);
    if (queryIt == c_queryDict.end()) {
        logError("Get sql query FAIL. Check if Key or c_queryDict is implemented correctly.");
        return false;
    }
    // 3. The table of the row class.
    auto tableIt = c_tableNameDict.find(className);
    if (tableIt == c_tableNameDict.end()) {
        logError("Get table name FAIL. Check if T:" + className + " is supported by DatabaseGManager or not.");
        return false;
    }
    const size_t argCount = paramList ? paramList->size() : 0;
    const bool batch = static_cast<int>(queryEnum) >= BatchQueryStart;
    if (batch) {
        if (argCount == 0) {
            logError("Batch query " + std::to_string(static_cast<int>(queryEnum)) + " needs at least one id.");
            return false;
        }
    } else {
        // 4. The placeholder count; a mismatch is reported and the query still runs.
        const size_t marks = static_cast<size_t>(std::count(queryIt->second.begin(), queryIt->second.end(), '?'));
        if (marks != argCount)
            logError("ParamList length not match with sql. Check if paramList is modified correctly.");
    }
    // 5. The finished SQL.
    const std::string sql = buildSql(queryEnum, argCount);
    // 6. The table's file.
    const std::string& table = tableIt->second;
    auto fileIt = fileNames->tableNameToHash.find(table);
    if (fileIt == fileNames->tableNameToHash.end()) {
        logError("Get database file FAIL. Table " + table + " has no file in DBFileNames.");
        return false;
    }
    if (!isContentHash(fileIt->second)) {
        logError("Get database file FAIL. The file name of table " + table + " is not a content hash.");
        return false;
    }
    // A manager made before the content folder was known asks for it now.
    std::string folder = savingPath_db;
    if (folder.empty()) {
        std::lock_guard<std::mutex> lock(sourcesMutex());
        if (savingPathSource()) folder = savingPathSource()();
    }
    const std::string path = folder + fileIt->second;

    // The connection lives only in this call, on this thread: it needs no mutex of its own,
    // which in serialized mode every column read would otherwise take and release.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        logError("Open database FAIL for table " + table + " (" + path + "): " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return false;
    }
    // 7. Prepare, bind, step, map.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        logError("Prepare sql FAIL for table " + table + ": " + sqlite3_errmsg(db) + " [" + sql + "]");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return false;
    }
    const int slots = sqlite3_bind_parameter_count(stmt);
    for (size_t i = 0; i < argCount; ++i) {
        const int index = static_cast<int>(i) + 1;
        if (index > slots) break;  // extra arguments have no placeholder (already reported)
        const DBParam& p = (*paramList)[i];
        switch (p.kind()) {
            case DBParam::Kind::Int: rc = sqlite3_bind_int(stmt, index, p.intValue()); break;
            case DBParam::Kind::Real: rc = sqlite3_bind_double(stmt, index, p.realValue()); break;
            case DBParam::Kind::Text:
                rc = sqlite3_bind_text(stmt, index, p.textValue().c_str(), static_cast<int>(p.textValue().size()), SQLITE_TRANSIENT);
                break;
            case DBParam::Kind::Blob:
                rc = sqlite3_bind_blob(stmt, index, p.blobValue().data(), static_cast<int>(p.blobValue().size()), SQLITE_TRANSIENT);
                break;
            case DBParam::Kind::Null:
            case DBParam::Kind::Unbound: rc = SQLITE_OK; break;  // the placeholder stays NULL
        }
        if (rc != SQLITE_OK) DebugHelper::LogWarning("Bind FAIL for argument " + std::to_string(index) + ": " + sqlite3_errmsg(db));
    }
    bool ok = true;
    DBRow row(stmt);
    while (true) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            try {
                onRow(row);
            } catch (const std::exception& ex) {
                logError("Reading a row of table " + table + " FAIL: " + ex.what());
                ok = false;
                break;
            }
            continue;
        }
        if (rc != SQLITE_DONE) {
            logError("Query FAIL for table " + table + ": " + sqlite3_errmsg(db));
            ok = false;
        }
        break;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

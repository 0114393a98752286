#include "foundation/DatabaseGManager.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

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

// Which file a path names, as far as a kept connection cares. While a connection holds the
// file open its inode cannot be reused, so a file replaced under the same name always shows
// another device or inode; a rewrite in place shows another size or modification time, and
// one through SQLite also bumps the file's change counter, which SQLite checks at every read.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool identityOf(const std::string& path, FileIdentity& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    out = {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    return true;
}

// One thread's read-only connection to one table file, with its prepared statements. Opening
// a connection reads the file's schema and preparing parses the SQL; both cost far more than
// the few rows most queries return.
struct CachedConnection {
    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;  // a query of this thread is stepping it (a query run from a row)
    };
    // Batch queries make one SQL per id count: beyond this many, statements are not kept.
    static constexpr size_t kMaxStatements = 48;

    sqlite3* db = nullptr;
    std::string openError;
    FileIdentity identity;
    uint64_t lastUse = 0;
    std::unordered_map<std::string, Statement> statements;

    CachedConnection() = default;
    CachedConnection(const CachedConnection&) = delete;
    CachedConnection& operator=(const CachedConnection&) = delete;
    ~CachedConnection() {
        for (auto& [sql, s] : statements) sqlite3_finalize(s.stmt);
        sqlite3_close(db);
    }
};

// The connections of the calling thread by file path; closed when the thread ends. They are
// opened without a mutex of their own (which in serialized mode every column read would
// take and release): only this thread ever uses them.
class ThreadConnections {
public:
    static constexpr size_t kMaxConnections = 40;

    // The connection to the file at path as it is now: a kept one when the file is still the
    // one it opened, else a new one (kept when it opened). A failed open gives a connection
    // without db and with the error.
    std::shared_ptr<CachedConnection> acquire(const std::string& path) {
        FileIdentity now;
        const bool exists = identityOf(path, now);
        auto it = byPath_.find(path);
        if (it != byPath_.end()) {
            if (exists && it->second->identity == now) {
                it->second->lastUse = ++clock_;
                return it->second;
            }
            byPath_.erase(it);  // replaced, rewritten or gone: never read through the old one
        }
        auto conn = std::make_shared<CachedConnection>();
        // The identity is taken before the open: a file replaced in between then shows as
        // changed at the next use, never the other way round.
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            conn->openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            return conn;
        }
        conn->db = db;
        conn->identity = now;
        conn->lastUse = ++clock_;
        if (exists) {
            prune();
            byPath_[path] = conn;
        }
        return conn;
    }

    void drop(const std::string& path) { byPath_.erase(path); }

private:
    // Closes the connections to files that are gone or changed (a content update leaves
    // the old files behind), and the least recently used beyond the limit.
    void prune() {
        std::erase_if(byPath_, [](const auto& entry) {
            FileIdentity now;
            return !identityOf(entry.first, now) || !(entry.second->identity == now);
        });
        while (byPath_.size() >= kMaxConnections) {
            auto oldest = std::min_element(byPath_.begin(), byPath_.end(),
                                           [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
            byPath_.erase(oldest);
        }
    }

    std::unordered_map<std::string, std::shared_ptr<CachedConnection>> byPath_;
    uint64_t clock_ = 0;
};

ThreadConnections& threadConnections() {
    thread_local ThreadConnections connections;
    return connections;
}

// A statement for one query run: the connection's kept one, reset and unbound afterwards,
// or a private one when that is already stepping (a query from inside a row) or the
// connection keeps enough.
class StatementLease {
public:
    StatementLease(CachedConnection& conn, const std::string& sql) {
        auto it = conn.statements.find(sql);
        if (it != conn.statements.end() && !it->second.busy) {
            kept_ = &it->second;
            kept_->busy = true;
            stmt_ = kept_->stmt;
            return;
        }
        if (sqlite3_prepare_v2(conn.db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK || !stmt_) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            return;
        }
        if (it == conn.statements.end() && conn.statements.size() < CachedConnection::kMaxStatements) {
            kept_ = &conn.statements.emplace(sql, CachedConnection::Statement{stmt_, true}).first->second;
        }
    }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    ~StatementLease() {
        if (!stmt_) return;
        if (!kept_) {
            sqlite3_finalize(stmt_);
            return;
        }
        // Ends the read, so the next one sees a changed file, and forgets the arguments.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        kept_->busy = false;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    CachedConnection::Statement* kept_ = nullptr;
};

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

    // 7. This thread's connection to the file and its statement for the SQL.
    const std::shared_ptr<CachedConnection> conn = threadConnections().acquire(path);
    if (!conn->db) {
        logError("Open database FAIL for table " + table + " (" + path + "): " + conn->openError);
        threadConnections().drop(path);
        return false;
    }
    sqlite3* const db = conn->db;
    StatementLease lease(*conn, sql);
    sqlite3_stmt* const stmt = lease.get();
    if (!stmt) {
        logError("Prepare sql FAIL for table " + table + ": " + sqlite3_errmsg(db) + " [" + sql + "]");
        threadConnections().drop(path);
        return false;
    }
    int rc = SQLITE_OK;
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
    // A file that failed part way is opened afresh next time rather than trusted again.
    if (!ok) threadConnections().drop(path);
    return ok;
}

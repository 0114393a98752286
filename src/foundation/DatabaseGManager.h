#pragma once
// The only reader of the content database: one SQLite file per table, stored under its
// content hash in the database folder. A fixed catalogue of named queries; every query
// runs on the calling thread's own read-only connection to the file (kept, with its
// prepared statements, for the thread's next queries while the file at that path is still
// the one it opened; closed when the thread ends), binds its arguments as parameters (never
// into the SQL text) and turns each row into a new row model by matching column names to
// the model's member table. Safe to call from worker threads.
//
// Failures never throw: no file map, an unknown query or row class, a table without a
// file, a file name that is not a content hash, a missing or damaged file, a statement
// that does not prepare or a step that fails are logged as errors and give no rows.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DBFileNames.h"
#include "foundation/MemberTable.h"
#include "foundation/PlainSingleton.h"

// One query argument. Ints bind as integers, floats (widened) and doubles as reals, texts
// as text and bytes as a blob; 64-bit integers and booleans are not bound, so their
// placeholder reads NULL (callers pass ids and counts as int).
class DBParam {
public:
    enum class Kind { Null, Int, Real, Text, Blob, Unbound };
    DBParam(std::nullptr_t) {}
    DBParam(int v) : kind_(Kind::Int), int_(v) {}
    DBParam(float v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}
    DBParam(double v) : kind_(Kind::Real), real_(v) {}
    DBParam(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    DBParam(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    DBParam(Bytes v) : kind_(Kind::Blob), blob_(std::move(v)) {}
    DBParam(int64_t) : kind_(Kind::Unbound) {}
    DBParam(bool) : kind_(Kind::Unbound) {}

    Kind kind() const { return kind_; }
    int intValue() const { return int_; }
    double realValue() const { return real_; }
    const std::string& textValue() const { return text_; }
    const Bytes& blobValue() const { return blob_; }

private:
    Kind kind_ = Kind::Null;
    int int_ = 0;
    double real_ = 0;
    std::string text_;
    Bytes blob_;
};

// One cell of the current row, looked up once and then read as the member needs it. The
// statement's connection is used on one thread only and opened without a mutex, so the
// cell's value needs none either; it is valid until the next step.
class DBCell {
public:
    explicit DBCell(void* value) : value_(value) {}
    bool isNull() const;
    int getInt() const;
    double getDouble() const;
    std::string_view getTextView() const;
    Bytes getBlob() const;

private:
    void* value_;
};

// The current row of a running statement, as the row mapping reads it.
class DBRow {
public:
    explicit DBRow(void* statement) : stmt_(statement) {}
    DBCell cell(int column) const;
    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    int getInt(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;
    // The text in place: valid until the next step or another read of the column.
    std::string_view getTextView(int column) const;
    Bytes getBlob(int column) const;

private:
    void* stmt_;
};

class DatabaseGManager : public PlainSingleton<DatabaseGManager> {
public:
    enum class QueryEnum : int {
        NULL_ENUM = 0,
        GetThemeList = 1,
        GetThemeListByType = 2,
        GetThemeListByTypeExcept = 3,
        GetThemeByThemeId = 4,
        GetMapList = 5,
        GetMapListByMapId = 6,
        GetMapListByThemeId = 7,
        GetMapListByThemeIdAndDiff = 8,
        GetZoneByZoneId = 9,
        GetHeroList = 10,
        GetHeroByHeroId = 11,
        GetEnemyList = 12,
        GetEnemyByEnemyId = 13,
        GetGameSettingList = 14,
        GetGameSettingByKey = 15,
        GetGameSettingByCat = 16,
        GetAssetList = 17,
        GetAssetByAssetKey = 18,
        GetHeroLevelList = 19,
        GetHeroLevelListByMaxLvAndMaxLvExp = 20,
        GetHeroLevelByMaxLvAndMaxLvExpAndLv = 21,
        GetHeroTalentList = 22,
        GetHeroTalentLevelList = 23,
        GetSkillList = 24,
        GetSkillBySkillId = 25,
        GetEnemySkillList = 26,
        GetEnemySkillBySkillId = 27,
        GetEvolveList = 28,
        GetEvolveByHeroId = 29,
        GetItemList = 30,
        GetItemByItemType = 31,
        GetItemByItemId = 32,
        GetHeroSkillLevelByMaxLv_MaxLvExp = 33,
        GetHeroSkillLevelByMaxLv_MaxLvExp_Lv = 34,
        GetLevelDetail = 35,
        GetTileList = 36,
        GetTileByTileId = 37,
        GetSummonPromo = 38,
        GetSummonPromoList = 39,
        GetSummonChipList = 40,
        GetHeroMergeList = 41,
        GetDecorationList = 42,
        GetDecorationByDecorationId = 43,
        GetConstellationList = 44,
        GetDialogDataByDialogId = 45,
        GetSummonSpecial1Promo = 46,
        GetSummonSpecial2Promo = 47,
        GetHeroSwallowList = 48,
        GetSkillBySkillId_Batch = 1000,
        GetEnemyByEnemyId_Batch = 1001,
        GetDecorationByDecorationId_Batch = 1002,
    };
    // Ids from this one on are "IN (" statements completed with one placeholder per argument.
    static constexpr int BatchQueryStart = 1000;

    DatabaseGManager();

    // The database folder, ending with "/". Taken from savingPathSource at construction.
    std::string savingPath_db;
    std::map<QueryEnum, std::string> c_queryDict;
    // Row-model class name (its member table's name) to table.
    std::map<std::string, std::string> c_tableNameDict;

    // The file map; when none is set, queries use the one the model store (InfoController) holds.
    void SetDBFileNames(std::shared_ptr<DBFileNames> dbFileNames);
    std::shared_ptr<DBFileNames> getDBFileNames() const;

    // Where the constructor takes the database folder from (the content download fills it).
    static void setSavingPathSource(std::function<std::string()> source);

    // Rows of the query as new, not yet initialised models; empty when nothing matched or
    // the query failed (the failure is logged). T must have a member table whose class name
    // is in c_tableNameDict.
    // paramList holds the arguments in placeholder order; empty when the query has none.
    template <typename T>
    std::vector<std::shared_ptr<T>> getDataFromDB(QueryEnum queryEnum, const std::vector<DBParam>& paramList = {}) const;

    // The finished SQL of a query for n arguments (batch ids completed); empty when unknown.
    std::string buildSql(QueryEnum queryEnum, size_t argumentCount) const;

    // Runs a query for the row class named className, calling onRow for every row.
    // False when it could not run (logged).
    bool runQuery(QueryEnum queryEnum, const std::string& className, const std::vector<DBParam>* paramList,
                  const std::function<void(const DBRow&)>& onRow) const;

private:
    mutable std::mutex fileNamesMutex_;
    std::shared_ptr<DBFileNames> dbFileNames_;
};

namespace database_detail {

void logMemberError(const std::string& what);

// How a mapped member is set from its column.
enum class ColumnSet { Int, Float, Double, Text, Blob, OptInt, OptFloat, OptDouble, OptText, OptBlob };

template <typename T, typename M, typename V>
void assign(const MemberEntry<T>& e, T& object, V&& value) {
    if (M* p = e.template ptr<M>(object)) *p = std::forward<V>(value);
    else e.template set<M>(object, M(std::forward<V>(value)));
}

template <typename T>
bool columnSetFor(const MemberEntry<T>& e, ColumnSet& out) {
    const TypeDesc& d = e.type();
    MemberKind k = d.kind;
    bool opt = false;
    if (k == MemberKind::Nullable) {
        if (e.cppType() != typeid(std::optional<int32_t>) && e.cppType() != typeid(std::optional<float>) &&
            e.cppType() != typeid(std::optional<double>) && e.cppType() != typeid(std::optional<std::string>) &&
            e.cppType() != typeid(std::optional<Bytes>))
            return false;
        k = d.element->kind;
        opt = true;
    }
    switch (k) {
        case MemberKind::Int32: out = opt ? ColumnSet::OptInt : ColumnSet::Int; return true;
        case MemberKind::Float: out = opt ? ColumnSet::OptFloat : ColumnSet::Float; return true;
        case MemberKind::Double: out = opt ? ColumnSet::OptDouble : ColumnSet::Double; return true;
        case MemberKind::String: out = opt ? ColumnSet::OptText : ColumnSet::Text; return true;
        case MemberKind::Bytes: out = opt ? ColumnSet::OptBlob : ColumnSet::Blob; return true;
        default: return false;  // booleans, 64-bit integers, enums, lists, maps, nested models
    }
}

template <typename T>
void setFromColumn(const MemberEntry<T>& e, ColumnSet how, T& object, const DBRow& row, int column) {
    switch (how) {
        case ColumnSet::Int: assign<T, int32_t>(e, object, row.getInt(column)); break;
        case ColumnSet::Float: assign<T, float>(e, object, static_cast<float>(row.getDouble(column))); break;
        case ColumnSet::Double: assign<T, double>(e, object, row.getDouble(column)); break;
        case ColumnSet::Text: assign<T, std::string>(e, object, row.getText(column)); break;
        case ColumnSet::Blob: assign<T, Bytes>(e, object, row.getBlob(column)); break;
        case ColumnSet::OptInt: assign<T, std::optional<int32_t>>(e, object, row.getInt(column)); break;
        case ColumnSet::OptFloat: assign<T, std::optional<float>>(e, object, static_cast<float>(row.getDouble(column))); break;
        case ColumnSet::OptDouble: assign<T, std::optional<double>>(e, object, row.getDouble(column)); break;
        case ColumnSet::OptText: assign<T, std::optional<std::string>>(e, object, row.getText(column)); break;
        case ColumnSet::OptBlob: assign<T, std::optional<Bytes>>(e, object, row.getBlob(column)); break;
    }
}

// Sets a field of exactly the column's type at its address: the member table's typed access
// (a type check and an indirect call per cell) is resolved once per statement instead.
// Texts are copied straight from the statement into the member, with no temporary string.
inline void setFieldFromColumn(ColumnSet how, void* field, const DBCell& cell) {
    switch (how) {
        case ColumnSet::Int: *static_cast<int32_t*>(field) = cell.getInt(); break;
        case ColumnSet::Float: *static_cast<float*>(field) = static_cast<float>(cell.getDouble()); break;
        case ColumnSet::Double: *static_cast<double*>(field) = cell.getDouble(); break;
        case ColumnSet::Text: static_cast<std::string*>(field)->assign(cell.getTextView()); break;
        case ColumnSet::Blob: *static_cast<Bytes*>(field) = cell.getBlob(); break;
        case ColumnSet::OptInt: *static_cast<std::optional<int32_t>*>(field) = cell.getInt(); break;
        case ColumnSet::OptFloat: *static_cast<std::optional<float>*>(field) = static_cast<float>(cell.getDouble()); break;
        case ColumnSet::OptDouble: *static_cast<std::optional<double>*>(field) = cell.getDouble(); break;
        case ColumnSet::OptText: static_cast<std::optional<std::string>*>(field)->emplace(cell.getTextView()); break;
        case ColumnSet::OptBlob: *static_cast<std::optional<Bytes>*>(field) = cell.getBlob(); break;
    }
}

// The address of e's member in object when it is a field of the type `how` sets, else null.
template <typename T>
void* fieldFor(const MemberEntry<T>& e, ColumnSet how, T& object) {
    switch (how) {
        case ColumnSet::Int: return e.template ptr<int32_t>(object);
        case ColumnSet::Float: return e.template ptr<float>(object);
        case ColumnSet::Double: return e.template ptr<double>(object);
        case ColumnSet::Text: return e.template ptr<std::string>(object);
        case ColumnSet::Blob: return e.template ptr<Bytes>(object);
        case ColumnSet::OptInt: return e.template ptr<std::optional<int32_t>>(object);
        case ColumnSet::OptFloat: return e.template ptr<std::optional<float>>(object);
        case ColumnSet::OptDouble: return e.template ptr<std::optional<double>>(object);
        case ColumnSet::OptText: return e.template ptr<std::optional<std::string>>(object);
        case ColumnSet::OptBlob: return e.template ptr<std::optional<Bytes>>(object);
    }
    return nullptr;
}

}  // namespace database_detail

template <typename T>
std::vector<std::shared_ptr<T>> DatabaseGManager::getDataFromDB(QueryEnum queryEnum, const std::vector<DBParam>& paramList) const {
    using namespace database_detail;
    const MemberTable<T>& table = T::members();
    struct Mapped {
        const MemberEntry<T>* entry;
        ColumnSet how;
        int column;
        // The field's place in a T (the same in every object), or -1 for a member that is
        // set through its entry (a property, or a type the column does not set directly).
        std::ptrdiff_t offset;
    };
    std::vector<Mapped> mapping;
    bool mapped = false;
    std::vector<std::shared_ptr<T>> out;
    const bool ok = runQuery(queryEnum, table.className(), paramList.empty() ? nullptr : &paramList, [&](const DBRow& row) {
        auto model = std::make_shared<T>();
        char* const base = reinterpret_cast<char*>(model.get());
        if (!mapped) {
            // Column names are the same for every row of a statement: match them once.
            mapped = true;
            std::map<std::string, int> columns;
            for (int c = 0, n = row.columnCount(); c < n; ++c) columns.emplace(row.columnName(c), c);
            for (const auto& e : table.entries()) {
                auto it = columns.find(e.name());
                ColumnSet how;
                if (it == columns.end() || !columnSetFor(e, how)) continue;
                void* field = fieldFor(e, how, *model);
                mapping.push_back({&e, how, it->second, field ? static_cast<char*>(field) - base : -1});
            }
        }
        for (const auto& m : mapping) {
            // One look-up per cell: its null check and its read share it.
            const DBCell cell = row.cell(m.column);
            if (cell.isNull()) continue;
            try {
                if (m.offset >= 0) setFieldFromColumn(m.how, base + m.offset, cell);
                else setFromColumn(*m.entry, m.how, *model, row, m.column);
            } catch (const std::exception& ex) {
                logMemberError(ex.what());
            }
        }
        out.push_back(std::move(model));
    });
    if (!ok) out.clear();  // a query that failed part way gives no rows, not some
    return out;
}

/*
 * Runs DatabaseGManager against real SQLite files that ContentBuilder writes into a temporary
 * folder, one file per table, named through a table-to-hash map. The fixture hands that folder and
 * map to a manager. The tests then send a query id with its arguments and check three things: the
 * typed rows, the defaults left in members that no column filled, and the log entries that explain
 * an empty result. The later tests look at what the manager keeps between queries. They change
 * files under an open connection, nest a query inside its own row callback, and count this
 * process's open descriptors before and after a thread ends.
 */
#include "foundation/DatabaseGManager.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/ConstellationData.h"
#include "foundation/DecorationData.h"
#include "foundation/DialogData.h"
#include "foundation/EnemyData.h"
#include "foundation/EnemySkillData.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/SkillData.h"
#include "foundation/SummonChipData.h"
#include "foundation/SummonPromoData.h"
#include "foundation/Theme.h"
#include "foundation/TileData.h"
#include "net/InfoController.h"

namespace {

using Q = DatabaseGManager::QueryEnum;
using engine::LogLevel;

// A row class with every kind a column can fill, and kinds it never fills.
struct Probe : DataModelBase {
    // The defaults differ from the values the test rows hold, so a member that was never set can
    // be told from one that was set from its column.
    int id = -1;
    int untouched = 77;
    float f = 0;
    double d = 0;
    // Not empty, so that a NULL column, which leaves this text alone, looks different from a
    // column holding empty text.
    std::string text = "initial";
    Bytes blob;
    std::optional<std::string> maybe;
    std::optional<int> maybeInt;
    // The probe row carries 9 for this column and 1 for flag, so a 5 and a false after the read
    // prove that both kinds were skipped.
    int64_t big = 5;
    bool flag = false;
    void init(bool forceInit) override { isInitiated(forceInit); }
    static const MemberTable<Probe>& members() {
        // The name "Probe" is the key looked up in c_tableNameDict to find the table. The
        // function-local static is built once, on the first call, and the language makes that
        // first call thread-safe.
        static const MemberTable<Probe> t = MemberTable<Probe>("Probe")
                                                .inherit(DataModelBase::members())
                                                .field("id", &Probe::id)
                                                .field("untouched", &Probe::untouched)
                                                .field("f", &Probe::f)
                                                .field("d", &Probe::d)
                                                .field("text", &Probe::text)
                                                .field("blob", &Probe::blob)
                                                .field("maybe", &Probe::maybe)
                                                .field("maybeInt", &Probe::maybeInt)
                                                .field("big", &Probe::big)
                                                .field("flag", &Probe::flag);
        return t;
    }
};

// A row class whose member refuses some values, as a setter with a check would.
struct Picky : DataModelBase {
    // Filled from the column tile_id, since the table below pairs column names with members and
    // the two names need not agree.
    int id = 0;
    int level_ = 0;
    std::string asset_key;
    void init(bool) override {}
    static const MemberTable<Picky>& members() {
        static const MemberTable<Picky> t = MemberTable<Picky>("Picky")
                                                .field("tile_id", &Picky::id)
                                                .property<int>(
                                                    "type", [](const Picky& p) { return p.level_; },
                                                    [](Picky& p, int v) {
                                                        // Throws before the assignment, so a refused value
                                                        // leaves level_ as it was, which is 0 for a fresh
                                                        // row.
                                                        if (v > 1) throw std::out_of_range("type too high");
                                                        p.level_ = v;
                                                    })
                                                .field("asset_key", &Picky::asset_key);
        return t;
    }
};

// A row class the manager knows no table for.
struct Stranger : DataModelBase {
    int id = 0;
    void init(bool) override {}
    static const MemberTable<Stranger>& members() {
        // The class has a complete member table, so it can be used as a row type. What it lacks is
        // an entry in c_tableNameDict, so the table name lookup is the step that refuses it.
        static const MemberTable<Stranger> t = MemberTable<Stranger>("Stranger").field("id", &Stranger::id);
        return t;
    }
};

// Gives each test its own manager and a freshly written set of sample tables. Tests may freely
// change the manager's public dictionaries, because db is a member and is built anew for each
// test.
class DatabaseTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        // The base part has to be set up first, because the lines below build on it, for instance
        // by asking for tempDir().
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        // Callers append a hash straight to folder(), so the string already ends with its
        // separator.
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
        // Registers the class name only. The file behind tbl_probe is written by the one test that
        // needs it.
        db.c_tableNameDict["Probe"] = "tbl_probe";
    }

    // Runs a query and reduces each row to one int, keeping the order in which the rows came back.
    // Comparing the result with a list therefore checks row count, order and one column together.
    template <typename T, typename F>
    std::vector<int> ids(Q q, std::vector<DBParam> params, F id) {
        std::vector<int> out;
        for (const auto& row : db.getDataFromDB<T>(q, params)) out.push_back(id(*row));
        return out;
    }

    // Held by pointer because the folder name is not known until SetUp runs. It is declared before
    // db, so db is destroyed first.
    std::unique_ptr<qbtest::ContentBuilder> content;
    DatabaseGManager db;
};

using V = std::vector<int>;

// Pairs each query with the row class it fills. Where the query selects by id, the check often
// reads another column, so that a row with the right id but wrongly filled members would still
// fail.
TEST_F(DatabaseTest, EveryQueryReturnsItsTypedRows) {
    EXPECT_EQ(ids<Theme>(Q::GetThemeList, {}, [](auto& r) { return r.theme_id; }), (V{1, 2}));
    // The sample has one theme of type 1, theme 2. This query and its "Except" partner on the next
    // line split the table between them, giving {2} and {1}.
    EXPECT_EQ(ids<Theme>(Q::GetThemeListByType, {1}, [](auto& r) { return r.theme_id; }), (V{2}));
    EXPECT_EQ(ids<Theme>(Q::GetThemeListByTypeExcept, {1}, [](auto& r) { return r.theme_id; }), (V{1}));
    EXPECT_EQ(ids<Theme>(Q::GetThemeByThemeId, {2}, [](auto& r) { return r.order; }), (V{1}));
    EXPECT_EQ(ids<Map>(Q::GetMapList, {}, [](auto& r) { return r.map_id; }), (V{101, 102, 201}));
    EXPECT_EQ(ids<Map>(Q::GetMapListByMapId, {102}, [](auto& r) { return r.turn_limit; }), (V{15}));
    EXPECT_EQ(ids<Map>(Q::GetMapListByThemeId, {1}, [](auto& r) { return r.map_id; }), (V{101, 102}));
    // Theme 1 alone matches maps 101 and 102. The second argument, difficulty 2, narrows that to
    // 102, which also shows that arguments bind in the order given.
    EXPECT_EQ(ids<Map>(Q::GetMapListByThemeIdAndDiff, {1, 2}, [](auto& r) { return r.map_id; }), (V{102}));
    EXPECT_EQ(ids<HeroData>(Q::GetHeroList, {}, [](auto& r) { return r.hero_id; }), (V{1, 2}));
    EXPECT_EQ(ids<HeroData>(Q::GetHeroByHeroId, {1}, [](auto& r) { return r.base_hp; }), (V{500}));
    EXPECT_EQ(ids<EnemyData>(Q::GetEnemyList, {}, [](auto& r) { return r.enemy_id; }), (V{2001, 2002}));
    EXPECT_EQ(ids<EnemyData>(Q::GetEnemyByEnemyId, {2002}, [](auto& r) { return r.passive_skill; }), (V{7}));
    EXPECT_EQ(ids<GameSetting>(Q::GetGameSettingList, {}, [](auto& r) { return r.game_setting_id; }), (V{1, 2, 3}));
    EXPECT_EQ(ids<GameSetting>(Q::GetGameSettingByKey, {"user_max_energy"}, [](auto& r) { return r.game_setting_id; }), (V{2}));
    EXPECT_EQ(ids<GameSetting>(Q::GetGameSettingByCat, {std::string("star")}, [](auto& r) { return r.game_setting_id; }), (V{3}));
    EXPECT_EQ(ids<HeroLevelData>(Q::GetHeroLevelList, {}, [](auto& r) { return r.exp; }), (V{0, 100, 0}));
    EXPECT_EQ(ids<HeroTalentData>(Q::GetHeroTalentList, {}, [](auto& r) { return r.type; }), (V{7}));
    EXPECT_EQ(ids<HeroTalentLevelData>(Q::GetHeroTalentLevelList, {}, [](auto& r) { return r.level; }), (V{1, 2}));
    EXPECT_EQ(ids<SkillData>(Q::GetSkillList, {}, [](auto& r) { return r.hero_skill_id; }), (V{5, 7, 9, 12}));
    EXPECT_EQ(ids<SkillData>(Q::GetSkillBySkillId, {9}, [](auto& r) { return r.max_countdown; }), (V{8}));
    EXPECT_EQ(ids<EnemySkillData>(Q::GetEnemySkillList, {}, [](auto& r) { return r.enemy_skill_id; }), (V{7}));
    EXPECT_EQ(ids<EnemySkillData>(Q::GetEnemySkillBySkillId, {7}, [](auto& r) { return r.type; }), (V{1}));
    EXPECT_EQ(ids<HeroEvolveData>(Q::GetEvolveList, {}, [](auto& r) { return r.hero_evolve_id; }), (V{1, 2}));
    EXPECT_EQ(ids<HeroEvolveData>(Q::GetEvolveByHeroId, {2}, [](auto& r) { return r.evolve_into; }), (V{3}));
    // 200003 comes before 200001 here because this query does not sort: the ids appear in the
    // order the table yields them.
    EXPECT_EQ(ids<Item>(Q::GetItemList, {}, [](auto& r) { return r.item_id; }),
              (V{100001, 200003, 200001, 200002, 500001, 500002}));
    EXPECT_EQ(ids<Item>(Q::GetItemByItemId, {500002}, [](auto& r) { return r.display_priority; }), (V{2}));
    EXPECT_EQ(ids<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {5, 200}, [](auto& r) { return r.level; }),
              (V{1, 2, 3, 4}));
    // Same limits as the query above plus a level, so of the rows 1 to 4 only level 3 is left,
    // with exp 150.
    EXPECT_EQ(ids<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp_Lv, {5, 200, 3}, [](auto& r) { return r.exp; }),
              (V{150}));
    EXPECT_EQ(ids<Level>(Q::GetLevelDetail, {2}, [](auto& r) { return r.base_energy; }), (V{32}));
    EXPECT_EQ(ids<TileData>(Q::GetTileList, {}, [](auto& r) { return r.tile_id; }), (V{1, 2, 3}));
    EXPECT_EQ(ids<TileData>(Q::GetTileByTileId, {3}, [](auto& r) { return r.type; }), (V{2}));
    EXPECT_EQ(ids<SummonPromoData>(Q::GetSummonPromo, {}, [](auto& r) { return r.hero_summon_id; }), (V{1}));
    // The full list holds types 1, 3 and 4. The two special queries further down each pick one of
    // them, 3 and then 4.
    EXPECT_EQ(ids<SummonPromoData>(Q::GetSummonPromoList, {}, [](auto& r) { return r.type; }), (V{1, 3, 4}));
    EXPECT_EQ(ids<SummonChipData>(Q::GetSummonChipList, {}, [](auto& r) { return r.hero_id; }), (V{1}));
    EXPECT_EQ(ids<SummonPromoData>(Q::GetSummonSpecial1Promo, {}, [](auto& r) { return r.type; }), (V{3}));
    EXPECT_EQ(ids<SummonPromoData>(Q::GetSummonSpecial2Promo, {}, [](auto& r) { return r.type; }), (V{4}));
    EXPECT_EQ(ids<HeroMergeData>(Q::GetHeroMergeList, {}, [](auto& r) { return r.hero_id; }), (V{2}));
    EXPECT_EQ(ids<DecorationData>(Q::GetDecorationList, {}, [](auto& r) { return r.decoration_id; }), (V{1, 2, 3}));
    EXPECT_EQ(ids<DecorationData>(Q::GetDecorationByDecorationId, {3}, [](auto& r) { return r.width; }), (V{3}));
    EXPECT_EQ(ids<ConstellationData>(Q::GetConstellationList, {}, [](auto& r) { return r.y; }), (V{-50, 20}));
    EXPECT_EQ(ids<DialogData>(Q::GetDialogDataByDialogId, {1}, [](auto& r) { return r.direction; }), (V{7}));
    EXPECT_EQ(ids<HeroSwallowData>(Q::GetHeroSwallowList, {}, [](auto& r) { return r.rarity; }), (V{3}));
    EXPECT_EQ(ids<EnemyData>(Q::GetEnemyByEnemyId_Batch, {2002, 2001}, [](auto& r) { return r.enemy_id; }), (V{2001, 2002}));
    EXPECT_EQ(ids<DecorationData>(Q::GetDecorationByDecorationId_Batch, {3}, [](auto& r) { return r.decoration_id; }), (V{3}));
    // An error logged by any of the queries above would show here even if its rows happened to
    // match, and the dump then tells which one.
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0) << logs.dump();
}

// Reading a row fills members from columns and stops there. Values derived from those columns,
// such as soundAssetKeyList, appear once the caller runs init, so code that takes rows from the
// manager must call it before using them.
TEST_F(DatabaseTest, RowsComeBackNotYetInitialised) {
    auto heroes = db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {1});
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_FALSE(heroes[0]->initiated);
    EXPECT_FALSE(heroes[0]->soundAssetKeyList.has_value());
    heroes[0]->init(true);
    EXPECT_TRUE(heroes[0]->soundAssetKeyList.has_value());
}

TEST_F(DatabaseTest, BatchQueriesTakeOnePlaceholderPerId) {
    // The count given to buildSql decides how many question marks stand in the IN list: 3 ids give
    // "?, ?, ?". A query without a list, like the last of the three, keeps its text.
    EXPECT_EQ(db.buildSql(Q::GetSkillBySkillId_Batch, 3), "SELECT * FROM tbl_hero_skill WHERE hero_skill_id IN ( ?, ?, ? )");
    EXPECT_EQ(db.buildSql(Q::GetEnemyByEnemyId_Batch, 1), "SELECT * FROM tbl_enemy WHERE enemy_id IN ( ? )");
    EXPECT_EQ(db.buildSql(Q::GetHeroByHeroId, 1), "SELECT * FROM tbl_hero WHERE hero_id = ?");
    // Rows in table order; ids without a row are simply absent.
    EXPECT_EQ(ids<SkillData>(Q::GetSkillBySkillId_Batch, {12, 5, 9}, [](auto& r) { return r.hero_skill_id; }), (V{5, 9, 12}));
    // The id 99 has no row, so three ids give two rows and no placeholder entry for the gap. A
    // caller cannot match results to its ids by position.
    EXPECT_EQ(ids<SkillData>(Q::GetSkillBySkillId_Batch, {5, 99, 12}, [](auto& r) { return r.hero_skill_id; }), (V{5, 12}));
    // No ids: nothing to look up.
    EXPECT_TRUE(db.getDataFromDB<SkillData>(Q::GetSkillBySkillId_Batch).empty());
    // An empty id list is treated as a caller's mistake: besides the empty result it leaves an
    // error in the log, unlike a lookup that matches nothing.
    EXPECT_TRUE(logs.contains("needs at least one id", LogLevel::Error));
}

TEST_F(DatabaseTest, OnlyTheItemTypeQuerySorts) {
    // The plain item list yields 200003 ahead of 200001 and 200002, so this ascending result can
    // only come from the query's own ordering.
    EXPECT_EQ(ids<Item>(Q::GetItemByItemType, {2}, [](auto& r) { return r.item_id; }), (V{200001, 200002, 200003}));
}

// A lookup without a match is a normal outcome. The empty result comes without an error, which
// lets a reader of the log tell it from a failed query.
TEST_F(DatabaseTest, NoMatchGivesNoRows) {
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {404}).empty());
    EXPECT_TRUE(db.getDataFromDB<Theme>(Q::GetThemeListByType, {9}).empty());
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0);
}

TEST_F(DatabaseTest, NullAndMissingColumnsKeepDefaults) {
    // Three rows for three situations: each column filled, plus one that no member claims; NULL in
    // the nullable columns; and values stored as another type than the member has, such as the
    // text "3" for an int.
    content->rows("tbl_probe", {
                                   {{"id", 1}, {"f", 0.1}, {"d", 0.1}, {"text", "héllo"}, {"blob", Value::binary({1, 2, 3})},
                                    {"maybe", ""}, {"maybeInt", 4}, {"big", 9}, {"flag", 1}, {"extra_column", "ignored"}},
                                   {{"id", 2}, {"f", nullptr}, {"d", nullptr}, {"text", nullptr}, {"blob", nullptr},
                                    {"maybe", nullptr}, {"maybeInt", nullptr}},
                                   {{"id", "3"}, {"f", 2}, {"d", "2.5"}, {"text", 42}},
                               });
    // Reuse a catalogue query for the probe table.
    db.c_queryDict[Q::GetTileList] = "SELECT * FROM tbl_probe";
    db.c_tableNameDict["Probe"] = "tbl_probe";
    // The probe file was written after SetUp had passed the map on, so the map is handed over
    // again before the query looks for tbl_probe.
    db.SetDBFileNames(content->fileNames());
    auto rows = db.getDataFromDB<Probe>(Q::GetTileList);
    ASSERT_EQ(rows.size(), 3u);
    const Probe& a = *rows[0];
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(a.f, 0.1f);  // the real narrowed to 32 bits
    EXPECT_EQ(a.d, 0.1);
    EXPECT_EQ(a.text, "héllo");
    EXPECT_EQ(a.blob, (Bytes{1, 2, 3}));
    // Empty text still counts as a value: the optional is engaged and holds "". Only NULL leaves
    // it disengaged, as the second row shows.
    EXPECT_EQ(a.maybe, std::optional<std::string>(""));
    EXPECT_EQ(a.maybeInt, std::optional<int>(4));
    EXPECT_EQ(a.untouched, 77);  // no column of that name
    EXPECT_EQ(a.big, 5);         // 64-bit integers and booleans are never set from a column
    EXPECT_FALSE(a.flag);
    const Probe& b = *rows[1];
    EXPECT_EQ(b.f, 0.0f);
    // NULL does not clear a member, it skips it, so the default "initial" survives rather than
    // becoming "".
    EXPECT_EQ(b.text, "initial");
    EXPECT_TRUE(b.blob.empty());
    EXPECT_FALSE(b.maybe.has_value());
    EXPECT_FALSE(b.maybeInt.has_value());
    // The library's usual conversions between storage classes.
    const Probe& c = *rows[2];
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.f, 2.0f);
    EXPECT_EQ(c.d, 2.5);
    EXPECT_EQ(c.text, "42");
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0) << logs.dump();
    // Neither the unclaimed extra_column nor members without a column count as trouble, so tables
    // and classes may differ in their columns without filling the log.
    EXPECT_EQ(logs.countLevel(LogLevel::Warning), 0) << logs.dump();
}

// Checks on real row classes the same NULL and missing-column rules that the probe shows for
// single member kinds.
TEST_F(DatabaseTest, ContentRowsWithNullAndExtraColumns) {
    auto heroes = db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {2});
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0]->name, "");  // NULL leaves the member unset
    EXPECT_EQ(heroes[0]->base_attack, 0);  // no such column in this row's data
    auto settings = db.getDataFromDB<GameSetting>(Q::GetGameSettingList);
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_FALSE(settings[0]->valid_from.has_value());
    // Shows both sides of the optional text in one table: the first setting has no valid_from,
    // while the third has a date there and an empty but present valid_to.
    EXPECT_EQ(settings[2]->valid_from, std::optional<std::string>("2017-01-01 00:00:00"));
    EXPECT_EQ(settings[2]->valid_to, std::optional<std::string>(""));  // empty text is not NULL
    auto hero = db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {1});
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0]->base_critical_chance, 0.05f);
    EXPECT_EQ(hero[0]->cv, "A. Voice");
}

// A setter that throws costs only its own member. The manager catches the error, logs a warning
// with the exception's text, and carries on with the remaining members and rows.
TEST_F(DatabaseTest, AMemberThatFailsToSetIsWarnedAndTheRowGoesOn) {
    // Points the class at the sample tile table, whose third row has type 2, one above what the
    // setter accepts.
    db.c_tableNameDict["Picky"] = "tbl_tile";
    auto rows = db.getDataFromDB<Picky>(Q::GetTileList);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->id, 3);
    EXPECT_EQ(rows[2]->level_, 0);  // type 2 refused
    EXPECT_EQ(rows[2]->asset_key, "tile_330");  // the members after it are still set
    EXPECT_EQ(rows[0]->level_, 1);
    // Exactly one warning, so the types of the first two rows passed the setter and the third row
    // was reported once.
    EXPECT_EQ(logs.count("Catched Error:type too high", LogLevel::Warning), 1) << logs.dump();
}

TEST_F(DatabaseTest, TextArgumentsAreBoundNotSpliced) {
    // Pasted into the SQL text, this quote would close the literal and the OR would match every
    // row. As a bound value it is just a key that no row has.
    EXPECT_TRUE(db.getDataFromDB<GameSetting>(Q::GetGameSettingByKey, {"x' OR '1'='1"}).empty());
    EXPECT_TRUE(db.getDataFromDB<GameSetting>(Q::GetGameSettingByKey, {"x\"; DROP TABLE tbl_game_setting; --"}).empty());
    // All three settings are still there, so the DROP TABLE text above was compared as a key and
    // did not run.
    EXPECT_EQ(db.getDataFromDB<GameSetting>(Q::GetGameSettingList).size(), 3u);
}

// A wrong number of arguments is logged as an error but does not stop the query. What comes back
// depends on which placeholders were filled.
TEST_F(DatabaseTest, ArgumentCountMismatchIsReportedAndStillRuns) {
    const char* mismatch = "ParamList length not match with sql. Check if paramList is modified correctly.";
    // Too few: the placeholder stays NULL and matches nothing.
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId).empty());
    EXPECT_EQ(logs.count(mismatch, LogLevel::Error), 1);
    // Too many: the extra one has no placeholder.
    EXPECT_EQ(db.getDataFromDB<HeroData>(Q::GetHeroList, {1}).size(), 2u);
    // The first two arguments still bind to their places and select map 102. The third is dropped.
    EXPECT_EQ(db.getDataFromDB<Map>(Q::GetMapListByThemeIdAndDiff, {1, 2, 3}).size(), 1u);
    // The log is not cleared in between, so this is a running total: one for the missing argument
    // and two for the calls with an extra one.
    EXPECT_EQ(logs.count(mismatch, LogLevel::Error), 3);
    // Unbound kinds leave their placeholder NULL.
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {static_cast<int64_t>(1)}).empty());
    // In SQL a comparison with NULL is not true for any row, so a placeholder left unbound in an
    // equality test gives an empty result rather than all rows.
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, std::vector<DBParam>{nullptr}).empty());
    // Reals and blobs bind as such.
    EXPECT_EQ(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {1.0}).size(), 1u);
    EXPECT_EQ(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {1.0f}).size(), 1u);
    // SQLite compares integers and reals by numeric value, so 1.0 finds hero 1 above. A blob does
    // not equal a number, whatever bytes it holds.
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::GetHeroByHeroId, {Bytes{1}}).empty());
}

// One way for the hero query to fail. The two hooks run at different times, because damage to
// files must be in place before the manager receives the map, while changes to the manager must
// come after it.
struct FailureCase {
    const char* name;
    // Changes the written content; the manager then gets the builder's map.
    std::function<void(qbtest::ContentBuilder&)> arrangeContent;
    // Changes the manager after that.
    std::function<void(qbtest::ContentBuilder&, DatabaseGManager&)> arrangeManager;
    // Part of the message that has to appear in exactly one error entry.
    const char* logged;
};

TEST_F(DatabaseTest, FailuresAreLoggedAndGiveNoRows) {
    const auto none = [](auto&) {};
    const auto noneManager = [](auto&, auto&) {};
    // SQLite reads a file's header when it first needs it, not on opening, so a file full of junk
    // is expected to fail at prepare and a missing one at open. The truncated case uses a shorter
    // text that fits either step.
    const FailureCase cases[] = {
        {"missing file", [](auto& c) { c.missingFile("tbl_hero"); }, noneManager, "Open database FAIL for table tbl_hero"},
        {"damaged file", [](auto& c) { c.rawFile("tbl_hero", std::string(4096, 'x')); }, noneManager,
         "Prepare sql FAIL for table tbl_hero"},
        {"truncated file",
         [](auto& c) {
             std::ifstream in(c.folder() + c.fileNames()->tableNameToHash["tbl_hero"], std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // Keeps the first half of a real database, so its beginning still looks valid, unlike
             // the junk of the case before.
             c.rawFile("tbl_hero", bytes.substr(0, bytes.size() / 2));
         },
         noneManager, "FAIL for table tbl_hero"},
        {"file without the table",
         [](auto& c) { c.mapTo("tbl_hero", c.rows("tbl_other", {{{"hero_id", 1}}})); }, noneManager,
         "Prepare sql FAIL for table tbl_hero: no such table: tbl_hero"},
        {"table not in the file map", none,
         [](auto& c, auto& d) {
             // Removes the table from the map, not the file from the folder, so the lookup of the
             // file name is what fails.
             auto names = c.fileNames();
             names->tableNameToHash.erase("tbl_hero");
             d.SetDBFileNames(names);
         },
         "Get database file FAIL. Table tbl_hero has no file in DBFileNames."},
        {"file name that leaves the folder", [](auto& c) { c.mapTo("tbl_hero", "../outside"); }, noneManager,
         "The file name of table tbl_hero is not a content hash."},
        {"unknown query", none, [](auto&, auto& d) { d.c_queryDict.erase(Q::GetHeroList); },
         "Get sql query FAIL. Check if Key or c_queryDict is implemented correctly."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check below wants exactly one matching entry, so entries from the previous case must
        // be gone.
        logs.clear();
        // Each case reuses the same folder name. The sample content is written again on the next
        // line, before the case does its damage.
        qbtest::ContentBuilder fresh(tempDir() + "/case");
        fresh.writeSampleContent();
        c.arrangeContent(fresh);
        DatabaseGManager d;
        d.savingPath_db = fresh.folder();
        d.SetDBFileNames(fresh.fileNames());
        c.arrangeManager(fresh, d);
        EXPECT_TRUE(d.getDataFromDB<HeroData>(Q::GetHeroList).empty());
        EXPECT_EQ(logs.count(c.logged, LogLevel::Error), 1) << logs.dump();
        // The other tables still read.
        EXPECT_EQ(d.getDataFromDB<Item>(Q::GetItemList).size(), 6u);
    }
}

TEST_F(DatabaseTest, UnknownClassOrQueryIdIsRefused) {
    EXPECT_TRUE(db.getDataFromDB<Stranger>(Q::GetHeroList).empty());
    EXPECT_TRUE(logs.contains("Get table name FAIL. Check if T:Stranger is supported by DatabaseGManager or not.", LogLevel::Error));
    EXPECT_TRUE(db.getDataFromDB<HeroData>(static_cast<Q>(777)).empty());
    EXPECT_TRUE(db.getDataFromDB<HeroData>(Q::NULL_ENUM).empty());
    // The number 777 and NULL_ENUM fail the same way, as ids without SQL text, and each adds one
    // entry, hence two.
    EXPECT_EQ(logs.count("Get sql query FAIL. Check if Key or c_queryDict is implemented correctly.", LogLevel::Error), 2);
}

TEST_F(DatabaseTest, WithoutAFileMapTheModelStoresMapIsUsed) {
    DatabaseGManager fresh;
    fresh.savingPath_db = content->folder();
    // With no map set on the manager and none in InfoController there is no way to find a file, so
    // the query ends with an error instead of guessing a name.
    EXPECT_TRUE(fresh.getDataFromDB<HeroData>(Q::GetHeroList).empty());
    EXPECT_TRUE(logs.contains("Error: cannot use DatabaseGManager when InfoController: <DBFileNames> is not defined.",
                              LogLevel::Error));
    // The same manager succeeds once the shared map exists, so the earlier failure was not
    // remembered: the map is looked up again for a later query.
    InfoController::GetInstance()->setInstanceInfo(content->fileNames());
    EXPECT_EQ(fresh.getDataFromDB<HeroData>(Q::GetHeroList).size(), 2u);
    // A map set here takes precedence.
    auto other = std::make_shared<DBFileNames>();
    // The new map is empty, yet it wins over the filled one in InfoController. A map without the
    // table gives no rows rather than falling back.
    fresh.SetDBFileNames(other);
    EXPECT_TRUE(fresh.getDataFromDB<HeroData>(Q::GetHeroList).empty());
}

TEST_F(DatabaseTest, TheSingletonTakesItsFolderFromTheSource) {
    // Copied into a local so that the source function can own its string and does not refer to the
    // fixture.
    const std::string folder = content->folder();
    DatabaseGManager::setSavingPathSource([folder] { return folder; });
    // The source has to be in place before the reset and the GetInstance that follows, because the
    // new instance takes its folder from it.
    engine::Engine::resetForTests();
    QB_Setting::SHOW_DEBUG_LOG = true;
    DatabaseGManager* shared = DatabaseGManager::GetInstance();
    EXPECT_EQ(shared->savingPath_db, folder);
    shared->SetDBFileNames(content->fileNames());
    EXPECT_EQ(shared->getDataFromDB<Theme>(Q::GetThemeList).size(), 2u);
    // The source is static and would outlive this test, so it is cleared for those that run after
    // it.
    DatabaseGManager::setSavingPathSource(nullptr);
}

TEST_F(DatabaseTest, QueriesRunFromWorkerThreadsAtOnce) {
    std::atomic<int> good{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t) {
        // Takes t by value, because the loop goes on changing it while the thread runs. The rest
        // is captured by reference, which holds since all workers are joined before the test
        // returns.
        workers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (t % 2 == 0 && db.getDataFromDB<HeroData>(Q::GetHeroList).size() == 2u) ++good;
                if (t % 2 == 1 && db.getDataFromDB<Item>(Q::GetItemByItemType, {2}).size() == 3u) ++good;
                if (i == 10) db.SetDBFileNames(content->fileNames());  // swapping the map mid-run is safe
            }
        });
    }
    for (auto& w : workers) w.join();
    // Six threads of 20 reads each make 120. Even threads read heroes and odd ones items, and a
    // read counts only with the right number of rows, so a single bad read shows.
    EXPECT_EQ(good.load(), 120);
}

// How many of this process's open files are the file at path.
int openDescriptorsOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The links under /proc/self/fd hold absolute, resolved paths, so the path is brought to that
    // form before comparing. The weak variant also accepts a file that does not exist.
    const fs::path target = fs::weakly_canonical(path, ec);
    int n = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        // A link that cannot be read yields an empty path and is not counted. Its error goes into
        // linkError, so that it does not disturb the iteration's own ec.
        if (fs::read_symlink(fd.path(), linkError) == target) ++n;
    }
    return n;
}

// One way for a table's file to change while a connection to it is kept, with what reads must give
// afterwards.
struct FileChange {
    const char* name;
    // Changes the file at path; other is a builder in another folder to make files with.
    std::function<void(const std::string& path, qbtest::ContentBuilder& other)> change;
    // The ids expected from each read after the change. It is empty where the file can no longer
    // be read.
    V heroIds;
    const char* logged;  // the error each read after the change logs, or null
};

// Keeping a connection must not mean serving old data. Each case warms the connection up, changes
// the file behind its back, and expects the next read to show the file's present state.
TEST_F(DatabaseTest, AKeptConnectionNeverReadsAFileChangedUnderItsName) {
    const FileChange cases[] = {
        {"replaced by another file",
         [](const std::string& path, qbtest::ContentBuilder& other) {
             const std::string hash = other.rows("tbl_hero", {{{"hero_id", 7}}, {{"hero_id", 8}}, {{"hero_id", 9}}});
             // A rename puts a different file at the old path, while a connection opened earlier
             // still refers to the former one. Reading through it would go on giving 1 and 2.
             std::filesystem::rename(other.folder() + hash, path);
         },
         V{7, 8, 9}, nullptr},
        {"rewritten in place through SQLite",
         [](const std::string& path, qbtest::ContentBuilder&) {
             sqlite3* w = nullptr;
             ASSERT_EQ(sqlite3_open_v2(path.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
             // The same file changes its content through a second connection. Heroes 1 and 2
             // become 41 and 42, so a stale row is easy to tell from a fresh one.
             EXPECT_EQ(sqlite3_exec(w, "UPDATE tbl_hero SET hero_id = hero_id + 40", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(w);
         },
         V{41, 42}, nullptr},
        {"rewritten in place with junk of its own size",
         [](const std::string& path, qbtest::ContentBuilder&) {
             const auto size = std::filesystem::file_size(path);
             // The replacement has the old length, so a comparison of sizes alone would not notice
             // it.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
         },
         V{}, "FAIL for table tbl_hero"},
        {"deleted", [](const std::string& path, qbtest::ContentBuilder&) { std::filesystem::remove(path); }, V{},
         "Open database FAIL for table tbl_hero"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qbtest::ContentBuilder fresh(tempDir() + "/kept" + std::to_string(n));
        // The counter rises only here, so both folders of a case share one number, and each case
        // gets folders of its own.
        qbtest::ContentBuilder other(tempDir() + "/other" + std::to_string(n++));
        fresh.writeSampleContent();
        DatabaseGManager d;
        d.savingPath_db = fresh.folder();
        d.SetDBFileNames(fresh.fileNames());
        const auto heroIds = [&d] {
            V out;
            for (const auto& h : d.getDataFromDB<HeroData>(Q::GetHeroList)) out.push_back(h->hero_id);
            return out;
        };
        // Read twice first, so the connection and its statement are the kept ones.
        ASSERT_EQ(heroIds(), (V{1, 2}));
        ASSERT_EQ(heroIds(), (V{1, 2}));
        // The path is taken from the map itself, so the change hits exactly the file the kept
        // connection has open.
        c.change(fresh.folder() + fresh.fileNames()->tableNameToHash.at("tbl_hero"), other);
        logs.clear();
        // Read twice, so that the recovery is shown to last. In the failing cases each read must
        // report again: the log is not cleared between them, so it holds one entry after the first
        // read and two after the second.
        for (int read = 1; read <= 2; ++read) {
            EXPECT_EQ(heroIds(), c.heroIds) << "read " << read;
            if (c.logged) EXPECT_EQ(logs.count(c.logged, LogLevel::Error), read) << logs.dump();
            else EXPECT_EQ(logs.countLevel(LogLevel::Error), 0) << logs.dump();
            // The other tables of the folder still read.
            EXPECT_EQ(d.getDataFromDB<Item>(Q::GetItemList).size(), 6u);
        }
    }
}

// A prepared statement is kept for reuse, so nothing of one run may reach the next: neither its
// arguments nor its position among the rows.
TEST_F(DatabaseTest, AKeptStatementIsReboundForEveryRunAndLendsNoRowsToAnother) {
    const std::string itemFile = content->folder() + content->fileNames()->tableNameToHash.at("tbl_item");
    const auto itemIds = [this](std::vector<DBParam> params) {
        return ids<Item>(Q::GetItemByItemType, std::move(params), [](auto& r) { return r.item_id; });
    };
    EXPECT_EQ(itemIds({2}), (V{200001, 200002, 200003}));
    EXPECT_EQ(itemIds({5}), (V{500001, 500002}));
    EXPECT_EQ(itemIds({1}), (V{100001}));
    // Returns to the first argument after two others. The same three rows must come back, in full
    // and from the start.
    EXPECT_EQ(itemIds({2}), (V{200001, 200002, 200003}));
    EXPECT_EQ(ids<Item>(Q::GetItemList, {}, [](auto& r) { return r.item_id; }).size(), 6u);
    // One connection to the file, whatever ran on it.
    EXPECT_EQ(openDescriptorsOf(itemFile), 1);
    // A run without its argument binds nothing left from the last one: the placeholder is NULL.
    EXPECT_EQ(itemIds({}), V{});
    EXPECT_TRUE(logs.contains("ParamList length not match with sql.", LogLevel::Error));
    // The same query run from inside one of its own rows steps a statement of its own.
    V outer, inner;
    const std::vector<DBParam> stones{2};
    // Goes below getDataFromDB and handles rows in a callback, which leaves the statement half
    // stepped while the inner query runs. That is the one moment when sharing it would do harm.
    EXPECT_TRUE(db.runQuery(Q::GetItemByItemType, "Item", &stones, [&](const DBRow& row) {
        outer.push_back(row.getInt(0));
        for (int id : itemIds({5})) inner.push_back(id);
    }));
    EXPECT_EQ(outer, (V{200001, 200002, 200003}));
    // The inner query runs once for each of the three outer rows and gives two ids every time, so
    // six in all. The outer list stays complete, so its own stepping was not disturbed.
    EXPECT_EQ(inner, (V{500001, 500002, 500001, 500002, 500001, 500002}));
    EXPECT_EQ(itemIds({2}), (V{200001, 200002, 200003}));
}

TEST_F(DatabaseTest, TheConnectionsOfAThreadThatEndsAreClosed) {
    const std::string heroFile = content->folder() + content->fileNames()->tableNameToHash.at("tbl_hero");
    const std::string itemFile = content->folder() + content->fileNames()->tableNameToHash.at("tbl_item");
    // The counts below mean something only if this thread has no connection to the file yet, so
    // the test stops here otherwise.
    ASSERT_EQ(openDescriptorsOf(heroFile), 0);
    int heroFilesDuring = 0, itemFilesDuring = 0;
    size_t heroes = 0, items = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            heroes = db.getDataFromDB<HeroData>(Q::GetHeroList).size();
            items = db.getDataFromDB<Item>(Q::GetItemList).size();
        }
        // Counted on the worker itself, while its connections are still open. After three rounds
        // one descriptor per file shows that they were reused.
        heroFilesDuring = openDescriptorsOf(heroFile);
        itemFilesDuring = openDescriptorsOf(itemFile);
    });
    // Joining waits until the thread has ended, including the clean-up of its thread-local
    // objects. It also makes the plain counters written by the worker readable here.
    worker.join();
    EXPECT_EQ(heroes, 2u);
    EXPECT_EQ(items, 6u);
    EXPECT_EQ(heroFilesDuring, 1);
    EXPECT_EQ(itemFilesDuring, 1);
    // Back to zero although db is still alive, so the connections end with the thread that opened
    // them and not with the manager.
    EXPECT_EQ(openDescriptorsOf(heroFile), 0);
    EXPECT_EQ(openDescriptorsOf(itemFile), 0);
}

}  // namespace

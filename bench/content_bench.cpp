// Loading the largest content table (heroes: the most columns, several JSON ones) through the
// row models, against a bare SQLite loop over the same file that reads every column. The floor
// opens its connection as the row models do (read-only, no connection mutex: it lives on one
// thread for one query). Bound: the row models within 1.3x the floor, 1.5x with every row
// initialised (its derived members).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ContentBuilder.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"

namespace {

constexpr int kHeroes = 2000;

struct Fixture {
    std::string dir;
    std::unique_ptr<qbtest::ContentBuilder> content;
    std::string heroFile;
    DatabaseGManager db;

    Fixture() {
        char tmpl[] = "/tmp/content_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        content = std::make_unique<qbtest::ContentBuilder>(dir);
        std::vector<Value> rows;
        rows.reserve(kHeroes);
        for (int i = 1; i <= kHeroes; ++i) {
            rows.push_back({{"hero_id", i}, {"name", "[[hero_" + std::to_string(i) + "_name]]"}, {"asset_key", "hero_" + std::to_string(i)},
                            {"rarity", i % 6}, {"race", i % 4}, {"element", 1 + i % 5}, {"type", 1}, {"max_level", 50}, {"exp_type", 1 + i % 3},
                            {"attribute_curve_type", 1 + i % 3}, {"base_attack", 100 + i}, {"base_hp", 500 + i}, {"base_critical", 10},
                            {"base_critical_chance", 0.05}, {"max_attack", 1000}, {"max_hp", 5000}, {"max_critical", 100},
                            {"max_critical_chance", 0.2}, {"max_absorb_attack", 50}, {"max_absorb_hp", 200}, {"max_absorb_critical", 5},
                            {"leader_skill_id", 5}, {"active_skill_id", 9}, {"awoken_skill_id", 12}, {"swallow_group", 1},
                            {"swallow_require_group", "[1,2,3]"}, {"swallow_cost", 300}, {"supplement_attack", 3}, {"supplement_hp", 9},
                            {"supplement_critical", 1}, {"supplement_active_skill_exp", 10}, {"sell_price", 200}, {"paper_doll", i % 3},
                            {"merge_label", R"(["fire","knight"])"}, {"cv", "A. Voice"},
                            {"sound_asset_key_list", R"(["vo_a","vo_b","vo_c"])"},
                            {"sound_asset_bundle_info", R"({"active_skill":"sfx_0001","active_skill_vo":["a","b"],"full_strike_vo":["c"]})"},
                            {"show_ts", "2017-01-01 00:00:00"}});
        }
        heroFile = content->rows("tbl_hero", rows);
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_RowModels_HeroList(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = f.db.getDataFromDB<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != static_cast<size_t>(kHeroes)) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kHeroes);
}
BENCHMARK(BM_RowModels_HeroList)->Unit(benchmark::kMillisecond);

// As the model store hands them out: every row initialised (JSON columns, dates, element).
void BM_RowModels_HeroListWithInit(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = f.db.getDataFromDB<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        for (auto& r : rows) r->init(true);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kHeroes);
}
BENCHMARK(BM_RowModels_HeroListWithInit)->Unit(benchmark::kMillisecond);

// The floor: open, prepare, step and read every column by index into plain values.
void BM_BareSqlite_HeroList(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string path = f.content->folder() + f.heroFile;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM tbl_hero", -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        size_t rows = 0;
        int64_t sum = 0;
        std::vector<std::string> texts(static_cast<size_t>(columns));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER: sum += sqlite3_column_int(stmt, c); break;
                    case SQLITE_FLOAT: sum += static_cast<int64_t>(sqlite3_column_double(stmt, c)); break;
                    case SQLITE_TEXT:
                        texts[static_cast<size_t>(c)].assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                             static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                        break;
                    default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(texts.data());
        if (rows != static_cast<size_t>(kHeroes)) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kHeroes);
}
BENCHMARK(BM_BareSqlite_HeroList)->Unit(benchmark::kMillisecond);

// A single-row query, as screens issue them: dominated by opening the file.
void BM_RowModels_OneHero(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = f.db.getDataFromDB<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId, {kHeroes / 2});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RowModels_OneHero)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

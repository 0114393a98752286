// One filter pass of a sectioned hero table, as the hero box, the sell tab and the selectors
// run it on every filter change: into each layout from another one, and the change to water
// heroes only. Each pass is timed over 500, 2 000 and 4 000 icons so its growth shows.
// Target: a pass over 2 000 icons within one 1/60 s frame.
// The icons show the marks a real hero box shows, so the marks an icon makes only when first
// shown are in the measure: every fourth hero is locked, every sixth stands in a team and
// every tenth is new.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIRoot.h"

namespace {

using BenchMode = FilterViewController::SortMode;
using BenchElements = FilterViewController::ElementType;

const BenchElements kBenchAll = static_cast<BenchElements>(15);
const BenchElements kBenchWater = static_cast<BenchElements>(2);

// 28 kinds: every rarity 1-7 with every type 1-4; the elements cycle over all four.
struct HeroTableBenchWorld {
    std::string dir;
    std::unique_ptr<qbtest::ContentBuilder> content;
    HeroTableViewController* table = nullptr;
    HeroTableViewFilterController2* filter = nullptr;

    explicit HeroTableBenchWorld(int icons) {
        engine::Engine::resetForTests();
        char tmpl[] = "/tmp/hero_table_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        content = std::make_unique<qbtest::ContentBuilder>(dir);
        std::vector<Value> rows;
        int kind = 0;
        for (int rarity = 1; rarity <= 7; ++rarity)
            for (int type = 1; type <= 4; ++type) {
                ++kind;
                rows.push_back({{"hero_id", kind}, {"asset_key", "hero_" + std::to_string(kind)}, {"rarity", rarity},
                                {"race", 1 + kind % 4}, {"element", 1 + kind % 4}, {"type", type}, {"max_level", 50}});
            }
        content->rows("tbl_hero", rows);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        std::map<int, std::shared_ptr<HeroData>> byId;
        if (list)
            for (const auto& r : *list) byId[r->hero_id] = r;

        // The icon atlas, as the game's asset bundles give it: every kind's icon is found, so
        // the icons are drawn as in a real table and no lookup fails.
        engine::AtlasAsset atlas;
        atlas.name = "hero_table_bench_icons";
        for (int k = 1; k <= kind; ++k) {
            engine::AtlasSpriteRecord r;
            r.name = "#hero_" + std::to_string(k) + "-atlasicon";
            r.width = r.height = 96;
            atlas.sprites.push_back(r);
        }
        QuorvelBrevint::UIAtlasManager::GetInstance()->RemoveAll();  // the previous world's atlas died with it
        QuorvelBrevint::UIAtlasManager::GetInstance()->SaveAtlas(atlas.name, gui::UIAtlas::create(atlas));

        auto* root = engine::GameObject::create("UI Root");
        root->addComponent<gui::UIRoot>();
        engine::GameObject* list_ = engine::GameObject::create("HeroBox", root->transform());
        table = HeroTableViewController::build(engine::GameObject::create("Table", list_->transform()));
        engine::GameObject* f = engine::GameObject::create("Filter", list_->transform());
        filter = f->addComponent<HeroTableViewFilterController2>();
        filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Holder", f->transform()));
        filter->tableViewController = engine::Ref<HeroTableViewController>(table);
        table->InitWithNumCells(1);
        auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
        for (int i = 0; i < icons; ++i) {
            auto h = std::make_shared<UserHero>();
            h->userHeroId = i + 1;
            h->heroId = 1 + i % kind;
            h->level = 1 + (i * 7) % 50;
            h->hp = 500 + (i * 13) % 900;
            h->heroData = byId[h->heroId];
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_HeroIconNode::poolTemplate());
            auto* icon = t->gameObject()->getComponent<UI_HeroIconNode>();
            icon->init(h, true);
            if (i % 4 == 0) icon->IsLock = true;
            if (i % 6 == 0) icon->IsInUse = true;
            if (i % 10 == 0) icon->IsNew = true;
            cell->AddIconNode(t);
        }
        engine::Engine::step(1.0f / 60);
        if (getenv("QB_BENCH_STEP_LOG")) QB_Setting::SHOW_DEBUG_LOG = true;  // the pass's step timings
    }
    ~HeroTableBenchWorld() {
        engine::Engine::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Times the pass into (elements, mode), each one from the layout `from`.
void heroTableBenchPass(benchmark::State& state, BenchMode from, BenchElements elements, BenchMode mode) {
    const int icons = static_cast<int>(state.range(0));
    HeroTableBenchWorld world(icons);
    for (auto _ : state) {
        state.PauseTiming();
        world.filter->Filter(kBenchAll, from);
        state.ResumeTiming();
        world.filter->Filter(elements, mode);
    }
    state.SetItemsProcessed(state.iterations() * icons);
}

void BM_HeroTablePass_Order(benchmark::State& state) { heroTableBenchPass(state, BenchMode::Rarity, kBenchAll, BenchMode::Order); }
void BM_HeroTablePass_Level(benchmark::State& state) { heroTableBenchPass(state, BenchMode::Rarity, kBenchAll, BenchMode::Level); }
void BM_HeroTablePass_Rarity(benchmark::State& state) { heroTableBenchPass(state, BenchMode::Order, kBenchAll, BenchMode::Rarity); }
void BM_HeroTablePass_Type(benchmark::State& state) { heroTableBenchPass(state, BenchMode::Order, kBenchAll, BenchMode::Type); }
void BM_HeroTablePass_WaterOnly(benchmark::State& state) { heroTableBenchPass(state, BenchMode::Order, kBenchWater, BenchMode::Order); }

BENCHMARK(BM_HeroTablePass_Order)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroTablePass_Level)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroTablePass_Rarity)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroTablePass_Type)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroTablePass_WaterOnly)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One filter pass of the chip summon list over 300 chip nodes, in the default mode (Order),
// HP and Rarity, as the chip tab runs it after building its nodes and on every filter
// change. The nodes are moved between the cells and the holding object, never rebuilt; the
// same mode again reuses the cells, so after the first pass there is no pool traffic.
// Target: under 1 ms a pass.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIRoot.h"
#include "shop/summon/HeroSummonChipFilterController.h"
#include "shop/summon/UI_HeroChipNode.h"

namespace {

using ChipBenchMode = FilterViewController::SortMode;
using ChipBenchElements = FilterViewController::ElementType;

// The one count used for the content rows, the nodes and the items processed, so changing it keeps
// the per-node figure right.
constexpr int kChipBenchNodes = 300;
// Binary 1111, the four lowest bits set in one value; the cast is needed because Filter takes the
// enum type and not an int.
const ChipBenchElements kChipBenchAll = static_cast<ChipBenchElements>(15);

// Owns the temporary directory and the content builder. The table and filter pointers own nothing:
// they point at components in the engine's scene and are good until the destructor resets it.
struct ChipFilterBenchWorld {
    std::string dir;
    std::unique_ptr<qbtest::ContentBuilder> content;
    HeroTableViewController* table = nullptr;
    HeroSummonChipFilterController* filter = nullptr;

    // The hero rows are written and queried before the scene is built, because a node's heroData
    // comes from that query.
    ChipFilterBenchWorld() {
        engine::Engine::resetForTests();
        char tmpl[] = "/tmp/chip_filter_bench_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        dir = mkdtemp(tmpl);
        content = std::make_unique<qbtest::ContentBuilder>(dir);
        std::vector<Value> rows;
        // The base_hp values are scattered but all distinct, as 13 and 900 share no factor: id 1
        // gives 513, id 69 gives 1397 and id 70 drops back to 510. Rarity takes just seven values,
        // so about 43 nodes tie on each.
        for (int id = 1; id <= kChipBenchNodes; ++id)
            rows.push_back({{"hero_id", id}, {"asset_key", "hero_" + std::to_string(id)}, {"rarity", 1 + id % 7},
                            {"race", 1 + id % 4}, {"element", 1 + id % 4}, {"type", 1 + id % 4},
                            {"base_hp", 500 + (id * 13) % 900}, {"max_level", 50}});
        content->rows("tbl_hero", rows);
        // The shared manager must know the folder and the file names before the hero query below
        // can read the table.
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        // Keyed by hero_id, so the nodes below don't depend on the order of the query's rows. With
        // no list the map stays empty and the lookups there give null pointers.
        std::map<int, std::shared_ptr<HeroData>> byId;
        if (list)
            for (const auto& r : *list) byId[r->hero_id] = r;

        auto* root = engine::GameObject::create("UI Root");
        root->addComponent<gui::UIRoot>();
        engine::GameObject* tab = engine::GameObject::create("ChipTab", root->transform());
        table = HeroTableViewController::build(engine::GameObject::create("Table", tab->transform()));
        engine::GameObject* f = engine::GameObject::create("Filter", tab->transform());
        filter = f->addComponent<HeroSummonChipFilterController>();
        filter->filterGroup = FilterHelper::FilterGroup::HeroSummonChip;
        filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Holder", f->transform()));
        filter->tableViewController = engine::Ref<HeroTableViewController>(table);
        // The cell has to exist before GetCell(0) can return it; all 300 nodes then start in this
        // one cell.
        table->InitWithNumCells(1);
        auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
        for (int id = 1; id <= kChipBenchNodes; ++id) {
            auto* go = engine::GameObject::create("Chip" + std::to_string(id));
            auto* node = go->addComponent<UI_HeroChipNode>();
            node->heroData = byId[id];
            cell->AddIconNode(go->transform());
        }
        // One frame passes in the setup, so work the engine leaves to a frame is not charged to a
        // filter pass.
        engine::Engine::step(1.0f / 60);
    }
    // The scene goes before the folder its data came from. The error_code form of remove_all
    // reports a failed delete there instead of throwing out of a destructor.
    ~ChipFilterBenchWorld() {
        engine::Engine::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The world is built afresh for each call and outside the timed loop. The warm-up pass must use
// the same mode as the loop, or the first timed pass would include a mode change.
void chipFilterBenchPass(benchmark::State& state, ChipBenchMode mode) {
    ChipFilterBenchWorld world;
    world.filter->Filter(kChipBenchAll, mode);  // the first pass shapes the cells
    for (auto _ : state) world.filter->Filter(kChipBenchAll, mode);
    // Turns the rate into nodes per second: a pass of exactly 1 ms shows as 300,000 items a
    // second.
    state.SetItemsProcessed(state.iterations() * kChipBenchNodes);
}

void BM_ChipFilterPass_Order(benchmark::State& state) { chipFilterBenchPass(state, ChipBenchMode::Order); }
void BM_ChipFilterPass_HP(benchmark::State& state) { chipFilterBenchPass(state, ChipBenchMode::HP); }
void BM_ChipFilterPass_Rarity(benchmark::State& state) { chipFilterBenchPass(state, ChipBenchMode::Rarity); }

// In microseconds the 1 ms target reads as 1000.
BENCHMARK(BM_ChipFilterPass_Order)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChipFilterPass_HP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChipFilterPass_Rarity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

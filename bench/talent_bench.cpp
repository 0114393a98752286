// The talent upgrade price as the upgrade tab computes it after every step: from level 1 to
// 99 over a level table of 5 rates x 99 levels with three stones per element (targets: under
// 10 us a pass, the rows indexed once), and a long press on the real tab from level 1 to 99
// (98 frames, the stone icons re-made from the pool at each step; target: under 2 ms in all).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "heroes/talents/HeroTalentController.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/TalentUpgradePrice.h"
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "net/UserItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIRoot.h"
#include "ui/UI_KeepPressingButton.h"

namespace {

// Builds 495 fresh rows on each call, ordered by rate and then level, with ids running from 1. The
// id is therefore (rate - 1) * 99 + level: rate 3, level 2 is row 200.
std::vector<std::shared_ptr<HeroTalentLevelData>> talentBenchRows() {
    std::vector<std::shared_ptr<HeroTalentLevelData>> rows;
    int id = 0;
    for (int rate = 1; rate <= 5; ++rate)
        for (int level = 1; level <= 99; ++level) {
            std::string perElement;
            for (int element = 1; element <= 5; ++element) {
                // Each element owns three consecutive stone ids from here, 520 to 522 for element
                // 2. TalentBenchWorld makes its items with the same formula, so a change here must
                // be made there too, or the prices will name stones that the settings lack.
                const int base = 500 + element * 10;
                perElement += (element > 1 ? ", " : "") + std::string("\"") + std::to_string(element) + "\": {\"item\": {\"" +
                              std::to_string(base) + "\": " + std::to_string(level) + ", \"" + std::to_string(base + 1) +
                              "\": 2, \"" + std::to_string(base + 2) + "\": 1}}";
            }
            auto r = std::make_shared<HeroTalentLevelData>();
            r->hero_talent_level_id = ++id;
            r->hero_talent_rate = rate;
            r->level = level;
            // Key "1" holds the stones per element and key "2" the credits. Only the first stone
            // and the credits grow with the level: at level 7, element 1 asks for 7 of stone 510,
            // 2 of 511, 1 of 512, and 70 credits.
            r->requirement = "{\"1\": {" + perElement + "}, \"2\": {\"credit\": " + std::to_string(level * 10) + "}}";
            // Called once the fields above are filled in, the requirement text among them.
            r->init(true);
            rows.push_back(r);
        }
    return rows;
}

void BM_TalentUpgradePrice_1To99(benchmark::State& state) {
    // Built once outside the loop, so indexing the rows is not part of the measured pass.
    const TalentUpgradePrice price(talentBenchRows());
    for (auto _ : state) {
        TalentUpgradePrice::Cost cost = price.cost(3, 1, 1, 99);
        // Keeps the compiler from dropping a price that nothing else reads.
        benchmark::DoNotOptimize(cost);
    }
}
BENCHMARK(BM_TalentUpgradePrice_1To99)->Unit(benchmark::kMicrosecond);

// The screen's real template with its upgrade tab set up over settings and heroes kept in
// memory; one hero holds a rate-3 talent at level 1.
struct TalentBenchWorld {
    // Borrowed from the screen, which holds the controller; it is usable only while the engine
    // objects made in the constructor live.
    HeroTalentController* tab = nullptr;
    std::shared_ptr<UserHero> hero;

    // The order matters: the engine is reset first, then the settings, heroes and items are
    // registered with InfoController, and only then is the screen built and initialised, so its
    // setup can find them.
    TalentBenchWorld() {
        engine::Engine::resetForTests();
        engine::Workers::setInline(true);
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        auto settings = std::make_shared<LocalSettingData>();
        settings->heroTalentLevelDataList = std::make_shared<std::vector<std::shared_ptr<HeroTalentLevelData>>>(talentBenchRows());
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        for (int element = 1; element <= 5; ++element)
            for (int k = 0; k < 3; ++k) {
                auto item = std::make_shared<Item>();
                item->item_id = 500 + element * 10 + k;
                item->type = static_cast<int>(Item::ItemType::Stone);
                settings->itemList->push_back(item);
            }
        auto row = std::make_shared<HeroTalentData>();
        row->hero_talent_id = 1;
        row->rate = 3;
        row->type = 3;
        // A list of one element. The hero's talent below points at this same row, so the settings
        // and the hero agree on rate 3.
        settings->heroTalentDataList = std::make_shared<std::vector<std::shared_ptr<HeroTalentData>>>(1, row);
        InfoController::GetInstance()->setInstanceInfo(settings);
        hero = std::make_shared<UserHero>();
        hero->userHeroId = 1;
        hero->talentSlot = 1;
        hero->heroData = std::make_shared<HeroData>();
        hero->heroData->element = 1;
        auto talent = std::make_shared<UserHeroTalentData>();
        talent->talent_id = 1;
        talent->talent_lv = 1;
        talent->heroTalentData = row;
        talent->talent_type = InGameTalentData::TalentType::Break_Ignore;
        talent->argsDict = std::make_shared<Value>(Value{{"chance", 0.3}});
        hero->talentDict[1] = talent;
        auto heroes = std::make_shared<UserHeroList>();
        heroes->push_back(hero);
        InfoController::GetInstance()->setInstanceInfo(heroes);
        // The player's item list is registered but left empty, so this player owns none of the
        // stones.
        auto items = std::make_shared<ModelList<UserItem>>();
        InfoController::GetInstance()->setInstanceInfo(items);

        engine::GameObject* root = engine::GameObject::create("HeroTalentLayer");
        HeroTalentLayer::buildTemplate(root);
        auto* screen = root->getComponent<HeroTalentLayer>();
        screen->init(std::make_shared<HeroTalentLayer::HeroTalentLayerInfo>());
        tab = screen->heroTalentController.get();
        tab->gameObject()->setActive(true);
        // The tab's setup finishes during engine frames, so step until its flag is set. The limit
        // of 10 frames keeps a setup that never completes from hanging the program.
        for (int i = 0; i < 10 && !tab->_is_ui_setup; ++i) engine::Engine::step(1.0f / 60, 1.0f / 60);
        tab->onSelectUpgradeHero(tab->heroTalentEditNode3.get());  // remembers the panel
    }
};

void BM_TalentLongPress_1To99(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count. The world is built once and then reused, which is why each iteration has to
    // put the hero back to level 1 itself.
    static TalentBenchWorld world;
    HeroTalentController* tab = world.tab;
    const float frame = 1.0f / 60;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Changes the hero's talent in place before selecting him again, so that the tab takes its
        // starting level from the reset value.
        world.hero->talentDict[1]->talent_lv = 1;
        tab->selectHero(world.hero, nullptr);  // target 2
        UI_KeepPressingButton* up = tab->continueLvUpBtnScript.get();
        up->onPressButtonClick();
        // The press and these 30 frames (30 / 60 = 0.5 s) run with the timing paused, leaving only
        // the level steps to be measured.
        for (int i = 0; i < 30; ++i) engine::Engine::step(frame, frame);  // 0.5 s: the hold begins
        state.ResumeTiming();
        frames = 0;
        // Normally ends when the target reaches 99. The cap of 200 frames stops a press that no
        // longer raises the level; the counters then show 200 frames and a level below 99.
        while (tab->target_level < 99 && frames < 200) {
            engine::Engine::step(frame, frame);
            ++frames;
        }
        state.PauseTiming();
        // Ends the hold outside the timing, so the next iteration begins with a new press.
        up->onPressRelease();
        state.ResumeTiming();
    }
    // Both counters describe the last iteration only, since frames restarts at 0 in each one.
    state.counters["frames"] = frames;
    state.counters["level"] = tab->target_level;
}
BENCHMARK(BM_TalentLongPress_1To99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

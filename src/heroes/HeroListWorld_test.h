/*
 * Sets up what hero list tests need to run against real lookups. SetUp writes hero rows into a
 * content database, points the database manager at it, reads the rows back through the normal
 * query and saves a small icon atlas. Tests then make owned heroes that refer to those rows and
 * take icons from the UI pool. The order matters: the database folder and file names have to be
 * set before the query runs.
 */
#pragma once
// The world of the hero list tests: hero rows in a real content database, an icon atlas,
// and icons from the real icon template.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/FilterViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

namespace herolisttest {

using engine::GameObject;

// Hero rows: kinds 1..7 of rarity 1..7; types 1 2 3 4 1 2 3; elements 1 2 3 4 1 2 3.
// Kind 8 is a second wood hero of type 3 (rarity 2), kind 9 a water hero of type 3,
// kind 20 a hero of rarity 9 and type 6 (no section of its own).
class HeroTableFixture : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[common_filter_fire]]", "Fire"},
                                           {"[[common_filter_water]]", "Water"},
                                           {"[[common_filter_wood]]", "Wood"},
                                           {"[[common_filter_thunder]]", "Thunder"},
                                           {"[[common_empty_icon]]", "Empty"}});
        gui::Localization::setLanguage("English");
        std::vector<Value> heroRows;
        // Element and type both run through 1 to 4 and start over: k = 4 gives (4 - 1) % 4 + 1 =
        // 4, and k = 5 gives 1. The asset key puts "00" before k, which suits single digits only.
        for (int k = 1; k <= 7; ++k)
            heroRows.push_back(Value{{"hero_id", k}, {"asset_key", "hero_00" + std::to_string(k)}, {"rarity", k},
                                     {"race", 1}, {"element", (k - 1) % 4 + 1}, {"type", (k - 1) % 4 + 1},
                                     {"max_level", 50}});
        heroRows.push_back(Value{{"hero_id", 8}, {"asset_key", "hero_008"}, {"rarity", 2}, {"race", 1}, {"element", 3},
                                 {"type", 3}, {"max_level", 50}});
        heroRows.push_back(Value{{"hero_id", 9}, {"asset_key", "hero_009"}, {"rarity", 2}, {"race", 1}, {"element", 2},
                                 {"type", 3}, {"max_level", 50}});
        heroRows.push_back(Value{{"hero_id", 20}, {"asset_key", "hero_020"}, {"rarity", 9}, {"race", 1}, {"element", 1},
                                 {"type", 6}, {"max_level", 50}});
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->rows("tbl_hero", heroRows);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        ASSERT_TRUE(list);
        // Keyed by hero id, so the count below also catches two rows with the same id: seven from
        // the loop and three added singly make ten.
        for (const auto& row : *list) rows[row->hero_id] = row;
        ASSERT_EQ(rows.size(), 10u);
        // The icon atlas holds kinds 1 and 2 only.
        engine::AtlasAsset asset;
        asset.name = "heroicons";
        // A sprite is named after the row's asset key, with "#" before it and "-atlasicon" behind.
        for (const char* s : {"#hero_001-atlasicon", "#hero_002-atlasicon"}) {
            engine::AtlasSpriteRecord r;
            r.name = s;
            r.width = r.height = 96;
            asset.sprites.push_back(r);
        }
        QuorvelBrevint::UIAtlasManager::GetInstance()->SaveAtlas("heroicons", gui::UIAtlas::create(asset));
    }
    // An id without a row gives a hero whose heroData is null. Testing with count first keeps
    // operator[] from adding an empty entry to rows. Heroes of the same kind share one row, so
    // changing it through one changes it for the others.
    std::shared_ptr<UserHero> hero(int userHeroId, int heroId, int level = 1) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        h->level = level;
        h->heroData = rows.count(heroId) ? rows[heroId] : nullptr;
        return h;
    }
    // Without a parent the icon goes under the first UI root, which SetUp creates. A failed spawn
    // gives null, so callers have to check.
    UI_HeroIconNode* spawnIcon(engine::Transform* parent = nullptr) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_HeroIconNode::poolTemplate(),
                                                      parent ? parent : gui::UIRoot::first()->transform());
        return t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
    }
    // A missing widget counts as not shown. Only the widget's own active flag is read, so it can
    // be "shown" beneath an inactive parent.
    static bool shown(const engine::Ref<gui::UISprite>& w) { return w && w->gameObject()->activeSelf(); }
    static bool shown(const engine::Ref<gui::UILabel>& w) { return w && w->gameObject()->activeSelf(); }
    static bool shown(const gui::UIWidget* w) { return w && w->gameObject()->activeSelf(); }
    // Tells whether an icon is still out of the pool, as opposed to merely hidden.
    bool spawned(engine::Transform* t) const { return PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(t); }

    std::unique_ptr<qbtest::ContentBuilder> content;
    std::map<int, std::shared_ptr<HeroData>> rows;
};

}  // namespace herolisttest

/*
 * Fills a test game with hero, recipe, talent and stone tables, an owned roster and ready-made
 * assets, then drives the real lobby to the merge screen. SetUp asks virtual methods for the
 * recipes, evolutions, stones, owned items and heroes, so a derived fixture changes the data by
 * overriding one of them instead of repeating the set-up. Tables come first, then the settings,
 * then what the player owns, and last the assets and popup hooks. Tests may afterwards change
 * coins, heroes or tutorial progress through the static helpers, and read the current layer
 * through merge() and combine().
 */
#pragma once
// The growth world with what the merge, evolution and combine screens read: material hero
// kinds of rarity 1, 3 and 6 on a curve whose level l costs 100 x l, recipes (two materials
// and two stones; a dear one; two heroes of one kind for the zodiac hero 7; an unowned
// material; a requirement that is no JSON), talents, stones 601 and 602, skeletal models
// for every kind and for the combine rig, sound clips, and a hero detail popup template.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GrowthWorld_test.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/TemplateGManager.h"
#include "heroes/growth/HeroCombineLayer.h"
#include "heroes/growth/HeroGrowthDetail.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioSource.h"
#include "platform/gui/UIPanel.h"
#include "tutorial/Tuto_Data.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace mergeworld {

// The hero detail popup as a test sees it: the hero it was handed.
class TestHeroDetailPopup : public PopupBaseControllerV2 {
public:
    // Stays null until the setHero hook installed by SetUp hands a hero over, so a null here means
    // that no hero reached the popup.
    std::shared_ptr<UserHero> hero;
    bool lockOffered = false;
    void init() override {}
};

// Registers the key with its type and then caches the finished asset under the same key, so
// callers need no bundle file. The asset pointer is moved into the cache.
inline void cacheMergeAsset(const std::string& key, std::shared_ptr<engine::Asset> asset, const char* type) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", type}});
    bundles->AddCache(key, std::move(asset), true);
}

// A minimal model: a root, a "Ground" bone three units below it and a one-second idle animation
// without events.
inline void cacheHeroModel(const std::string& key) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    a->bones = {{"root", -1, 0, 0}, {"Ground", 0, 0, -3}};
    a->animations = {{"idle00", 1.0f, {}}};
    cacheMergeAsset(key, a, "skeleton");
}

// The combine rig: both animations 2 s long, with the cue at 1 s unless withCue is false.
inline void cacheCombineRig(bool withCue) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = HeroCombineLayer::kRigKey;
    a->bones = {{"root", -1, 0, 0}};
    std::vector<engine::SkeletonEventRecord> events;
    // Both animations take the same event list, so without the cue neither "evolve00" nor
    // "fusion00" carries any event.
    if (withCue) events.push_back({"play_fx00", 1.0f, 0, 0, ""});
    a->animations = {{"evolve00", 2.0f, events}, {"fusion00", 2.0f, events}};
    cacheMergeAsset(HeroCombineLayer::kRigKey, a, "skeleton");
}

inline void cacheSound(const std::string& key) {
    auto a = std::make_shared<engine::AudioClipAsset>();
    a->name = key;
    a->length = 0.5f;
    cacheMergeAsset(key, a, "sound");
}

// Helpers that replace stored state, such as setCoins and storeHeroes, are meant to run after
// SetUp, which stores its own values for the same things.
class MergeWorld : public growthworld::GrowthWorld {
protected:
    void SetUp() override {
        GrowthWorld::SetUp();
        // The kinds share one set of attack, hp and critical numbers, so differences between them
        // come from rarity, maximum level, experience curve and element alone.
        auto hero = [](int id, int rarity, int maxLevel, int expType, int element = 1) {
            return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "]]"},
                         {"asset_key", "hero_" + std::to_string(id)}, {"element", element}, {"rarity", rarity},
                         {"max_level", maxLevel}, {"exp_type", expType}, {"attribute_curve_type", 1},
                         {"base_attack", 100}, {"max_attack", 1000}, {"base_hp", 200}, {"max_hp", 2000},
                         {"base_critical", 10}, {"max_critical", 100}, {"base_critical_chance", 0.05},
                         {"max_critical_chance", 0.25}, {"active_skill_id", 0}, {"type", 2}};
        };
        // Kind 1002 ends at level 5, the level at which hero 12 is owned, which gives the tests a
        // hero already at its maximum.
        content->rows("tbl_hero", {hero(1001, 4, 50, 1), hero(1002, 4, 5, 1), hero(1003, 4, 50, 1),
                                   hero(1004, 5, 50, 1), hero(2001, 1, 50, 2), hero(2002, 6, 50, 2),
                                   hero(2003, 3, 50, 2, 2), hero(2004, 3, 50, 2), hero(3001, 5, 50, 2),
                                   hero(3002, 5, 50, 2), hero(3003, 5, 50, 2), hero(3004, 5, 50, 2),
                                   hero(7, 5, 20, 2, 3)});
        // Rows stop at 49 because a row holds the cost of leaving its level, and 49 is the last
        // level left on the way to 50. On curve 2 the levels below 10 sum to 100 x (1 + ... + 9) =
        // 4500. Hero 21 (factor 0.2) therefore brings about 900 and hero 22 (factor 0.7) about
        // 3150; their 4050 together lifts a level 1 hero to 9, since reaching 10 needs 4500.
        std::vector<Value> levels;
        for (int l = 1; l < 50; ++l) levels.push_back(Value{{"exp_type", 1}, {"level", l}, {"exp", 1000}});
        for (int l = 1; l < 50; ++l) levels.push_back(Value{{"exp_type", 2}, {"level", l}, {"exp", 100 * l}});
        content->rows("tbl_hero_level", levels);
        content->rows("tbl_hero_merge", mergeRows());
        content->rows("tbl_hero_evolve", evolveRows());
        // Talents 1 and 2 share group 1, so merging heroes 21 and 22 keeps talent 2 (rate 4) over
        // talent 1 (rate 2) and lists talent 3 (rate 3) after it. Their slots, 3 + 2 over two
        // materials, give 5 / 2 = 2 icons.
        content->rows("tbl_hero_talent", {Value{{"hero_talent_id", 1}, {"type", 1}, {"group", 1}, {"rate", 2}},
                                          Value{{"hero_talent_id", 2}, {"type", 1}, {"group", 1}, {"rate", 4}},
                                          Value{{"hero_talent_id", 3}, {"type", 2}, {"group", 2}, {"rate", 3}}});
        const Value N = nullptr;
        // The zodiac mapping leads sign code 5 to hero 7, the product of recipe 3, so that is the
        // one recipe listed for this sign while the merge tutorial is open.
        content->table("tbl_game_setting", growthworld::kGrowthSettingColumns,
                       {{1, "hero_upgrade_1", "hero", priceText, N, N},
                        {3, "game_feature_unlocked", "ui", R"({"hero_swallow": "5"})", N, N},
                        {4, "zodiac_hero_mapping", "hero", R"({"5": 7})", N, N}});
        buildSettings();
        storeHeroes(ownedHeroes());
        lobbyworld::storeFinishedTutorial();  // the profile block of the base set-up leaves step 1 only
        // Items enter through the response parser, wrapped in a "ui" block, whereas heroes are
        // stored directly as a list.
        Value items{{"ui", ownedItems()}};
        ResponseParserHelper::updateUserItem(items);
        // The ids repeat those of tbl_hero above; a kind added there needs its id here too, or it
        // has no cached model.
        for (int id : {1001, 1002, 1003, 1004, 2001, 2002, 2003, 2004, 3001, 3002, 3003, 3004, 7})
            cacheHeroModel("#hero_" + std::to_string(id) + "-spine");
        cacheCombineRig(true);
        for (const char* s : {"#sfx_001", "#sfx_002", "#sfx_006", "#sfx_007"}) cacheSound(s);
        // Registered under the popup's usual name, so code that opens "HeroDetailPopup" gets the
        // recording class.
        PopupGManager::registerPopupTemplate("HeroDetailPopup", [](engine::GameObject* root) {
            root->addComponent<gui::UIPanel>();
            root->addComponent<TestHeroDetailPopup>();
        });
        // The hook is global and captures nothing. The cast lets it ignore any popup that is not
        // the recording one.
        HeroGrowthDetail::setHero() = [](PopupBaseControllerV2* p, const std::shared_ptr<UserHero>& h, bool lock) {
            if (auto* d = dynamic_cast<TestHeroDetailPopup*>(p)) {
                d->hero = h;
                d->lockOffered = lock;
            }
        };
    }
    void TearDown() override {
        // Cleared because the hook outlives the fixture and would otherwise still be set when the
        // next test starts.
        HeroGrowthDetail::setHero() = nullptr;
        GrowthWorld::TearDown();
    }

    virtual std::vector<Value> mergeRows() const {
        // Recipe 1 names 2002 before 2001 and 602 before 601, so a result sorted by id would
        // differ from the JSON's order. The owned stones, two of 601 and one of 602, cover it
        // exactly. Recipe 3 wants two heroes of kind 2001 while only hero 21 is owned, so its
        // second slot finds no hero left to pre-fill.
        return {Value{{"hero_merge_id", 1}, {"hero_id", 3001},
                      {"requirement", R"({"coin": 500, "hero": {"2002": 1, "2001": 1}, "item": {"602": 1, "601": 2}})"}},
                Value{{"hero_merge_id", 2}, {"hero_id", 3002}, {"requirement", R"({"coin": 99999, "hero": {"2003": 1}})"}},
                Value{{"hero_merge_id", 3}, {"hero_id", 7}, {"requirement", R"({"coin": 100, "hero": {"2001": 2}})"}},
                Value{{"hero_merge_id", 4}, {"hero_id", 3003}, {"requirement", R"({"coin": 10, "hero": {"2004": 1}})"}},
                Value{{"hero_merge_id", 5}, {"hero_id", 3004}, {"requirement", "coin: 10"}}};
    }
    virtual std::vector<Value> evolveRows() const {
        // Evolving costs coins only; the requirement names no hero and no item.
        return {Value{{"hero_evolve_id", 1}, {"evolve_from", 1002}, {"evolve_into", 1003}, {"requirement", R"({"coin": 100})"}}};
    }
    std::vector<Value> stoneRows() const override {
        // Stone 603 is defined but not among the owned items, which gives a stone with a count of
        // zero.
        return {Value{{"item_id", 5}, {"type", 1}, {"subtype", 3}, {"asset_key", "chip"}},
                Value{{"item_id", 601}, {"type", 2}, {"subtype", 3}, {"asset_key", "stone_601"}, {"display_priority", 1}},
                Value{{"item_id", 602}, {"type", 2}, {"subtype", 4}, {"asset_key", "stone_602"}, {"display_priority", 2}},
                Value{{"item_id", 603}, {"type", 2}, {"subtype", 5}, {"asset_key", "stone_603"}, {"display_priority", 3}}};
    }
    // The item type is fixed at 2, matching the stone rows, so this helper does not suit an item
    // such as 5.
    static Value ownItem(int userItemId, int itemId, int qty) {
        return Value{{"user_item_id", userItemId}, {"item_id", itemId}, {"item_type", 2}, {"qty", qty}, {"extra", nullptr}};
    }
    Value ownedItems() const override { return Value::array({ownItem(1, 601, 2), ownItem(2, 602, 1)}); }
    // Hero 21 (2001, rarity 1) and 22 (2002, rarity 6), both level 10 with 0 exp, with talent
    // slots 3 and 2; 23 (2003) in a team, 24 (2003) locked, 25 (2003) free.
    virtual std::vector<Value> ownedHeroes() const {
        Value h21 = ownHero(21, 2001, 10, 0);
        h21["slot"] = 3;
        h21["talent"] = {{"1", {{"talent_id", 1}, {"talent_type", 0}, {"args", Value::object()}}},
                         {"2", {{"talent_id", 3}, {"talent_type", 0}, {"args", Value::object()}}}};
        Value h22 = ownHero(22, 2002, 10, 0);
        h22["slot"] = 2;
        h22["talent"] = {{"1", {{"talent_id", 2}, {"talent_type", 0}, {"args", Value::object()}}}};
        Value h23 = ownHero(23, 2003, 5, 0);
        // Of the three heroes of kind 2003, the team rules out 23 and the lock rules out 24.
        // Exactly one, 25, stays free, so recipe 2 gets its slot pre-filled.
        h23["team"] = Value::array({1});
        Value h24 = ownHero(24, 2003, 5, 0);
        h24["lock"] = 1;
        return {ownHero(11, 1001, 3, 5), ownHero(12, 1002, 5, 0), ownHero(13, 1003, 10, 0), h21, h22, h23, h24,
                ownHero(25, 2003, 5, 0)};
    }
    // Stores a list made of these blocks alone, so pass the whole roster and not just an added
    // hero. Each hero gets its dictionary before init runs.
    static void storeHeroes(const std::vector<Value>& blocks) {
        auto list = std::make_shared<UserHeroList>();
        for (const auto& b : blocks) {
            auto h = std::make_shared<UserHero>();
            h->userHeroDict = std::make_shared<Value>(b);
            h->init(true);
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // The player's coins, the tutorial left finished.
    static void setCoins(int coin) {
        // The finished tutorial is stored after the user, because storing a profile can leave the
        // tutorial at an early step.
        storeUser(coin);
        lobbyworld::storeFinishedTutorial();
    }
    static void storeTutorialAt(int32_t openStep) {
        auto t = std::make_shared<Tuto_Data>();
        // Sets every step bit except those of openStep: with All as binary 1111 and step 0100 the
        // result is 1011. Call it after setCoins, which stores a finished tutorial again.
        t->tutor_step = LobbySceneController::TutoStep::All & ~openStep;
        t->current_phase = "7";
        InfoController::GetInstance()->setInstanceInfo(t);
    }

    // How many effect sources play the sound right now (a sound lasts 0.5 s).
    static int playing(const std::string& key) {
        // Sources without a clip are skipped, and without a sound manager the count is 0.
        int n = 0;
        if (auto* sound = SoundGManager::GetInstance())
            for (const auto& s : sound->sfxList)
                if (s && s->clip && s->clip->name() == key) ++n;
        return n;
    }
    // Lets every sound end.
    void quiet() { step(60, 0.02f); }

    // The lobby with the real merge screen open and settled.
    HeroMergeLayer* openMerge() {
        // The template has to be in place before the click that opens the layer. The wait is
        // bounded at 200 steps of 0.02 s, so a layer that never settles does not hang the test;
        // the result is null if the current layer is no merge screen.
        openLobby();
        lobby->heroMergeLayerTemplate = HeroMergeLayer::makeTemplate();
        lobby->OnHeroMergeBtnClick();
        stepUntil([this] { return merge() && merge()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
        return merge();
    }
    // Null whenever another kind of layer is current, so the pointer also tells which screen is
    // showing.
    static HeroMergeLayer* merge() { return dynamic_cast<HeroMergeLayer*>(lobbyworld::current()); }
    static HeroCombineLayer* combine() { return dynamic_cast<HeroCombineLayer*>(lobbyworld::current()); }
    // Lets a popup's show or close animation end.
    void settlePopups() { step(40, 0.02f); }

};

}  // namespace mergeworld

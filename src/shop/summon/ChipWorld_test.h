#pragma once
// Shared by the chip summon tests: the summon world plus chip items in the item table, chip
// offers beside the credit offers in the summon table, heroes with level curves, the
// player's stored chips, the chip texts and the result screen's sounds.
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/HeroCollectionHelper.h"
#include "net/UserItem.h"
#include "shop/summon/ChipSummonLayer.h"
#include "shop/summon/HeroSummonChipController.h"
#include "shop/summon/SummonWorld_test.h"
#include "shop/summon/UI_HeroChipNode.h"

namespace chiptest {

inline const char* kChipTexts =
    "[[common_summon_button]],Summon\n"
    "[[common_required_chip]],Chips needed\n"
    "[[common_empty_chips]],No chips yet\n"
    "[[common_no_summon_clip]],Nothing to summon\n"
    "[[popup_hero_clip_summon]],\"Summon {0} for {1} chips and {2} coins?\"\n"
    "[[popup_no_coin]],Not enough coins\n"
    "[[common_filter_fire]],Fire\n"
    "[[common_filter_water]],Water\n"
    "[[common_filter_wood]],Wood\n"
    "[[common_filter_thunder]],Thunder\n";

// A chip offer row: hero, chips of one item and coins.
inline Value chipOffer(int id, int heroId, int itemId, int count, int coin, const Value& from = nullptr,
                       const Value& to = nullptr) {
    Value req{{"item", {{std::to_string(itemId), count}}}, {"coin", coin}};
    return Value{{"hero_summon_id", id}, {"type", 2},        {"hero_id", heroId},  {"requirement", req.dump()},
                 {"reward", "{}"},       {"extra", "{}"},    {"valid_from", from}, {"valid_to", to}};
}

class ChipSummonTest : public summontest::SummonTest {
protected:
    void SetUp() override {
        SummonTest::SetUp();
        gui::Localization::loadCSV(std::string(shoptest::kShopTexts) + std::string(summontest::kSummonTexts).substr(7) +
                                   kChipTexts);
        auto stone = [](int id, int sub) {
            return Value{{"item_id", id}, {"type", 2}, {"subtype", sub}, {"asset_key", "stone_" + std::to_string(sub)},
                         {"name", "[[item_" + std::to_string(id) + "_name]]"}};
        };
        auto chip = [](int id) {
            return Value{{"item_id", id}, {"type", 1}, {"subtype", 0}, {"asset_key", "chip_" + std::to_string(id)},
                         {"name", "[[item_" + std::to_string(id) + "_name]]"}};
        };
        content->rows("tbl_item", {stone(200001, 1), stone(200002, 2), chip(100101), chip(100102), chip(100103)});
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings->itemList = InfoController::GetInstance()->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemList);
        // Hero 1 rarity 3 fire, 2 rarity 4 water, 3 rarity 5 wood; curves and base values.
        std::vector<Value> rows;
        for (auto [id, rarity, element] : {std::tuple{1, 3, 1}, std::tuple{2, 4, 2}, std::tuple{3, 5, 3}}) {
            Value r = summontest::heroRow(id, rarity, element, 0, 0.5f);
            r["base_hp"] = 500 + id;
            r["base_attack"] = 100 + id;
            r["base_critical"] = 10 + id;
            r["base_critical_chance"] = 0.29;
            r["attribute_curve_type"] = 2;
            rows.push_back(r);
        }
        heroes(rows);
        chipOffers({chipOffer(21, 1, 100101, 10, 500), chipOffer(22, 2, 100102, 5, 300),
                    chipOffer(23, 3, 100103, 8, 0)});
        storeItems({{100101, 10}, {100102, 3}, {200001, 4}});
        storeUser(100, 1000);
        for (const char* key : {"#sfx_0015", "#sfx_0017", "#sfx_0020"}) addClip(key);
        HeroCollectionHelper::Clear();
    }

    // The chip offers, after the credit offers of the summon world.
    void chipOffers(std::vector<Value> rows) {
        std::vector<Value> all = {summontest::offerRow(1, 1, nullptr, nullptr),
                                  summontest::offerRow(3, 3, summontest::kPast, summontest::kFuture, {3})};
        for (auto& r : rows) all.push_back(std::move(r));
        offers(all);
    }
    // The stored item list, joined with the item rows as a reply's items are.
    static void storeItems(const std::vector<std::pair<int, int>>& items) {
        auto list = std::make_shared<ModelList<UserItem>>();
        int n = 0;
        for (const auto& [id, qty] : items) {
            auto i = std::make_shared<UserItem>();
            i->userItemDict = std::make_shared<Value>(Value{{"user_item_id", 800 + ++n},
                                                            {"item_id", id},
                                                            {"item_type", id / 100000},
                                                            {"qty", qty},
                                                            {"extra", nullptr}});
            i->init(true);
            list->push_back(i);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    static int storedQty(int itemId) {
        auto list = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
        if (list)
            for (const auto& i : *list)
                if (i && i->itemId == itemId) return i->qty;
        return -1;
    }
    // The summon screen on its chip tab, set up.
    // The item list is copied on a worker: on a loaded machine that takes longer than any fixed
    // number of frames, so the wait is bounded in real time.
    bool awaitSetUp(HeroSummonChipController* tab) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!tab->_is_ui_setup && std::chrono::steady_clock::now() < deadline) {
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return tab->_is_ui_setup;
    }
    HeroSummonChipController* openChipTab() {
        HeroSummonLayer* s = open(-1, 3);
        if (!s) return nullptr;
        auto* tab = s->heroSummonChipController.get();
        awaitSetUp(tab);
        settle();
        return tab;
    }
    static std::vector<int> listedOffers(const HeroSummonChipController* tab) {
        std::vector<int> ids;
        for (const auto& n : tab->summonChipNodeList)
            if (n) ids.push_back(n->heroSummonId());
        return ids;
    }
    static UI_HeroChipNode* nodeOf(const HeroSummonChipController* tab, int offerId) {
        for (const auto& n : tab->summonChipNodeList)
            if (n && n->heroSummonId() == offerId) return n.get();
        return nullptr;
    }
    std::shared_ptr<HeroData> heroData(int id) const {
        for (const auto& h : *settings->heroDataList)
            if (h->hero_id == id) return h;
        return nullptr;
    }
};

}  // namespace chiptest

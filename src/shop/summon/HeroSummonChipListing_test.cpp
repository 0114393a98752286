/*
 * Checks the chip list's pure steps against offers and hero rows read from a real content
 * database, with the player's items made by hand. The fixture loads and initialises both tables
 * once per test; the tests then pass them to the static functions and compare entries, texts and
 * bar values. No widgets or server are involved.
 */
#include "shop/summon/HeroSummonChipListing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/QB_Setting.h"
#include "foundation/SummonChipData.h"
#include "net/UserItem.h"

namespace {

class HeroSummonChipListingTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->rows("tbl_hero", {Value{{"hero_id", 1}, {"rarity", 5}, {"element", 1}, {"max_level", 50}},
                                   Value{{"hero_id", 2}, {"rarity", 3}, {"element", 2}, {"max_level", 50}}});
        // Builds an offer row whose validity ended in 2001, so an offer that still appears in the
        // list proves that the dates are not consulted.
        auto offer = [](int id, int hero, const char* req) {
            return Value{{"hero_summon_id", id}, {"type", 2}, {"hero_id", hero}, {"requirement", req},
                         {"reward", "{}"}, {"extra", "{}"}, {"valid_from", nullptr}, {"valid_to", "2001-01-01 00:00:00"}};
        };
        // Offers 21 and 25 share chip 301, 23 names a hero without a row and 24 has a requirement
        // with no item in it.
        content->rows("tbl_hero_summon", {offer(21, 1, R"({"item":{"301":10},"coin":500})"),
                                          offer(22, 2, R"({"item":{"302":5}})"),
                                          offer(23, 9, R"({"item":{"303":1}})"),
                                          offer(24, 1, "[]"),
                                          offer(25, 2, R"({"item":{"301":2}})")});
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
        offers = db.getDataFromDB<SummonChipData>(DatabaseGManager::QueryEnum::GetSummonChipList, {});
        for (auto& o : offers) o->init(true);
        heroes = db.getDataFromDB<HeroData>(DatabaseGManager::QueryEnum::GetHeroList, {});
        for (auto& h : heroes) h->init(true);
    }
    static std::shared_ptr<UserItem> item(int id, int qty) {
        auto i = std::make_shared<UserItem>();
        i->itemId = id;
        i->qty = qty;
        return i;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    DatabaseGManager db;
    std::vector<std::shared_ptr<SummonChipData>> offers;
    std::vector<std::shared_ptr<HeroData>> heroes;
};

TEST_F(HeroSummonChipListingTest, OnlyOffersWhoseChipsAreHeld) {
    ASSERT_EQ(offers.size(), 5u);
    // 302 held 0 times: not listed, though hero 2 exists; the first 301 item decides.
    auto list = HeroSummonChipListing::entries(offers, heroes, {item(301, 4), item(302, 0), item(303, 1), item(301, 99)});
    // Offers 21 and 25 both report 4, from the first 301 item and not the later 99. Offer 22 drops
    // out at quantity 0, while 23 stays in with an empty hero.
    std::vector<int> ids, qty;
    for (const auto& e : list) {
        ids.push_back(e.offer->hero_summon_id);
        qty.push_back(e.qty);
    }
    EXPECT_EQ(ids, (std::vector<int>{21, 23, 25})) << "an unusable requirement is left out; dates are not read";
    EXPECT_EQ(qty, (std::vector<int>{4, 1, 4}));
    EXPECT_EQ(list[0].offer.get(), offers[0].get()) << "the offer is shared";
    ASSERT_TRUE(list[0].hero);
    EXPECT_EQ(list[0].hero->hero_id, 1);
    EXPECT_FALSE(list[1].hero) << "hero 9 has no row";
    EXPECT_EQ(logs.count("offer 23 names hero 9 without a hero row", engine::LogLevel::Error), 1);
    EXPECT_TRUE(HeroSummonChipListing::entries(offers, heroes, {}).empty());
}

TEST_F(HeroSummonChipListingTest, CriticalChanceTextAndBar) {
    struct Case {
        float chance, max;
        const char* text;
        float bar;
    };
    // The bar values follow from chance / max: 0.29 / 0.5 is 0.58, and 0.6 / 0.3 is 2, clamped to
    // 1. A maximum of 0 gives an empty bar. For -0.1 the text is floor(-9.9999) = -10, while the
    // bar stops at 0.
    const std::vector<Case> cases = {{0.29f, 0.5f, "29%", 0.58f}, {0.07f, 0.07f, "7%", 1.0f}, {0.0f, 0.3f, "0%", 0.0f},
                                     {0.6f, 0.3f, "60%", 1.0f},    {0.1f, 0.0f, "10%", 0.0f}, {-0.1f, 0.3f, "-10%", 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(HeroSummonChipListing::criticalChanceText(c.chance), c.text) << c.chance;
        EXPECT_NEAR(HeroSummonChipListing::criticalChanceBar(c.chance, c.max), c.bar, 1e-5) << c.chance;
    }
}

}  // namespace

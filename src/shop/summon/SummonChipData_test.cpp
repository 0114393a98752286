/*
 * Checks how a chip summon offer is parsed from a database row, when it counts as valid, and how a
 * chip node reads it. Tests describe rows as plain values; load() puts them in a content table,
 * points the database at it, runs the chip query and initialises the results. Clock and server
 * time are pinned to the same moment, so validity cases can lie one second either side of it.
 * Where a case table is used, the loaded list is compared with it by index, so row ids follow case
 * order.
 */
#include "foundation/SummonChipData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "shop/summon/UI_HeroChipNode.h"

namespace {

using SummonChipQ = DatabaseGManager::QueryEnum;

// 2027-01-15 08:00:00 UTC is qbtest::kNow.
class SummonChipDataTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Clock::setFixed(qbtest::kNow * 1000, 0);
        DateTimeHelper::setLocalServerTimeDiff(qbtest::kNow);
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
    }
    void TearDown() override {
        // The fixed clock outlives the fixture, so it is given back here; otherwise later tests
        // would run at a frozen time.
        engine::Clock::useSystem();
        EngineTest::TearDown();
    }
    // Only the id and requirement must be given: null dates set no bound on that side, and type 2
    // is what the chip query lists.
    static Value row(int id, const std::string& requirement, const Value& from = nullptr, const Value& to = nullptr,
                     int type = 2) {
        return Value{{"hero_summon_id", id},        {"type", type},      {"hero_id", 1},
                     {"requirement", requirement}, {"reward", "{}"},     {"extra", "{\"x\":1}"},
                     {"valid_from", from},          {"valid_to", to}};
    }
    // The rows as the model store loads them: the chip query, each initialised with force.
    std::vector<std::shared_ptr<SummonChipData>> load(const std::vector<Value>& rows) {
        content->rows("tbl_hero_summon", rows);
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
        auto list = db.getDataFromDB<SummonChipData>(SummonChipQ::GetSummonChipList, {});
        for (auto& r : list) r->init(true);
        return list;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    DatabaseGManager db;
};

TEST_F(SummonChipDataTest, RequirementGivesItemCountAndCoin) {
    struct Case {
        const char* requirement;
        int item, count, coin;
    };
    // An item object with several entries yields the last one as written, not the largest id: 301
    // then 302 gives 302 with 20, and 302 then 301 gives 301 with 10. A coin given as the text
    // "75" counts as 75, and an empty object is a usable requirement with all zeros.
    const std::vector<Case> cases = {
        {R"({"coin":500})", 0, 0, 500},
        {R"({"item":{}})", 0, 0, 0},
        {R"({"item":{"301":10,"302":20}})", 302, 20, 0},
        {R"({"item":{"302":20,"301":10},"coin":"75"})", 301, 10, 75},
        {R"({})", 0, 0, 0},
    };
    std::vector<Value> rows;
    for (size_t i = 0; i < cases.size(); ++i) rows.push_back(row(static_cast<int>(i + 1), cases[i].requirement));
    rows.push_back(row(99, R"({"coin":1})", nullptr, nullptr, 3));  // a credit offer: not listed
    auto list = load(rows);
    ASSERT_EQ(list.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(list[i]->requirementItemId, cases[i].item) << cases[i].requirement;
        EXPECT_EQ(list[i]->requirementItemCount, cases[i].count) << cases[i].requirement;
        EXPECT_EQ(list[i]->requirementCoin, cases[i].coin) << cases[i].requirement;
        EXPECT_TRUE(list[i]->requirementUsable) << cases[i].requirement;
    }
    ASSERT_TRUE(list[0]->extraDict);
    EXPECT_EQ((*list[0]->extraDict)["x"], 1);
    EXPECT_EQ(logs.count("SummonChipData", engine::LogLevel::Error), 0);
}

TEST_F(SummonChipDataTest, UnusableRequirementLogsNamingTheRow) {
    struct Case {
        int id;
        const char* requirement;
    };
    // Covers a wrong top-level type, broken JSON, a wrong item type, an item id that is not a
    // number, and a count and a coin that are not numbers. Each must leave the offer unusable,
    // with its item id and coin at 0 and one error carrying the row id.
    const std::vector<Case> cases = {{11, "[1,2]"},
                                     {12, "not json"},
                                     {13, R"({"item":[301,10]})"},
                                     {14, R"({"item":{"chips":10}})"},
                                     {15, R"({"item":{"301":"ten"}})"},
                                     {16, R"({"coin":"lots"})"}};
    std::vector<Value> rows;
    for (const auto& c : cases) rows.push_back(row(c.id, c.requirement));
    rows.push_back(row(17, R"({"item":{"301":3},"coin":9})"));
    auto list = load(rows);
    ASSERT_EQ(list.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(list[i]->requirementUsable) << cases[i].requirement;
        EXPECT_EQ(list[i]->requirementItemId, 0) << cases[i].requirement;
        EXPECT_EQ(list[i]->requirementCoin, 0) << cases[i].requirement;
        EXPECT_EQ(logs.count("SummonChipData " + std::to_string(cases[i].id), engine::LogLevel::Error), 1)
            << cases[i].requirement;
    }
    EXPECT_TRUE(list.back()->requirementUsable) << "the next row is still read";
    EXPECT_EQ(list.back()->requirementItemId, 301);
    EXPECT_EQ(list.back()->requirementCoin, 9);
}

TEST_F(SummonChipDataTest, SecondInitOnlyWithForce) {
    auto list = load({row(1, R"({"item":{"301":10},"coin":5})")});
    ASSERT_EQ(list.size(), 1u);
    auto& offer = *list[0];
    // The raw text is changed after the first parse, so stale and fresh fields can be told apart:
    // 301 and 5 come from the old text, 400 and 7 from the new.
    offer.requirement = R"({"item":{"400":2},"coin":7})";
    offer.init(false);
    EXPECT_EQ(offer.requirementItemId, 301) << "without force nothing is parsed again";
    EXPECT_EQ(offer.requirementCoin, 5);
    offer.init(true);
    EXPECT_EQ(offer.requirementItemId, 400);
    EXPECT_EQ(offer.requirementItemCount, 2);
    EXPECT_EQ(offer.requirementCoin, 7);
}

TEST_F(SummonChipDataTest, ValidityWindowAgainstServerTime) {
    struct Case {
        const char* what;
        Value from, to;
        bool valid;
    };
    // Now is 08:00:00, so 07:59:59 is an end one second ago and 08:00:01 a start one second away.
    // The end itself still counts as valid, and an end that cannot be parsed makes the offer
    // invalid instead of open-ended.
    const std::vector<Case> cases = {
        {"both null", nullptr, nullptr, true},
        {"only an end in the past", nullptr, "2027-01-15 07:59:59", false},
        {"only a start in the future", "2027-01-15 08:00:01", nullptr, false},
        {"now equals the end", "2027-01-01 00:00:00", "2027-01-15 08:00:00", true},
        {"unparsable end", nullptr, "soon", false},
    };
    std::vector<Value> rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(row(static_cast<int>(i + 1), R"({"coin":1})", cases[i].from, cases[i].to));
    auto list = load(rows);
    ASSERT_EQ(list.size(), cases.size()) << "the chip list holds every type-2 row whatever its dates";
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(list[i]->eventValid(), cases[i].valid) << cases[i].what;
}

}  // namespace

namespace {

TEST_F(SummonChipDataTest, HeroChipNodeReadsItsOfferAndTellsSubscribers) {
    auto list = load({row(5, R"({"item":{"301":10},"coin":500})"), row(6, R"({"coin":500})")});
    ASSERT_EQ(list.size(), 2u);
    struct Case {
        size_t offer;
        int qty;
        bool canSummon;
    };
    // Offer 0 needs ten of item 301, so 9 fails and 10 passes. Offer 1 names no item, only coins,
    // and is expected to report false even with 3 chips held.
    const std::vector<Case> cases = {{0, 0, false}, {0, 9, false}, {0, 10, true}, {0, 25, true}, {1, 3, false}};
    for (const auto& c : cases) {
        auto* node = engine::GameObject::create("Chip")->addComponent<UI_HeroChipNode>();
        // The null hero makes init() stop after storing the offer and the quantity, so no icon is
        // looked up and the test needs no atlas or bundle.
        node->init(nullptr, list[c.offer], c.qty);
        EXPECT_EQ(node->canSummon(), c.canSummon) << c.offer << " " << c.qty;
        EXPECT_EQ(node->summonChipData.get(), list[c.offer].get()) << "the offer is shared, not copied";
    }
    auto* node = engine::GameObject::create("Chip")->addComponent<UI_HeroChipNode>();
    node->init(nullptr, list[0], 10);
    EXPECT_EQ(node->heroSummonId(), 5);
    EXPECT_EQ(node->requiredItemId(), 301);
    EXPECT_EQ(node->requiredItemQty(), 10);
    EXPECT_EQ(node->requiredCoins(), 500);
    std::vector<int> told;
    int first = node->heroSelectedCallback.subscribe([&](UI_HeroChipNode* n) { told.push_back(n->heroSummonId()); });
    node->heroSelectedCallback.subscribe([&](UI_HeroChipNode*) { told.push_back(-1); });
    node->OnHeroSelected();
    // The first press reaches both subscribers in order and gives 5 and -1; once the first is
    // removed, the second press adds only -1.
    node->heroSelectedCallback.unsubscribe(first);
    node->OnHeroSelected();
    EXPECT_EQ(told, (std::vector<int>{5, -1, -1}));
}

}  // namespace

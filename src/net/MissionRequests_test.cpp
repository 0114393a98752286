// The achievement and mission requests: the keys each one sends and what each reply leaves
// in its result fields and the model store.
#include <gtest/gtest.h>

#include "RequestLoopback_test.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionClaimDailyMissionReward.h"
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ActionClaimSideMissionReward.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/ActionGetNewbieMissionList.h"
#include "net/ActionGetNextSideMission.h"
#include "net/ActionGetSideMissionList.h"
#include "net/ClaimedStateMerge.h"

namespace {

using nettest::Fields;
using nettest::ownFields;

template <typename A, typename F>
std::function<std::shared_ptr<ActionBase>()> made(F setup) {
    return [setup] {
        auto a = std::make_shared<A>();
        setup(*a);
        return a;
    };
}

TEST(MissionRequestParams, EachRequestSendsItsKeysInOrder) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ActionBase>()> make;
        Fields fields;
    };
    const Case cases[] = {
        {"achievement tab", made<ActionGetAchievementList>([](auto& a) { a.setParams(1, 0); }),
         {{"i", R"({"ua":{"s":1,"m":0}})"}}},
        {"map achievements", made<ActionGetAchievementList>([](auto& a) { a.setParams(0, 1); }),
         {{"i", R"({"ua":{"s":0,"m":1}})"}}},
        {"achievement claim", made<ActionClaimAchievementReward>([](auto& a) { a.setParams({101, 102}); }),
         {{"c", "a"}, {"a", "g"}, {"l", "[101,102]"}, {"i", R"({"us":[]})"}}},
        {"newbie list", made<ActionGetNewbieMissionList>([](auto& a) { a.setParams(); }), {{"i", R"({"ua":{"n":1}})"}}},
        {"newbie claim", made<ActionClaimNewbieMissionReward>([](auto& a) { a.setParams(7); }),
         {{"c", "a"}, {"a", "g"}, {"v", "7"}, {"i", R"({"us":[]})"}}},
        {"daily list", made<ActionGetDailyMissionList>([](auto& a) { a.setParams(); }),
         {{"i", R"({"up":{"type":1},"um":[]})"}}},
        {"daily claim", made<ActionClaimDailyMissionReward>([](auto& a) { a.setParams(12); }),
         {{"c", "q"}, {"a", "g"}, {"v", "12"}, {"i", R"({"us":[]})"}}},
        {"side mission", made<ActionGetSideMissionList>([](auto& a) { a.setParams(); }), {{"i", R"({"ux":[]})"}}},
        {"side mission claim", made<ActionClaimSideMissionReward>([](auto& a) { a.setParams(); }),
         {{"c", "x"}, {"a", "g"}, {"i", R"({"us":[],"ux":[]})"}}},
        {"next side mission, replace", made<ActionGetNextSideMission>([](auto& a) { a.setParams(1); }),
         {{"c", "x"}, {"a", "r"}, {"i", R"({"us":[],"ux":[]})"}}},
        {"next side mission, at once", made<ActionGetNextSideMission>([](auto& a) { a.setParams(2); }),
         {{"c", "x"}, {"a", "i"}, {"i", R"({"us":[],"ux":[]})"}}},
        {"next side mission, other type", made<ActionGetNextSideMission>([](auto& a) { a.setParams(3); }),
         {{"c", "x"}, {"i", R"({"us":[],"ux":[]})"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ownFields(*c.make()), c.fields) << c.name;
}

TEST(ClaimedStateMergeTest, EachItemAndHeroIsPendingOnceWithItsLatestRow) {
    ClaimedStateMerge m;
    m.addItems(Value::parse(R"([{"user_item_id":5,"qty":2},{"user_item_id":6,"qty":1}])"));
    m.addItems(Value::parse(R"([{"user_item_id":5,"qty":4},{"user_item_id":6,"qty":0},{"user_item_id":7,"qty":0}])"));
    m.addItems(Value::parse(R"({"user_item_id":8,"qty":1})"));  // not a list: ignored
    EXPECT_EQ(m.pendingItems(), Value::parse(R"([{"user_item_id":5,"qty":4}])"));
    m.addHeroes(Value::parse(R"([{"user_hero_id":"31","hero_id":2,"level":1}])"));
    m.addHeroes(Value::parse(R"([{"user_hero_id":31,"hero_id":2,"level":3},{"user_hero_id":32,"hero_id":9}])"));
    EXPECT_EQ(m.pendingHeroes(), Value::parse(R"([{"user_hero_id":31,"hero_id":2,"level":3},{"user_hero_id":32,"hero_id":9}])"));
}

class MissionRequests : public nettest::RequestLoopback {};

TEST_F(MissionRequests, AchievementClaimsAreKeptPerIdAndSummedInTheClaimedOrder) {
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        Value results;
        int32_t credit;
        std::vector<int32_t> perId;
    };
    Value bundle10 = Value{{"reward", {{"reward", {{"credit", 10}}}}}};
    const Case cases[] = {
        {"two claimed", {101, 102}, Value{{"101", bundle10}, {"102", bundle10}}, 20, {101, 102}},
        // Only as many ids as there are entries, in the claimed list's order.
        {"fewer entries than ids", {102, 101, 103}, Value{{"101", bundle10}, {"102", bundle10}}, 20, {101, 102}},
        {"fewer entries, the first id missing", {103, 101}, Value{{"101", bundle10}}, 0, {}},
        {"an entry that is not a dictionary", {101, 102}, Value{{"101", "x"}, {"102", bundle10}}, 10, {102}},
    };
    for (const auto& c : cases) {
        auto a = std::make_shared<ActionClaimAchievementReward>();
        a->setParams(c.ids);
        ASSERT_TRUE(exchange(*a, "a/g", Value{{"claim_result_list", c.results}})) << c.name;
        ASSERT_TRUE(a->rewardClaimed) << c.name;
        int32_t credit = 0;
        a->rewardClaimed->TryGetCredit(credit);
        EXPECT_EQ(credit, c.credit) << c.name;
        std::vector<int32_t> ids;
        for (const auto& [id, reward] : a->claimedRewardList) ids.push_back(id);
        EXPECT_EQ(ids, c.perId) << c.name;
    }
}

}  // namespace

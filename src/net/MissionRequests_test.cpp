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
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserItem.h"
#include "net/UserSideMissionInfo.h"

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

namespace {

using nettest::profileBlock;

Value sideMission(int count) {
    return Value{{"assign_ts", 1700000000}, {"count", count}, {"difficulty", 2}, {"task_list", Value::array()}, {"refresh", 0}};
}

std::shared_ptr<User> storedUser() { return InfoController::GetInstance()->getInstanceInfo<User>(); }
std::shared_ptr<UserSideMissionInfo> storedSide() { return InfoController::GetInstance()->getInstanceInfo<UserSideMissionInfo>(); }

class TaskClaims : public nettest::RequestLoopback {
protected:
    template <typename A>
    void checkClaim(const std::string& name, const std::function<void(A&)>& setup, const std::string& route) {
        InfoController::GetInstance()->resetInfoController();
        auto a = std::make_shared<A>();
        setup(*a);
        Value reply{{"reward", {{"reward", {{"coin", 40}, {"exp", 3}}}, {"user_info", profileBlock(50)}}},
                    {"i", {{"us", profileBlock(51, 700)}, {"ux", sideMission(4)}}}};
        ASSERT_TRUE(exchange(*a, route, reply)) << name;
        ASSERT_TRUE(a->rewardClaimed && a->rewardClaimed->rewardDict) << name;
        EXPECT_EQ(*a->rewardClaimed->rewardDict, (Value{{"coin", 40}, {"exp", 3}})) << name;
        ASSERT_TRUE(storedUser()) << name;
        EXPECT_EQ(storedUser()->account_id, 51) << name;
        // Only the side-mission claim takes the new side mission from "i".
        EXPECT_EQ(storedSide() != nullptr, name == "side") << name;

        auto empty = std::make_shared<A>();
        setup(*empty);
        ASSERT_TRUE(exchange(*empty, route, Value::object())) << name;  // no reward: still a success
        EXPECT_EQ(empty->rewardClaimed, nullptr) << name;
    }
};

TEST_F(TaskClaims, KeepTheInnerBundleAndApplyTheProfile) {
    checkClaim<ActionClaimNewbieMissionReward>("newbie", [](auto& a) { a.setParams(7); }, "a/g");
    checkClaim<ActionClaimDailyMissionReward>("daily", [](auto& a) { a.setParams(12); }, "q/g");
    checkClaim<ActionClaimSideMissionReward>("side", [](auto& a) { a.setParams(); }, "x/g");
    ASSERT_TRUE(storedSide());
    EXPECT_EQ(storedSide()->count, 4);
}

TEST_F(MissionRequests, TheSideMissionIsStoredFromItsBlockAndKeptWithoutOne) {
    auto list = std::make_shared<ActionGetSideMissionList>();
    list->setParams();
    ASSERT_TRUE(exchange(*list, "i:ux", Value{{"i", {{"ux", sideMission(2)}}}}));
    EXPECT_EQ(list->userSideMissionInfo->count, 2);
    EXPECT_EQ(storedSide()->count, 2);
    list->setParams();
    ASSERT_TRUE(exchange(*list, "i:ux", Value{{"i", {{"us", profileBlock(5)}}}}));
    EXPECT_EQ(list->userSideMissionInfo->count, 2);
    EXPECT_EQ(storedSide()->count, 2);

    auto next = std::make_shared<ActionGetNextSideMission>();
    next->setParams(2);
    ASSERT_TRUE(exchange(*next, "x/i", Value{{"i", {{"us", profileBlock(6, 10)}, {"ux", sideMission(3)}}}}));
    EXPECT_EQ(next->userSideMissionInfo->count, 3);
    EXPECT_EQ(storedSide()->count, 3);
    EXPECT_EQ(storedUser()->coin, 10);
}

TEST_F(MissionRequests, AchievementClaimItemsAreMergedOnceAndOnlyTheTopProfileApplies) {
    auto item = [](int userItemId, int qty) {
        return Value{{"user_item_id", userItemId}, {"item_id", 5}, {"item_type", 1}, {"qty", qty}, {"extra", nullptr}};
    };
    Value results = Value::object();
    results["101"] = Value{{"reward",
                            {{"reward", {{"credit", 10}}},
                             {"user_info", profileBlock(90)},
                             {"user_item_list", Value::array({item(5, 2), item(6, 1)})}}}};
    results["102"] = Value{{"reward", {{"reward", {{"credit", 10}}}, {"user_item_list", Value::array({item(5, 7), item(6, 0)})}}}};
    auto a = std::make_shared<ActionClaimAchievementReward>();
    a->setParams({101, 102});
    ASSERT_TRUE(exchange(*a, "a/g", Value{{"claim_result_list", results}, {"i", {{"us", profileBlock(91)}}}}));
    auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->userItemId, 5);
    EXPECT_EQ((*items)[0]->qty, 7);
    EXPECT_EQ(storedUser()->account_id, 91);
    ASSERT_EQ(a->claimedRewardList.size(), 2u);
    int32_t credit = 0;
    a->claimedRewardList[101]->TryGetCredit(credit);
    EXPECT_EQ(credit, 10);
}

}  // namespace

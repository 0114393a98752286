// The achievement and mission requests: the keys each one sends and what each reply leaves
// in its result fields and the model store.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionClaimDailyMissionReward.h"
#include "net/ActionClaimLoginBonus.h"
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ActionClaimPaymentBonus.h"
#include "net/ActionClaimSideMissionReward.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/ActionStarDetermine.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/ActionGetNewbieMissionList.h"
#include "net/ActionGetNextSideMission.h"
#include "net/ActionGetSideMissionList.h"
#include "net/ClaimedStateMerge.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserItem.h"
#include "net/UserSideMissionInfo.h"

namespace {

using nettest::Fields;
using nettest::made;
using nettest::ownFields;

// Builds each request without sending it and compares the fields it would send. A change to a
// request's keys, their values or their order shows up here under the name of its row.
TEST(MissionRequestParams, EachRequestSendsItsKeysInOrder) {
    struct Case {
        const char* name;
        nettest::Made make;
        Fields fields;
    };
    // The value of "i" is compared as text, so the order of its inner keys and the lack of spaces
    // count as well. Numbers are expected as text too: 7 is sent as "7" and the id list as
    // "[101,102]". The last row shows that a type other than 1 or 2 sends no "a" key.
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
    for (const auto& c : cases) EXPECT_EQ(ownFields(*c.make.action), c.fields) << c.name;
}

// Checks that rows from several replies are merged by id, with the later row winning, and that an
// item whose latest quantity is 0 is not pending.
TEST(ClaimedStateMergeTest, EachItemAndHeroIsPendingOnceWithItsLatestRow) {
    ClaimedStateMerge m;
    m.addItems(Value::parse(R"([{"user_item_id":5,"qty":2},{"user_item_id":6,"qty":1}])"));
    m.addItems(Value::parse(R"([{"user_item_id":5,"qty":4},{"user_item_id":6,"qty":0},{"user_item_id":7,"qty":0}])"));
    m.addItems(Value::parse(R"({"user_item_id":8,"qty":1})"));  // not a list: ignored
    // Item 5 went from 2 to 4 and is listed once with 4. Item 6 went from 1 to 0 and item 7
    // arrived with 0, so neither is listed, and item 8 came in an object instead of a list.
    EXPECT_EQ(m.pendingItems(), Value::parse(R"([{"user_item_id":5,"qty":4}])"));
    // The id comes first as the text "31" and then as the number 31. Both must count as the same
    // hero, so the level 3 row replaces the level 1 row instead of standing beside it.
    m.addHeroes(Value::parse(R"([{"user_hero_id":"31","hero_id":2,"level":1}])"));
    m.addHeroes(Value::parse(R"([{"user_hero_id":31,"hero_id":2,"level":3},{"user_hero_id":32,"hero_id":9}])"));
    EXPECT_EQ(m.pendingHeroes(), Value::parse(R"([{"user_hero_id":31,"hero_id":2,"level":3},{"user_hero_id":32,"hero_id":9}])"));
}

// The flag is set in the constructor, which gtest runs before SetUp, so it already holds when the
// base fixture sets itself up.
class MissionRequests : public nettest::LoopbackTest<> {
protected:
    MissionRequests() { quickRetry = true; }
};

// Checks the sum in rewardClaimed against the rewards kept by id. The number of entries in the
// reply limits how many of the claimed ids are looked up, starting from the front of the list.
TEST_F(MissionRequests, AchievementClaimsAreKeptPerIdAndSummedInTheClaimedOrder) {
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        Value results;
        int32_t credit;
        std::vector<int32_t> perId;
    };
    // The outer "reward" is the field of one claim result and the inner one is the bundle with the
    // amounts, so each entry built from this is worth 10 credit.
    Value bundle10 = Value{{"reward", {{"reward", {{"credit", 10}}}}}};
    // With ids 102, 101, 103 and two entries, only 102 and 101 are looked up, which gives 20. With
    // 103, 101 and a single entry, only 103 is looked up; it has no entry, so the sum is 0
    // although 101 is in the reply. The kept rewards are expected in ascending id order, whatever
    // the order of the claim.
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
        // The sum must exist even when no entry counted, as in the row whose first id is missing.
        ASSERT_TRUE(a->rewardClaimed) << c.name;
        // Starts at 0 and the result of TryGetCredit is not checked, so a bundle without credit
        // compares as 0.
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

// Only count differs between calls, so the tests can tell by it which reply a stored side mission
// came from.
Value sideMission(int count) {
    return Value{{"assign_ts", 1700000000}, {"count", count}, {"difficulty", 2}, {"task_list", Value::array()}, {"refresh", 0}};
}

// Both helpers read the shared store anew at each call and give null while nothing of that type is
// stored, which some tests check for.
std::shared_ptr<User> storedUser() { return InfoController::GetInstance()->getInstanceInfo<User>(); }
std::shared_ptr<UserSideMissionInfo> storedSide() { return InfoController::GetInstance()->getInstanceInfo<UserSideMissionInfo>(); }

// Runs the same checks on claim requests of different types, which share the reply layout and the
// rewardClaimed field.
class TaskClaims : public nettest::LoopbackTest<> {
protected:
    TaskClaims() { quickRetry = true; }
    template <typename A>
    void checkClaim(const std::string& name, const std::function<void(A&)>& setup, const std::string& route) {
        // The store is shared by the whole process. Without the reset, a profile or side mission
        // stored by an earlier call could make the checks below pass or fail wrongly.
        InfoController::GetInstance()->resetInfoController();
        auto a = std::make_shared<A>();
        setup(*a);
        // The two profiles have different account ids, 50 inside the reward and 51 under "i", so
        // the check on account_id shows which of them ends up in the store.
        Value reply{{"reward", {{"reward", {{"coin", 40}, {"exp", 3}}}, {"user_info", profileBlock(50)}}},
                    {"i", {{"us", profileBlock(51, 700)}, {"ux", sideMission(4)}}}};
        ASSERT_TRUE(exchange(*a, route, reply)) << name;
        ASSERT_TRUE(a->rewardClaimed && a->rewardClaimed->rewardDict) << name;
        // Only the inner bundle is kept: neither the outer "reward" level nor the "user_info"
        // beside it may appear in rewardDict.
        EXPECT_EQ(*a->rewardClaimed->rewardDict, (Value{{"coin", 40}, {"exp", 3}})) << name;
        ASSERT_TRUE(storedUser()) << name;
        EXPECT_EQ(storedUser()->account_id, 51) << name;
        // Only the side-mission claim takes the new side mission from "i".
        EXPECT_EQ(storedSide() != nullptr, name == "side") << name;

        // A new request object is used, so a null rewardClaimed here shows that an empty reply
        // creates no reward. Reuse of one object is covered by a separate test further down.
        auto empty = std::make_shared<A>();
        setup(*empty);
        ASSERT_TRUE(exchange(*empty, route, Value::object())) << name;  // no reward: still a success
        EXPECT_EQ(empty->rewardClaimed, nullptr) << name;
    }
};

// The name "side" is more than a label, as checkClaim compares it to decide whether a side mission
// must be stored. That claim also has to run last, because the next call would reset the store
// that the closing checks read.
TEST_F(TaskClaims, KeepTheInnerBundleAndApplyTheProfile) {
    checkClaim<ActionClaimNewbieMissionReward>("newbie", [](auto& a) { a.setParams(7); }, "a/g");
    checkClaim<ActionClaimDailyMissionReward>("daily", [](auto& a) { a.setParams(12); }, "q/g");
    checkClaim<ActionClaimSideMissionReward>("side", [](auto& a) { a.setParams(); }, "x/g");
    ASSERT_TRUE(storedSide());
    EXPECT_EQ(storedSide()->count, 4);
}

// Follows the side mission through three replies: the first stores count 2, the second has no "ux"
// block and must leave both the request's copy and the stored one at 2, and the third, to another
// request type, replaces the stored one with count 3.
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
    // Type 2 sends "a" as "i", hence the route "x/i".
    next->setParams(2);
    ASSERT_TRUE(exchange(*next, "x/i", Value{{"i", {{"us", profileBlock(6, 10)}, {"ux", sideMission(3)}}}}));
    EXPECT_EQ(next->userSideMissionInfo->count, 3);
    EXPECT_EQ(storedSide()->count, 3);
    EXPECT_EQ(storedUser()->coin, 10);
}

// A complete row with every key in readable form, which the tests below spoil one key at a time.
// Here "reward" is the bundle itself, without the extra level that claim results have.
Value achievement(int id, int claimed = 0) {
    return Value{{"achievement_id", id}, {"name", "Collector"}, {"description", "d"}, {"step", 2}, {"progress", 0.5},
                 {"unlocked", 1}, {"reward", {{"credit", 5}}}, {"claimed", claimed}};
}

// Has the same keys as an achievement plus an empty "extra", for which no redirect dictionary is
// expected.
Value newbieOf(int id) {
    Value n = achievement(id);
    n["extra"] = "";
    return n;
}

// Mission rows carry their id under "mission_id". The optional argument is the JSON text of
// "extra", from which the redirect dictionary is read.
Value dailyRow(int id, const char* extra = "") {
    return Value{{"mission_id", id}, {"difficulty", 2}, {"name", "Win"}, {"description", "d"}, {"step", 3}, {"progress", 1},
                 {"completed", 1}, {"reward", {{"coin", 40}}}, {"claimed", 0}, {"extra", extra}};
}

Value bonusRow(int id) {
    return Value{{"payment_bonus_id", id}, {"name", "First buy"}, {"description", "d"}, {"completed", 1}, {"claimed", 0},
                 {"reward", {{"credit", 50}}}};
}

// Taking a pointer to a data member lets one helper collect ids, theme ids or map ids from any
// model list. A null entry becomes -1, so it shows up as a mismatch instead of being dereferenced.
template <typename M>
std::vector<int32_t> idsOf(const ModelList<M>& list, int32_t M::*id) {
    std::vector<int32_t> out;
    for (const auto& m : list) out.push_back(m ? (*m).*id : -1);
    return out;
}

// With setParams(1, 0) the "ua" block is a flat list and fills userAchievementList, while the list
// for map achievements must stay empty. The second row is claimed and the first is not, so the
// flag is checked both ways.
TEST_F(MissionRequests, TheAchievementTabListsOneRowPerEntry) {
    auto a = std::make_shared<ActionGetAchievementList>();
    a->setParams(1, 0);
    ASSERT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"ua", Value::array({achievement(301), achievement(302, 1)})}}}}));
    EXPECT_EQ(idsOf(a->userAchievementList, &AchievementData::id), (std::vector<int32_t>{301, 302}));
    const auto& first = *a->userAchievementList[0];
    EXPECT_EQ(first.step, 2);
    EXPECT_FLOAT_EQ(first.progress, 0.5f);
    EXPECT_TRUE(first.unlocked);
    EXPECT_FALSE(first.claimed);
    EXPECT_TRUE(a->userAchievementList[1]->claimed);
    ASSERT_TRUE(first.reward);
    int32_t credit = 0;
    EXPECT_TRUE(first.reward->TryGetCredit(credit));
    EXPECT_EQ(credit, 5);
    EXPECT_TRUE(a->userMissionAchievementList.empty());

    // A reply without the block keeps the list; one with it replaces the list.
    a->setParams(1, 0);
    ASSERT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"us", Value::object()}}}}));
    EXPECT_EQ(a->userAchievementList.size(), 2u);
    a->setParams(1, 0);
    ASSERT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"ua", Value::array({achievement(303)})}}}}));
    EXPECT_EQ(idsOf(a->userAchievementList, &AchievementData::id), std::vector<int32_t>{303});
}

// With setParams(0, 1) the "ua" block is nested: theme id, then map id, then the list. Both ids
// come from the keys, so 403 under "2" and "13" gets theme 2 and map 13.
TEST_F(MissionRequests, MapAchievementsCarryTheirThemeMapAndTheMapsWholeList) {
    Value ua = Value::object();
    // A map whose value is not a list, like a theme that is not a dictionary, is passed over
    // without failing the reply, so the entries around it are still expected.
    ua["2"] = Value{{"11", Value::array({achievement(401), achievement(402)})}, {"12", "not a list"}, {"13", Value::array({achievement(403)})}};
    ua["3"] = "not a dictionary";
    ua["4"] = Value{{"31", Value::array({achievement(404)})}};
    auto a = std::make_shared<ActionGetAchievementList>();
    a->setParams(0, 1);
    ASSERT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"ua", ua}}}}));
    const auto& list = a->userMissionAchievementList;
    EXPECT_EQ(idsOf(list, &MissionAchievement::id), (std::vector<int32_t>{401, 402, 403, 404}));
    EXPECT_EQ(idsOf(list, &MissionAchievement::theme_id), (std::vector<int32_t>{2, 2, 2, 4}));
    EXPECT_EQ(idsOf(list, &MissionAchievement::map_id), (std::vector<int32_t>{11, 11, 13, 31}));
    ASSERT_TRUE(list[0]->mapAchiList);
    // Compares the pointers, not the contents: 401 and 402 belong to the same map and must share
    // one list object.
    EXPECT_EQ(list[0]->mapAchiList, list[1]->mapAchiList);  // the map's one list, shared
    EXPECT_EQ(list[0]->mapAchiList->size(), 2u);
    EXPECT_EQ(list[2]->mapAchiList->size(), 1u);
}

// A key that is present but does not convert costs only its own row here. A row that lacks
// "achievement_id" altogether fails the whole reply instead, as the test for malformed rows shows.
TEST_F(MissionRequests, AMapAchievementWhoseNumbersDoNotConvertIsLeftOutAndTheOthersStay) {
    Value bad = achievement(402);
    bad["unlocked"] = "yes";
    Value noId = achievement(403);
    noId["achievement_id"] = "four hundred";
    Value ua{{"2", {{"11", Value::array({achievement(401), bad, noId, achievement(404, 1)})}}}};
    auto a = std::make_shared<ActionGetAchievementList>();
    a->setParams(0, 1);
    ASSERT_TRUE(exchange(*a, "i:ua", Value{{"i", {{"ua", ua}}}}));
    const auto& list = a->userMissionAchievementList;
    EXPECT_EQ(idsOf(list, &MissionAchievement::id), (std::vector<int32_t>{401, 404}));
    // One error line is expected for each row left out: 402 for its "unlocked" and 403 for its id.
    EXPECT_EQ(logs.count("is left out", engine::LogLevel::Error), 2) << logs.dump();
    EXPECT_TRUE(list[1]->IsUnlocked());
    EXPECT_TRUE(list[1]->IsClaimed());
    EXPECT_FALSE(list[0]->achievementDict) << "the source is dropped after init";
    // The shared list still holds all 4 rows as received, although only 2 became models, so its
    // size must not be used as the count of achievements.
    EXPECT_EQ(list[0]->mapAchiList->size(), 4u) << "the map's list as received";
}

// Checks how the daily and newbie replies fill their lists, including the redirect dictionary,
// which is read from the JSON text in "extra".
TEST_F(MissionRequests, MissionAndBonusListsAreReplacedByTheirBlocks) {
    Value mission = dailyRow(12, R"({"incomplete_redirect":{"lobby":1}})");
    Value bonus = bonusRow(6);
    auto daily = std::make_shared<ActionGetDailyMissionList>();
    daily->setParams();
    ASSERT_TRUE(exchange(*daily, "i:up", Value{{"i", {{"up", Value::array({bonus})}, {"um", Value::array({mission})}}}}));
    ASSERT_EQ(daily->userMissionList.size(), 1u);
    EXPECT_EQ(daily->userMissionList[0]->id, 12);
    EXPECT_EQ(daily->userMissionList[0]->difficulty, 2);
    EXPECT_TRUE(daily->userMissionList[0]->completed);
    EXPECT_EQ(daily->userMissionList[0]->extra, R"({"incomplete_redirect":{"lobby":1}})");
    ASSERT_TRUE(daily->userMissionList[0]->incompleteRedirectDict);
    EXPECT_EQ(*daily->userMissionList[0]->incompleteRedirectDict, (Value{{"lobby", 1}}));
    ASSERT_EQ(daily->paymentBonusList.size(), 1u);
    EXPECT_EQ(daily->paymentBonusList[0]->paymentBonusID, 6);
    EXPECT_TRUE(daily->paymentBonusList[0]->completed);
    // Each block replaces only its own list.
    daily->setParams();
    // An empty "um" list counts as a block and empties the missions, while the absent "up" leaves
    // the one bonus in place.
    ASSERT_TRUE(exchange(*daily, "i:up", Value{{"i", {{"um", Value::array()}}}}));
    EXPECT_TRUE(daily->userMissionList.empty());
    EXPECT_EQ(daily->paymentBonusList.size(), 1u);

    // The reward is an empty list instead of a dictionary. It must still give a Reward object,
    // with an empty dictionary inside.
    Value newbie{{"achievement_id", 501}, {"name", "First steps"}, {"description", "d"}, {"step", 1}, {"progress", 0},
                 {"unlocked", 0}, {"reward", Value::array()}, {"claimed", 0}, {"extra", R"({"incomplete_redirect":{"hero_summon":2}})"}};
    Value newbieWithoutExtra = newbieOf(502);
    auto n = std::make_shared<ActionGetNewbieMissionList>();
    n->setParams();
    ASSERT_TRUE(exchange(*n, "i:ua", Value{{"i", {{"ua", Value::array({newbie, newbieWithoutExtra})}}}}));
    EXPECT_EQ(idsOf(n->userMissionList, &NewbieMissionData::id), (std::vector<int32_t>{501, 502}));
    ASSERT_TRUE(n->userMissionList[0]->incompleteRedirectDict);
    EXPECT_EQ(*n->userMissionList[0]->incompleteRedirectDict, (Value{{"hero_summon", 2}}));
    ASSERT_TRUE(n->userMissionList[0]->reward) << "an empty list gives an empty bundle";
    EXPECT_EQ(*n->userMissionList[0]->reward->rewardDict, Value::object());
    EXPECT_EQ(n->userMissionList[1]->incompleteRedirectDict, nullptr);
}

// Gives each request one good row, then sends it bad replies. Each must fail with the expected
// text in its error and leave the lists from the good reply as they were.
TEST_F(MissionRequests, AMalformedRowFailsTheReplyAndKeepsTheListsItHad) {
    Value mission = dailyRow(12);
    Value bonus = bonusRow(6);
    auto daily = std::make_shared<ActionGetDailyMissionList>();
    daily->setParams();
    ASSERT_TRUE(exchange(*daily, "i:up", Value{{"i", {{"up", Value::array({bonus})}, {"um", Value::array({mission})}}}}));
    auto n = std::make_shared<ActionGetNewbieMissionList>();
    n->setParams();
    ASSERT_TRUE(exchange(*n, "i:ua", Value{{"i", {{"ua", Value::array({newbieOf(501)})}}}}));
    auto tab = std::make_shared<ActionGetAchievementList>();
    tab->setParams(1, 0);
    ASSERT_TRUE(exchange(*tab, "i:ua", Value{{"i", {{"ua", Value::array({achievement(301)})}}}}));
    auto maps = std::make_shared<ActionGetAchievementList>();
    maps->setParams(0, 1);
    ASSERT_TRUE(exchange(*maps, "i:ua", Value{{"i", {{"ua", {{"2", {{"11", Value::array({achievement(401)})}}}}}}}}));

    // Captures the requests by reference, so each call looks at their present state. It covers all
    // five lists, so damage to a list other than the one under test is noticed too.
    auto kept = [&] {
        return daily->userMissionList.size() == 1 && daily->paymentBonusList.size() == 1 && n->userMissionList.size() == 1 &&
               tab->userAchievementList.size() == 1 && maps->userMissionAchievementList.size() == 1;
    };
    struct Case {
        const char* name;
        std::function<::testing::AssertionResult()> run;
    };
    // The rows use the same request objects one after another, so each relies on the one before
    // having kept the lists. In the first row "up" is a valid empty list: had it been applied
    // before "um" failed, the bonus list would now be empty. In the last row the good achievement
    // 401 does not save the reply, because the entry after it has no id.
    const Case cases[] = {
        // A good bonus list with a bad mission list: neither is replaced.
        {"daily mission without its id", [&] { daily->setParams(); return exchangeFails(*daily, "i:up",
            Value{{"i", {{"up", Value::array()}, {"um", Value::array({Value{{"name", "x"}}})}}}}, "'mission_id'"); }},
        {"bonus that is no object", [&] { daily->setParams(); return exchangeFails(*daily, "i:up",
            Value{{"i", {{"up", Value::array({"6"})}, {"um", Value::array()}}}}, "an entry of \"up\" is not an object"); }},
        {"newbie mission with an unreadable step", [&] { n->setParams(); return exchangeFails(*n, "i:ua",
            Value{{"i", {{"ua", Value::array({[] { Value n = newbieOf(501); n["step"] = "two"; return n; }()})}}}}, "'step': Value is not a int"); }},
        {"tab list that is no list", [&] { tab->setParams(1, 0); return exchangeFails(*tab, "i:ua",
            Value{{"i", {{"ua", {{"301", achievement(301)}}}}}}, "\"ua\" is not a list"); }},
        {"map key that is no number", [&] { maps->setParams(0, 1); return exchangeFails(*maps, "i:ua",
            Value{{"i", {{"ua", {{"2", {{"eleven", Value::array({achievement(401)})}}}}}}}}, "map key that is no number"); }},
        {"map achievement without its id", [&] { maps->setParams(0, 1); return exchangeFails(*maps, "i:ua",
            Value{{"i", {{"ua", {{"2", {{"11", Value::array({achievement(401), Value{{"name", "x"}}})}}}}}}}}, "'achievement_id'"); }},
    };
    for (const auto& c : cases) {
        // Expectations instead of assertions, so one failing row does not hide the results of
        // those after it.
        EXPECT_TRUE(c.run()) << c.name;
        EXPECT_TRUE(kept()) << c.name;
    }
}

// Each entry that is a dictionary sets the next step anew, even to none, while a skipped entry
// leaves it alone. The order of the claimed ids therefore decides which next step remains.
TEST_F(MissionRequests, TheNextStepComesFromTheLastEntryProcessed) {
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        Value results;
        int32_t next;  // achievement_id of nextAchievementData; -1: none; 0: an empty one
    };
    Value reward{{"reward", {{"credit", 1}}}};
    // In the second row 102 has no "next" and clears the 111 set by 101. In the third 102 is only
    // a text, so it is skipped and 111 stays. A "next" holding a text gives an empty object with
    // id 0, whereas null gives no object at all.
    const Case cases[] = {
        {"one step further", {101}, Value{{"101", {{"reward", reward}, {"next", achievement(111)}}}}, 111},
        {"the last entry has none", {101, 102}, Value{{"101", {{"reward", reward}, {"next", achievement(111)}}}, {"102", {{"reward", reward}}}}, -1},
        {"a skipped entry does not reset it", {101, 102}, Value{{"101", {{"reward", reward}, {"next", achievement(111)}}}, {"102", "x"}}, 111},
        {"a next that is no dictionary", {101}, Value{{"101", {{"reward", reward}, {"next", "end"}}}}, 0},
        {"a null next", {101}, Value{{"101", {{"reward", reward}, {"next", nullptr}}}}, -1},
    };
    for (const auto& c : cases) {
        auto a = std::make_shared<ActionClaimAchievementReward>();
        a->setParams(c.ids);
        ASSERT_TRUE(exchange(*a, "a/g", Value{{"claim_result_list", c.results}})) << c.name;
        // Leaves the round here, as there is no object for the checks below to read.
        if (c.next < 0) {
            EXPECT_EQ(a->nextAchievementData, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(a->nextAchievementData) << c.name;
        EXPECT_EQ(a->nextAchievementData->id, c.next) << c.name;
        // Only a next step built from a full row has a name to compare; the empty one is checked
        // by its id of 0 alone.
        if (c.next > 0) {
            EXPECT_EQ(a->nextAchievementData->name, "Collector") << c.name;
        }
    }
}

// The whole reply has to be read before anything is written. A failure in "next" must leave no
// trace of the good item and profile that came in the same reply.
TEST_F(MissionRequests, AMalformedNextStepFailsTheClaimBeforeAnythingIsStored) {
    Value item{{"user_item_id", 5}, {"item_id", 5}, {"item_type", 1}, {"qty", 2}, {"extra", nullptr}};
    // The reward part is valid and "next" is a dictionary without "achievement_id", so the missing
    // id is the only thing that can fail.
    Value entry{{"reward", {{"reward", {{"credit", 10}}}, {"user_item_list", Value::array({item})}}}, {"next", {{"name", "no id"}}}};
    Value results{{"101", entry}};
    auto a = std::make_shared<ActionClaimAchievementReward>();
    a->setParams({101});
    EXPECT_TRUE(exchangeFails(*a, "a/g", Value{{"claim_result_list", results}, {"i", {{"us", profileBlock(91)}}}}, "'achievement_id'"));
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>(), nullptr);
    EXPECT_EQ(storedUser(), nullptr);
    EXPECT_EQ(a->rewardClaimed, nullptr);
    EXPECT_EQ(a->nextAchievementData, nullptr);
}

// Two results of one claim report the same items, and a profile comes both inside a result and
// under "i". The store must end with the latest quantities and with the profile from "i".
TEST_F(MissionRequests, AchievementClaimItemsAreMergedOnceAndOnlyTheTopProfileApplies) {
    auto item = [](int userItemId, int qty) {
        return Value{{"user_item_id", userItemId}, {"item_id", 5}, {"item_type", 1}, {"qty", qty}, {"extra", nullptr}};
    };
    Value results = Value::object();
    results["101"] = Value{{"reward",
                            {{"reward", {{"credit", 10}}},
                             {"user_info", profileBlock(90)},
                             {"user_item_list", Value::array({item(5, 2), item(6, 1)})}}}};
    // Item 5 goes from 2 to 7 and must be stored once with 7, neither twice nor as 9. Item 6 goes
    // from 1 to 0 and must not be stored, which leaves a single item.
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
    // The reward kept for 101 stays at its own 10 and is not raised to the sum of 20 over both
    // results.
    a->claimedRewardList[101]->TryGetCredit(credit);
    EXPECT_EQ(credit, 10);
}

// A screen keeps one request object and sends it again: the second reply, which carries no
// reward (no rate, no notice), must leave nothing of the first one's to present.
TEST_F(TaskClaims, AKeptRequestSentAgainHoldsOnlyItsNewReplysReward) {
    const Value paid{{"reward", {{"reward", {{"coin", 30}}}}}};
    using Exchange = std::function<::testing::AssertionResult(const std::string&, const Value&)>;
    // Holds requests of different types in one table: send hides the type of the request, and
    // holdsAReward looks at whichever fields that type uses for its reward.
    struct Case {
        const char* name;
        Exchange send;  // the same request object each time
        std::string route;
        Value first, second;
        std::function<bool()> holdsAReward;
    };
    // The returned function holds its own shared pointer to the request, so both sends go to the
    // same object.
    auto kept = [this](auto action) -> Exchange {
        return [this, action](const std::string& route, const Value& reply) { return exchange(*action, route, reply); };
    };
    // Parameters are set once here and not between the two sends, so the clearing of old rewards
    // cannot depend on a new call to setParams.
    auto daily = std::make_shared<ActionClaimDailyMissionReward>();
    daily->setParams(3);
    auto newbie = std::make_shared<ActionClaimNewbieMissionReward>();
    newbie->setParams(3);
    auto bonus = std::make_shared<ActionClaimPaymentBonus>();
    bonus->setParams(6);
    auto side = std::make_shared<ActionClaimSideMissionReward>();
    side->setParams();
    auto login = std::make_shared<ActionClaimLoginBonus>();
    login->setParams();
    auto achi = std::make_shared<ActionClaimAchievementReward>();
    achi->setParams({101});
    auto tutorial = std::make_shared<ActionCompleteConstellationTutorial>();
    tutorial->setParams(1);
    auto determine = std::make_shared<ActionStarDetermine>();
    determine->setParams(5);
    auto info = std::make_shared<ActionGetConstellationInfo>();
    info->setParams(Value{{"es", Value::array()}});
    Value notice{{"i", {{"es", {{"reward_notice", {{"user_message_id", 9}, {"reward", {{"coin", 30}}}}}}}}}};
    // The conditions capture by reference and are evaluated after each reply. Those that join
    // several fields with "or" become false only once every one of the fields is cleared, so a
    // single leftover is enough to fail the row.
    const Case cases[] = {
        {"daily claim", kept(daily), "q/g", paid, Value::object(), [&] { return daily->rewardClaimed != nullptr; }},
        {"newbie claim", kept(newbie), "a/g", paid, Value::object(), [&] { return newbie->rewardClaimed != nullptr; }},
        {"payment-bonus claim", kept(bonus), "p/g", paid, Value::object(), [&] { return bonus->rewardClaimed != nullptr; }},
        {"side-mission claim", kept(side), "x/g", paid, Value::object(),
         [&] { return side->rewardClaimed != nullptr || side->userHeroList != nullptr; }},
        {"login-bonus claim", kept(login), "u/g", paid, Value{{"reward", ""}},
         [&] { return login->rewardClaimed != nullptr || login->userHeroList != nullptr; }},
        {"achievement claim", kept(achi), "a/g",
         Value{{"claim_result_list", {{"101", {{"reward", {{"reward", {{"credit", 10}}}}}, {"next", achievement(111)}}}}}},
         Value::object(),
         [&] {
             return achi->rewardClaimed != nullptr || !achi->claimedRewardList.empty() ||
                    achi->nextAchievementData != nullptr;
         }},
        {"constellation tutorial completion", kept(tutorial), "u/e", Value{{"reward", {{"coin", 30}}}}, Value{{"reward", ""}},
         [&] { return tutorial->completeTutoReward != nullptr; }},
        {"star determination", kept(determine), "s/d", Value{{"reward_chip_rate", 3}}, Value::object(),
         [&] { return determine->reward_chip_rate != 0; }},
        {"extraction notice", kept(info), "i:es", notice, Value{{"i", {{"es", Value::object()}}}},
         [&] { return info->reward_notice || info->reward != nullptr || info->user_message_id != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.send(c.route, c.first));
        // Without this check a request that never kept a reward would pass the test without
        // proving anything.
        ASSERT_TRUE(c.holdsAReward()) << "the first reply's reward is kept for its presentation";
        ASSERT_TRUE(c.send(c.route, c.second));
        EXPECT_FALSE(c.holdsAReward()) << "the second reply carries none";
    }
}

}  // namespace

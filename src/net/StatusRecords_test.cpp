// The flat status records: login bonus, lucky draw, side mission, unlocked theme, game status.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/Exceptions.h"
#include "net/InfoController.h"
#include "net/UserGameStatus.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserSideMissionInfo.h"
#include "net/UserUnlockedTheme.h"

namespace {

// The returned shared_ptr lets a test keep its own reference to the source after handing it to a
// record, as the first test does with src to see what reading it did to the dictionary.
std::shared_ptr<Value> dict(const char* json) { return std::make_shared<Value>(Value::parse(json)); }

class StatusRecordsTest : public qbtest::EngineTest {};

// The login bonus is read by setInstanceInfo, with no init call in the test; the other two records
// are read by init(true) directly.
TEST_F(StatusRecordsTest, LoginBonusThemeAndGameStatus) {
    auto bonus = std::make_shared<UserLoginBonusInfo>();
    // 4102444800 is above 2147483647, the largest int32_t, so the check on last_claim_ts also
    // fails if the timestamp passes through a 32-bit integer.
    auto src = dict(R"({"last_claim_id": 4, "last_claim_ts": 4102444800})");
    bonus->userLoginBonusInfoDict = src;
    InfoController::GetInstance()->setInstanceInfo(bonus);
    EXPECT_EQ(bonus->last_claim_id, 4);
    EXPECT_EQ(bonus->last_claim_ts, 4102444800LL);
    // Two separate effects are checked: the dictionary itself is emptied, seen through src, and
    // the record drops its pointer to it.
    EXPECT_TRUE(src->empty());
    EXPECT_FALSE(bonus->userLoginBonusInfoDict);

    UserUnlockedTheme theme;
    // theme_id comes as the string "12" and must be read as the number 12, while expiry_ts is
    // already a number.
    theme.dataDict = dict(R"({"theme_id": "12", "expiry_ts": 1700000000})");
    theme.init(true);
    EXPECT_EQ(theme.themeId, 12);
    EXPECT_EQ(theme.expiry_ts, 1700000000);

    auto status = std::make_shared<UserGameStatus>();
    status->userGameStatusDict = dict(R"({"user_game_id": 55, "status": 2})");
    status->init(true);
    EXPECT_EQ(status->userGameId, 55);
    EXPECT_EQ(status->status, UserGameStatus::Status::Ended_Abnormally);
    ASSERT_TRUE(status->userGameStatusDict);  // kept
    EXPECT_FALSE(status->userGameStatusDict->empty());
}

// A record that fails to read must not replace the one already stored, so the same good object has
// to come back after each failed attempt.
TEST_F(StatusRecordsTest, RequiredKeysAndStoreUnchangedOnFailure) {
    auto good = std::make_shared<UserLoginBonusInfo>();
    good->userLoginBonusInfoDict = dict(R"({"last_claim_id": 1, "last_claim_ts": 2})");
    InfoController::GetInstance()->setInstanceInfo(good);
    // The three inputs are a missing key, a key present but null, and a string that is not a
    // number.
    const char* bad[] = {R"({"last_claim_id": 1})", R"({"last_claim_id": null, "last_claim_ts": 2})",
                         R"({"last_claim_id": "x", "last_claim_ts": 2})"};
    for (const char* json : bad) {
        auto b = std::make_shared<UserLoginBonusInfo>();
        b->userLoginBonusInfoDict = dict(json);
        EXPECT_ANY_THROW(InfoController::GetInstance()->setInstanceInfo(b)) << json;
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserLoginBonusInfo>(), good);
    }
    UserGameStatus s;
    s.userGameStatusDict = dict(R"({"user_game_id": 1})");
    EXPECT_THROW(s.init(true), KeyNotFoundException);
    UserUnlockedTheme t;
    t.dataDict = dict(R"({"theme_id": 1})");
    EXPECT_THROW(t.init(true), KeyNotFoundException);
}

TEST_F(StatusRecordsTest, LuckyDrawRequirementRewardsAndAssets) {
    // require_credit separates three inputs: no requirement gives -1, a requirement that is not a
    // dictionary ("x") gives 0, and {"credit": 50} gives 50. A null reward or an asset of the
    // wrong type gives an empty list and no exception.
    struct Case {
        const char* extra;
        int32_t credit;
        size_t rewards, assets;
    } cases[] = {{"", -1, 0, 0},
                 {R"(, "requirement": "x")", 0, 0, 0},
                 {R"(, "requirement": {"credit": 50}, "reward": [{"coin": 5}, 7], "asset": ["a", 3])", 50, 2, 2},
                 {R"(, "reward": null, "asset": {"a": 1})", -1, 0, 0}};
    for (const auto& c : cases) {
        // The object is left open here, so extra must be empty or start with a comma; the final
        // "}" closes it.
        std::string json = std::string(R"({"draw_date": "2026-12-27", "max_draw_count": 3, "consecutive_day": 2,
                                          "today_draw_count": 3)") + c.extra + "}";
        UserLuckyDrawInfo info;
        info.userLuckyDrawInfoDict = dict(json.c_str());
        info.init(true);
        EXPECT_EQ(info.require_credit, c.credit) << json;
        EXPECT_EQ(info.rewardList.size(), c.rewards) << json;
        EXPECT_EQ(info.rewardSpriteNameList.size(), c.assets) << json;
        // Three draws made out of a maximum of three leave none, whichever optional parts are
        // present.
        EXPECT_FALSE(info.canDraw());
        EXPECT_FALSE(info.userLuckyDrawInfoDict);
        if (c.rewards == 2) {
            int32_t coin = 0;
            EXPECT_TRUE(info.rewardList[0]->TryGetCoin(coin));
            EXPECT_EQ(coin, 5);
            // The entry 7 is not a dictionary but keeps its place in the list, as a reward without
            // a rewardDict.
            EXPECT_FALSE(info.rewardList[1]->rewardDict);
            EXPECT_EQ(info.rewardSpriteNameList[1], "3");
        }
    }
    // Two draws made out of three leave one, the other side of the limit tested in the loop.
    UserLuckyDrawInfo info;
    info.userLuckyDrawInfoDict =
        dict(R"({"draw_date": "d", "max_draw_count": 3, "consecutive_day": 0, "today_draw_count": 2})");
    info.init(true);
    EXPECT_TRUE(info.canDraw());
}

TEST_F(StatusRecordsTest, SideMissionOptionalParts) {
    UserSideMissionInfo none;
    none.sideMissionDict = dict(R"({"assign_ts": 4102444800, "count": 3, "difficulty": 2})");
    none.init(true);
    EXPECT_EQ(none.assign_ts, 4102444800LL);
    EXPECT_FALSE(none.task_list);
    EXPECT_FALSE(none.reward);
    EXPECT_EQ(none.refresh, 0);
    EXPECT_FALSE(none.immediate_assign_requirement);

    UserSideMissionInfo full;
    full.sideMissionDict = dict(R"({"assign_ts": 1, "count": 3, "difficulty": 2, "task_list": [{"id": 1}, 5],
        "reward": {"coin": 10}, "refresh": 1, "immediate_assign_requirement": {"credit": 20}})");
    full.init(true);
    ASSERT_TRUE(full.task_list);
    ASSERT_EQ(full.task_list->size(), 2u);
    EXPECT_EQ((*(*full.task_list)[0])["id"], 1);
    // The 5 in task_list is not a dictionary; it becomes a null entry, so the list keeps its size
    // and the positions of its other entries.
    EXPECT_FALSE((*full.task_list)[1]);
    ASSERT_TRUE(full.reward);
    EXPECT_FALSE(full.reward->ContainMultipleRewards());
    EXPECT_EQ(full.refresh, 1);
    EXPECT_EQ((*full.immediate_assign_requirement)["credit"], 20);

    // An empty task_list gives a list with no entries, whereas an absent one leaves the pointer
    // null, as in the first case.
    UserSideMissionInfo empty;
    empty.sideMissionDict = dict(R"({"assign_ts": 1, "count": 3, "difficulty": 2, "task_list": []})");
    empty.init(true);
    ASSERT_TRUE(empty.task_list);
    EXPECT_TRUE(empty.task_list->empty());

    // A task_list of the wrong type throws, unlike the lucky draw's asset, which then counts as
    // empty.
    UserSideMissionInfo bad;
    bad.sideMissionDict = dict(R"({"assign_ts": 1, "count": 3, "difficulty": 2, "task_list": {"a": 1}})");
    EXPECT_THROW(bad.init(true), InvalidOperationException);
}

TEST_F(StatusRecordsTest, CopiesAreDeep) {
    UserLuckyDrawInfo info;
    info.userLuckyDrawInfoDict = dict(R"({"draw_date": "d", "max_draw_count": 3, "consecutive_day": 0,
                                          "today_draw_count": 1, "reward": [{"coin": 5}], "asset": ["s"]})");
    info.init(true);
    auto copy = UserLuckyDrawInfo::members().cloneShared(info);
    ASSERT_EQ(copy->rewardList.size(), 1u);
    // Different addresses alone don't prove a deep copy, so the coin in the copy is changed to 9
    // and the source must still hold 5.
    EXPECT_NE(copy->rewardList[0].get(), info.rewardList[0].get());
    (*copy->rewardList[0]->rewardDict)["coin"] = 9;
    int32_t coin = 0;
    info.rewardList[0]->TryGetCoin(coin);
    EXPECT_EQ(coin, 5);

    UserSideMissionInfo side;
    side.sideMissionDict = dict(R"({"assign_ts": 1, "count": 3, "difficulty": 2, "task_list": [{"id": 1}]})");
    side.init(true);
    // The copy has to reach two levels down, through the task list into each task's dictionary,
    // for the source id to stay 1.
    auto sideCopy = UserSideMissionInfo::members().cloneShared(side);
    (*(*sideCopy->task_list)[0])["id"] = 2;
    EXPECT_EQ((*(*side.task_list)[0])["id"], 1);
}

}  // namespace

// The four task records: the flags, the redirect inside "extra", the reward that never
// fails, the required keys (through the list requests on the loopback server), the shown
// progress, the shared tab order and the once-only parse.
#include <gtest/gtest.h>

#include <limits>

#include "LoopbackFixture_test.h"
#include "net/AchievementData.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/ActionGetNewbieMissionList.h"
#include "net/ActionGetUserPaymentBonusList.h"
#include "net/DailyMissionData.h"
#include "net/NewbieMissionData.h"
#include "net/PaymentBonusData.h"
#include "net/TaskRecord.h"

namespace {

// The defaults describe an open mission, 3 of 10, neither completed nor claimed. The extra
// defaults to an empty text and is not left out, because a record without that key fails to parse.
Value taskRecordDaily(int id, int completed = 0, int claimed = 0, const Value& extra = "") {
    return Value{{"mission_id", id}, {"difficulty", 1}, {"name", "[[m_name]]"}, {"description", "[[m_desc]]"}, {"step", 10},
                 {"progress", 3},    {"completed", completed}, {"reward", {{"coin", 5}}}, {"claimed", claimed}, {"extra", extra}};
}

// The dictionary must be in place before init reads it. A new record has not been initiated yet,
// so init(false) is enough to parse it.
std::shared_ptr<DailyMissionData> taskRecordParse(const Value& v) {
    auto m = std::make_shared<DailyMissionData>();
    m->dailyMissionDict = std::make_shared<Value>(v);
    m->init(false);
    return m;
}

class TaskRecordTest : public qbtest::EngineTest {};

TEST_F(TaskRecordTest, FlagsRedirectsAndRewardsReadAsTheTablesSay) {
    struct Case {
        const char* name;
        // Edits a copy of the default record, so each row states just what differs from an open
        // mission.
        std::function<void(Value&)> change;
        bool completed, claimed;
        Value redirect;  // null: none
        Value reward;
    };
    // A flag is set when its value reads as 1: 2 and -1 give false, while the text "1" gives true.
    // Text is treated differently in the two nested fields. The "extra" is JSON text and gets
    // parsed, whereas a reward must already be an object, so the text {"coin":5} yields an empty
    // bundle.
    const Case cases[] = {
        {"completed 2 is not 1", [](Value& v) { v["completed"] = 2; }, false, false, nullptr, Value{{"coin", 5}}},
        {"claimed 1", [](Value& v) { v["claimed"] = 1; }, false, true, nullptr, Value{{"coin", 5}}},
        {"completed -1, claimed as text \"1\"", [](Value& v) { v["completed"] = -1; v["claimed"] = "1"; }, false, true, nullptr,
         Value{{"coin", 5}}},
        {"empty extra", [](Value& v) { v["extra"] = ""; }, false, false, nullptr, Value{{"coin", 5}}},
        {"extra {}", [](Value& v) { v["extra"] = "{}"; }, false, false, nullptr, Value{{"coin", 5}}},
        {"extra not json", [](Value& v) { v["extra"] = "not json"; }, false, false, nullptr, Value{{"coin", 5}}},
        {"redirect that is no object", [](Value& v) { v["extra"] = R"({"incomplete_redirect":"lobby"})"; }, false, false,
         nullptr, Value{{"coin", 5}}},
        {"redirect to the lobby", [](Value& v) { v["extra"] = R"({"incomplete_redirect":{"lobby":1}})"; }, false, false,
         Value{{"lobby", 1}}, Value{{"coin", 5}}},
        {"reward []", [](Value& v) { v["reward"] = Value::array(); }, false, false, nullptr, Value::object()},
        {"reward as text", [](Value& v) { v["reward"] = R"({"coin":5})"; }, false, false, nullptr, Value::object()},
        {"reward null", [](Value& v) { v["reward"] = nullptr; }, false, false, nullptr, Value::object()},
    };
    for (const auto& c : cases) {
        Value v = taskRecordDaily(4);
        c.change(v);
        auto m = taskRecordParse(v);
        EXPECT_EQ(m->IsCompleted(), c.completed) << c.name;
        EXPECT_EQ(m->IsClaimed(), c.claimed) << c.name;
        if (c.redirect.is_null()) {
            EXPECT_EQ(m->incompleteRedirectDict, nullptr) << c.name;
        } else {
            ASSERT_TRUE(m->incompleteRedirectDict) << c.name;
            EXPECT_EQ(*m->incompleteRedirectDict, c.redirect) << c.name;
        }
        // The reward pointer is set even when the value is unusable, so callers may read through
        // it. ASSERT is needed because the next line does so, and a failure here ends the whole
        // test, not just this row.
        ASSERT_TRUE(m->reward && m->reward->rewardDict) << c.name;
        EXPECT_EQ(*m->reward->rewardDict, c.reward) << c.name;
        // The original text stays in the record whether or not a redirect could be read from it,
        // even when it is no JSON.
        EXPECT_EQ(m->extra, v["extra"].get<std::string>()) << c.name << ": the text is kept";
    }
}

// The newbie mission and the achievement share the keys "achievement_id" and "unlocked"; the
// payment bonus uses "payment_bonus_id" and "completed".
TEST_F(TaskRecordTest, EachKindReadsItsIdAndDoneFlag) {
    NewbieMissionData n;
    n.newbieMissionDict = std::make_shared<Value>(Value{{"achievement_id", 9}, {"name", "a"}, {"description", "b"}, {"step", 2},
        {"progress", 1}, {"unlocked", 1}, {"reward", {{"credit", 1}}}, {"claimed", 0}, {"extra", R"({"incomplete_redirect":{"hero_evolve":1}})"}});
    n.init(false);
    EXPECT_EQ(n.id, 9);
    EXPECT_TRUE(n.IsUnlocked());
    EXPECT_FALSE(n.IsClaimed());
    ASSERT_TRUE(n.incompleteRedirectDict);
    EXPECT_TRUE(n.incompleteRedirectDict->contains("hero_evolve"));
    AchievementData a;
    // The progress equals the step, 2 of 2, yet "unlocked" is 0 and the record must report not
    // unlocked. The flag is taken from the reply and not worked out from the progress. This
    // dictionary has no "extra", which an achievement does not need.
    a.achievementDict = std::make_shared<Value>(Value{{"achievement_id", 31}, {"name", "a"}, {"description", "b"}, {"step", 2},
        {"progress", 2}, {"unlocked", 0}, {"reward", "x"}, {"claimed", 1}});
    a.init(false);
    EXPECT_EQ(a.id, 31);
    EXPECT_FALSE(a.IsUnlocked());
    EXPECT_TRUE(a.IsClaimed());
    PaymentBonusData p;
    // The id comes as the text "6" and has to be read as the number 6.
    p.paymentBonusDict = std::make_shared<Value>(Value{{"payment_bonus_id", "6"}, {"name", "a"}, {"description", "b"},
        {"completed", 1}, {"claimed", 0}, {"reward", {{"item", {{"7", 2}}}}}});
    p.init(false);
    EXPECT_EQ(p.paymentBonusID, 6);
    EXPECT_TRUE(p.IsCompleted());
    EXPECT_EQ((*p.reward->rewardDict)["item"]["7"], 2);
}

TEST_F(TaskRecordTest, TheShownProgressStopsAtTheStep) {
    // 12 of 10 passes the step and shows 10, while 10 of 10 does not pass it and goes through the
    // rounding to the same text. 1e30 and infinity have no int64_t value to be cast to, so the
    // comparison with the step must come before the cast.
    struct Case {
        float progress;
        int32_t step;
        const char* shown;
    } cases[] = {{12, 10, "10 / 10"}, {3, 10, "3 / 10"}, {10, 10, "10 / 10"}, {0, 1, "0 / 1"}, {7, 5, "5 / 5"},
                 {1e30f, 10, "10 / 10"}, {std::numeric_limits<float>::infinity(), 10, "10 / 10"}};
    for (const auto& c : cases) EXPECT_EQ(TaskRecord::progressText(c.progress, c.step), c.shown) << c.progress << " of " << c.step;
}

TEST_F(TaskRecordTest, AProgressThatIsNoNumberOrBelowZeroShowsZeroAndIsLogged) {
    // NaN needs its own test in progressText, as every ordered comparison with it is false and
    // neither the lower nor the upper limit would catch it. -0.4 would round to zero anyway, but
    // the sign is checked before rounding, so it is logged too.
    for (float progress : {std::numeric_limits<float>::quiet_NaN(), -1e30f, -std::numeric_limits<float>::infinity(), -0.4f}) {
        SCOPED_TRACE(progress);
        // Without this, the line logged for the previous value would satisfy the check for the
        // next one.
        logs.clear();
        EXPECT_EQ(TaskRecord::progressText(progress, 10), "0 / 10");
        EXPECT_TRUE(logs.contains("is out of range; 0 is shown", engine::LogLevel::Error)) << logs.dump();
    }
}

TEST_F(TaskRecordTest, ClaimableByIdThenOpenThenClaimedInReplyOrder) {
    // Reply order: open 20, claimable 7, claimed 5, done-and-claimed 1, open 11, claimable 3, claimed 2.
    ModelList<DailyMissionData> list = {taskRecordParse(taskRecordDaily(20)), taskRecordParse(taskRecordDaily(7, 1)),
                                        taskRecordParse(taskRecordDaily(5, 0, 1)), taskRecordParse(taskRecordDaily(1, 1, 1)),
                                        taskRecordParse(taskRecordDaily(11)), taskRecordParse(taskRecordDaily(3, 1)),
                                        taskRecordParse(taskRecordDaily(2, 0, 1))};
    std::vector<int32_t> ids;
    // The claimed flag is tested before the done flag, so mission 1, which has both, goes with the
    // claimed ones. The claimable 7 and 3 are sorted to 3, 7; the open 20, 11 and the claimed 5,
    // 1, 2 keep their order. The returned list is a temporary that the range-for keeps alive for
    // the whole loop.
    for (const auto& m : DailyMissionData::ordered(list)) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, 20, 11, 5, 1, 2}));
}

TEST_F(TaskRecordTest, ASecondInitWithoutForceChangesNothing) {
    // The fields are copies taken by init. The edits below change the dictionary alone, and the
    // record shows them once it is parsed again.
    auto m = taskRecordParse(taskRecordDaily(4, 1));
    (*m->dailyMissionDict)["mission_id"] = 99;
    (*m->dailyMissionDict)["completed"] = 0;
    // The record is already initiated, so this returns without reading: the id stays 4 although
    // the dictionary now says 99.
    m->init(false);
    EXPECT_EQ(m->id, 4);
    EXPECT_TRUE(m->completed);
    // Force reads the dictionary again despite the initiated flag, and the id becomes 99.
    m->init(true);
    EXPECT_EQ(m->id, 99);
    // With no dictionary at all, init still marks the record as done and leaves the id at 0, but
    // supplies a reward, so that code showing it needs no null check.
    DailyMissionData none;
    none.init(false);
    EXPECT_TRUE(none.initiated) << "no source object: empty but initiated";
    EXPECT_EQ(none.id, 0);
    ASSERT_TRUE(none.reward);
}

class TaskRecordRequests : public nettest::LoopbackTest<> {
protected:
    TaskRecordRequests() { quickRetry = true; }
};

TEST_F(TaskRecordRequests, AMissingOrUnreadableKeyFailsTheWholeReply) {
    struct Case {
        const char* name;
        const char* drop;   // a key removed
        // A null here means that the key is removed. For that reason a row cannot use this field
        // to try a key whose value is null.
        Value bad;          // or a value put in its place
        const char* logged;
    };
    const Case cases[] = {
        {"no step", "step", nullptr, "'step'"},
        {"no extra", "extra", nullptr, "'extra'"},
        {"no reward", "reward", nullptr, "'reward'"},
        {"no name", "name", nullptr, "'name'"},
        {"a flag that is no integer", "completed", "yes", "'completed'"},
    };
    for (const auto& c : cases) {
        auto daily = make<ActionGetDailyMissionList>();
        daily->setParams();
        // Gives the request one good mission, id 1, to lose. Without it, an empty list after the
        // failure could not be told from a list that was cleared.
        ASSERT_TRUE(exchange(*daily, "i:up", Value{{"i", {{"up", Value::array()}, {"um", Value::array({taskRecordDaily(1)})}}}}));
        Value broken = taskRecordDaily(2);
        if (c.bad.is_null())
            broken.erase(c.drop);
        else
            broken[c.drop] = c.bad;
        // Called again before the second exchange, because the same request object is sent twice.
        daily->setParams();
        // The readable mission 3 comes before the broken one. Finding id 1 afterwards shows that
        // the good rows of a failed reply are dropped as well, so the list is never a mix of two
        // replies.
        EXPECT_TRUE(exchangeFails(*daily, "i:up",
                                  Value{{"i", {{"up", Value::array()}, {"um", Value::array({taskRecordDaily(3), broken})}}}}, c.logged))
            << c.name;
        // ASSERT guards the index below: on an empty list, reading element 0 would be undefined.
        ASSERT_EQ(daily->userMissionList.size(), 1u) << c.name << ": the last good list is kept";
        EXPECT_EQ(daily->userMissionList[0]->id, 1) << c.name;
    }
    auto bonuses = make<ActionGetUserPaymentBonusList>();
    bonuses->setParams(1);
    // The row has no "description". This request has had no good reply before, so its list must
    // still be empty: a failed first reply leaves nothing behind.
    EXPECT_TRUE(exchangeFails(*bonuses, "i:up",
                              Value{{"i", {{"up", Value::array({Value{{"payment_bonus_id", 6}, {"name", "a"}, {"completed", 1},
                                                                      {"claimed", 0}, {"reward", Value::object()}}})}}}},
                              "'description'"));
    EXPECT_TRUE(bonuses->paymentBonusList.empty());
    auto newbie = make<ActionGetNewbieMissionList>();
    newbie->setParams();
    // The row lacks just "unlocked" among the keys that the newbie record above is built with, so
    // the error has to name that key. A missing flag is not taken as 0.
    EXPECT_TRUE(exchangeFails(*newbie, "i:ua",
                              Value{{"i", {{"ua", Value::array({Value{{"achievement_id", 6}, {"name", "a"}, {"description", "b"},
                                                                      {"step", 1}, {"progress", 0}, {"reward", Value::object()},
                                                                      {"claimed", 0}, {"extra", ""}}})}}}},
                              "'unlocked'"));
    EXPECT_TRUE(newbie->userMissionList.empty());
}

}  // namespace

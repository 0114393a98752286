// One mail message from its block: type and status by number or name, the reward of its
// extra data, the end of validity and the age text.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/DateTimeHelper.h"
#include "net/MessageData.h"
#include "net/Reward.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"

namespace {

// Pins the clock and the unit texts, so that the expected age strings do not depend on when or in
// which language the tests run.
class MessageDataTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each unit begins with a space because getMailTimeString joins number and unit directly;
        // that is where the gap in "2 d" comes from.
        gui::Localization::loadCSV(
            "KEY,en\n"
            "[[common_last_login_minute]], min\n"
            "[[common_last_login_time]], h\n"
            "[[common_last_login_date]], d\n");
        engine::Clock::setFixed(qbtest::kNow * 1000);
        DateTimeHelper::setLocalServerTimeDiff(qbtest::kNow);  // the server agrees with the device
    }
    // Follows the order init needs: the block is set first, then read. The block is copied into a
    // new shared Value, so the caller's own is untouched when init drops its pointer.
    static std::shared_ptr<MessageData> parse(const Value& block) {
        auto m = std::make_shared<MessageData>();
        m->messageDict = std::make_shared<Value>(block);
        m->init(true);
        return m;
    }
};

TEST_F(MessageDataTest, TypeAndStatusReadByNumberByNameAndByNameInAnotherCase) {
    using T = MessageData::MessageType;
    using S = MessageData::MessageStatus;
    struct Case {
        Value type, status;
        T wantType;
        S wantStatus;
    };
    // The row with "3" and "1" takes the path for numbers sent as text, after the name lookup has
    // found nothing. The rows in other letter cases depend on the comparison ignoring case.
    const Case cases[] = {
        {2, 2, T::Gift, S::UnClaim},
        {"3", "1", T::Constellation, S::Normal},
        {"General", "UnClaim", T::General, S::UnClaim},
        {"GIFT", "unclaim", T::Gift, S::UnClaim},
        {"constellation", "NORMAL", T::Constellation, S::Normal},
        {"none", 1, T::None, S::Normal},
    };
    for (const auto& c : cases) {
        auto m = parse(Value{{"user_message_id", 7}, {"type", c.type}, {"status", c.status}});
        EXPECT_EQ(m->type, c.wantType) << c.type.dump();
        EXPECT_EQ(m->status, c.wantStatus) << c.status.dump();
        EXPECT_EQ(m->messageID, 7);
    }
}

TEST_F(MessageDataTest, TheRewardComesFromExtraAndContainRewardFollowsExtra) {
    auto withReward = parse(Value{{"user_message_id", 1}, {"type", "Gift"}, {"extra", R"({"reward":{"coin":100,"energy":5}})"}});
    ASSERT_TRUE(withReward->reward);
    int32_t coin = 0, energy = 0;
    EXPECT_TRUE(withReward->reward->TryGetCoin(coin));
    EXPECT_TRUE(withReward->reward->TryGetEnergy(energy));
    EXPECT_EQ(coin, 100);
    EXPECT_EQ(energy, 5);
    EXPECT_TRUE(withReward->ContainReward());

    // The extra text is a valid object without "reward", so nothing is built, yet ContainReward is
    // true because it tests only whether extra is empty.
    auto noReward = parse(Value{{"user_message_id", 2}, {"type", 1}, {"extra", R"({"link":"shop"})"}});
    EXPECT_EQ(noReward->reward, nullptr);
    EXPECT_TRUE(noReward->ContainReward()) << "any extra data counts";

    auto noExtra = parse(Value{{"user_message_id", 3}, {"type", 1}});
    EXPECT_EQ(noExtra->extra, "");
    EXPECT_EQ(noExtra->reward, nullptr);
    EXPECT_FALSE(noExtra->ContainReward());

    // Cleared so that the line looked for can only come from the parse that follows.
    logs.clear();
    auto broken = parse(Value{{"user_message_id", 4}, {"type", 2}, {"extra", "{not json"}});
    EXPECT_EQ(broken->reward, nullptr);
    EXPECT_TRUE(logs.contains("extra is no JSON object")) << logs.dump();
}

TEST_F(MessageDataTest, ValidityAndAgeAreReadOnceAndTheBlockIsDropped) {
    // The message is 90000 seconds old, a little over one day (90000 / 86400 is about 1.04), which
    // rounds up to "2 d".
    auto m = parse(Value{{"user_message_id", 5}, {"type", 1}, {"valid_to", "2027-01-01 00:00:00"}, {"read", 1},
                         {"message_ts", qbtest::kNow - 90000}, {"title", "[[t]]"}, {"content", "c"}});
    EXPECT_EQ(m->valid_to, "2027-01-01 00:00:00");
    EXPECT_EQ(m->validTo, 1798761600);
    EXPECT_TRUE(m->read);
    EXPECT_EQ(m->message_ts, qbtest::kNow - 90000);
    EXPECT_EQ(m->messageTime, "2 d");
    EXPECT_EQ(m->messageDict, nullptr);
    auto plain = parse(Value{{"user_message_id", 6}, {"type", 1}, {"read", 0}});
    EXPECT_EQ(plain->validTo, 0);
    EXPECT_FALSE(plain->read);
}

TEST_F(MessageDataTest, TheAgeTextRoundsUpInItsUnit) {
    // The ages sit on both sides of each unit change: 86399 / 3600 is just under 24 and gives "24
    // h", while 86400 gives "1 d". For -30 the quotient -0.5 rounds up to 0 and shows no minus
    // sign.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 min"},     {59, "1 min"},   {61, "2 min"},    {3599, "60 min"}, {3600, "1 h"},
        {86399, "24 h"},  {86400, "1 d"},  {90000, "2 d"},   {-30, "0 min"},   {-600, "-10 min"},
    };
    for (const auto& [age, text] : cases) EXPECT_EQ(MessageData::getMailTimeString(age), text) << age;
}

}  // namespace

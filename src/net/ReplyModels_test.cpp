// The models that reply blocks fill for other subsystems: what each reads, the keys it
// requires, and that the model store keeps and copies them.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "net/AchievementData.h"
#include "net/DailyMissionData.h"
#include "net/InfoController.h"
#include "net/MessageData.h"
#include "net/MissionAchievement.h"
#include "net/PaymentBonusData.h"
#include "net/Reward.h"
#include "net/ShopPaymentProduct.h"
#include "net/UserFriendExtractData.h"

namespace {

// Builds a model from JSON text and runs its init. The raw object goes into the member the caller
// names; without one, the compiler checks whether M has achievementDict, then dataDict, and uses
// the first it finds. A model with neither needs the source argument, or init runs without a
// source object.
template <typename M>
std::shared_ptr<M> parse(const char* json, std::shared_ptr<Value> M::*source = nullptr) {
    auto m = std::make_shared<M>();
    auto v = std::make_shared<Value>(Value::parse(json));
    if (source) {
        (*m).*source = v;
    } else if constexpr (requires { m->achievementDict; }) {
        m->achievementDict = v;
    } else if constexpr (requires { m->dataDict; }) {
        m->dataDict = v;
    }
    // Anything init throws passes through to the caller, which the tests for bad input rely on.
    m->init(true);
    return m;
}

class ReplyModelsTest : public qbtest::EngineTest {};

TEST_F(ReplyModelsTest, MailMessagesReadTheirTypeByNameOrNumberAndTheRewardOfTheirExtra) {
    // The rows mix both spellings of an enum: status 2 and "unclaim" both mean UnClaim, and "gIFT"
    // shows that case does not matter. The second row has no status and expects Normal; rows
    // without "read" expect false. ContainReward follows the presence of extra data, so {"note":1}
    // counts although no reward is built from it.
    struct Case {
        const char* json;
        MessageData::MessageType type;
        MessageData::MessageStatus status;
        bool read, hasReward, containsReward;
    } cases[] = {
        {R"({"user_message_id": 1, "type": "Gift", "status": 2, "extra": "{\"reward\":{\"coin\":5}}",
             "valid_to": "2027-01-01 00:00:00", "message_ts": 1700000000})",
         MessageData::MessageType::Gift, MessageData::MessageStatus::UnClaim, false, true, true},
        // Text that is no JSON still counts as extra data, but carries no reward.
        {R"({"user_message_id": 2, "type": 3, "read": 1, "extra": "not json"})", MessageData::MessageType::Constellation,
         MessageData::MessageStatus::Normal, true, false, true},
        {R"({"user_message_id": 3, "type": "gIFT", "status": "unclaim"})", MessageData::MessageType::Gift,
         MessageData::MessageStatus::UnClaim, false, false, false},
        {R"({"user_message_id": 4, "type": "general", "status": "Normal", "extra": "{\"note\":1}"})",
         MessageData::MessageType::General, MessageData::MessageStatus::Normal, false, false, true},
    };
    for (const auto& c : cases) {
        // A new model for each row, so nothing read from one can show up in the next.
        MessageData m;
        m.messageDict = std::make_shared<Value>(Value::parse(c.json));
        m.init(true);
        EXPECT_EQ(m.type, c.type) << c.json;
        EXPECT_EQ(m.status, c.status) << c.json;
        EXPECT_EQ(m.read, c.read) << c.json;
        EXPECT_EQ(bool(m.reward), c.hasReward) << c.json;
        EXPECT_EQ(m.ContainReward(), c.containsReward) << c.json;
        EXPECT_EQ(m.messageDict, nullptr) << "the source block is dropped: " << c.json;
    }
    MessageData first;
    first.messageDict = std::make_shared<Value>(Value::parse(cases[0].json));
    first.init(true);
    EXPECT_EQ(first.messageID, 1);
    // The text "2027-01-01 00:00:00" read as UTC, in Unix seconds.
    EXPECT_EQ(first.validTo, 1798761600);
    // extra stays as the plain text, while the reward below is parsed out of it.
    EXPECT_EQ(first.extra, R"({"reward":{"coin":5}})");
    EXPECT_EQ((*first.reward->rewardDict)["coin"], 5);
    // Four ways to fail: an unknown type name, an unknown status name, no message id and no type.
    for (const char* json : {R"({"user_message_id": 1, "type": "Letter"})", R"({"user_message_id": 1, "type": 1, "status": "done"})",
                             R"({"type": 1})", R"({"user_message_id": 1})"}) {
        MessageData bad;
        bad.messageDict = std::make_shared<Value>(Value::parse(json));
        EXPECT_ANY_THROW(bad.init(true)) << json;
    }
}

TEST_F(ReplyModelsTest, TaskAndShopModelsReadTheirKeysAndTheStoreCopiesThem) {
    // No source member is named, so parse finds the right one from the model's own fields.
    auto achi = parse<MissionAchievement>(
        R"({"achievement_id": 4, "step": 3, "progress": 0.5, "unlocked": 1, "claimed": 0, "reward": {"coin": 1}})");
    EXPECT_EQ(achi->id, 4);
    EXPECT_FLOAT_EQ(achi->progress, 0.5f);
    EXPECT_TRUE(achi->unlocked);
    EXPECT_FALSE(achi->claimed);
    ASSERT_TRUE(achi->reward);

    // extra is JSON text inside JSON, so its quotes are escaped here. The redirect asserted below
    // comes from parsing that inner text.
    auto daily = parse<DailyMissionData>(
        R"({"mission_id": 8, "difficulty": 1, "name": "n", "description": "d", "step": 2, "progress": 1, "completed": 1,
            "reward": {}, "claimed": 0, "extra": "{\"incomplete_redirect\":{\"lobby\":2}}"})",
        &DailyMissionData::dailyMissionDict);
    // Stops the test when there is no redirect, since the next line reads through the pointer.
    ASSERT_TRUE(daily->incompleteRedirectDict);
    EXPECT_EQ((*daily->incompleteRedirectDict)["lobby"], 2);
    EXPECT_TRUE(daily->completed);

    auto extract = std::make_shared<UserFriendExtractData>();
    extract->userFriendExtractDict = std::make_shared<Value>(Value::parse(
        R"({"user_star_extract_id": 12, "account_id": 7, "name": "P", "user_count": 1, "reward_chip_rate": 2,
            "requirement": {"power": 3}, "end_ts": 1700000000, "new_end_ts": 1700000100})"));
    extract->init(true);
    // power sits inside the nested "requirement" object, not at the top level.
    EXPECT_EQ(extract->power, 3);
    // end_ts must come from its own key and not from new_end_ts, which is 100 seconds later.
    EXPECT_EQ(extract->end_ts, 1700000000);

    // The first text lacks payment_bonus_id; the second has it, but "x" is no number.
    for (const char* json : {R"({"name": "no id"})", R"({"payment_bonus_id": "x"})"})
        EXPECT_ANY_THROW(parse<PaymentBonusData>(json, &PaymentBonusData::paymentBonusDict)) << json;
    // A key that is present but null is refused as well.
    EXPECT_ANY_THROW(parse<AchievementData>(R"({"achievement_id": null})", &AchievementData::achievementDict));

    auto products = std::make_shared<ModelList<ShopPaymentProduct>>();
    products->push_back(std::make_shared<ShopPaymentProduct>());
    // Only the raw entry is set and init is not called here, yet the copy taken from the store is
    // expected to hold parsed fields. sale_reward is given as JSON text and reward as an object,
    // to cover both forms.
    products->back()->paymentProductDict = std::make_shared<Value>(Value::parse(
        R"({"payment_product_id": 31, "payment_store_id": "2", "product_id": "gem_small", "sale_reward": "{\"credit\":10}",
            "reward": {"credit": 100}, "purchase_limit_overall": 1, "purchase_count_overall": 0, "product_type": 1,
            "type": 1, "name": "gems", "order": 2, "description": "d", "extra": "{\"button\":{\"icon\":\"gem\"}}"})"));
    InfoController::GetInstance()->setInstanceInfo(products);
    auto copy = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>(true);
    // Guards the element access below: with no copy or an empty list, at(0) would fail.
    ASSERT_TRUE(copy && copy->size() == 1);
    // Different pointers show that the elements were copied too, not just the list around them.
    EXPECT_NE(copy->at(0), products->at(0));
    // The id arrives as the number 31 and is kept as text.
    EXPECT_EQ(copy->at(0)->payment_product_ID, "31");
    EXPECT_EQ(copy->at(0)->product_ID, "gem_small");
    EXPECT_EQ(copy->at(0)->sale_reward, std::optional<std::string>(R"({"credit":10})"));
    ASSERT_TRUE(copy->at(0)->saleReward && copy->at(0)->saleReward->rewardDict);
    EXPECT_EQ((*copy->at(0)->saleReward->rewardDict)["credit"], 10);
    // The reward object is kept as compact JSON text, without the space after the colon.
    EXPECT_EQ(copy->at(0)->reward, R"({"credit":100})");
    // The icon name comes from the "button" object within the extra text.
    EXPECT_EQ(copy->at(0)->iconKey(), std::optional<std::string>("gem"));
    EXPECT_EQ(copy->at(0)->paymentProductDict, nullptr) << "the raw entry is dropped once parsed";
}

}  // namespace

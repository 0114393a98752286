// The mail, horoscope and redemption requests: the keys each one sends and what each reply
// leaves in its result fields and the model store.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionClaimMessageReward.h"
#include "net/ActionClaimRedemption.h"
#include "net/ActionDeleteMessage.h"
#include "net/ActionGetHoroscopeInfo.h"
#include "net/ActionGetMessageInfo.h"
#include "net/ActionGetMessageList.h"
#include "net/InfoController.h"
#include "net/MessageData.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserItem.h"

namespace {

using nettest::Fields;
using nettest::made;
using nettest::ownFields;

// Runs without the server: setParams alone fills the fields, and ownFields strips the envelope and
// signature before the comparison. Fields is a vector of pairs, so a changed key order fails just
// as a changed value does.
TEST(MailRequestParams, EachRequestSendsItsKeysInOrder) {
    struct Case {
        const char* name;
        // Holds a finished request and not a factory: made() runs its setup at once, so every
        // setParams call has already happened when the table is built.
        nettest::Made make;
        Fields fields;
    };
    // A type of 0 means no filter and its key is left out, while type 3 is written between the
    // timestamp and the limit. A limit of -5 goes out as 0. Id lists travel as JSON text inside a
    // plain field, such as "[55,56]", the bulk flag as "1" or "0", and a redemption code keeps its
    // surrounding spaces.
    const Case cases[] = {
        {"first page", made<ActionGetMessageList>([](auto& a) { a.setParams(0, 0, 0, 10); }),
         {{"i", R"({"ml":{"last_user_message_id":0,"last_message_ts":0,"limit":10}})"}}},
        {"negative limit", made<ActionGetMessageList>([](auto& a) { a.setParams(0, 0, 0, -5); }),
         {{"i", R"({"ml":{"last_user_message_id":0,"last_message_ts":0,"limit":0}})"}}},
        {"later page of one type", made<ActionGetMessageList>([](auto& a) { a.setParams(812, 1767225600, 3, 10); }),
         {{"i", R"({"ml":{"last_user_message_id":812,"last_message_ts":1767225600,"type":3,"limit":10}})"}}},
        // A time past 2038 travels whole instead of wrapping to a negative 32-bit number.
        {"time past 2038", made<ActionGetMessageList>([](auto& a) { a.setParams(9, 2200000000LL, 0, 10); }),
         {{"i", R"({"ml":{"last_user_message_id":9,"last_message_ts":2200000000,"limit":10}})"}}},
        {"message info", made<ActionGetMessageInfo>([](auto& a) { a.setParams(55); }),
         {{"i", R"({"mi":{"user_message_id":55}})"}}},
        {"claim", made<ActionClaimMessageReward>([](auto& a) { a.setParams({55, 56}); }),
         {{"c", "m"}, {"a", "g"}, {"u", "[55,56]"}, {"i", R"({"us":[]})"}}},
        {"single delete", made<ActionDeleteMessage>([](auto& a) { a.setParams({55}, false); }),
         {{"c", "m"}, {"a", "r"}, {"u", "[55]"}, {"s", "0"}}},
        {"bulk delete", made<ActionDeleteMessage>([](auto& a) { a.setParams({55, 56, 57}, true); }),
         {{"c", "m"}, {"a", "r"}, {"u", "[55,56,57]"}, {"s", "1"}}},
        {"horoscope", made<ActionGetHoroscopeInfo>([](auto& a) { a.setParams(); }), {{"i", R"({"uz":[]})"}}},
        {"redemption", made<ActionClaimRedemption>([](auto& a) { a.setParams(" Gift-2027 "); }),
         {{"c", "r"}, {"a", "g"}, {"v", " Gift-2027 "}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ownFields(*c.make.action), c.fields) << c.name;
}

// The caller's vector is changed after setParams in both ways that matter, by growing and by
// overwriting. Had the action kept a reference, it would show 1, 56, 57 in place of 55, 56.
TEST(MailRequestParams, TheDeletionKeepsItsOwnCopyOfTheIds) {
    std::vector<int32_t> ids{55, 56};
    ActionDeleteMessage a;
    a.setParams(ids, false);
    ids.push_back(57);
    ids[0] = 1;
    EXPECT_EQ(a.deletedMessageIDs, (std::vector<int32_t>{55, 56}));
}

class MailRequests : public nettest::LoopbackTest<> {
protected:
    // Must be set in the constructor, because SetUp reads it to shorten the retry delay to 0.1 s;
    // setting it in a test body would come too late.
    MailRequests() { quickRetry = true; }
};

// One action is sent twice. The first reply succeeds without a "uz" block, which must leave the
// description unset and not turn it into an empty string; the second brings the block and fills
// it.
TEST_F(MailRequests, TheHoroscopeTextIsReadFromItsBlock) {
    auto a = std::make_shared<ActionGetHoroscopeInfo>();
    a->setParams();
    ASSERT_TRUE(exchange(*a, "i:uz", Value{{"i", {{"us", Value::object()}}}}));
    EXPECT_FALSE(a->description.has_value());
    a->setParams();
    ASSERT_TRUE(exchange(*a, "i:uz", Value{{"i", {{"uz", {{"description", "Stars favour the bold."}}}}}}));
    EXPECT_EQ(a->description, std::optional<std::string>("Stars favour the bold."));
}

// Messages 55 and 56 give 100 coins each, so the sum is 200, and the credit of 5 comes from 56
// alone. The entry of 57 is a string and adds nothing, yet its id is still listed as claimed and
// the reply as a whole succeeds.
TEST_F(MailRequests, ClaimedMessagesAreSummedAndListedIncludingUnusableEntries) {
    auto a = std::make_shared<ActionClaimMessageReward>();
    a->setParams({55, 56, 57});
    Value list = Value::object();
    list["55"] = Value{{"reward", {{"coin", 100}}}};
    list["56"] = Value{{"reward", {{"coin", 100}, {"credit", 5}}}};
    list["57"] = "expired";
    ASSERT_TRUE(exchange(*a, "m/g", Value{{"reward_list", list}}));
    ASSERT_TRUE(a->claimedMessage.has_value());
    // The ids are the keys of the reward list turned from text into numbers, in the order of the
    // reply.
    EXPECT_EQ(*a->claimedMessage, (std::vector<int32_t>{55, 56, 57}));
    ASSERT_TRUE(a->rewardClaimed);
    int32_t coin = 0, credit = 0;
    EXPECT_TRUE(a->rewardClaimed->TryGetCoin(coin));
    EXPECT_EQ(coin, 200);
    EXPECT_TRUE(a->rewardClaimed->TryGetCredit(credit));
    EXPECT_EQ(credit, 5);
}

// The type is text here and may be a member's name ("Gift") or its number ("1"); both forms occur
// in the pages below. The "extra" value is JSON text inside a string, not a nested object, so the
// reward has to be parsed out of it a second time.
Value message(int id, const char* type, const char* title) {
    return Value{{"user_message_id", id}, {"type", type}, {"status", 2}, {"title", title}, {"content", "c"},
                 {"extra", R"({"reward":{"coin":30}})"}, {"valid_to_ts", 1900000000}, {"message_ts", 1800000000}};
}

// A null entry shows up as -1, so it fails the comparison of ids where a dereference would crash
// the test.
std::vector<int32_t> ids(const ModelList<MessageData>& list) {
    std::vector<int32_t> out;
    for (const auto& m : list) out.push_back(m ? m->messageID : -1);
    return out;
}

TEST_F(MailRequests, APageOfMessagesReplacesTheLastPage) {
    struct Case {
        const char* name;
        Value info;
        std::vector<int32_t> ids;  // of lastMessages after the reply
    };
    // The rows build on each other and must stay in this order, since they share one action. The
    // third reply has no "ml" key and so keeps the 79 left by the second, whereas an "ml" that is
    // present but empty clears the page. That difference is what tells the end of the paging from
    // a reply without a page.
    const Case cases[] = {
        {"a page", Value{{"ml", Value::array({message(81, "Gift", "Gift!"), message(80, "1", "Hello")})}}, {81, 80}},
        {"the next page replaces it", Value{{"ml", Value::array({message(79, "Constellation", "Star")})}}, {79}},
        {"no page leaves it", Value{{"us", Value::object()}}, {79}},
        {"an empty page ends the paging", Value{{"ml", Value::array()}}, {}},
    };
    auto a = std::make_shared<ActionGetMessageList>();
    EXPECT_TRUE(a->lastMessages.empty());
    for (const auto& c : cases) {
        a->setParams(0, 0, 0, 10);
        // A failed exchange ends the test here, because the later rows expect the page that this
        // one leaves behind.
        ASSERT_TRUE(exchange(*a, "i:ml", Value{{"i", c.info}})) << c.name;
        EXPECT_EQ(ids(a->lastMessages), c.ids) << c.name;
    }
    // The last row left the page empty, so one message is fetched again before at(0) is read. Its
    // status number 2 must come out as UnClaim, and the 30 coins come from the JSON text in
    // "extra".
    a->setParams(0, 0, 0, 10);
    ASSERT_TRUE(exchange(*a, "i:ml", Value{{"i", {{"ml", Value::array({message(81, "Gift", "Gift!")})}}}}));
    const auto& m = *a->lastMessages.at(0);
    EXPECT_EQ(m.type, MessageData::MessageType::Gift);
    EXPECT_EQ(m.status, MessageData::MessageStatus::UnClaim);
    EXPECT_EQ(m.title, "Gift!");
    ASSERT_TRUE(m.reward);
    int32_t coin = 0;
    EXPECT_TRUE(m.reward->TryGetCoin(coin));
    EXPECT_EQ(coin, 30);
    EXPECT_EQ(m.message_ts, 1800000000);
}

// The bad entry stands between two good ones, 78 and 76, so the test shows that reading goes on
// after it and that no gap or null entry stays in the page. Each reply still counts as a success;
// the dropped entry is seen only in the log.
TEST_F(MailRequests, AMalformedMessageIsLeftOutAndTheRestOfThePageShows) {
    struct Case {
        const char* name;
        Value bad;
        // A fragment that the log must contain, which ties the dropped entry to its own cause.
        const char* logged;
    };
    const Case cases[] = {
        {"a message without its id", Value{{"type", 1}, {"title", "no id"}}, "user_message_id"},
        {"a message without its type", Value{{"user_message_id", 77}}, "'type'"},
        {"a type that is no member", Value{{"user_message_id", 77}, {"type", "Letter"}}, "no member"},
        {"a message that is no object", 5, "an entry of \"ml\" is not an object"},
    };
    auto a = std::make_shared<ActionGetMessageList>();
    for (const auto& c : cases) {
        // Emptied per row, so that the fragment found below was logged for this row and not for an
        // earlier one.
        logs.clear();
        a->setParams(0, 0, 0, 10);
        sender->successes = 0;
        ASSERT_TRUE(exchange(*a, "i:ml", Value{{"i", {{"ml", Value::array({message(78, "1", "ok"), c.bad, message(76, "2", "ok")})}}}}))
            << c.name;
        EXPECT_EQ(ids(a->lastMessages), (std::vector<int32_t>{78, 76})) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name << "\n" << logs.dump();
    }
    // A page that is no list cannot be read at all: the last page stays.
    a->setParams(0, 0, 0, 10);
    sender->successes = 0;
    // Here "ml" is an object where a list is needed. One bad entry is skipped, but a bad container
    // fails the whole reply, and the ids from the last loop row must survive it.
    EXPECT_TRUE(exchangeFails(*a, "i:ml", Value{{"i", {{"ml", Value{{"user_message_id", 78}}}}}}, "\"ml\" is not a list"));
    EXPECT_EQ(ids(a->lastMessages), (std::vector<int32_t>{78, 76}));
}

// One action goes through four replies in turn: a full block, a block of the wrong kind, no block,
// and a block without its type. The parameters are set once and serve all four sends.
TEST_F(MailRequests, TheOpenedMessageIsReadFromItsBlock) {
    auto a = std::make_shared<ActionGetMessageInfo>();
    a->setParams(81);
    ASSERT_TRUE(exchange(*a, "i:mi", Value{{"i", {{"mi", message(81, "Gift", "Gift!")}}}}));
    ASSERT_TRUE(a->message);
    EXPECT_EQ(a->message->messageID, 81);
    EXPECT_EQ(a->message->title, "Gift!");
    EXPECT_EQ(a->message->content, "c");
    EXPECT_EQ(a->message->messageDict, nullptr) << "the block is dropped once read";

    // A block that is no dictionary gives an empty message; each send forgets the last one.
    ASSERT_TRUE(exchange(*a, "i:mi", Value{{"i", {{"mi", "gone"}}}}));
    ASSERT_TRUE(a->message);
    EXPECT_EQ(a->message->messageID, 0);
    EXPECT_EQ(a->message->messageDict, nullptr);
    // The previous reply left an empty message behind, so the null found here shows that sending
    // resets the result even when the reply has no "mi" block.
    ASSERT_TRUE(exchange(*a, "i:mi", Value{{"i", {{"us", Value::object()}}}}));
    EXPECT_EQ(a->message, nullptr);
    // A missing type is fatal here, unlike in a page, where the entry is only left out: this reply
    // carries a single message, and the request fails with no message kept.
    EXPECT_TRUE(exchangeFails(*a, "i:mi", Value{{"i", {{"mi", {{"user_message_id", 81}}}}}}, "'type'"));
    EXPECT_EQ(a->message, nullptr);
}

// Success without a reward list leaves the optional without a value, which callers can tell apart
// from an empty list of claimed ids.
TEST_F(MailRequests, AClaimReplyWithoutARewardListLeavesTheResultsUnset) {
    auto a = std::make_shared<ActionClaimMessageReward>();
    a->setParams({55});
    ASSERT_TRUE(exchange(*a, "m/g", Value::object()));
    EXPECT_FALSE(a->claimedMessage.has_value());
    EXPECT_EQ(a->rewardClaimed, nullptr);
}

}  // namespace

namespace {

using nettest::profileBlock;

// Gives -1 when no user is stored, so a profile that was not applied differs from the ids the
// tests use.
int32_t storedAccount() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    return user ? user->account_id : -1;
}

// Reduces the stored items to pairs of id and quantity in store order. The result is empty both
// when no list was stored and when the stored list has no entries.
std::vector<std::pair<int32_t, int32_t>> storedItems() {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (auto list = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>())
        for (const auto& i : *list) out.emplace_back(i->userItemId, i->qty);
    return out;
}

// Item 5 comes with both messages, first with quantity 2 and then with 4. Quantities are totals
// and not increments, so the store must hold one entry with 4, neither two entries nor a sum of 6.
// Item 6 arrives with quantity 0 and must not be stored at all.
TEST_F(MailRequests, ClaimedItemsAreMergedOnceWithTheirLatestQuantityAndTheProfileReplaced) {
    auto a = std::make_shared<ActionClaimMessageReward>();
    a->setParams({55, 56});
    Value list = Value::object();
    list["55"] = Value{{"reward", {{"coin", 100}}},
                       {"user_item_list", Value::array({Value{{"user_item_id", 5}, {"item_id", 10}, {"item_type", 1}, {"qty", 2}, {"extra", nullptr}}})}};
    list["56"] = Value{{"reward", {{"coin", 100}}},
                       {"user_item_list", Value::array({Value{{"user_item_id", 5}, {"item_id", 10}, {"item_type", 1}, {"qty", 4}, {"extra", nullptr}},
                                                        Value{{"user_item_id", 6}, {"item_id", 11}, {"item_type", 1}, {"qty", 0}, {"extra", nullptr}}})}};
    ASSERT_TRUE(exchange(*a, "m/g", Value{{"reward_list", list}, {"i", {{"us", profileBlock(77, 1200)}}}}));
    EXPECT_EQ(storedItems(), (std::vector<std::pair<int32_t, int32_t>>{{5, 4}}));
    EXPECT_EQ(storedAccount(), 77);
    // The profile's 1200 is stored as it came: the 200 coins of the two rewards are not added on
    // top, since that would give 1400.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->coin, 1200);
}

// The profile and the items lie inside the "reward" object here, under "user_info" and
// "user_item_list", and not under a top-level "i" block as in the claim above. Both must still
// reach the same store.
TEST_F(MailRequests, ARedeemedCodeAppliesTheRewardBlockToTheStore) {
    auto a = std::make_shared<ActionClaimRedemption>();
    a->setParams("GIFT");
    ASSERT_TRUE(exchange(*a, "r/g",
                         Value{{"reward",
                                {{"coin", 5},
                                 {"user_info", profileBlock(12)},
                                 {"user_item_list", Value::array({Value{{"user_item_id", 9}, {"item_id", 3}, {"item_type", 1}, {"qty", 1}, {"extra", nullptr}}})}}}}));
    EXPECT_EQ(storedAccount(), 12);
    EXPECT_EQ(storedItems(), (std::vector<std::pair<int32_t, int32_t>>{{9, 1}}));
}

// The item has a valid id but a quantity that is text, so reading it fails. The store is checked
// afterwards because a failed reply must not leave a half-applied item behind.
TEST_F(MailRequests, AMalformedClaimIsAFailureThatLeavesTheStoreAsItWas) {
    auto a = std::make_shared<ActionClaimMessageReward>();
    a->setParams({55});
    server->reply("m/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{
                             {"reward_list", {{"55", {{"user_item_list", Value::array({Value{{"qty", "many"}, {"user_item_id", 5}}})}}}}}})));
    a->setCallback(sender);
    sender->attachFailureHandlers(*a);
    a->send();
    // Waits for a failure only. If the reply were wrongly accepted, the predicate would stay false
    // and the test would end here after the 30 s limit of pump.
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); }));
    EXPECT_EQ(sender->successes, 0);
    EXPECT_TRUE(storedItems().empty());
    EXPECT_TRUE(logs.contains("the reply could not be applied"));
}

}  // namespace

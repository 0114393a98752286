// The star, extraction and friend-extraction records: required keys and their errors, the
// reward and requirement rules, the time states against server now, the instant price,
// the tutorial builders and the model store's copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/StarBlocks_test.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserFriendExtractData.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Time.h"

namespace {

using qbtest::kNow;

// The device clock runs 40 s ahead of the server, so every rule must read server now.
constexpr int64_t kStarRecordsDeviceAhead = 40;
// The instant the records should take as now. With the device clock at kNow and a recorded
// difference of 40 s, server now is kNow - 40, so a rule that read the device clock directly would
// be 40 s late and fail the one-second cases below.
constexpr int64_t kServerNow = kNow - kStarRecordsDeviceAhead;

// Fixture that fixes the clock and turns raw blocks into records. The parsed helpers follow the
// path a reply takes: the block goes into the record's own dictionary field and init reads it from
// there, so what a test sees is the parse result and not fields set by hand. Errors from init pass
// through to the caller, which the tests of bad blocks depend on.
class StarRecordsTest : public qbtest::EngineTest {
protected:
    // The base set-up runs first, then the clock and the difference are set over whatever it left.
    // Clock::setFixed gets kNow times 1000 while the difference is in plain seconds; mixing the
    // two units would move server now far from kServerNow.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Clock::setFixed(kNow * 1000, 0);
        DateTimeHelper::localServerTimeDiff = kStarRecordsDeviceAhead;
    }
    // localServerTimeDiff is static and outlives the test object. Left at 40 it would shift server
    // now for a later test in the same process, so it goes back to 0 before the base tears down.
    void TearDown() override {
        DateTimeHelper::localServerTimeDiff = 0;
        EngineTest::TearDown();
    }
    // A date text offset seconds away from server now, for a block's valid_from or valid_to. The
    // text has whole seconds and is UTC, as dateSeconds reads it, so at(-1) parses back to exactly
    // kServerNow - 1.
    static std::string at(int64_t offset) { return StarData::dateText(kServerNow + offset); }
    // The block is copied into a new Value, so the parse consumes the copy and the caller can
    // change its own block and use it again. The star is returned by value; its dictionaries are
    // held by shared_ptr, so copying the result does not duplicate them.
    static StarData parsedStar(const Value& block) {
        StarData s;
        s.starDict = std::make_shared<Value>(block);
        s.init(false);
        return s;
    }
    static UserStarExtract parsedExtract(const Value& block) {
        UserStarExtract e;
        e.userStarExtractDict = std::make_shared<Value>(block);
        e.init(false);
        return e;
    }
    static UserFriendExtractData parsedFriend(const Value& block) {
        UserFriendExtractData f;
        f.userFriendExtractDict = std::make_shared<Value>(block);
        f.init(false);
        return f;
    }
    // Stores a settings row in either case. A null pointer leaves the row's starExtractTimeDict
    // unset, while a non-null one is copied, so the caller's Value need not outlive the call.
    static void storeSettings(const Value* starExtractTime) {
        auto s = std::make_shared<LocalSettingData>();
        if (starExtractTime) s->starExtractTimeDict = std::make_shared<Value>(*starExtractTime);
        InfoController::GetInstance()->setInstanceInfo(s);
    }
};

// Visible and expired are not opposites: a star whose window starts one second from now is
// neither. Both ends of the window count as inside, so a star expires one second after valid_to
// and not at it.
TEST_F(StarRecordsTest, TimeStatesFollowServerNowWithInclusiveBounds) {
    // The star's window is [server now + from, server now + to]; the clock stays put.
    struct Case {
        const char* name;
        int64_t from, to;
        bool visible, expired;
    } cases[] = {
        {"valid_from is now", 0, 100, true, false},
        {"valid_to is now", -100, 0, true, false},
        {"one second past valid_to", -100, -1, false, true},
        {"one second before valid_from", 1, 100, false, false},
    };
    for (const auto& c : cases) {
        Value b = starblocks::star(1, 2);
        b["valid_from"] = at(c.from);
        b["valid_to"] = at(c.to);
        StarData s = parsedStar(b);
        // Checks the text round trip before the states that rest on it: if the parse shifted the
        // time, for instance by a time zone, this fails first and shows why the states are off.
        EXPECT_EQ(s.validFrom, kServerNow + c.from) << c.name;
        EXPECT_EQ(s.isTimeValid(), c.visible) << c.name;
        EXPECT_EQ(s.isExpired(), c.expired) << c.name;
    }
    // An extraction is finished from the second of end_ts on, so offsets 0 and -1 are finished and
    // 1 is not. The last case also tells the clocks apart: by the device clock, 40 s ahead, an end
    // one second away would already have passed.
    for (int64_t offset : {0, -1, 1}) {
        Value se = starblocks::extraction(9, 1);
        se["end_ts"] = kServerNow + offset;
        Value fe = starblocks::friendEntry(7, 9);
        fe["end_ts"] = kServerNow + offset;
        bool finished = offset <= 0;
        EXPECT_EQ(parsedExtract(se).isFinished(), finished) << offset;
        EXPECT_EQ(parsedFriend(fe).isFinished(), finished) << offset;
    }
}

TEST_F(StarRecordsTest, CountsAndParticipants) {
    Value b = starblocks::star(1, 2);
    b["extract_count"] = 12;
    b["extract_limit"] = 10;
    // 10 allowed less 12 used gives -2. A caller that shows the count or loops on it has to handle
    // a value below zero itself.
    EXPECT_EQ(parsedStar(b).GetRemainExtractCount(), -2);
    // Full means exactly four participants: 3 is not full, and neither is 5. Changing the
    // comparison to "four or more" would break the last case.
    for (int count : {3, 4, 5}) {
        Value se = starblocks::extraction(9, 1);
        se["user_count"] = count;
        EXPECT_EQ(parsedExtract(se).isFull(), count == 4) << count;
    }
    Value se = starblocks::extraction(9, 1);
    // Four elements, two of them dictionaries. The 7 and the "x" are dropped without failing the
    // parse, while the dictionary with a null account_id and no name is kept with the defaults 0
    // and "". Positions in user_list therefore need not match positions in the sent list.
    se["user_list"] = Value::array({Value{{"account_id", "12"}, {"name", "A"}}, 7, Value{{"account_id", nullptr}}, "x"});
    UserStarExtract e = parsedExtract(se);
    ASSERT_EQ(e.user_list.size(), 2u) << "elements that are no dictionary are skipped";
    EXPECT_EQ(e.user_list[0].accountId, 12);
    EXPECT_EQ(e.user_list[0].userName, "A");
    EXPECT_EQ(e.user_list[1].accountId, 0);
    EXPECT_EQ(e.user_list[1].userName, "");
}

TEST_F(StarRecordsTest, RewardAndRequirementRules) {
    // The three flags are separate because they can differ: an empty dictionary sets reward and
    // starReward, yet the star is undetermined since there is no entry to give. A text or a list
    // sets neither pointer on a fresh star.
    struct Case {
        const char* name;
        Value reward;
        bool rewardSet, starRewardSet, determined;
    } cases[] = {
        {"an empty dictionary builds starReward but stays undetermined", Value::object(), true, true, false},
        {"an empty text", "", false, false, false},
        {"an empty list", Value::array(), false, false, false},
        {"a reward", Value{{"item", {{"5", 1}}}}, true, true, true},
    };
    for (const auto& c : cases) {
        StarData s = parsedStar(starblocks::star(1, 2, 1, c.reward));
        EXPECT_EQ(s.reward != nullptr, c.rewardSet) << c.name;
        EXPECT_EQ(s.starReward != nullptr, c.starRewardSet) << c.name;
        EXPECT_EQ(s.isDetermined(), c.determined) << c.name;
    }

    // A re-parse over a stored star keeps what the new block leaves out.
    StarData s = parsedStar(starblocks::star(1, 2, 1, Value{{"coin", 5}}, Value{{"power", 7}}));
    // Value() for the reward and the requirement makes a block without those keys, which is not
    // the same as sending them empty: an absent key leaves the stored field, a present one that is
    // no dictionary nulls it. Only rate is changed, so power 7 and the coin reward must survive.
    Value bare = starblocks::star(1, 2, 1, Value(), Value());
    bare["rate"] = 3;
    s.starDict = std::make_shared<Value>(bare);
    s.init(true);
    EXPECT_EQ(s.rate, 3);
    EXPECT_EQ(s.power, 7);
    ASSERT_TRUE(s.requirement);
    ASSERT_TRUE(s.starReward);
    EXPECT_TRUE(s.isDetermined());
    EXPECT_FALSE(s.starDict) << "the raw block is dropped after the parse";
    // A reward that is not a dictionary nulls reward and keeps starReward.
    Value text = starblocks::star(1, 2, 1, "", Value());
    // After this parse reward and starReward no longer agree, so a null reward does not imply a
    // null starReward. Code that reads either one has to test that pointer itself.
    s.starDict = std::make_shared<Value>(text);
    s.init(true);
    EXPECT_FALSE(s.reward);
    EXPECT_TRUE(s.starReward);
}

TEST_F(StarRecordsTest, TextsDatesAndRequiredKeys) {
    // Integers may arrive as texts: "17" becomes 17 and "-40" keeps its sign. Dates are laxer than
    // integers: a bad integer text refuses the block, but a bad date text, such as one with
    // slashes, is accepted.
    Value b = starblocks::star(1, 2);
    b["star_id"] = "17";
    b["rate"] = "3";
    b["x"] = "-40";
    b["valid_from"] = "not a date";
    b["valid_to"] = "2027/01/01";
    StarData s = parsedStar(b);
    EXPECT_EQ(s.starId, 17);
    EXPECT_EQ(s.rate, 3);
    EXPECT_EQ(s.x, -40);
    // The value DataModelBase::MinDateUnixSeconds gives for a text that does not parse. It lies
    // far before server now, so a star with an unreadable valid_to counts as expired instead of
    // staying open forever.
    EXPECT_EQ(s.validFrom, -62135596800LL);
    EXPECT_EQ(s.validTo, -62135596800LL);
    EXPECT_TRUE(s.isExpired());
    EXPECT_FALSE(s.extra) << "a null extra stays unset";

    // One way to spoil a block each. A null value stands for "remove the key", so a key that is
    // present but null cannot be told in this table and is tested on its own after the loop.
    struct Bad {
        const char* key;
        Value value;  // null: the key removed
        const char* message;
    } bads[] = {
        {"rate", Value(), "'rate'"},
        {"extract_limit", Value(), "'extract_limit'"},
        {"x", "1.5", "Value is not a int."},
        {"y", "north", "Value is not a int."},
        {"valid_to", Value(), "'valid_to'"},
        {"extra", Value(), "'extra'"},
    };
    for (const auto& bad : bads) {
        // A stored star re-parsed over a bad block keeps every field it had.
        StarData kept = parsedStar(starblocks::star(5, 2));
        Value block = starblocks::star(5, 2);
        // The stored star has rate 2 and the block says 1, so a parse that wrote fields as it read
        // them would leave rate at 1. This matters most for valid_to and extra, which are refused
        // after rate has been read: the stored star keeps rate 2 only because nothing is written
        // until the whole block has passed.
        block["rate"] = 1;
        if (bad.value.is_null()) block.erase(bad.key);
        else block[bad.key] = bad.value;
        kept.starDict = std::make_shared<Value>(block);
        try {
            kept.init(true);
            ADD_FAILURE() << bad.key << ": the parse did not fail";
        } catch (const std::exception& e) {
            // The message is matched as a part of the text, so the error may say more around it. A
            // missing key has to appear in quotes; a value that is no integer has to give the
            // converter's sentence.
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << bad.key << ": " << e.what();
        }
        EXPECT_EQ(kept.rate, 2) << bad.key;
        EXPECT_EQ(kept.x, 30) << bad.key;
    }
    // A null where an integer is required fails too.
    Value nullRate = starblocks::star(5, 2);
    nullRate["rate"] = nullptr;
    EXPECT_THROW(parsedStar(nullRate), std::exception);

    // The extraction: a present requirement needs its power; timestamps are 64-bit.
    Value se = starblocks::extraction(9, 1);
    se["requirement"] = Value{{"other", 1}};
    EXPECT_THROW(parsedExtract(se), std::exception);
    Value late = starblocks::extraction(9, 1);
    // 2200000000 is above 2147483647, the largest 32-bit signed value, so it fails or wraps if a
    // timestamp goes through the 32-bit read used for star fields. It is sent as text and end_ts
    // as a number, which covers both forms.
    late["start_ts"] = "2200000000";
    late["end_ts"] = 4102444800LL;  // 2100-01-01
    UserStarExtract e = parsedExtract(late);
    EXPECT_EQ(e.start_ts, 2200000000LL);
    EXPECT_EQ(e.end_ts, 4102444800LL);
    for (const char* key : {"user_star_extract_id", "user_count", "start_ts", "end_ts", "valid_from"}) {
        Value missing = starblocks::extraction(9, 1);
        missing.erase(key);
        EXPECT_THROW(parsedExtract(missing), std::exception) << key;
    }
    // The keys a friend's entry cannot do without. account_id, requirement and a usable reward are
    // not among them, as the block below shows.
    for (const char* key : {"name", "user_star_extract_id", "end_ts", "new_end_ts"}) {
        Value missing = starblocks::friendEntry(7, 9);
        missing.erase(key);
        EXPECT_THROW(parsedFriend(missing), std::exception) << key;
    }
    // Without account_id and requirement the entry still parses, with 0 for the id and the power.
    // The reward is an empty text, so a fresh record has no starReward, and isDetermined must cope
    // with that null pointer and answer false.
    Value noAccount = starblocks::friendEntry(7, 9);
    noAccount.erase("account_id");
    noAccount.erase("requirement");
    noAccount["reward"] = "";
    UserFriendExtractData f = parsedFriend(noAccount);
    EXPECT_EQ(f.account_id, 0);
    EXPECT_EQ(f.power, 0);
    EXPECT_FALSE(f.starReward);
    EXPECT_FALSE(f.isDetermined());
    EXPECT_TRUE(parsedFriend(starblocks::friendEntry(7, 9)).isDetermined());
}

TEST_F(StarRecordsTest, InstantPrice) {
    // Two questions are kept apart: whether instant extraction is offered at all, which needs just
    // a dictionary under the key, and what it costs, which needs a credit entry for self or group.
    // A record can therefore offer it and still answer kNoPrice, so a caller must check the price
    // before using it.
    struct Case {
        const char* name;
        Value prices;  // the "star_instant_extract_requirement" value; "absent" leaves it out
        int32_t self, group;
        bool canInstant;
    } cases[] = {
        {"free alone", Value{{"self", {{"credit", 0}}}}, 0, UserStarExtract::kNoPrice, true},
        {"both prices, one as text", Value{{"self", {{"credit", "5"}}}, {"group", {{"credit", 3}}}}, 5, 3, true},
        {"credit missing", Value{{"self", Value::object()}, {"group", {{"gem", 1}}}}, UserStarExtract::kNoPrice,
         UserStarExtract::kNoPrice, true},
        {"entries null or no dictionary", Value{{"self", nullptr}, {"group", 4}}, UserStarExtract::kNoPrice,
         UserStarExtract::kNoPrice, true},
        {"not a dictionary", Value::array(), UserStarExtract::kNoPrice, UserStarExtract::kNoPrice, false},
        {"absent", "absent", UserStarExtract::kNoPrice, UserStarExtract::kNoPrice, false},
    };
    for (const auto& c : cases) {
        Value se = starblocks::extraction(9, 1);
        // The text "absent" is a marker of this table and never reaches a block: it removes the
        // key. The other values are stored as they are, including the empty list, which is present
        // but no dictionary and gives the same result as no key.
        if (c.prices == "absent") se.erase("star_instant_extract_requirement");
        else se["star_instant_extract_requirement"] = c.prices;
        UserStarExtract e = parsedExtract(se);
        EXPECT_EQ(e.GetInstactExtractCost(false), c.self) << c.name;
        EXPECT_EQ(e.GetInstactExtractCost(true), c.group) << c.name;
        EXPECT_EQ(e.CanInstantExtact(), c.canInstant) << c.name;
    }
    // The smallest 32-bit value, so it cannot be mistaken for a free extraction, whose price is 0.
    // Arithmetic on it would overflow an int32_t when anything is subtracted.
    EXPECT_EQ(UserStarExtract::kNoPrice, -2147483648LL);
}

TEST_F(StarRecordsTest, TheExtractionsStarAndTheStoresCopies) {
    auto extract = std::make_shared<UserStarExtract>();
    // The extraction is handed to the store with its raw block still unparsed; the test never
    // calls init. The later check that validTo is not 0 shows that the store had parsed it by the
    // time it was read back.
    extract->userStarExtractDict = std::make_shared<Value>(starblocks::extraction(9, 44));
    InfoController::GetInstance()->setInstanceInfo(extract);
    auto copy = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(true);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), extract.get());
    EXPECT_EQ(copy->validTo, extract->validTo);
    // Equality alone would also hold if both records were still unparsed, with 0 on each side.
    // This check rules that out.
    EXPECT_NE(copy->validTo, 0);
    ASSERT_TRUE(copy->starReward);
    EXPECT_EQ((*copy->starReward->rewardDict)["coin"], 50);
    ASSERT_EQ(copy->user_list.size(), 1u);
    EXPECT_EQ(copy->user_list[0].userName, "Mira");
    EXPECT_EQ(copy->end_ts, 2200000000LL);

    auto star = copy->GetStarData();
    EXPECT_EQ(star->starId, 44);
    EXPECT_EQ(star->constellationId, 3);
    EXPECT_EQ(star->power, 3);
    EXPECT_TRUE(star->isDetermined());
    EXPECT_EQ(star->validTo, copy->validTo);
    EXPECT_TRUE(copy->isExtractingStar(*star));
    // Only the id is changed, so the answer turns from true to false on starId alone: equal power,
    // reward and validity do not make it the extracted star.
    star->starId = 45;
    EXPECT_FALSE(copy->isExtractingStar(*star));

    auto stars = std::make_shared<ModelList<StarData>>();
    stars->push_back(std::make_shared<StarData>(parsedStar(starblocks::star(1, 2))));
    InfoController::GetInstance()->setInstanceInfo(stars);
    auto starsCopy = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(true);
    ASSERT_TRUE(starsCopy && starsCopy->size() == 1);
    EXPECT_EQ(starsCopy->at(0)->validFrom, stars->at(0)->validFrom);
    ASSERT_TRUE(starsCopy->at(0)->starReward);
    EXPECT_TRUE(starsCopy->at(0)->isDetermined());
    // The copy's dictionaries are its own, and its starReward still reads its own reward.
    const auto& copied = *starsCopy->at(0);
    // Guards the pointer comparisons and dereferences that follow: two null dictionaries would
    // make the "its own" checks meaningless, and the write through the copy would crash.
    ASSERT_TRUE(copied.reward && copied.requirement);
    EXPECT_NE(copied.reward, stars->at(0)->reward);
    EXPECT_NE(copied.requirement, stars->at(0)->requirement);
    // Compares pointers, not contents. If the copy's starReward were built over some other tree, a
    // change made through starReward would not show in reward, and the two would drift apart.
    EXPECT_EQ(copied.starReward->rewardDict, copied.reward);
    EXPECT_EQ(copied.power, 3);
    (*copied.reward)["coin"] = 1;
    EXPECT_EQ((*stars->at(0)->reward)["coin"], 50) << "the stored star is untouched";
}

// The merge of an "st" reply over stored stars: a star sent again unchanged stays the stored
// star itself; a changed one is a new star (the stored one untouched) that keeps the stored
// dictionaries the block sends again as they were, and takes new ones otherwise.
TEST_F(StarRecordsTest, AMergeKeepsWhatTheReplyLeavesAsItWas) {
    // change edits a block that starts equal to the stored star. The flags expect pointer
    // identity, not equal contents, because a merge that rebuilt equal trees would still read
    // correctly yet lose the reuse being tested.
    struct Case {
        const char* name;
        std::function<void(Value&)> change;  // applied to the resent block
        bool sameStar;
        bool sameReward;  // the reward dictionary and the starReward over it
        bool sameRequirement;
    };
    // A change outside the dictionaries, such as extract_count 3, gives a new star that still
    // points to the old reward and requirement. Coin 50.0 against a stored 50 counts as a new
    // reward, so the comparison has to tell number types apart and not just their values.
    const std::vector<Case> cases = {
        {"unchanged", [](Value&) {}, true, true, true},
        {"the same keys in reverse order", [](Value& b) {
             // Collects the keys first, then inserts them again from last to first with their
             // values unchanged. The star must still count as unchanged, so the comparison may not
             // rest on the order in which a block lists its keys.
             std::vector<std::string> keys;
             for (auto it = b.begin(); it != b.end(); ++it) keys.push_back(it.key());
             Value reversed = Value::object();
             for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = b[*k];
             b = reversed;
         },
         true, true, true},
        {"a new extraction count", [](Value& b) { b["extract_count"] = 3; }, false, true, true},
        {"a new validity end", [](Value& b) { b["valid_to"] = "2028-01-01 00:00:00"; }, false, true, true},
        {"a new reward", [](Value& b) { b["reward"] = Value{{"coin", 51}}; }, false, false, true},
        {"the reward's number as a float", [](Value& b) { b["reward"] = Value{{"coin", 50.0}}; }, false, false, true},
        {"a new power", [](Value& b) { b["requirement"] = Value{{"power", 4}}; }, false, true, false},
        {"no requirement and no reward", [](Value& b) {
             // A block without these keys says nothing about them, so the stored power 3 and coin
             // 50 remain and the star is the stored one itself. Treating absence as a difference
             // would replace the star on such a reply.
             b.erase("requirement");
             b.erase("reward");
         },
         true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the list the previous case stored; otherwise its changed star would be what this
        // case's first reply merges into, and the expected pointers would be wrong.
        InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
        Value first{{"st", Value::array({starblocks::star(1, 2), starblocks::star(2, 2)})}};
        ResponseParserHelper::updateSystemStarData(first);
        auto before = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>();
        ASSERT_TRUE(before && before->size() == 2);
        const auto old = before->at(0);
        // These shared_ptr copies keep the old trees alive through the merge. Besides serving as
        // the reference, that prevents a freed tree's address from being reused by a new one and
        // passing for the same tree.
        const auto oldReward = old->reward;
        const auto oldStarReward = old->starReward;
        const auto oldRequirement = old->requirement;
        const int64_t oldValidTo = old->validTo;

        Value block = starblocks::star(1, 2);
        c.change(block);
        // The array takes a copy of block. The merge empties what it is sent, so block itself must
        // stay whole for the comparisons further down.
        Value again{{"st", Value::array({block})}};
        auto merged = ResponseParserHelper::updateSystemStarData(again);
        EXPECT_TRUE(again["st"][0].empty()) << "the consumed block is emptied";
        ASSERT_EQ(merged->size(), 2u);
        EXPECT_EQ(merged->at(1), before->at(1)) << "a star the reply does not name stays";
        const auto& star = merged->at(0);
        EXPECT_EQ(star == old, c.sameStar);
        EXPECT_EQ(star->reward == oldReward && star->starReward == oldStarReward, c.sameReward);
        EXPECT_EQ(star->requirement == oldRequirement, c.sameRequirement);
        ASSERT_TRUE(star->starReward);
        EXPECT_EQ(star->starReward->rewardDict, star->reward);
        // What the merged star reads is the block's, or what the stored star held.
        EXPECT_EQ(star->extract_count, block.contains("extract_count") ? block["extract_count"].get<int>() : 0);
        EXPECT_EQ(star->power, block.contains("requirement") ? block["requirement"]["power"].get<int>() : 3);
        const Value sentReward = block.contains("reward") ? block["reward"] : Value{{"coin", 50}};
        EXPECT_EQ(*star->reward, sentReward);
        EXPECT_EQ(star->validTo, StarData::dateSeconds(block["valid_to"].get<std::string>()));
        // The stored star is as it was.
        EXPECT_EQ(old->extract_count, 0);
        EXPECT_EQ(old->power, 3);
        EXPECT_EQ(old->validTo, oldValidTo);
        EXPECT_EQ(old->reward, oldReward);
        EXPECT_EQ(*old->reward, (Value{{"coin", 50}}));
    }
}

// The merge finds each named star whatever the order of the reply: the stored order, another
// order, a new star among them, a star named twice, a stored list holding an id twice (the
// first one is merged into) or an empty place. Stored stars have rate 2; each sent star
// carries its own rate, and the list is read back as (id, rate) pairs, 0 for an empty place.
TEST_F(StarRecordsTest, AMergeFindsEachStarWhateverTheOrder) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* name;
        std::vector<int32_t> stored;  // ids in stored order; 0 an empty place
        Pairs sent;                   // (id, rate) in the reply's order
        Pairs expected;
    };
    // Two traces. Stored 1, 2, 3 and sent 1, 9, 2: the known stars are updated in place, 3 keeps
    // rate 2 and 9 goes to the end. Stored 1, 2, 2, 3 and sent 2 with rate 6, then 3, then 2 with
    // rate 8: both blocks for 2 reach the first of the pair, which ends at 8, while the second
    // stays at 2. With nothing stored the list takes the reply's order.
    const std::vector<Case> cases = {
        {"the stored order", {1, 2, 3}, {{1, 5}, {2, 6}, {3, 7}}, {{1, 5}, {2, 6}, {3, 7}}},
        {"the reverse order", {1, 2, 3}, {{3, 7}, {2, 6}, {1, 5}}, {{1, 5}, {2, 6}, {3, 7}}},
        {"a new star among them", {1, 2, 3}, {{1, 5}, {9, 8}, {2, 6}}, {{1, 5}, {2, 6}, {3, 2}, {9, 8}}},
        {"only the later stars", {1, 2, 3}, {{2, 6}, {3, 7}}, {{1, 2}, {2, 6}, {3, 7}}},
        {"a star named twice", {1, 2, 3}, {{1, 5}, {1, 6}, {2, 7}}, {{1, 6}, {2, 7}, {3, 2}}},
        {"a new star named twice", {1}, {{1, 5}, {4, 6}, {4, 7}}, {{1, 5}, {4, 7}}},
        {"an id stored twice", {1, 2, 1, 3}, {{1, 5}, {2, 6}, {1, 7}, {3, 8}}, {{1, 7}, {2, 6}, {1, 2}, {3, 8}}},
        {"an id stored twice, ahead of the walk", {1, 2, 2, 3}, {{1, 5}, {2, 6}, {3, 7}, {2, 8}},
         {{1, 5}, {2, 8}, {2, 2}, {3, 7}}},
        {"an empty place", {1, 0, 2}, {{1, 5}, {2, 6}}, {{1, 5}, {0, 0}, {2, 6}}},
        {"nothing stored", {}, {{2, 6}, {1, 5}}, {{2, 6}, {1, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = std::make_shared<ModelList<StarData>>();
        for (int32_t id : c.stored) {
            if (id == 0) {
                stored->push_back(nullptr);
                continue;
            }
            auto star = std::make_shared<StarData>();
            star->starDict = std::make_shared<Value>(starblocks::star(id, 1));
            stored->push_back(star);
        }
        InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
        // An empty list is not stored, so the "nothing stored" case meets a store without any list
        // rather than one with a list of no stars.
        if (!c.stored.empty()) InfoController::GetInstance()->setInstanceInfo(stored);
        // Copies the list of pointers, not the stars. It still points to the original stars if the
        // merge were to alter the stored list, and a star written in place would show here as a
        // rate other than 2.
        const ModelList<StarData> before = *stored;

        Value list = Value::array();
        for (const auto& [id, rate] : c.sent) {
            Value b = starblocks::star(id, 1);
            b["rate"] = rate;
            list.push_back(b);
        }
        Value reply{{"st", list}};
        auto merged = ResponseParserHelper::updateSystemStarData(reply);
        Pairs read;
        for (const auto& star : *merged) read.emplace_back(star ? star->starId : 0, star ? star->rate : 0);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(), merged);
        // The stored stars are as they were, and a star the reply leaves out is the same star.
        for (size_t i = 0; i < before.size(); ++i) {
            if (!before[i]) continue;
            EXPECT_EQ(before[i]->rate, 2);
            // The sent rates start at 5, so rate 2 at a position means no block was written there,
            // and the star must be the very same object. Comparing by index works because stored
            // stars keep their places and new ones are appended.
            if (i < read.size() && read[i].second == 2) {
                EXPECT_EQ(merged->at(i), before[i]);
            }
        }
    }
}

// A star whose reward grew in place (a determination merged into starReward) no longer holds
// what the server sends: the merge takes the server's reward.
TEST_F(StarRecordsTest, AMergeReplacesARewardThatGrewInPlace) {
    InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
    Value first{{"st", Value::array({starblocks::star(1, 2)})}};
    ResponseParserHelper::updateSystemStarData(first);
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>();
    ASSERT_TRUE(stored && stored->size() == 1);
    // Read without asking for a copy, so this is the star in the store. Writing through its
    // starReward changes the tree that reward points to as well, which is how the growth comes to
    // differ from the next reply.
    const auto old = stored->at(0);
    (*old->starReward->rewardDict)["coin"] = 80;
    // The same block as the first time. It would count as unchanged if the merge compared with
    // what was last sent; it is compared with what the star holds now, coin 80 against 50, so a
    // new star is written.
    Value again{{"st", Value::array({starblocks::star(1, 2)})}};
    auto merged = ResponseParserHelper::updateSystemStarData(again);
    ASSERT_EQ(merged->size(), 1u);
    EXPECT_NE(merged->at(0), old);
    EXPECT_EQ((*merged->at(0)->reward)["coin"], 50);
    EXPECT_EQ(merged->at(0)->starReward->rewardDict, merged->at(0)->reward);
    EXPECT_EQ((*old->reward)["coin"], 80) << "the stored star is untouched";
}

// A reply that sends every stored star again unchanged (the regular refresh) keeps the stored
// list itself; one that changes a star stores a new list, the stored one left as it was, with
// the written star's timestamps derived and every other star the stored one, its own as they
// were. Nothing stored and an empty reply stores an empty list.
TEST_F(StarRecordsTest, AMergeOfAnUnchangedReplyKeepsTheStoredList) {
    // Builds a reply around the blocks. They are taken by value and moved into the list, so a
    // block the caller keeps, such as later below, is not emptied by the merge.
    auto reply = [](std::vector<Value> blocks) {
        Value list = Value::array();
        for (auto& b : blocks) list.push_back(std::move(b));
        return Value{{"st", list}};
    };
    InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
    Value nothing = reply({});
    auto empty = ResponseParserHelper::updateSystemStarData(nothing);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(), empty);

    Value first = reply({starblocks::star(1, 2), starblocks::star(2, 2), starblocks::star(3, 2)});
    ResponseParserHelper::updateSystemStarData(first);
    const auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>();
    ASSERT_TRUE(stored && stored->size() == 3);
    // A copy of the pointers, taken so that the list can be compared with itself later. Comparing
    // two lists then compares star identity, so a star replaced by an equal copy would fail.
    const ModelList<StarData> storedStars = *stored;
    const int64_t from = StarData::dateSeconds("2026-01-01 00:00:00");
    const int64_t to = StarData::dateSeconds("2027-01-01 00:00:00");
    for (const auto& star : storedStars) {
        EXPECT_EQ(star->validFrom, from);
        EXPECT_EQ(star->validTo, to);
    }

    Value again = reply({starblocks::star(1, 2), starblocks::star(2, 2), starblocks::star(3, 2)});
    auto merged = ResponseParserHelper::updateSystemStarData(again);
    EXPECT_EQ(merged, stored) << "the stored list itself";
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(), stored);
    EXPECT_EQ(*merged, storedStars);
    for (const auto& e : again["st"]) EXPECT_TRUE(e.empty()) << "each consumed block is emptied";
    EXPECT_EQ(merged->at(1)->validTo, to);

    Value later = starblocks::star(2, 2);
    later["valid_from"] = "2026-06-01 12:00:00";
    later["valid_to"] = "2028-01-01 00:00:00";
    Value added = starblocks::star(4, 2);
    added["valid_to"] = "2029-01-01 00:00:00";
    // Mixes two unchanged stars, one with new dates and one new star. A single change is enough to
    // need a new list, but stars 1 and 3 must pass into it as the same objects.
    Value changing = reply({starblocks::star(1, 2), later, starblocks::star(3, 2), added});
    auto replaced = ResponseParserHelper::updateSystemStarData(changing);
    EXPECT_NE(replaced, stored);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(), replaced);
    ASSERT_EQ(replaced->size(), 4u);
    EXPECT_EQ(replaced->at(0), storedStars[0]);
    EXPECT_EQ(replaced->at(2), storedStars[2]);
    EXPECT_NE(replaced->at(1), storedStars[1]);
    // The block carries date texts, so the seconds must be derived again for a star the merge
    // writes. Skipping that would leave the copy with the new valid_from text beside the old
    // validFrom, and the time rules read the seconds.
    EXPECT_EQ(replaced->at(1)->validFrom, StarData::dateSeconds("2026-06-01 12:00:00"));
    EXPECT_EQ(replaced->at(1)->validTo, StarData::dateSeconds("2028-01-01 00:00:00"));
    EXPECT_EQ(replaced->at(3)->starId, 4);
    EXPECT_EQ(replaced->at(3)->validTo, StarData::dateSeconds("2029-01-01 00:00:00"));
    for (const auto i : {0, 2}) {
        EXPECT_EQ(replaced->at(i)->validFrom, from);
        EXPECT_EQ(replaced->at(i)->validTo, to);
    }
    // The list stored before is as it was.
    EXPECT_EQ(*stored, storedStars);
    EXPECT_EQ(storedStars[1]->validTo, to);
    EXPECT_EQ(storedStars[1]->valid_to, "2027-01-01 00:00:00");
}

// The stars one merge writes hold equal requirements and rewards once; each copy the store
// hands out owns its trees, and a later merge that changes one star's reward leaves the stars
// that shared it as they were. A tree a stored star already held is not handed to others.
TEST_F(StarRecordsTest, AMergeSharesEqualTreesAmongTheStarsItWrites) {
    InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
    const Value chip{{"item", {{"501", 1}}}};
    // Stars 1, 2 and 4 have equal rewards and star 3 its own; stars 1, 2 and 3 have equal
    // requirements and star 4 its own. Star 4 thus shares one tree but not the other, which shows
    // that the two are matched separately.
    Value first{{"st", Value::array({starblocks::star(1, 2, 1, chip), starblocks::star(2, 2, 1, chip),
                                     starblocks::star(3, 2, 1, Value{{"coin", 70}}),
                                     starblocks::star(4, 2, 1, chip, Value{{"power", 5}})})}};
    auto stored = ResponseParserHelper::updateSystemStarData(first);
    ASSERT_TRUE(stored && stored->size() == 4);
    const auto& s = *stored;
    EXPECT_EQ(s[0]->reward, s[1]->reward);
    EXPECT_EQ(s[0]->starReward, s[1]->starReward);
    EXPECT_EQ(s[1]->starReward->rewardDict, s[1]->reward);
    EXPECT_NE(s[0]->reward, s[2]->reward);
    EXPECT_EQ(s[3]->reward, s[0]->reward);
    EXPECT_EQ(s[0]->requirement, s[2]->requirement);
    EXPECT_NE(s[3]->requirement, s[0]->requirement);
    EXPECT_EQ(s[3]->power, 5);
    EXPECT_EQ(s[2]->power, 3);

    auto copies = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(true);
    ASSERT_EQ(copies->size(), 4u);
    (*copies->at(0)->starReward->rewardDict)["coin"] = 80;
    (*copies->at(0)->requirement)["power"] = 9;
    // Stored stars 1 and 2 share one reward tree. If the copies shared one as well, the coin
    // written into copy 1 would appear in copy 2, so each star needs its own trees and not just
    // each list.
    EXPECT_FALSE(copies->at(1)->reward->contains("coin"));
    EXPECT_EQ((*copies->at(2)->requirement)["power"], 3);
    EXPECT_FALSE(s[1]->reward->contains("coin")) << "the stored stars are untouched";
    EXPECT_EQ((*s[2]->requirement)["power"], 3);

    // Star 1 changes its reward, star 2 its extraction count (keeping its reward) and star 4
    // nothing; star 5 is new, with their reward.
    Value counted = starblocks::star(2, 2, 1, chip);
    counted["extract_count"] = 1;
    Value again{{"st", Value::array({starblocks::star(1, 2, 1, Value{{"coin", 90}}), counted,
                                     starblocks::star(4, 2, 1, chip, Value{{"power", 5}}),
                                     starblocks::star(5, 2, 1, chip)})}};
    auto merged = ResponseParserHelper::updateSystemStarData(again);
    // Four stored stars plus the new star 5, which lands at index 4. Star 3 is not in the reply
    // and keeps index 2, so star 4 is still found at index 3.
    ASSERT_EQ(merged->size(), 5u);
    EXPECT_EQ((*merged->at(0)->reward)["coin"], 90);
    EXPECT_EQ(merged->at(3), s[3]) << "an unchanged star is the stored one";
    EXPECT_EQ(merged->at(1)->extract_count, 1);
    EXPECT_EQ(merged->at(1)->reward, s[1]->reward) << "a written star keeps a tree it holds";
    EXPECT_EQ(*s[0]->reward, chip) << "the list stored before is as it was";
    EXPECT_EQ(*merged->at(4)->reward, chip);
    // The contents are equal but the pointers must differ. The old tree may be grown in place by a
    // screen that holds it, and sharing it would give star 5 a reward it was never sent.
    EXPECT_NE(merged->at(4)->reward, s[1]->reward) << "a tree stored before stays with the stars that held it";
    EXPECT_EQ(merged->at(4)->starReward->rewardDict, merged->at(4)->reward);
}

TEST_F(StarRecordsTest, TutorialStar) {
    auto star = StarData::createStarDataForTutorial();
    EXPECT_FALSE(star->isDetermined());
    EXPECT_FALSE(star->reward);
    EXPECT_EQ(star->power, 10);
    EXPECT_EQ(star->GetRemainExtractCount(), 9999);
    EXPECT_EQ(star->starType, StarData::StarType::MANUAL);
    EXPECT_EQ(star->constellationId, 0);
    EXPECT_EQ(star->validFrom, kServerNow);
    EXPECT_EQ(star->validTo - star->validFrom, 86400);
    // Server now equals validFrom here because the clock is fixed, so the star is visible from its
    // first second only because the lower bound is inclusive.
    EXPECT_TRUE(star->isTimeValid());
}

TEST_F(StarRecordsTest, TutorialExtractionsEndAfterTheGradeOneTime) {
    User user;
    user.account_id = 4242;
    user.name = "Aster";
    // The time under key "1" is the length of a single extraction, and a group takes half of it in
    // whole seconds: 1801 gives 1801 and 900. When no usable number is found under that key, the
    // length is 1800, and so 900 for a group. Key "2" is never used as a substitute.
    struct Case {
        const char* name;
        std::optional<Value> times;  // none: no settings row
        int64_t single, group;
    } cases[] = {
        {"no settings row", std::nullopt, 1800, 900},
        {"600 seconds", Value{{"1", 600}, {"2", 1200}}, 600, 300},
        {"an odd time drops the half second", Value{{"1", "1801"}}, 1801, 900},
        {"no grade 1", Value{{"2", 1200}}, 1800, 900},
        {"not an object", Value::array({600}), 1800, 900},
        {"not a number", Value{{"1", "soon"}}, 1800, 900},
    };
    for (const auto& c : cases) {
        // A case without times passes a null pointer, so the settings row is there but its
        // starExtractTimeDict is unset. The row is stored again for each case, so that no case
        // reads the times of the one before.
        storeSettings(c.times ? &*c.times : nullptr);
        auto reward = std::make_shared<Value>(Value{{"item", {{"5", 1}}}});
        auto single = UserStarExtract::createStarExtractForTutorial(user, 3, reward, false);
        // The builder also puts its result in the store, as the same object and not a copy. The
        // group extraction built further down then takes its place, so the order of the two calls
        // decides which one the store holds.
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), single) << c.name;
        EXPECT_EQ(single->start_ts, kServerNow) << c.name;
        EXPECT_EQ(single->end_ts - single->start_ts, c.single) << c.name;
        EXPECT_EQ(single->reward_chip_rate, 3);
        EXPECT_TRUE(single->isDetermined());
        ASSERT_EQ(single->user_list.size(), 1u);
        EXPECT_EQ(single->user_list[0].accountId, 4242);
        EXPECT_EQ(single->x, 50);

        auto group = UserStarExtract::createStarExtractForTutorial(user, 1, nullptr, true);
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), group) << c.name;
        EXPECT_EQ(group->end_ts - group->start_ts, c.group) << c.name;
        EXPECT_FALSE(group->isDetermined());
        EXPECT_EQ(group->user_count, 2);
        ASSERT_EQ(group->user_list.size(), 2u);
        EXPECT_EQ(group->user_list[0].accountId, 0);
        EXPECT_EQ(group->user_list[0].userName, DataModelBase::localize("[[common_gacha]]"));
        EXPECT_EQ(group->user_list[1].accountId, 4242);
        EXPECT_EQ(group->user_list[1].userName, "Aster");
        EXPECT_EQ(group->x, 75);
        for (const auto& e : {single, group}) {
            EXPECT_TRUE(e->CanInstantExtact());
            // Both prices are a real 0, free, and not kNoPrice, for a single extraction as well as
            // for a group.
            EXPECT_EQ(e->GetInstactExtractCost(false), 0);
            EXPECT_EQ(e->GetInstactExtractCost(true), 0);
            EXPECT_EQ(e->user_star_extract_id, 0);
            EXPECT_EQ(e->validTo - e->validFrom, 86400);
        }
    }
}

}  // namespace

// The constellation and star-extraction requests: their parameter tables and their
// replies, over the loopback server.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/StarBlocks_test.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/ActionGetFriendExtractList.h"
#include "net/ActionGetFriendInviteExtractList.h"
#include "net/ActionGetStarInfo.h"
#include "net/ActionStarDetermine.h"
#include "net/ActionStarExtract.h"
#include "net/ActionStarInstantExtract.h"
#include "net/ActionStarInviteExtract.h"
#include "net/ActionStarJoinExtract.h"
#include "net/ActionStarStopExtract.h"
#include "net/ActionUserConstelltaionInfo.h"
#include "net/StarData.h"
#include "net/UserStarExtract.h"

namespace {

using nettest::made;
using nettest::ParamCase;
using nettest::ReplyCase;

// Shares the access token and a small star builder among the tests. The tests describe their cases
// as tables of rows, and the loopback base class runs them.
class ConstellationRequests : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    ConstellationRequests() { accessToken = "at-9c1d"; }
    // Sets nothing but the id, which is the one star field the extract parameter rows expect in
    // the request.
    static std::shared_ptr<StarData> star(int32_t id) {
        auto s = std::make_shared<StarData>();
        s->starId = id;
        return s;
    }
};

// Checks what each setParams call puts in the request. A row gives a name, a maker for the
// request, the expected fields in order, the short label of the request, its action name and a
// flag. The flag is false for the invite alone, the request whose showsLoading is checked to be
// false in the extraction replies.
TEST_F(ConstellationRequests, SetParamsGiveTheExactOrderedFields) {
    // Zero arguments are left out of the star query: (1, 0, 0) sends just the type, (2, 3, 0) adds
    // constellation_id 3, and (1, 3, 44) adds star_id 44 as well. Flags travel as the text "1" or
    // "0". The label joins "c" and "a", as in "s/d", or, without them, names the first block asked
    // for in "i", as in "i:st".
    const std::vector<ParamCase> cases = {
        {"all system stars", [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(1, 0, 0); }); },
         {{"i", R"({"st":{"type":1}})"}}, "i:st", ActionName::ACTION_GET_STAR_INFO, true},
        {"manual stars of constellation 3", [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(2, 3, 0); }); },
         {{"i", R"({"st":{"type":2,"constellation_id":3}})"}}, "i:st", ActionName::ACTION_GET_STAR_INFO, true},
        {"one system star again after a stale extraction",
         [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(1, 3, 44); }); },
         {{"i", R"({"st":{"type":1,"constellation_id":3,"star_id":44}})"}}, "i:st", ActionName::ACTION_GET_STAR_INFO, true},
        {"constellation overview",
         [] {
             return made<ActionGetConstellationInfo>([](auto& a) {
                 // The caller chooses the blocks, and they are sent in the order given. The
                 // expected text has "es", "se", "fi", which is not alphabetical, so it depends on
                 // Value keeping insertion order.
                 a.setParams(Value{{"es", Value::array()}, {"se", Value::array()}, {"fi", Value::array()}});
             });
         },
         {{"i", R"({"es":[],"se":[],"fi":[]})"}}, "i:es", ActionName::ACTION_GET_CONSTELLATION_INFO, true},
        {"tutorial star info", [] { return made<ActionUserConstelltaionInfo>([](auto& a) { a.setParams(); }); },
         {{"i", R"({"ct":[]})"}}, "i:ct", ActionName::ACTION_USER_CONSTELLATION_TUTORIAL_INFO, true},
        {"determine", [] { return made<ActionStarDetermine>([](auto& a) { a.setParams(44); }); },
         {{"c", "s"}, {"a", "d"}, {"s", "44"}, {"i", R"({"us":[]})"}}, "s/d", ActionName::ACTION_STAR_DETERMINE, true},
        {"public extract", [] { return made<ActionStarExtract>([](auto& a) { a.setParams(star(44), true); }); },
         {{"c", "s"}, {"a", "e"}, {"s", "44"}, {"p", "1"}, {"i", R"({"us":[],"se":[]})"}}, "s/e",
         ActionName::ACTION_STAR_EXTRACT, true},
        {"private extract", [] { return made<ActionStarExtract>([](auto& a) { a.setParams(star(45), false); }); },
         {{"c", "s"}, {"a", "e"}, {"s", "45"}, {"p", "0"}, {"i", R"({"us":[],"se":[]})"}}, "s/e",
         ActionName::ACTION_STAR_EXTRACT, true},
        {"invite", [] { return made<ActionStarInviteExtract>([](auto& a) { a.setParams(900, {1001, 1002}); }); },
         {{"c", "s"}, {"a", "v"}, {"u", "900"}, {"f", "[1001,1002]"}}, "s/v", ActionName::ACTION_STAR_INVITE_EXTRACT, false},
        {"join", [] { return made<ActionStarJoinExtract>([](auto& a) { a.setParams(7002, 900, false); }); },
         {{"c", "s"}, {"a", "j"}, {"f", "7002"}, {"u", "900"}, {"p", "0"}, {"i", R"({"us":[],"se":[]})"}}, "s/j",
         ActionName::ACTION_STAR_JOIN_EXTRACT, true},
        {"instant at the group price", [] { return made<ActionStarInstantExtract>([](auto& a) { a.setParams(900, true); }); },
         {{"c", "s"}, {"a", "i"}, {"u", "900"}, {"g", "1"}, {"i", R"({"us":[]})"}}, "s/i",
         ActionName::ACTION_STAR_INSTANT_EXTRACT, true},
        {"stop", [] { return made<ActionStarStopExtract>([](auto& a) { a.setParams(900); }); },
         {{"c", "s"}, {"a", "s"}, {"u", "900"}}, "s/s", ActionName::ACTION_STAR_STOP_EXTRACT, true},
        {"friends' extraction page", [] { return made<ActionGetFriendExtractList>([](auto& a) { a.setParams(20); }); },
         {{"i", R"({"fe":{"offset":20}})"}}, "i:fe", ActionName::ACTION_GET_FRIEND_EXTRACT_LIST, true},
        {"invitation page", [] { return made<ActionGetFriendInviteExtractList>([](auto& a) { a.setParams(10); }); },
         {{"o", "10"}, {"i", R"({"ie":{"offset":10}})"}}, "i:ie", ActionName::ACTION_GET_FRIEND_INVITE_EXTRACT_LIST, true},
    };
    runParamTable(cases);

    // The table sees the ids just as the text "[1001,1002]". This checks that the request object
    // also keeps them as numbers, in the order given.
    auto invite = std::make_shared<ActionStarInviteExtract>();
    invite->setParams(900, {1001, 1002});
    EXPECT_EQ(invite->friend_ids, (std::vector<int32_t>{1001, 1002}));
}

// These short forms build reply blocks through the shared star helpers, so the rows below show
// just the ids that matter to them.
Value starBlock(int starId, int constellationId, int type) { return starblocks::star(starId, constellationId, type); }
Value extractBlock(int extractId, int starId) { return starblocks::extraction(extractId, starId); }
Value pageEntry(int accountId, int extractId) { return starblocks::friendEntry(accountId, extractId); }
// Gives null when no extraction is stored, which is how the rows below tell an emptied slot from a
// kept one.
std::shared_ptr<UserStarExtract> storedExtract() { return InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(); }
// Puts an extraction of star 44 in the store before a request runs. Just the dictionary is set
// here; the id that later checks read has to come from it.
void storeExtract(int extractId) {
    auto e = std::make_shared<UserStarExtract>();
    e->userStarExtractDict = std::make_shared<Value>(extractBlock(extractId, 44));
    InfoController::GetInstance()->setInstanceInfo(e);
}

// Feeds replies to the star, overview and tutorial requests, then checks both the fields on the
// request object and the stored models. The two can differ: manual stars reach the request but not
// the store, and a failed reply must change neither.
TEST_F(ConstellationRequests, StarAndOverviewRepliesSetTheResultFieldsAndTheStore) {
    // Looks the list up afresh on each call, so a check sees the store as it is after the reply
    // and not a pointer taken before it.
    auto storedStars = [] { return InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(); };
    // A row holds a name, an optional step that prepares the store, a maker for the request, its
    // label, the reply, a check and, last, whether the reply is expected to succeed. Rows that
    // leave the last value out expect success.
    const std::vector<ReplyCase> cases = {
        {"system stars are merged into the store", nullptr,
         [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(1, 0, 0); }); }, "i:st",
         Value{{"i", {{"st", {starBlock(44, 3, 1), starBlock(45, 3, 1)}}}}},
         [&](ActionBase& b) {
             // The cast holds because the maker in the same row builds this very type; the two
             // have to be changed together.
             auto& a = static_cast<ActionGetStarInfo&>(b);
             ASSERT_TRUE(a.starDataList);
             ASSERT_EQ(a.starDataList->size(), 2u);
             EXPECT_EQ(a.starDataList->at(1)->starId, 45);
             ASSERT_TRUE(storedStars());
             // Both stars of the reply are new to an empty store, so the stored list has the same
             // size as the list on the request.
             EXPECT_EQ(storedStars()->size(), 2u);
         }},
        {"manual stars are handed over, not stored", nullptr,
         [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(2, 3, 0); }); }, "i:st",
         Value{{"i", {{"st", {starBlock(60, 3, 2)}}}}},
         [&](ActionBase& b) {
             auto& a = static_cast<ActionGetStarInfo&>(b);
             ASSERT_TRUE(a.starDataList);
             ASSERT_EQ(a.starDataList->size(), 1u);
             EXPECT_EQ(a.starDataList->at(0)->starId, 60);
             // This needs a store without stars at the start of the row, because the row before it
             // leaves two there. Type 2 in the request is what keeps star 60 out of the store.
             EXPECT_FALSE(storedStars());
         }},
        {"overview: first stock wins, reward notice, counters, the extraction stored", nullptr,
         [] {
             return made<ActionGetConstellationInfo>([](auto& a) {
                 a.setParams(Value{{"es", Value::array()}, {"se", Value::array()}, {"fi", Value::array()}});
             });
         },
         "i:es",
         Value{{"i",
                {{"es",
                  {{"list",
                    {{{"constellation_id", 3}, {"stock", 0.25}}, {{"constellation_id", 4}, {"stock", "0.5"}},
                     {{"constellation_id", 3}, {"stock", 0.75}}}},
                   {"reward_notice", {{"user_message_id", 812}, {"reward", {{"coin", 30}}}}},
                   {"total_extract", 17}}},
                 {"se", extractBlock(900, 44)},
                 {"fi", {{"user_friend_extract_count", 2}, {"user_friend_invite_extract_count", 5}}}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionGetConstellationInfo&>(b);
             // Constellation 3 comes twice, with 0.25 and then 0.75, and the first value stays.
             // The stock of constellation 4 is the text "0.5" and is still read as a number. Both
             // results are exact in binary, so comparing floats for equality works here.
             EXPECT_EQ(a.stockDict, (std::map<int32_t, float>{{3, 0.25f}, {4, 0.5f}}));
             // The flag reports that the reply carried a notice; the message id and the reward are
             // taken from inside that notice.
             EXPECT_TRUE(a.reward_notice);
             EXPECT_EQ(a.user_message_id, 812);
             ASSERT_TRUE(a.reward);
             int32_t coin = 0;
             EXPECT_TRUE(a.reward->TryGetCoin(coin));
             EXPECT_EQ(coin, 30);
             EXPECT_EQ(a.total_extract, 17);
             EXPECT_EQ(a.user_friend_extract_count, 2);
             EXPECT_EQ(a.user_friend_invite_extract_count, 5);
             // The "se" block of the same reply goes to the store and not to a field of the
             // request.
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 900);
         }},
        {"a null \"se\" empties the stored extraction", [] { storeExtract(900); },
         [] { return made<ActionGetConstellationInfo>([](auto& a) { a.setParams(Value{{"se", Value::array()}}); }); },
         "i:se", Value{{"i", {{"se", nullptr}}}},
         [](ActionBase& b) {
             // For the overview request a null "se" means that no extraction is running, so the
             // stored 900 has to go. The next row expects the same of an empty list. Leaving the
             // key out has a different meaning, covered further down.
             EXPECT_FALSE(storedExtract());
             EXPECT_TRUE(static_cast<ActionGetConstellationInfo&>(b).stockDict.empty());
         }},
        {"an empty list as \"se\" empties the stored extraction", [] { storeExtract(900); },
         [] { return made<ActionGetConstellationInfo>([](auto& a) { a.setParams(Value{{"se", Value::array()}}); }); },
         "i:se", Value{{"i", {{"se", Value::array()}}}}, [](ActionBase&) { EXPECT_FALSE(storedExtract()); }},
        {"a bad \"se\" fails the reply and keeps the stored extraction and the results", [] { storeExtract(900); },
         [] { return made<ActionGetConstellationInfo>([](auto& a) { a.setParams(Value{{"se", Value::array()}}); }); },
         "i:se",
         Value{{"i",
                {{"es", {{"list", {{{"constellation_id", 3}, {"stock", 0.25}}}}, {"total_extract", 4}}},
                 {"se", [] {
                      // Without "end_ts" the extraction cannot be applied. The "es" block before
                      // it is valid on purpose, so the row can show that a good part is not
                      // applied when a later part fails.
                      Value se = extractBlock(901, 45);
                      se.erase("end_ts");
                      return se;
                  }()}}}},
         [](ActionBase& b) {
             // Extraction 900 survives, and neither 901 nor an empty slot takes its place. The
             // stock stays empty and the total stays 0 instead of becoming 4, so all blocks have
             // to be checked before any result is written.
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 900);
             auto& a = static_cast<ActionGetConstellationInfo&>(b);
             EXPECT_TRUE(a.stockDict.empty());
             EXPECT_EQ(a.total_extract, 0);
         },
         false},
        {"system stars merge by id and keep what a new block leaves out", [] {
             // The store starts with stars 44 and 45, each with a reward of 9 coins and power 7.
             // The reply then brings 45 without these two parts, and 46 as a new star.
             auto stars = std::make_shared<ModelList<StarData>>();
             for (int id : {44, 45}) {
                 stars->push_back(std::make_shared<StarData>());
                 stars->back()->starDict = std::make_shared<Value>(starblocks::star(id, 3, 1, Value{{"coin", 9}}, Value{{"power", 7}}));
             }
             InfoController::GetInstance()->setInstanceInfo(stars);
         },
         [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(1, 0, 0); }); }, "i:st",
         Value{{"i", {{"st", {starblocks::star(45, 3, 1, Value(), Value()), starblocks::star(46, 3, 1)}}}}},
         [&](ActionBase&) {
             auto stars = storedStars();
             ASSERT_TRUE(stars);
             // Two stored stars and one new id make three: 44 is not in the reply and stays, 45 is
             // updated in its place at index 1, and 46 is added at the end.
             ASSERT_EQ(stars->size(), 3u);
             EXPECT_EQ(stars->at(1)->starId, 45);
             // The new block for 45 has no power and no reward, so the earlier 7 and the 9 coins
             // have to remain. Replacing the whole star would lose them.
             EXPECT_EQ(stars->at(1)->power, 7);
             ASSERT_TRUE(stars->at(1)->starReward);
             EXPECT_EQ((*stars->at(1)->starReward->rewardDict)["coin"], 9);
             EXPECT_EQ(stars->at(2)->starId, 46);
         }},
        {"a bad system star leaves the stored list as it was", [] {
             // One good star is stored first, so that a partly applied reply would show up as a
             // changed rate or as a longer list.
             auto stars = std::make_shared<ModelList<StarData>>();
             stars->push_back(std::make_shared<StarData>());
             stars->back()->starDict = std::make_shared<Value>(starblocks::star(44, 3));
             InfoController::GetInstance()->setInstanceInfo(stars);
         },
         [] { return made<ActionGetStarInfo>([](auto& a) { a.setParams(1, 0, 0); }); }, "i:st",
         Value{{"i", {{"st", {[] {
                                  Value b = starblocks::star(44, 3);
                                  // A word in place of the number makes this star unreadable. Star
                                  // 47 after it is valid, which tests that the whole list is
                                  // refused and not just the bad entry.
                                  b["rate"] = "high";
                                  return b;
                              }(),
                              starblocks::star(47, 3)}}}}},
         [&](ActionBase&) {
             auto stars = storedStars();
             ASSERT_TRUE(stars);
             // The size is still 1, so 47 was not added, and the rate is still the 2 that the
             // stored block gave.
             ASSERT_EQ(stars->size(), 1u);
             EXPECT_EQ(stars->at(0)->rate, 2);
         },
         false},
        {"a reply without \"se\" keeps it", [] { storeExtract(900); },
         [] { return made<ActionGetConstellationInfo>([](auto& a) { a.setParams(Value{{"es", Value::array()}}); }); },
         "i:es", Value{{"i", {{"es", Value::object()}}}},
         [](ActionBase& b) {
             // A missing "se" says nothing about the extraction, so 900 stays, unlike the null and
             // the empty list above. The empty "es" object also leaves the notice flag false and
             // the reward null.
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 900);
             auto& a = static_cast<ActionGetConstellationInfo&>(b);
             EXPECT_FALSE(a.reward_notice);
             EXPECT_FALSE(a.reward);
         }},
        {"tutorial star rewards, each side when present", nullptr,
         [] { return made<ActionUserConstelltaionInfo>([](auto& a) { a.setParams(); }); }, "i:ct",
         Value{{"i", {{"ct", {{"self", {{"reward_chip_rate", 20}, {"reward", {{"coin", 10}}}}}, {"group", {{"reward_chip_rate", 35}}}}}}}},
         [](ActionBase& b) {
             // The two sides are read independently. The group side has a rate of 35 but no
             // reward, so its rate is set while its reward stays null.
             auto& a = static_cast<ActionUserConstelltaionInfo&>(b);
             EXPECT_EQ(a.selfRewardChipRate, 20);
             ASSERT_TRUE(a.selfReward);
             EXPECT_EQ((*a.selfReward->rewardDict)["coin"], 10);
             EXPECT_EQ(a.groupRewardChipRate, 35);
             EXPECT_FALSE(a.groupReward);
         }},
    };
    runReplyTable(cases);
}

// Covers the requests that start, join, finish or invite to an extraction. Results sit at the top
// level of the reply, while the profile and the extraction travel in the "i" blocks and go to the
// store.
TEST_F(ConstellationRequests, ExtractionRepliesSetTheResultFieldsAndTheStore) {
    // The extract request takes a star object and not an id, so the rows that use it need one
    // built for them.
    auto star44 = [] {
        auto s = std::make_shared<StarData>();
        s->starId = 44;
        return s;
    };
    const std::vector<ReplyCase> cases = {
        {"determine: chip rate, the reward block and the profile", nullptr,
         [] { return made<ActionStarDetermine>([](auto& a) { a.setParams(44); }); }, "s/d",
         Value{{"reward_chip_rate", 15}, {"reward", {{"item", {{"5", 1}}}, {"user_info", userBlock(12)}}},
               {"i", {{"us", userBlock(13)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionStarDetermine&>(b);
             EXPECT_EQ(a.reward_chip_rate, 15);
             ASSERT_TRUE(a.determineReward);
             EXPECT_EQ((*a.determineReward->rewardDict)["item"]["5"], 1);
             // The reply carries the profile twice, with credit 12 inside the reward and 13 in the
             // "i" block. Ending at 13 means that the "i" block is applied after the reward; the
             // other order would leave 12.
             EXPECT_EQ(storedCredit(), 13);
         }},
        {"determine without a reward", nullptr, [] { return made<ActionStarDetermine>([](auto& a) { a.setParams(44); }); },
         "s/d", Value::object(),
         [](ActionBase& b) {
             // An empty reply is a valid success: the reward stays null and the chip rate keeps
             // its default of 0.
             auto& a = static_cast<ActionStarDetermine&>(b);
             EXPECT_FALSE(a.determineReward);
             EXPECT_EQ(a.reward_chip_rate, 0);
         }},
        {"extract: id, a 64-bit end time, the profile and the new extraction", [] { storeExtract(800); },
         [&] { return made<ActionStarExtract>([&](auto& a) { a.setParams(star44(), true); }); }, "s/e",
         Value{{"user_star_extract_id", 900}, {"end_ts", 2200000000LL}, {"i", {{"us", userBlock(14)}, {"se", extractBlock(900, 44)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionStarExtract&>(b);
             EXPECT_EQ(a.user_star_extract_id, 900);
             // 2200000000 is above 2147483647, the largest signed 32-bit number, so a narrower
             // field or conversion on the way would give a wrong time.
             EXPECT_EQ(a.end_ts, 2200000000LL);
             ASSERT_TRUE(a.starData);
             EXPECT_EQ(a.starData->starId, 44);
             EXPECT_EQ(storedCredit(), 14);
             ASSERT_TRUE(storedExtract());
             // The row starts with extraction 800 in the store, so finding 900 shows a replacement
             // and not just a first store.
             EXPECT_EQ(storedExtract()->user_star_extract_id, 900);
         }},
        {"extract without the optional keys or \"se\" keeps the stored extraction", [] { storeExtract(800); },
         [&] { return made<ActionStarExtract>([&](auto& a) { a.setParams(star44(), false); }); }, "s/e",
         Value{{"i", {{"us", userBlock(15)}, {"se", nullptr}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionStarExtract&>(b);
             // Missing optional keys leave zeros and do not fail the reply. The null "se" keeps
             // 800 here, whereas the overview request treats the same null as an order to empty
             // the slot; the two rules must not be merged.
             EXPECT_EQ(a.user_star_extract_id, 0);
             EXPECT_EQ(a.end_ts, 0);
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 800);
         }},
        {"extract and join ignore an \"se\" that is no dictionary", [] { storeExtract(800); },
         [&] { return made<ActionStarExtract>([&](auto& a) { a.setParams(star44(), false); }); }, "s/e",
         Value{{"end_ts", 4102444800LL}, {"i", {{"se", Value::array()}}}},
         [](ActionBase& b) {
             // The end time is still read although "se" is a list, so the odd block is passed over
             // without failing the reply.
             EXPECT_EQ(static_cast<ActionStarExtract&>(b).end_ts, 4102444800LL);
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 800);
         }},
        {"join ignores an empty list", [] { storeExtract(800); },
         [] { return made<ActionStarJoinExtract>([](auto& a) { a.setParams(7002, 901, false); }); }, "s/j",
         Value{{"i", {{"se", Value::array()}}}},
         [](ActionBase&) {
             // Join follows the same rule as extract: an empty list is no dictionary, so it
             // neither replaces nor clears extraction 800.
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 800);
         }},
        {"join stores the joined extraction", nullptr,
         [] { return made<ActionStarJoinExtract>([](auto& a) { a.setParams(7002, 901, false); }); }, "s/j",
         Value{{"i", {{"us", userBlock(16)}, {"se", extractBlock(901, 45)}}}},
         [](ActionBase&) {
             EXPECT_EQ(storedCredit(), 16);
             // No extraction is prepared for this row, so 901 can come only from the reply.
             ASSERT_TRUE(storedExtract());
             EXPECT_EQ(storedExtract()->user_star_extract_id, 901);
         }},
        {"instant: the reward and the profile", nullptr,
         [] { return made<ActionStarInstantExtract>([](auto& a) { a.setParams(900, false); }); }, "s/i",
         Value{{"reward", {{"coin", 40}}}, {"i", {{"us", userBlock(17)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionStarInstantExtract&>(b);
             ASSERT_TRUE(a.reward);
             // The reward is read from the top level of the reply, and the profile block beside it
             // still updates the stored credit to 17.
             EXPECT_EQ((*a.reward->rewardDict)["coin"], 40);
             EXPECT_EQ(storedCredit(), 17);
         }},
        {"invite reports success with no result", nullptr,
         [] { return made<ActionStarInviteExtract>([](auto& a) { a.setParams(900, {1001}); }); }, "s/v", Value::object(),
         [](ActionBase& b) { EXPECT_FALSE(b.showsLoading()); }},
        {"a stale star's error code reaches the sender's handler", nullptr,
         [&] { return made<ActionStarExtract>([&](auto& a) { a.setParams(star44(), false); }); }, "s/e",
         Value{{"suc", 0}, {"err_code", "150006"}, {"err_msg", "[[popup_star_changed]]"}},
         [](ActionBase& b) { EXPECT_EQ(static_cast<ActionStarExtract&>(b).user_star_extract_id, 0); }, false},
    };
    // The last row is a refusal, with "suc" 0 and an error code sent as text. It expects failure
    // and an extraction id that is still 0, so a refused reply must not fill the result fields.
    runReplyTable(cases);
}

// Both friend lists use the same page shape: a list of entries, the offset of the next page and a
// total. The rows go from a full page through missing parts to entries that make the whole reply
// fail.
TEST_F(ConstellationRequests, FriendExtractionPages) {
    const std::vector<ReplyCase> cases = {
        {"a full page", nullptr, [] { return made<ActionGetFriendExtractList>([](auto& a) { a.setParams(0); }); }, "i:fe",
         Value{{"i", {{"fe", {{"list", {pageEntry(7002, 900), pageEntry(7003, 901)}}, {"next_offset", 2}, {"total_count", 9}}}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionGetFriendExtractList&>(b);
             ASSERT_TRUE(a.friendList);
             ASSERT_EQ(a.friendList->size(), 2u);
             // Entries keep the order of the reply: 900 is first and 901 second.
             EXPECT_EQ((*a.friendList)[1]->user_star_extract_id, 901);
             EXPECT_EQ((*a.friendList)[0]->user_star_extract_id, 900);
             EXPECT_EQ((*a.friendList)[1]->end_ts, 2200000000LL);  // past 2038: 64-bit
             EXPECT_EQ(a.next_offset, 2);
             EXPECT_EQ(a.total_count, 9);
         }},
        {"a page without counters or list", nullptr,
         [] { return made<ActionGetFriendInviteExtractList>([](auto& a) { a.setParams(10); }); }, "i:ie",
         Value{{"i", {{"ie", {{"next_offset", nullptr}}}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionGetFriendInviteExtractList&>(b);
             // The block is present but has no list, which gives an empty list and not null, and a
             // null offset counts as 0. A reply without the whole block gives null instead, as a
             // later row shows, so callers can tell the two apart.
             ASSERT_TRUE(a.friendList);
             EXPECT_TRUE(a.friendList->empty());
             EXPECT_EQ(a.next_offset, 0);
             EXPECT_EQ(a.total_count, 0);
         }},
        {"an invitation page", nullptr,
         [] { return made<ActionGetFriendInviteExtractList>([](auto& a) { a.setParams(0); }); }, "i:ie",
         Value{{"i", {{"ie", {{"list", {pageEntry(7004, 902)}}, {"total_count", 1}}}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionGetFriendInviteExtractList&>(b);
             ASSERT_TRUE(a.friendList);
             ASSERT_EQ(a.friendList->size(), 1u);
             EXPECT_EQ((*a.friendList)[0]->user_star_extract_id, 902);
             // This page gives a total but no next offset; each counter is read by itself.
             EXPECT_EQ(a.total_count, 1);
         }},
        {"a reply without the block leaves no list", nullptr,
         [] { return made<ActionGetFriendExtractList>([](auto& a) { a.setParams(0); }); }, "i:fe", Value{{"i", Value::object()}},
         [](ActionBase& b) { EXPECT_FALSE(static_cast<ActionGetFriendExtractList&>(b).friendList); }},
        {"an entry that is no object cannot be applied", nullptr,
         [] { return made<ActionGetFriendExtractList>([](auto& a) { a.setParams(0); }); }, "i:fe",
         Value{{"i", {{"fe", {{"list", {7}}}}}}}, nullptr, false},
        {"an entry without its extraction id cannot be applied", nullptr,
         [] { return made<ActionGetFriendExtractList>([](auto& a) { a.setParams(0); }); }, "i:fe",
         Value{{"i", {{"fe", {{"list", {Value{{"account_id", 7002}, {"name", "P"}}}}}}}}}, nullptr, false},
    };
    // The last two rows expect failure and have no check of their own. One entry is the bare
    // number 7, and the other has an account and a name but no extraction id.
    runReplyTable(cases);
}

}  // namespace

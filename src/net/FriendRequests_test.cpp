// The friend requests: their parameter tables and their replies, over the loopback server.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionAcceptInvite.h"
#include "net/ActionCancelInviteFriend.h"
#include "net/ActionDeleteFriend.h"
#include "net/ActionFriendList.h"
#include "net/ActionInviteFriend.h"
#include "net/ActionRejectInvite.h"
#include "net/ActionSearchFriendByAid.h"

namespace {

using nettest::made;
using nettest::ParamCase;
using nettest::ReplyCase;

class FriendRequests : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    FriendRequests() { accessToken = "at-9c1d"; }
    // Builds one player record as the server sends it. The name derives from the id, so 7002 gives
    // "P7002", which the search case checks.
    static Value player(int accountId, int status) {
        return Value{{"account_id", accountId}, {"last_active_ts", 1800000000}, {"name", std::string("P").append(std::to_string(accountId))},
                     {"level", 9}, {"leader", nullptr}, {"friend_status", status}};
    }
};

// Each row pairs a request with the fields it must send, in order. The friend list travels inside
// "i" and is matched as "i:uf"; the other requests are matched by their "c" and "a" values, such
// as "f/s".
TEST_F(FriendRequests, SetParamsGiveTheExactOrderedFields) {
    const std::vector<ParamCase> cases = {
        {"friend-hero choice from the main mission screen",
         [] {
             return made<ActionFriendList>([](auto& a) {
                 // The game_id set before setParams is what reaches "g": 57 here, although the
                 // fourth argument is 1. The next row leaves game_id alone and sends 1. The last
                 // argument, -1, keeps "s" out of the block, while the later rows pass 0 and 1 and
                 // do send it.
                 a.game_id = 57;
                 a.setParams(true, true, false, 1, -1);
             });
         },
         {{"i", R"({"uf":{"g":57,"r":true,"l":true,"e":false}})"}}, "i:uf", ActionName::ACTION_FRIENDLIST, true},
        {"friend-hero choice from another mission screen",
         [] { return made<ActionFriendList>([](auto& a) { a.setParams(true, true, false, 1, -1); }); },
         {{"i", R"({"uf":{"g":1,"r":true,"l":true,"e":false}})"}}, "i:uf", ActionName::ACTION_FRIENDLIST, true},
        {"friend screen with status 0",
         [] { return made<ActionFriendList>([](auto& a) { a.setParams(true, true, false, 0, 0); }); },
         {{"i", R"({"uf":{"g":0,"r":true,"l":true,"e":false,"s":0}})"}}, "i:uf", ActionName::ACTION_FRIENDLIST, true},
        {"star-extraction invitation popup",
         [] { return made<ActionFriendList>([](auto& a) { a.setParams(false, true, true, 0, 1); }); },
         {{"i", R"({"uf":{"g":0,"r":false,"l":true,"e":true,"s":1}})"}}, "i:uf", ActionName::ACTION_FRIENDLIST, true},
        {"search keeps the typed text",
         [] { return made<ActionSearchFriendByAid>([](auto& a) { a.setParams("0012 34"); }); },
         {{"c", "f"}, {"a", "s"}, {"u", "0012 34"}}, "f/s", ActionName::ACTION_SEARCH_FRIEND_BY_AID, true},
        {"invite", [] { return made<ActionInviteFriend>([](auto& a) { a.setParams(7002); }); },
         {{"c", "f"}, {"a", "v"}, {"u", "7002"}, {"i", R"({"uf":[]})"}}, "f/v", ActionName::ACTION_INVITE_FRIEND, true},
        {"accept", [] { return made<ActionAcceptInvite>([](auto& a) { a.setParams(7003); }); },
         {{"c", "f"}, {"a", "y"}, {"u", "7003"}}, "f/y", ActionName::ACTION_ACCEPT_INVITE, true},
        {"reject", [] { return made<ActionRejectInvite>([](auto& a) { a.setParams(7004); }); },
         {{"c", "f"}, {"a", "n"}, {"u", "7004"}}, "f/n", ActionName::ACTION_REJECT_INVITE, true},
        {"delete", [] { return made<ActionDeleteFriend>([](auto& a) { a.setParams(7005); }); },
         {{"c", "f"}, {"a", "r"}, {"u", "7005"}}, "f/r", ActionName::ACTION_DELETE_FRIEND, false},
        {"cancel", [] { return made<ActionCancelInviteFriend>([](auto& a) { a.setParams(7006); }); },
         {{"c", "f"}, {"a", "b"}, {"u", "7006"}}, "f/b", ActionName::ACTION_CANCEL_INVITE, false},
    };
    runParamTable(cases);

    // The account id stays on the request for the sender's pending rows.
    auto del = std::make_shared<ActionDeleteFriend>();
    // setParams must keep the number as well as write it to "u", because a later reader needs the
    // id after the request was built.
    del->setParams(7005);
    EXPECT_EQ(del->accountId, 7005);
}

// Each row gives a label, an optional setup, the request, its route, the reply and a check of the
// result fields. The last row has no check and ends in false, because its record holds only a name
// and applying it has to fail.
TEST_F(FriendRequests, RepliesSetTheResultFields) {
    const std::vector<ReplyCase> cases = {
        {"the friend list is handed over raw and nothing is stored", nullptr,
         [] { return made<ActionFriendList>([](auto& a) { a.setParams(true, true, false, 0, -1); }); }, "i:uf",
         Value{{"i", {{"uf", {player(7002, 1), player(7003, 3)}}}}},
         [](ActionBase& b) {
             // The cast is valid because the same row's factory made an ActionFriendList; a check
             // moved to another row needs its type changed too.
             auto& a = static_cast<ActionFriendList&>(b);
             ASSERT_TRUE(a.userFriendList.is_array());
             // The size is asserted before indexing, so a short list ends the check here instead
             // of reading past its end.
             ASSERT_EQ(a.userFriendList.size(), 2u);
             EXPECT_EQ(a.userFriendList[1]["account_id"], 7003);
             // The list request leaves the store alone, unlike the invite request, whose reply
             // replaces the stored list in the test further down.
             EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<UserFriendList>());
         }},
        {"a friend list reply without \"uf\" leaves the list null", nullptr,
         [] { return made<ActionFriendList>([](auto& a) { a.setParams(true, true, false, 0, -1); }); }, "i:uf",
         Value{{"i", Value::object()}},
         [](ActionBase& b) { EXPECT_TRUE(static_cast<ActionFriendList&>(b).userFriendList.is_null()); }},
        {"a search result of two players keeps the first", nullptr,
         [] { return made<ActionSearchFriendByAid>([](auto& a) { a.setParams("7002"); }); }, "f/s",
         Value{{"search_list", {player(7002, 3), player(7009, 0)}}},
         [](ActionBase& b) {
             auto& f = static_cast<ActionSearchFriendByAid&>(b)._userFriend;
             // Asserted because the lines below dereference it; an empty or absent search list
             // leaves this pointer none, as the next two rows show.
             ASSERT_TRUE(f);
             EXPECT_EQ(f->accountId, 7002);
             // The status number 3 in the first record maps to Being_invited. The second record,
             // 7009 with status 0, must leave no trace.
             EXPECT_EQ(f->friendStatus, UserFriend::FriendStatus::Being_invited);
             EXPECT_EQ(f->userName, "P7002");
         }},
        {"an empty search result is still a success", nullptr,
         [] { return made<ActionSearchFriendByAid>([](auto& a) { a.setParams("1"); }); }, "f/s",
         Value{{"search_list", Value::array()}},
         [](ActionBase& b) { EXPECT_FALSE(static_cast<ActionSearchFriendByAid&>(b)._userFriend); }},
        {"a search reply without the list is still a success", nullptr,
         [] { return made<ActionSearchFriendByAid>([](auto& a) { a.setParams("1"); }); }, "f/s", Value::object(),
         [](ActionBase& b) { EXPECT_FALSE(static_cast<ActionSearchFriendByAid&>(b)._userFriend); }},
        {"a search hit that is no player record cannot be applied", nullptr,
         [] { return made<ActionSearchFriendByAid>([](auto& a) { a.setParams("1"); }); }, "f/s",
         Value{{"search_list", {Value{{"name", "x"}}}}}, nullptr, false},
    };
    runReplyTable(cases);
}

// Covers both outcomes of an invite reply: a friend block replaces the stored list, and a reply
// without one leaves it as it was.
TEST_F(FriendRequests, AnInviteReplacesTheStoredFriendList) {
    auto old = std::make_shared<UserFriendList>();
    auto f = std::make_shared<UserFriend>();
    f->userFriendDataDict = std::make_shared<Value>(player(7100, 1));
    // One seeded friend, 7100, makes the outcomes distinguishable: a replaced list holds the
    // reply's two, a merged one would hold three and an untouched one a single entry.
    old->push_back(f);
    InfoController::GetInstance()->setInstanceInfo(old);
    auto m = made<ActionInviteFriend>([](auto& a) { a.setParams(7002); });
    ASSERT_TRUE(exchange(m, "f/v", Value{{"i", {{"uf", {player(7002, 2), player(7003, 1)}}}}}));
    auto stored = InfoController::GetInstance()->getInstanceInfo<UserFriendList>();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    // The reply's order is kept, so the newly invited 7002 comes first, and its status number 2
    // reads as Invited.
    EXPECT_EQ(stored->at(0)->accountId, 7002);
    EXPECT_EQ(stored->at(0)->friendStatus, UserFriend::FriendStatus::Invited);

    // A reply without the friend block keeps the stored list.
    auto again = made<ActionInviteFriend>([](auto& a) { a.setParams(7004); });
    // "i" is present but has no "uf", which must not be taken for an empty friend list: the size
    // stays 2 rather than dropping to 0.
    ASSERT_TRUE(exchange(again, "f/v", Value{{"i", Value::object()}}));
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserFriendList>()->size(), 2u);
}

}  // namespace

// The game-end, game-continue and turn-limit reward requests against the loopback game
// server: the exact ordered fields of a win and of a loss, what each reply fills in and
// applies to the store, and replies that cannot be applied reaching the failure handler.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "battle/GamePlayStatistics.h"
#include "net/ActionClaimTurnLimitReward.h"
#include "net/ActionGameContinue.h"
#include "net/ActionGameEnd.h"
#include "net/Reward.h"
#include "net/UserFriend.h"
#include "net/UserItem.h"

namespace {

using nettest::made;
using nettest::ParamCase;
using nettest::ReplyCase;
using JobRoll = UserHeroTeam::JobRoll;

// The fixture holds the shared building blocks: request inputs, reply pieces, store seeds and a
// store reader. The helpers are static, so the captureless lambdas in the tables can call them.
class GameEndRequests : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    GameEndRequests() { accessToken = "at-51ee"; }

    // Returns a new object with the same contents on each call. The field table relies on that,
    // since it compares the text of one instance with what other instances send.
    static std::shared_ptr<GamePlayStatistics> someStatistics() {
        auto s = std::make_shared<GamePlayStatistics>();
        s->diceClear(Element::Type::Fire, 12);
        s->enemyKill(2001, 3);
        s->active_skill_use = 2;
        s->cumulative_damage = 4567;
        return s;
    }
    // The same contents come back as the text {"coin":120,"item":{"5":2}} in the expected "r"
    // field, so a change here has to be made there too.
    static std::shared_ptr<Reward> someReward() {
        return std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 120}, {"item", {{"5", 2}}}}));
    }
    // The keys every successful game-end reply carries.
    static Value endReply(const Value& reward = nullptr, int turnLimit = 0, int achievements = 0) {
        // With the defaults the reward key is present and null, which is a valid reply; leaving
        // the key out is a failure, as the last test shows.
        return Value{{"reward", reward}, {"turn_limit_reward", turnLimit}, {"completed_achievement_count", achievements}};
    }
    // The leader is null, so this record carries no hero of its own. Any hero found on the
    // resulting friend must therefore come from the request's parameters.
    static Value friendEntry(int accountId) {
        return Value{{"account_id", accountId}, {"last_active_ts", 1800000000}, {"name", "Rook"}, {"level", 21},
                     {"leader", nullptr}, {"friend_status", 1}};
    }
    // Seeds heroes 3, 5 and 7, with team 1 led by 5 and holding 3 as its first member, and team 2
    // led by 7. Hero 3 starts at level 5, and there is no team 8; the reply rows depend on both
    // facts.
    static void heroesAndTeams() {
        storeHeroes({ownHero(3, 1001, 5), ownHero(5, 1002), ownHero(7)});
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 5}, {"member_1", 3}},
                    Value{{"user_hero_team_id", 2}, {"leader", 7}}});
    }
    // Gives -1 both when no item list is stored and when the id is not in it, so an item held with
    // quantity 0 stays distinguishable from a missing one.
    static int storedItemQty(int userItemId) {
        if (auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>())
            for (const auto& i : *items)
                if (i && i->userItemId == userItemId) return i->qty;
        return -1;
    }
};

// Checks the sent fields in order, including which are left out: "r" without a reward, "s" without
// statistics and "i" without a friend. Empty lists are still sent, as "[]".
TEST_F(GameEndRequests, SetParamsGiveTheExactOrderedFields) {
    const std::string stats = someStatistics()->ToJson();
    const std::vector<ParamCase> cases = {
        {"a win with its districts, chests, reward and a borrowed friend",
         [] {
             // The first flag becomes "w" 1 and the second "u" 0; 17 becomes "l", and the list {5}
             // becomes "o". Of the last four arguments only the friend's account, 7702, is sent.
             // The team 1, the hero 1001 and the level 30 appear in no field.
             return made<ActionGameEnd>([](auto& a) {
                 a.setParams(9001, 101, {2, 3, 4, 6, 7}, {5}, someReward(), 17, true, false, someStatistics(), 1,
                             7702, 1001, 30);
             });
         },
         {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[2,3,4,6,7]"}, {"w", "1"}, {"l", "17"},
          {"u", "0"}, {"o", "[5]"}, {"s", stats}, {"r", R"({"coin":120,"item":{"5":2}})"},
          {"i", R"({"uf":{"account_id":7702}})"}},
         "g/e", ActionName::ACTION_GAMEEND, false, endReply()},
        {"a win without a friend sends no \"i\"",
         [] {
             // A friend account of -1 means none was borrowed, so the whole "i" field is absent
             // instead of carrying -1. The second flag is true here and turns "u" into 1.
             return made<ActionGameEnd>([](auto& a) {
                 a.setParams(9001, 101, {2}, {}, someReward(), 3, true, true, someStatistics(), 1, -1, -1, -1);
             });
         },
         {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[2]"}, {"w", "1"}, {"l", "3"}, {"u", "1"},
          {"o", "[]"}, {"s", stats}, {"r", R"({"coin":120,"item":{"5":2}})"}},
         "g/e", ActionName::ACTION_GAMEEND, false, endReply()},
        {"the loss form: empty lists, no turns, no reward and no friend",
         [] { return made<ActionGameEnd>([](auto& a) { a.setLossParams(9001, 101, true, someStatistics()); }); },
         {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[]"}, {"w", "0"}, {"l", "0"}, {"u", "1"},
          {"o", "[]"}, {"s", stats}},
         "g/e", ActionName::ACTION_GAMEEND, false, endReply()},
        {"the loss form written out is the same",
         [] {
             // This row's "u" is 0 where the row above has 1, because the second flag is false
             // here and setLossParams was given true there. The other fields agree, with -1 also
             // standing for no team.
             return made<ActionGameEnd>([](auto& a) {
                 a.setParams(9001, 101, {}, {}, nullptr, 0, false, false, someStatistics(), -1, -1, -1, -1);
             });
         },
         {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[]"}, {"w", "0"}, {"l", "0"}, {"u", "0"},
          {"o", "[]"}, {"s", stats}},
         "g/e", ActionName::ACTION_GAMEEND, false, endReply()},
        {"without statistics no \"s\"",
         [] { return made<ActionGameEnd>([](auto& a) { a.setLossParams(9001, 101, false, nullptr); }); },
         {{"c", "g"}, {"a", "e"}, {"g", "9001"}, {"m", "101"}, {"p", "[]"}, {"w", "0"}, {"l", "0"}, {"u", "0"},
          {"o", "[]"}},
         "g/e", ActionName::ACTION_GAMEEND, false, endReply()},
        {"continue asks for the player block",
         [] { return made<ActionGameContinue>([](auto& a) { a.setParams(9001, 101); }); },
         {{"c", "g"}, {"a", "r"}, {"g", "9001"}, {"m", "101"}, {"i", R"({"us":[]})"}}, "g/r",
         ActionName::ACTION_GAMECONTINUE, true, Value{{"continue_requirement", nullptr}}},
        {"turn-limit claim",
         [] { return made<ActionClaimTurnLimitReward>([](auto& a) { a.setParams(9001, 101); }); },
         {{"c", "g"}, {"a", "c"}, {"g", "9001"}, {"m", "101"}}, "g/c", ActionName::ACTION_CLAIM_TURN_LIMIT_REWARD,
         true, Value{{"drawn", 0}, {"reward", nullptr}}},
    };
    // The rows end with a reply that holds the keys their request requires: continue needs
    // "continue_requirement", and the turn-limit claim needs "drawn" and "reward", so endReply()
    // does not fit them.
    runParamTable(cases);
}

// Follows a win's reply into the request's result fields and the store. The rows vary one part at
// a time: the team, the reward block, the turn-limit flag and the friend.
TEST_F(GameEndRequests, GameEndRepliesFillTheResultAndApplyTheReward) {
    auto win = [](int lastTeam, int friendAccount, int friendHero, int friendLevel) {
        // Returns a factory that runs later, when the row is played. The four numbers are captured
        // by value because win's parameters are gone by then.
        return [=] {
            return made<ActionGameEnd>([=](auto& a) {
                a.setParams(9001, 101, {2}, {}, someReward(), 5, true, false, someStatistics(), lastTeam,
                            friendAccount, friendHero, friendLevel);
            });
        };
    };
    // Valid for the whole table because its rows all build their request through win, which makes
    // an ActionGameEnd.
    auto as = [](ActionBase& b) -> ActionGameEnd& { return static_cast<ActionGameEnd&>(b); };
    const std::vector<ReplyCase> cases = {
        {"the reward's profile, items and heroes reach the store; the team comes back refreshed", heroesAndTeams,
         win(1, -1, -1, -1), "g/e",
         endReply(Value{{"reward", {{"coin", 120}}},
                        {"user_info", userBlock(44, 3000)},
                        {"user_item_list", {Value{{"user_item_id", 9}, {"item_id", 5}, {"item_type", 1}, {"qty", 2},
                                                  {"extra", nullptr}}}},
                        {"user_hero_list", {ownHero(3, 1001, 12)}}},
                  1, 2),
         [&](ActionBase& b) {
             auto& a = as(b);
             ASSERT_TRUE(a.gainedReward && a.gainedReward->rewardDict);
             // Only the inner "reward" entry ends up in the bundle. The sibling blocks for the
             // user, items and heroes are applied to the store instead, which the next lines
             // check.
             EXPECT_EQ(*a.gainedReward->rewardDict, (Value{{"coin", 120}}));
             EXPECT_EQ(storedCredit(), 44);
             EXPECT_EQ(storedItemQty(9), 2);
             ASSERT_TRUE(storedHero(3));
             // The seeded hero 3 had level 5; the reply's hero block raises it to 12.
             EXPECT_EQ(storedHero(3)->level, 12);
             ASSERT_TRUE(a.lastGameTeam);
             EXPECT_EQ(a.lastGameTeam->team_id, 1);
             ASSERT_TRUE(a.lastGameTeam->teamHeroDict.count(JobRoll::Member_1));
             // Level 12 rather than 5 shows that the returned team carries the hero from the
             // reply, not the one it was stored with.
             EXPECT_EQ(a.lastGameTeam->teamHeroDict.at(JobRoll::Member_1)->level, 12);
             // The reply's turn_limit_reward is 1 here. The rows below give 2 and 0 and expect
             // false, so the test is for exactly 1, not for non-zero.
             EXPECT_TRUE(a.challengeSuccess);
             EXPECT_EQ(a.completedAchievementCount, 2);
             EXPECT_FALSE(a.lastGameFriend);
         }},
        {"no hero block: the stored team is copied", heroesAndTeams, win(2, -1, -1, -1), "g/e",
         endReply(Value{{"reward", {{"coin", 1}}}}),
         [&](ActionBase& b) {
             // The request named team 2 and the reply has no hero block, so the team can only come
             // from the store.
             auto& a = as(b);
             ASSERT_TRUE(a.lastGameTeam);
             EXPECT_EQ(a.lastGameTeam->team_id, 2);
             auto stored = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
             ASSERT_TRUE(stored && stored->size() == 2u);
             // Compares addresses, not contents: index 1 is the stored team 2, and the result has
             // to be a separate object.
             EXPECT_NE(a.lastGameTeam.get(), stored->at(1).get()) << "a copy, not the stored team";
         }},
        {"neither a returned nor a stored team", heroesAndTeams, win(8, -1, -1, -1), "g/e",
         endReply(Value{{"reward", {{"coin", 1}}}, {"user_hero_list", {ownHero(3, 1001, 12)}}}),
         [&](ActionBase& b) { EXPECT_FALSE(as(b).lastGameTeam); }},
        {"a reward block without its own reward entry gives a bundle without content", nullptr, win(1, -1, -1, -1),
         "g/e", endReply(Value{{"reward", "none"}}),
         [&](ActionBase& b) {
             // The reward value is the text "none", neither null nor an object. The bundle
             // therefore exists, but its rewardDict is none, so users of the result must test both
             // pointers.
             ASSERT_TRUE(as(b).gainedReward);
             EXPECT_FALSE(as(b).gainedReward->rewardDict);
         }},
        {"a null reward: no bundle, no team", heroesAndTeams, win(1, -1, -1, -1), "g/e", endReply(nullptr),
         [&](ActionBase& b) {
             EXPECT_FALSE(as(b).gainedReward);
             // Team 1 is in the store, yet it is not returned: with a null reward no last team is
             // filled in at all.
             EXPECT_FALSE(as(b).lastGameTeam);
         }},
        {"turn_limit_reward 2 is no success", nullptr, win(1, -1, -1, -1), "g/e", endReply(nullptr, 2, 0),
         [&](ActionBase& b) { EXPECT_FALSE(as(b).challengeSuccess); }},
        {"turn_limit_reward 0 is no success", nullptr, win(1, -1, -1, -1), "g/e", endReply(nullptr, 0, 0),
         [&](ActionBase& b) { EXPECT_FALSE(as(b).challengeSuccess); }},
        {"the borrowed friend comes back with the hero of the level used", [this] { buildSettings(); }, win(1, 7702, 1002, 33), "g/e",
         [] {
             // endReply() has a null reward, so this row also shows that the friend is filled in
             // without one. The friend block is then added beside the reward, under "i".
             Value r = endReply();
             r["i"] = Value{{"uf", {friendEntry(7702), friendEntry(7703)}}};
             return r;
         }(),
         [&](ActionBase& b) {
             auto& a = as(b);
             ASSERT_TRUE(a.lastGameFriend);
             // The reply lists 7702 and 7703; the first is the account the request named.
             EXPECT_EQ(a.lastGameFriend->accountId, 7702);
             EXPECT_EQ(a.lastGameFriend->userName, "Rook");
             ASSERT_TRUE(a.lastGameFriend->userHero);
             // The entry's leader is null, so hero 1002 and level 33 are the values given to
             // setParams, kept on the request until the reply arrived.
             EXPECT_EQ(a.lastGameFriend->userHero->heroId, 1002);
             EXPECT_EQ(a.lastGameFriend->userHero->level, 33);
             EXPECT_TRUE(a.lastGameFriend->userHero->isFriendUserHero);
         }},
        {"an empty friend list leaves a friend record without data", nullptr, win(1, 7702, 1002, 33), "g/e",
         [] {
             // An empty "uf" is not the same as no friend: a record is still made, with account id
             // 0 and no hero, so a present lastGameFriend does not prove there is data in it.
             Value r = endReply();
             r["i"] = Value{{"uf", Value::array()}};
             return r;
         }(),
         [&](ActionBase& b) {
             ASSERT_TRUE(as(b).lastGameFriend);
             EXPECT_EQ(as(b).lastGameFriend->accountId, 0);
             EXPECT_FALSE(as(b).lastGameFriend->userHero);
         }},
    };
    runReplyTable(cases);
}

// Covers the two smaller requests. Both keep a value from the reply on the request and apply the
// player block to the store, and both accept null where an offer or reward could stand.
TEST_F(GameEndRequests, ContinueAndTurnLimitReplies) {
    const std::vector<ReplyCase> cases = {
        {"continue: the next price and the new balance", [] { InfoController::GetInstance()->setInstanceInfo(std::make_shared<User>()); },
         [] { return made<ActionGameContinue>([](auto& a) { a.setParams(9001, 101); }); }, "g/r",
         Value{{"continue_requirement", {{"credit", 6}}}, {"i", {{"us", userBlock(14)}}}},
         [](ActionBase& b) {
             // The two credits are different things: 6 is the price of the next continue, and 14
             // is the balance left in the player block.
             EXPECT_EQ(static_cast<ActionGameContinue&>(b).continueReuireCredits, 6);
             EXPECT_EQ(storedCredit(), 14);
         }},
        {"continue: a null price offers no further continue", nullptr,
         [] {
             return made<ActionGameContinue>([](auto& a) {
                 // Starts from 3 so that the expected -1 can only have been written while handling
                 // the null price, not left over from a default.
                 a.continueReuireCredits = 3;
                 a.setParams(9001, 101);
             });
         },
         "g/r", Value{{"continue_requirement", nullptr}},
         [](ActionBase& b) { EXPECT_EQ(static_cast<ActionGameContinue&>(b).continueReuireCredits, -1); }},
        {"turn-limit claim: the drawn index, the reward's own entry and its blocks applied", nullptr,
         [] { return made<ActionClaimTurnLimitReward>([](auto& a) { a.setParams(9001, 101); }); }, "g/c",
         Value{{"drawn", 2}, {"reward", {{"reward", {{"credit", 5}}}, {"user_info", userBlock(105)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionClaimTurnLimitReward&>(b);
             EXPECT_EQ(a.drawnRewardIdx, 2);
             ASSERT_TRUE(a.rewardClaimed && a.rewardClaimed->rewardDict);
             EXPECT_EQ(*a.rewardClaimed->rewardDict, (Value{{"credit", 5}}));
             // The balance is taken from the user block as it stands, 105. The reward's credit of
             // 5 is only reported and not added on top.
             EXPECT_EQ(storedCredit(), 105);
         }},
        {"turn-limit claim: a null reward claims nothing", nullptr,
         [] { return made<ActionClaimTurnLimitReward>([](auto& a) { a.setParams(9001, 101); }); }, "g/c",
         Value{{"drawn", 0}, {"reward", nullptr}},
         [](ActionBase& b) {
             // The drawn index is read even when there is no reward, so it alone does not tell
             // whether something was won.
             EXPECT_EQ(static_cast<ActionClaimTurnLimitReward&>(b).drawnRewardIdx, 0);
             EXPECT_FALSE(static_cast<ActionClaimTurnLimitReward&>(b).rewardClaimed);
         }},
    };
    runReplyTable(cases);
}

// Plays replies that lack a key or hold an unreadable value, and checks that the stored balance,
// the number of sends and the overlay come out right each time.
TEST_F(GameEndRequests, RepliesLackingARequiredKeyReachTheFailureHandlerAndChangeNothing) {
    // The exchange is wrapped in a function because the table is built first, and each case has to
    // run only after the loop has reset and seeded the store.
    struct Case {
        std::string name;
        std::function<::testing::AssertionResult()> run;
    };
    auto end = [this](Value reply, std::string logged) {
        // Copies the reply and the expected log text, since both parameters end with this call
        // while the returned function runs later in the loop.
        return [this, reply, logged] {
            auto a = std::make_shared<ActionGameEnd>();
            a->setParams(9001, 101, {2}, {}, someReward(), 5, true, false, someStatistics(), 1, 7702, 1002, 33);
            return exchangeFails(*a, "g/e", reply, logged);
        };
    };
    auto cont = [this](Value reply, std::string logged) {
        return [this, reply, logged] {
            auto a = std::make_shared<ActionGameContinue>();
            a->setParams(9001, 101);
            return exchangeFails(*a, "g/r", reply, logged);
        };
    };
    auto claim = [this](Value reply, std::string logged) {
        return [this, reply, logged] {
            auto a = std::make_shared<ActionClaimTurnLimitReward>();
            a->setParams(9001, 101);
            return exchangeFails(*a, "g/c", reply, logged);
        };
    };
    // Takes the reply by value, so erasing a key leaves the shared one complete for the rows that
    // follow.
    auto withoutKey = [](Value r, const char* key) {
        r.erase(key);
        return r;
    };
    // Carries a user block with credit 1, so a reply applied before its error was found would turn
    // the seeded 77 into 1 and be noticed.
    const Value rewarding = endReply(Value{{"reward", {{"coin", 1}}}, {"user_info", userBlock(1)}});
    Value textCount = rewarding;
    // The key is present, so the presence test passes and the failure comes from converting "many"
    // to a number.
    textCount["completed_achievement_count"] = "many";
    Value badFriend = rewarding;
    // The entry has the right account id but nothing else; reading it stops at the missing
    // last_active_ts.
    badFriend["i"] = Value{{"uf", {Value{{"account_id", 7702}}}}};
    const Value player{{"i", {{"us", userBlock(1)}}}};
    const std::vector<Case> cases = {
        {"game end without reward", end(withoutKey(rewarding, "reward"), "'reward'")},
        {"game end without turn_limit_reward", end(withoutKey(rewarding, "turn_limit_reward"), "'turn_limit_reward'")},
        {"game end without completed_achievement_count",
         end(withoutKey(rewarding, "completed_achievement_count"), "'completed_achievement_count'")},
        {"game end with a text achievement count", end(textCount, "'completed_achievement_count'")},
        {"game end with a friend entry that does not read", end(badFriend, "last_active_ts")},
        {"continue without continue_requirement", cont(player, "'continue_requirement'")},
        {"continue with a price block without credit",
         cont(Value{{"continue_requirement", Value::object()}, {"i", {{"us", userBlock(1)}}}}, "'credit'")},
        {"turn-limit claim without drawn",
         claim(Value{{"reward", {{"reward", {{"credit", 5}}}, {"user_info", userBlock(1)}}}}, "'drawn'")},
        {"turn-limit claim without reward", claim(Value{{"drawn", 1}}, "'reward'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset clears what an earlier case left, and the balance of 77 is
        // stored afterwards so that it survives into the exchange.
        InfoController::GetInstance()->resetInfoController();
        auto before = std::make_shared<User>();
        before->credit = 77;
        InfoController::GetInstance()->setInstanceInfo(before);
        EXPECT_TRUE(c.run());
        EXPECT_EQ(storedCredit(), 77) << "nothing of the reply was applied";
        // One is expected after each case, not a running total, so the server's record must start
        // afresh for every exchange.
        EXPECT_EQ(server->requests().size(), 1u) << "an answered request is not sent again";
        // Waits for the condition instead of reading it once, so the overlay may still be closing
        // when the exchange returns.
        EXPECT_TRUE(pump([] { return !Loading::IsActive(); })) << "the overlay is hidden";
    }
}

}  // namespace

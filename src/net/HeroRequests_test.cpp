// The hero requests: their parameter tables and their replies, over the loopback server.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionFacebookShare.h"
#include "net/ActionGetHeroInfo.h"
#include "net/ActionHeroEvolution.h"
#include "net/ActionHeroLock.h"
#include "net/ActionHeroMerge.h"
#include "net/ActionHeroSell.h"
#include "net/ActionHeroSummon.h"
#include "net/ActionHeroSwallow.h"
#include "net/ActionHeroUpgrade.h"
#include "net/ActionManageTeam.h"
#include "net/UserItem.h"

namespace {

using nettest::made;
using nettest::ParamCase;
using nettest::ReplyCase;
using JobRoll = UserHeroTeam::JobRoll;

// Puts the loopback server on top of the content database fixture, so replies can refer to the
// hero kinds 1001 to 1003 defined there.
class HeroRequests : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the token is already there when
    // the fixtures start.
    HeroRequests() { accessToken = "at-9c1d"; }
    // Builds a team whose heroes carry just their id. A position that is not listed has no entry
    // in the map, and the team-save cases expect an empty text for it.
    static std::shared_ptr<UserHeroTeam> team(int32_t teamId, std::initializer_list<std::pair<JobRoll, int32_t>> members) {
        auto t = std::make_shared<UserHeroTeam>();
        t->team_id = teamId;
        for (const auto& [pos, id] : members) {
            auto h = std::make_shared<UserHero>();
            h->userHeroId = id;
            t->teamHeroDict[pos] = h;
        }
        return t;
    }
};

// Each row gives a name, a maker for the action, the fields in the order they must appear, the
// request key, the action name and a flag; some rows add the reply body that the action needs to
// finish. For most requests the key joins the "c" and "a" fields, so "h" and "c" give "h/c".
TEST_F(HeroRequests, SetParamsGiveTheExactOrderedFields) {
    const std::vector<ParamCase> cases = {
        {"summon ten", [] { return made<ActionHeroSummon>([](auto& a) { a.setParams(3, 10); }); },
         {{"c", "h"}, {"a", "c"}, {"s", "3"}, {"m", "10"}, {"i", R"({"us":[]})"}}, "h/c", ActionName::ACTION_HEROSUMMON, true},
        {"sell two", [] { return made<ActionHeroSell>([](auto& a) { a.setParams({5, 9}); }); },
         {{"c", "h"}, {"a", "s"}, {"h", "[5,9]"}}, "h/s", ActionName::ACTION_HEROSELL, true},
        {"lock one", [] { return made<ActionHeroLock>([](auto& a) { a.setParams({5}, {}); }); },
         {{"c", "h"}, {"a", "l"}, {"l", "[5]"}, {"u", "[]"}}, "h/l", ActionName::ACTION_HEROLOCK, false},
        {"facebook share", [] { return made<ActionFacebookShare>([](auto& a) { a.setParams(); }); },
         {{"c", "h"}, {"a", "f"}}, "h/f", ActionName::ACTION_FACEBOOK_SHARE, false},
        {"level-up", [] { return made<ActionHeroUpgrade>([](auto& a) { a.setParams(4, 15, 21, 3, 10, 120); }); },
         {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", "21"}, {"m", "3"}, {"l", "10"}, {"x", "120"}, {"i", R"({"us":[]})"}},
         "h/u", ActionName::ACTION_HERO_UPGRADE, false},
        {"evolution", [] { return made<ActionHeroEvolution>([](auto& a) { a.setParams(21, 8); }); },
         {{"c", "h"}, {"a", "e"}, {"v", "8"}, {"h", "21"}, {"i", R"({"us":[],"ui":[]})"}}, "h/e",
         ActionName::ACTION_HERO_EVOLUTION, true},
        {"feeding", [] { return made<ActionHeroSwallow>([](auto& a) { a.setParams(3, {7, 8}); }); },
         {{"c", "h"}, {"a", "w"}, {"h", "3"}, {"s", "[7,8]"}, {"i", R"({"us":[],"uh":{"user_hero_id_list":[3]}})"}}, "h/w",
         ActionName::ACTION_HERO_SWALLOW, true},
        {"merge", [] { return made<ActionHeroMerge>([](auto& a) { a.setParams(6, {11, 12}); }); },
         {{"c", "h"}, {"a", "m"}, {"m", "6"}, {"h", "[11,12]"}, {"i", R"({"us":[],"ui":[]})"}}, "h/m",
         ActionName::ACTION_HERO_MERGE, true},
        {"team save from the editor, last updated team",
         [] {
             return made<ActionManageTeam>([](auto& a) {
                 // The outer key 3 becomes the key in "l", while 12 is the team's own id. Member_1
                 // and Member_3 are absent and go out as empty texts, and the friend 900 is left
                 // out altogether. The last argument equals this team's id, which adds "default":1
                 // to the team and an "i" field to the request.
                 a.setParams({{3, team(12, {{JobRoll::Leader, 101}, {JobRoll::Member_2, 103}, {JobRoll::Friend, 900}})}}, 12);
             });
         },
         {{"c", "h"},
          {"a", "t"},
          {"i", R"({"us":[]})"},
          {"l", R"({"3":{"user_hero_team_id":"12","leader":101,"member_1":"","member_2":103,"member_3":"","default":1}})"}},
         "h/t", ActionName::ACTION_MANAGE_TEAM, true, Value{{"user_hero_team_id_list", {12}}}},
        {"team save from the lobby, a new team and a known one",
         [] {
             return made<ActionManageTeam>([](auto& a) {
                 // Team id 0 stands for a team the server does not know yet and is sent as an
                 // empty text, while id 9 is sent as "9". With -1 as the last argument, neither a
                 // "default" mark nor an "i" field is expected.
                 a.setParams({{0, team(0, {{JobRoll::Leader, 101}})}, {9, team(9, {{JobRoll::Member_3, 104}})}}, -1);
             });
         },
         {{"c", "h"},
          {"a", "t"},
          {"l", R"({"0":{"user_hero_team_id":"","leader":101,"member_1":"","member_2":"","member_3":""},)"
                R"("9":{"user_hero_team_id":"9","leader":"","member_1":"","member_2":"","member_3":104}})"}},
         "h/t", ActionName::ACTION_MANAGE_TEAM, true, Value{{"user_hero_team_id_list", {30, 9}}}},
        {"hero info",
         [] {
             return made<ActionGetHeroInfo>([](auto& a) {
                 // The argument is itself the "i" block and the request has no "c" or "a" field,
                 // so the expected key is "i:uh".
                 a.setParams(Value{{"uh", {{"user_hero_id_list", {3}}}}, {"ut", Value::array()}});
             });
         },
         {{"i", R"({"uh":{"user_hero_id_list":[3]},"ut":[]})"}}, "i:uh", ActionName::ACTION_GETHEROINFO, true,
         Value{{"i", Value::object()}}},
    };
    runParamTable(cases);
}

// Each row holds a step that fills the store (or null), a maker for the action, the request key,
// the reply body and a check that runs on the action afterwards. A closing false marks a reply
// that must not count as a success: a refusal by the server or a body lacking something the action
// requires.
TEST_F(HeroRequests, RepliesSetTheResultFieldsAndTheStore) {
    auto heroesAndTeam = [] {
        // Six heroes in a known order: 3, 5, 7, 8, 11, 12. Team 1 uses 5, 3 and 7, so these three
        // can be checked both in the hero list and in the team; 8 and 11 are in no team.
        storeHeroes({ownHero(3, 1001, 5), ownHero(5, 1002), ownHero(7), ownHero(8, 1003), ownHero(11, 1001), ownHero(12, 1002)});
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 5}, {"member_1", 3}, {"member_2", 7}},
                    Value{{"user_hero_team_id", 2}, {"leader", 12}}});
    };
    const std::vector<ReplyCase> cases = {
        {"lock: the stored hero and its team copy are locked", heroesAndTeam,
         [] { return made<ActionHeroLock>([](auto& a) { a.setParams({5}, {}); }); }, "h/l", Value::object(),
         [](ActionBase&) {
             // The reply body is empty, so the ids to lock can come from nowhere but the request.
             // The fatal assertions stop the check before a null hero is dereferenced.
             ASSERT_TRUE(storedHero(5));
             EXPECT_TRUE(storedHero(5)->locked);
             EXPECT_FALSE(storedHero(3)->locked);
             ASSERT_TRUE(teamMember(1, JobRoll::Leader));
             // The team is checked apart from the list, because a screen that reads the team must
             // see the new lock state as well.
             EXPECT_TRUE(teamMember(1, JobRoll::Leader)->locked);
         }},
        {"unlock wins over lock for an id in both lists", heroesAndTeam,
         [] { return made<ActionHeroLock>([](auto& a) { a.setParams({5, 7}, {7}); }); }, "h/l", Value::object(),
         [](ActionBase&) {
             // Hero 5 is in the lock list alone and shows that the list was applied; hero 7 is in
             // both lists and has to end up unlocked, in the store and in the team.
             EXPECT_TRUE(storedHero(5)->locked);
             EXPECT_FALSE(storedHero(7)->locked);
             EXPECT_FALSE(teamMember(1, JobRoll::Member_2)->locked);
         }},
        {"a lock refused by the server changes nothing", heroesAndTeam,
         [] { return made<ActionHeroLock>([](auto& a) { a.setParams({5}, {}); }); }, "h/l",
         Value{{"suc", 0}, {"err_code", "100002"}},
         [](ActionBase&) {
             // The heroes were stored with "lock" 0, so false here is the state from before the
             // request.
             EXPECT_FALSE(storedHero(5)->locked);
             EXPECT_FALSE(teamMember(1, JobRoll::Leader)->locked);
         },
         false},
        {"a team save keeps the reply's team ids",
         nullptr,
         [] { return made<ActionManageTeam>([](auto& a) { a.setParams({{1, team(0, {})}, {2, team(4, {})}}, -1); }); },
         "h/t", Value{{"user_hero_team_id_list", {"31", 4}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionManageTeam&>(b);
             // The reply mixes the text "31" with the number 4; both must arrive as integers, in
             // the reply's order.
             EXPECT_EQ(a.teamIds, (std::vector<int32_t>{31, 4}));
             EXPECT_EQ(a.teamCount, 2);
         }},
        {"a team id list that is not a list gives no ids", nullptr,
         [] { return made<ActionManageTeam>([](auto& a) { a.setParams({{1, team(4, {})}}, -1); }); }, "h/t",
         Value{{"user_hero_team_id_list", "none"}},
         [](ActionBase& b) { EXPECT_EQ(static_cast<ActionManageTeam&>(b).teamCount, 0); }},
        {"a team save without the id list cannot be applied", nullptr,
         [] { return made<ActionManageTeam>([](auto& a) { a.setParams({{1, team(4, {})}}, -1); }); }, "h/t",
         Value::object(), nullptr, false},
        {"the level-up reply is only kept", heroesAndTeam,
         [] { return made<ActionHeroUpgrade>([](auto& a) { a.setParams(4, 15, 3, 2, 5, 0); }); }, "h/u",
         Value{{"reward", {{"coin", -100}}}, {"i", {{"us", userBlock(100, 1900)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionHeroUpgrade&>(b);
             ASSERT_TRUE(a.responseDict);
             // The reply body is kept as raw JSON, for the screen to apply later through
             // updateUserHero() and updateUserInfo().
             EXPECT_EQ((*a.responseDict)["reward"]["coin"], -100);
             EXPECT_EQ(a.heroUpgradeId, 4);
             // The reply offers a credit of 100, yet the stored credit still reads -1, as it does
             // in the other cases where no profile was applied.
             EXPECT_EQ(storedCredit(), -1);  // nothing applied yet
             EXPECT_EQ(storedHero(3)->level, 5);
         }},
        {"hero info keeps the raw blocks", nullptr,
         [] { return made<ActionGetHeroInfo>([](auto& a) { a.setParams(Value{{"uh", Value::array()}}); }); }, "i:uh",
         Value{{"i", {{"uh", {ownHero(3)}}, {"ut", Value::array()}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionGetHeroInfo&>(b);
             // Checked first because the next line indexes the value as an array. The entries are
             // still plain JSON, read by key, not parsed heroes.
             ASSERT_TRUE(a.userHeroList.is_array());
             EXPECT_EQ(a.userHeroList[0]["user_hero_id"], 3);
             EXPECT_EQ(a.userHeroTeamList, Value::array());
         }},
        {"hero info without \"i\" cannot be applied", nullptr,
         [] { return made<ActionGetHeroInfo>([](auto& a) { a.setParams(Value{{"uh", Value::array()}}); }); }, "i:uh",
         Value::object(), nullptr, false},
    };
    runReplyTable(cases);
}

// Covers the replies that change the hero list, teams, items or profile, and checks the store
// after each. Some checks capture the local helpers by reference, which works because the table
// runs before this function returns.
TEST_F(HeroRequests, RepliesAppliedThroughTheReplyParser) {
    auto item = [](int userItemId, int qty) {
        // Item id 5 is the row that the content fixture puts into the item table.
        return Value{{"user_item_id", userItemId}, {"item_id", 5}, {"item_type", 1}, {"qty", qty}, {"extra", nullptr}};
    };
    // Gives -1 when no item list is stored or the id is not in it, so a missing item cannot be
    // mistaken for one with quantity 0.
    auto storedItemQty = [](int userItemId) {
        if (auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>())
            for (const auto& i : *items)
                if (i && i->userItemId == userItemId) return i->qty;
        return -1;
    };
    auto heroesAndTeam = [] {
        // The same six heroes as in the test above, but with team 1 alone; hero 12, which a merge
        // below consumes, leads no team here.
        storeHeroes({ownHero(3, 1001, 5), ownHero(5, 1002), ownHero(7), ownHero(8, 1003), ownHero(11, 1001), ownHero(12, 1002)});
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 5}, {"member_1", 3}, {"member_2", 7}}});
    };
    const std::vector<ReplyCase> cases = {
        {"summon: the reward's heroes are kept and the profile replaced", heroesAndTeam,
         [] { return made<ActionHeroSummon>([](auto& a) { a.setParams(3, 0); }); }, "h/c",
         Value{{"reward", {{"hero", {{{"hero_id", 1003}}}}, {"user_hero_list", {ownHero(40, 1003)}}}},
               {"i", {{"us", userBlock(80)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionHeroSummon&>(b);
             ASSERT_TRUE(a.summonedHeroList);
             // The reward names the kind under "hero" and the owned hero under "user_hero_list".
             // The one entry has the user hero id 40, which only the second of these carries.
             ASSERT_EQ(a.summonedHeroList->size(), 1u);
             EXPECT_EQ(a.summonedHeroList->at(0)->userHeroId, 40);
             ASSERT_TRUE(storedHero(40));
             // Hero 40 was not in the store before the reply, so it is marked as new. The feeding
             // case below expects the opposite for hero 3, which was already owned.
             EXPECT_TRUE(storedHero(40)->isNew);
             EXPECT_EQ(storedCredit(), 80);
         }},
        {"sell: the reward's profile is applied, the sold heroes stay for the screen", heroesAndTeam,
         [] { return made<ActionHeroSell>([](auto& a) { a.setParams({7, 8}); }); }, "h/s",
         Value{{"reward", {{"coin", 300}, {"user_info", userBlock(100, 2300)}}}},
         [](ActionBase&) {
             // The profile comes inside "reward" as "user_info" here, not under "i" as in the
             // other replies.
             EXPECT_EQ(storedCredit(), 100);
             // The stored amount is the profile's total of 2300; the reward's 300 is not added on
             // top.
             EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->coin, 2300);
             // Applying the reply leaves the sold hero in the list, so a screen can still look it
             // up after the sale.
             EXPECT_TRUE(storedHero(7));
         }},
        {"evolution: the evolved hero is merged, then profile and items", heroesAndTeam,
         [] { return made<ActionHeroEvolution>([](auto& a) { a.setParams(3, 8); }); }, "h/e",
         Value{{"user_hero", ownHero(3, 1002, 1)}, {"i", {{"us", userBlock(60)}, {"ui", {item(1, 4)}}}}},
         [&](ActionBase& b) {
             EXPECT_EQ(static_cast<ActionHeroEvolution&>(b).evolvedUserHeroId, 3);
             ASSERT_TRUE(storedHero(3));
             // Evolution keeps the owned hero's id 3 and changes its kind from 1001 to 1002. The
             // team must show the new kind as well, or it would go on displaying the old hero.
             EXPECT_EQ(storedHero(3)->heroId, 1002);
             EXPECT_EQ(teamMember(1, JobRoll::Member_1)->heroId, 1002);
             EXPECT_EQ(storedCredit(), 60);
             EXPECT_EQ(storedItemQty(1), 4);
         }},
        {"evolution without \"user_hero\" still applies \"i\"", heroesAndTeam,
         [] { return made<ActionHeroEvolution>([](auto& a) { a.setParams(3, 8); }); }, "h/e",
         Value{{"i", {{"us", userBlock(61)}, {"ui", Value::array()}}}},
         [](ActionBase& b) {
             // -1 means that the reply named no evolved hero. Hero 3 keeps its kind while the
             // profile in "i" is still applied.
             EXPECT_EQ(static_cast<ActionHeroEvolution&>(b).evolvedUserHeroId, -1);
             EXPECT_EQ(storedHero(3)->heroId, 1001);
             EXPECT_EQ(storedCredit(), 61);
         }},
        {"evolution with a null \"i\"", heroesAndTeam,
         [] { return made<ActionHeroEvolution>([](auto& a) { a.setParams(3, 8); }); }, "h/e",
         Value{{"user_hero", ownHero(3, 1002, 1)}, {"i", nullptr}},
         [](ActionBase& b) {
             // A null "i" counts as nothing to apply: the hero is still taken over and the profile
             // is left alone. A text in its place, as in the next case, makes the reply fail.
             EXPECT_EQ(static_cast<ActionHeroEvolution&>(b).evolvedUserHeroId, 3);
             EXPECT_EQ(storedCredit(), -1);
         }},
        {"an \"i\" that is no object cannot be applied", heroesAndTeam,
         [] { return made<ActionHeroEvolution>([](auto& a) { a.setParams(3, 8); }); }, "h/e", Value{{"i", "us"}}, nullptr,
         false},
        {"feeding: the materials go, the fed hero takes its new state", heroesAndTeam,
         [] { return made<ActionHeroSwallow>([](auto& a) { a.setParams(3, {7, 8}); }); }, "h/w",
         Value{{"i", {{"us", userBlock(90)}, {"uh", {ownHero(3, 1001, 9)}}}}},
         [](ActionBase&) {
             // Heroes 7 and 8 are gone, and hero 3 has moved from the front to the back, so an
             // updated hero does not keep its old place in the list. Code that remembers positions
             // across a feeding would point at the wrong hero.
             EXPECT_EQ(storedHeroIds(), (std::vector<int32_t>{5, 11, 12, 3}));
             EXPECT_EQ(storedHero(3)->level, 9);
             // Hero 3 was owned before the reply, so taking its new state must not mark it as new
             // again.
             EXPECT_FALSE(storedHero(3)->isNew);
             ASSERT_TRUE(teamMember(1, JobRoll::Member_1));
             // The team has to follow both changes: its Member_1 shows the new level 9, and the
             // place of the consumed hero is emptied.
             EXPECT_EQ(teamMember(1, JobRoll::Member_1)->level, 9);
             EXPECT_FALSE(teamMember(1, JobRoll::Member_2));  // hero 7 was fed
             EXPECT_EQ(storedCredit(), 90);
         }},
        {"merge: the new hero stays, the consumed heroes go", heroesAndTeam,
         [] { return made<ActionHeroMerge>([](auto& a) { a.setParams(6, {11, 12}); }); }, "h/m",
         Value{{"user_hero", ownHero(40, 1003)}, {"i", {{"us", userBlock(70)}, {"ui", {item(1, 2)}}}}},
         [&](ActionBase& b) {
             auto& a = static_cast<ActionHeroMerge&>(b);
             EXPECT_EQ(a.mergedUserHeroId, 40);
             // These are the kinds of the consumed heroes, not their own ids 11 and 12. The
             // request carries the ids alone, so the kinds have to be looked up before the heroes
             // leave the store.
             EXPECT_EQ(a.mergedHeroIDs, (std::vector<int32_t>{1001, 1002}));
             // Both consumed heroes are gone and the merged hero 40 stands at the end of the list.
             EXPECT_EQ(storedHeroIds(), (std::vector<int32_t>{3, 5, 7, 8, 40}));
             EXPECT_EQ(storedCredit(), 70);
             EXPECT_EQ(storedItemQty(1), 2);
         }},
        {"merge naming a consumed hero the store lacks: logged, the store stays consistent", heroesAndTeam,
         [] { return made<ActionHeroMerge>([](auto& a) { a.setParams(6, {11, 99}); }); }, "h/m",
         Value{{"user_hero", ownHero(41, 1003)}, {"i", {{"us", userBlock(71)}}}},
         [this](ActionBase& b) {
             auto& a = static_cast<ActionHeroMerge&>(b);
             EXPECT_EQ(a.mergedUserHeroId, 41);
             // Hero 99 has no stored entry, so no kind can be recorded for it, and the list is
             // shorter than the request's.
             EXPECT_EQ(a.mergedHeroIDs, (std::vector<int32_t>{1001}));
             // The unknown id does not stop the rest: 11 is removed, 41 is added, and 12 stays
             // because this request did not name it.
             EXPECT_EQ(storedHeroIds(), (std::vector<int32_t>{3, 5, 7, 8, 12, 41}));
             EXPECT_EQ(storedCredit(), 71);
             EXPECT_TRUE(logs.contains("the consumed hero 99 is not in the stored hero list", engine::LogLevel::Error));
         }},
        {"merge without \"user_hero\"", heroesAndTeam,
         [] { return made<ActionHeroMerge>([](auto& a) { a.setParams(6, {11}); }); }, "h/m", Value::object(),
         [](ActionBase& b) {
             // With no "user_hero" in the reply the merged id stays at -1, yet hero 11 is still
             // removed, since the consumed ids come from the request.
             EXPECT_EQ(static_cast<ActionHeroMerge&>(b).mergedUserHeroId, -1);
             EXPECT_EQ(storedHeroIds(), (std::vector<int32_t>{3, 5, 7, 8, 12}));
         }},
        {"level-up: the tab applies the kept reply", heroesAndTeam,
         [] { return made<ActionHeroUpgrade>([](auto& a) { a.setParams(4, 15, 3, 2, 5, 0); }); }, "h/u",
         Value{{"reward", {{"coin", -100}, {"user_hero_list", {ownHero(3, 1001, 6)}}}}, {"i", {{"us", userBlock(100, 1900)}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionHeroUpgrade&>(b);
             // Applying the kept reply takes two calls. This one takes over the heroes from the
             // reward and must leave the profile alone, which the credit of -1 below confirms.
             a.updateUserHero();
             ASSERT_TRUE(a.updatedHeroList);
             ASSERT_EQ(a.updatedHeroList->size(), 1u);
             EXPECT_EQ(a.updatedHeroList->at(0)->level, 6);
             EXPECT_EQ(storedHero(3)->level, 6);
             EXPECT_EQ(storedCredit(), -1);
             a.updateUserInfo();
             // The second call stores the profile, whose coin total of 1900 is taken as it is; the
             // reward's -100 is not subtracted again.
             EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->coin, 1900);
         }},
        {"team save with the profile", nullptr,
         [] { return made<ActionManageTeam>([](auto& a) { a.setParams({{1, team(12, {})}}, 12); }); }, "h/t",
         Value{{"user_hero_team_id_list", {12}}, {"i", {{"us", userBlock(55)}}}},
         [](ActionBase& b) {
             // The last argument matches team 12, as in the editor case of the parameter table,
             // and the reply brings a profile along. Both the team ids and the credit of 55 have
             // to be taken over.
             EXPECT_EQ(static_cast<ActionManageTeam&>(b).teamIds, (std::vector<int32_t>{12}));
             EXPECT_EQ(storedCredit(), 55);
         }},
    };
    runReplyTable(cases);
}

}  // namespace

// The talent requests: their parameter tables and their replies, over the loopback server.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionGetTalentAwakeBonus.h"
#include "net/ActionTalentAwake.h"
#include "net/ActionTalentInherit.h"
#include "net/ActionTalentRemove.h"
#include "net/ActionTalentUpgrade.h"
#include "net/UserItem.h"

namespace {

using nettest::made;
using nettest::ParamCase;
using nettest::ReplyCase;
using JobRoll = UserHeroTeam::JobRoll;

class TalentRequests : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    // Set in the constructor, which gtest runs before SetUp and anew for each test, so no test
    // depends on another having set it.
    TalentRequests() { accessToken = "at-9c1d"; }
};

TEST_F(TalentRequests, SetParamsGiveTheExactOrderedFields) {
    // The inherit row passes the pairs {3, 4} and {1, 2} and expects {"3":4,"1":2}: the order of
    // choice survives, where sorted keys would give {"1":2,"3":4}. The key "l" holds this JSON
    // text for inherit but a plain number for upgrade and remove. The awake bonus row brings a
    // reply of its own with an empty "i", because that request cannot apply a reply without one,
    // as the next test shows.
    const std::vector<ParamCase> cases = {
        {"awake", [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(21); }); },
         {{"c", "h"}, {"a", "a"}, {"h", "21"}, {"i", R"({"us":[],"ab":[]})"}}, "h/a", ActionName::ACTION_TALENT_AWAKE, true},
        {"inherit two slot pairs in the chosen order",
         [] { return made<ActionTalentInherit>([](auto& a) { a.setParams(21, 22, {{3, 4}, {1, 2}}, 2); }); },
         {{"c", "h"}, {"a", "i"}, {"h", "21"}, {"s", "22"}, {"l", R"({"3":4,"1":2})"}, {"o", "2"}, {"i", R"({"us":[],"ui":[]})"}},
         "h/i", ActionName::ACTION_TALENT_INHERIT, true},
        {"upgrade", [] { return made<ActionTalentUpgrade>([](auto& a) { a.setParams(21, 2, 5, 2); }); },
         {{"c", "h"}, {"a", "p"}, {"h", "21"}, {"l", "2"}, {"v", "5"}, {"o", "2"}, {"i", R"({"us":[],"ui":[]})"}}, "h/p",
         ActionName::ACTION_TALENT_UPGRADE, true},
        {"remove", [] { return made<ActionTalentRemove>([](auto& a) { a.setParams(21, 3); }); },
         {{"c", "h"}, {"a", "r"}, {"h", "21"}, {"l", "3"}, {"i", R"({"us":[],"ui":[]})"}}, "h/r",
         ActionName::ACTION_TALENT_REMOVE, true},
        {"awake bonus", [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); },
         {{"i", R"({"ab":[]})"}}, "i:ab", ActionName::ACTION_GET_TALENT_AWAKE_BONUS, true, Value{{"i", Value::object()}}},
    };
    runParamTable(cases);
}

TEST_F(TalentRequests, BonusRepliesSetTheResultFields) {
    // A null in second place means that the row needs nothing stored beforehand. The closing false
    // marks a reply that cannot be applied; those rows have no check, as there is no result to
    // read.
    const std::vector<ReplyCase> cases = {
        {"both bonuses", nullptr, [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); }, "i:ab",
         Value{{"i", {{"ab", {{"fail", 0.05}, {"shop", 0.1}}}}}},
         [](ActionBase& b) {
             // The downcast holds because the maker in the same row built exactly this type. A
             // check moved to another row has to change its cast too.
             auto& a = static_cast<ActionGetTalentAwakeBonus&>(b);
             // "fail" fills failureBonus and "shop" fills creditBonus. The comparison allows for
             // rounding, since 0.05 and 0.1 have no exact binary form.
             EXPECT_FLOAT_EQ(a.failureBonus, 0.05f);
             EXPECT_FLOAT_EQ(a.creditBonus, 0.1f);
         }},
        {"no \"ab\" leaves both 0", nullptr, [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); },
         "i:ab", Value{{"i", Value::object()}},
         [](ActionBase& b) {
             // An exact comparison works here, because 0 is represented exactly.
             auto& a = static_cast<ActionGetTalentAwakeBonus&>(b);
             EXPECT_EQ(a.failureBonus, 0.0f);
             EXPECT_EQ(a.creditBonus, 0.0f);
         }},
        {"only the shop bonus", nullptr, [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); },
         "i:ab", Value{{"i", {{"ab", {{"shop", "0.25"}}}}}},
         [](ActionBase& b) {
             // The two keys are read independently: a missing "fail" leaves 0 while "shop" is
             // still taken. Its value comes as the text "0.25" and is read as a number.
             auto& a = static_cast<ActionGetTalentAwakeBonus&>(b);
             EXPECT_EQ(a.failureBonus, 0.0f);
             EXPECT_FLOAT_EQ(a.creditBonus, 0.25f);
         }},
        {"no \"i\" cannot be applied", nullptr, [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); },
         "i:ab", Value::object(), nullptr, false},
        {"an \"ab\" that is no object cannot be applied", nullptr,
         [] { return made<ActionGetTalentAwakeBonus>([](auto& a) { a.setParams(); }); }, "i:ab",
         Value{{"i", {{"ab", {1, 2}}}}}, nullptr, false},
    };
    // A missing "ab" is accepted, but one of the wrong shape is not: {1, 2} builds an array, which
    // has no keys to read. A missing "i" fails as well, although an empty "i" is fine.
    runReplyTable(cases);
}

TEST_F(TalentRequests, RepliesAppliedThroughTheReplyParser) {
    // Hero 21 leads team 1 and is the third member of team 2, while hero 22 leads team 3. An
    // awakening of 21 must therefore show in three places and leave 22 alone.
    auto heroAndTeams = [] {
        storeHeroes({ownHero(21), ownHero(22, 1002)});
        // Set before the teams are stored. The rows that open no slot expect the team copies to
        // hold this 2 as well as the stored hero.
        storedHero(21)->talentSlot = 2;
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 21}}, Value{{"user_hero_team_id", 2}, {"member_3", 21}},
                    Value{{"user_hero_team_id", 3}, {"leader", 22}}});
    };
    auto item = Value{{"user_item_id", 4}, {"item_id", 5}, {"item_type", 1}, {"qty", 6}, {"extra", nullptr}};
    // A list that was never stored counts as 0, so a row that expects 1 reports a plain mismatch
    // instead of reading through null.
    auto storedItems = [] {
        auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
        return items ? items->size() : 0u;
    };
    // The rows use different credits, 40 to 46, so a value can be traced to its own reply. A
    // credit of -1 stands for no stored profile. The remove row with a null "i" expects -1
    // although rows before it store a profile, so every row has to start from an empty store.
    const std::vector<ReplyCase> cases = {
        {"a successful awakening opens a slot on the stored hero and its team copies", heroAndTeams,
         [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(21); }); }, "h/a",
         Value{{"awake_suc", 1}, {"i", {{"us", userBlock(40)}, {"ab", {{"fail", 0}, {"shop", 0.1}}}}}},
         [](ActionBase& b) {
             auto& a = static_cast<ActionTalentAwake&>(b);
             EXPECT_TRUE(a.success);
             // The slot count goes from 2 to 3 on the stored hero and on both team copies. Raising
             // just the stored hero would leave the teams showing the old count.
             EXPECT_EQ(storedHero(21)->talentSlot, 3);
             EXPECT_EQ(teamMember(1, JobRoll::Leader)->talentSlot, 3);
             EXPECT_EQ(teamMember(2, JobRoll::Member_3)->talentSlot, 3);
             // Hero 22 was given no slots and must stay at 0, which shows that the change goes by
             // hero id and not to the whole list.
             EXPECT_EQ(storedHero(22)->talentSlot, 0);
             EXPECT_EQ(a.failureBonus, 0.0f);
             EXPECT_FLOAT_EQ(a.creditBonus, 0.1f);
             EXPECT_EQ(storedCredit(), 40);
         }},
        {"a failed awakening keeps the slots and brings the bonuses", heroAndTeams,
         [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(21); }); }, "h/a",
         Value{{"awake_suc", 0}, {"i", {{"us", userBlock(41)}, {"ab", {{"fail", 0.05}, {"shop", 0.1}}}}}},
         [](ActionBase& b) {
             // The outcome of the roll does not decide what else is applied: with "awake_suc" 0
             // the profile and both bonuses are still taken from "i".
             auto& a = static_cast<ActionTalentAwake&>(b);
             EXPECT_FALSE(a.success);
             EXPECT_EQ(storedHero(21)->talentSlot, 2);
             EXPECT_EQ(teamMember(1, JobRoll::Leader)->talentSlot, 2);
             EXPECT_FLOAT_EQ(a.failureBonus, 0.05f);
             EXPECT_FLOAT_EQ(a.creditBonus, 0.1f);
             EXPECT_EQ(storedCredit(), 41);
         }},
        {"a reply without \"awake_suc\" is no success", heroAndTeams,
         [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(21); }); }, "h/a", Value{{"i", nullptr}},
         [](ActionBase& b) {
             // The exchange itself succeeds here, so a caller has to look at success and cannot
             // take an applied reply for a successful awakening.
             EXPECT_FALSE(static_cast<ActionTalentAwake&>(b).success);
             EXPECT_EQ(storedHero(21)->talentSlot, 2);
         }},
        {"a success whose bonuses cannot be read opens no slot: the tab hears of a failure", heroAndTeams,
         [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(21); }); }, "h/a",
         Value{{"awake_suc", 1}, {"i", {{"us", userBlock(46)}, {"ab", {{"fail", "lots"}, {"shop", 0.1}}}}}},
         [this](ActionBase&) {
             // The text "lots" cannot be read as a number, and that rejects the whole reply, even
             // though "awake_suc" is 1 and the profile is readable. The bonuses therefore have to
             // be read before any slot is opened or any profile is stored; another order would
             // leave the store half changed after a reported failure.
             EXPECT_EQ(storedHero(21)->talentSlot, 2);
             EXPECT_EQ(teamMember(1, JobRoll::Leader)->talentSlot, 2);
             EXPECT_EQ(teamMember(2, JobRoll::Member_3)->talentSlot, 2);
             EXPECT_EQ(storedCredit(), -1) << "nothing of the unreadable reply is stored";
             EXPECT_TRUE(logs.contains("'fail'", engine::LogLevel::Exception)) << logs.dump();
         },
         false},
        {"a success for a hero the store lacks is logged and changes no hero", heroAndTeams,
         [] { return made<ActionTalentAwake>([](auto& a) { a.setParams(99); }); }, "h/a",
         Value{{"awake_suc", 1}, {"i", {{"us", userBlock(42)}, {"ab", {{"fail", 0.2}}}}}},
         [this](ActionBase& b) {
             // The reply is still applied when hero 99 is not stored: success stays true, and the
             // bonus and the credit 42 arrive. The id list is compared as well, so that no record
             // for 99 is created on the way.
             auto& a = static_cast<ActionTalentAwake&>(b);
             EXPECT_TRUE(a.success);
             EXPECT_EQ(storedHero(21)->talentSlot, 2);
             EXPECT_EQ(storedHeroIds(), (std::vector<int32_t>{21, 22}));
             EXPECT_FLOAT_EQ(a.failureBonus, 0.2f);
             EXPECT_EQ(storedCredit(), 42);
             EXPECT_TRUE(logs.contains("the hero 99 is not in the stored hero list", engine::LogLevel::Error));
         }},
        {"inherit pays with profile and items", nullptr,
         [] { return made<ActionTalentInherit>([](auto& a) { a.setParams(21, 22, {{1, 2}}, 1); }); }, "h/i",
         Value{{"i", {{"us", userBlock(43)}, {"ui", {item}}}}},
         [&](ActionBase&) {
             EXPECT_EQ(storedCredit(), 43);
             EXPECT_EQ(storedItems(), 1u);
         }},
        {"upgrade pays with profile and items", nullptr,
         [] { return made<ActionTalentUpgrade>([](auto& a) { a.setParams(21, 2, 5, 2); }); }, "h/p",
         Value{{"i", {{"us", userBlock(44)}, {"ui", {item}}}}},
         [&](ActionBase&) {
             EXPECT_EQ(storedCredit(), 44);
             EXPECT_EQ(storedItems(), 1u);
         }},
        {"remove with a null \"i\" applies nothing", nullptr,
         [] { return made<ActionTalentRemove>([](auto& a) { a.setParams(21, 3); }); }, "h/r", Value{{"i", nullptr}},
         [](ActionBase&) { EXPECT_EQ(storedCredit(), -1); }},
        {"remove pays with the profile", nullptr,
         [] { return made<ActionTalentRemove>([](auto& a) { a.setParams(21, 3); }); }, "h/r",
         Value{{"i", {{"us", userBlock(45)}}}}, [](ActionBase&) { EXPECT_EQ(storedCredit(), 45); }},
    };
    // Some checks capture locals such as storedItems by reference. That works because the table
    // runs here, before those locals go out of scope.
    runReplyTable(cases);
}

}  // namespace

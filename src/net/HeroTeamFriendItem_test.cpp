// Talents, teams, friends and item stacks: the models that join owned heroes and content rows.
#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/Exceptions.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHeroTalentData.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"

namespace {

// Each call parses a fresh Value, so no two models in these tests share a source dictionary.
std::shared_ptr<Value> dict(const char* json) { return std::make_shared<Value>(Value::parse(json)); }

// The source has to be in place before init(true) reads it. An exception from init passes straight
// through to the caller, which the cases with bad input rely on.
std::shared_ptr<UserHeroTalentData> talent(const char* json) {
    auto t = std::make_shared<UserHeroTalentData>();
    t->dataDict = dict(json);
    t->init(true);
    return t;
}

TEST_F(HeroModelsTest, TalentsParseAndShowTheirValue) {
    // With no "level" in the source the talent gets level 1. A chance of 0.3 is shown as a
    // percentage, hence "30".
    auto breakIgnore = talent(R"({"talent_id": 3, "talent_type": "Break_Ignore", "args": {"chance": 0.3}})");
    EXPECT_EQ(breakIgnore->talent_lv, 1);
    EXPECT_EQ(breakIgnore->talent_type, InGameTalentData::TalentType::Break_Ignore);
    EXPECT_EQ(breakIgnore->displayValue(), "30");
    // group() reads through heroTalentData, so it needs a content row for the talent id. Id 3 has
    // one here; id 5 below has none, and there the same call throws.
    EXPECT_EQ(breakIgnore->group(), 2);
    EXPECT_EQ(breakIgnore->type(), 6);
    EXPECT_EQ(breakIgnore->rate(), 4);
    EXPECT_FALSE(breakIgnore->dataDict);

    // An argument named "value" is shown as it stands, so 2 gives "2" and not "200". The text can
    // be built without a content row, unlike the group.
    auto cd = talent(R"({"talent_id": 5, "talent_type": "AciveSkillCD_Reduce", "args": {"value": 2, "currentOrMax": 0}, "level": 4})");
    EXPECT_EQ(cd->talent_lv, 4);
    EXPECT_EQ(cd->displayValue(), "2");
    EXPECT_FALSE(cd->heroTalentData);
    EXPECT_THROW(cd->group(), NullReferenceException);

    // The type may come as a name or as a number in text, and a fraction may be text too. 0.125
    // gives "12.5", so the percentage is not rounded to a whole number. Type "12" shows an empty
    // text when it has no arguments.
    struct Case {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"talent_id": 1, "talent_type": "9", "args": {"percentage": 0.15}})", "15"},
        {R"({"talent_id": 1, "talent_type": "Poison_DamageReduce", "args": {"percentage": 0.125}})", "12.5"},
        {R"({"talent_id": 1, "talent_type": "State_Immune", "args": {"chance": "0.05"}})", "5"},
        {R"({"talent_id": 1, "talent_type": "12", "args": {}})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(talent(c.json)->displayValue(), c.text) << c.json;
    // The numeric text "9" ends up as the same enum value that the type's name stands for.
    EXPECT_EQ(talent(cases[0].json)->talent_type, InGameTalentData::TalentType::SpreadAttack);

    // In order: no talent_id, an unknown type name, no "args" key, and an id that is not a number.
    const char* bad[] = {R"({"talent_type": "Break_Ignore", "args": {}})",
                         R"({"talent_id": 1, "talent_type": "Nope", "args": {}})",
                         R"({"talent_id": 1, "talent_type": "Break_Ignore"})",
                         R"({"talent_id": "x", "talent_type": "Break_Ignore", "args": {}})"};
    for (const char* json : bad) EXPECT_ANY_THROW(talent(json)) << json;
    // "args" must be present but need not be an object: a plain 5 passes init and leaves argsDict
    // empty. An empty object also passes, and the missing "chance" is only noticed when the value
    // is displayed.
    EXPECT_FALSE(talent(R"({"talent_id": 1, "talent_type": "Break_Ignore", "args": 5})")->argsDict);
    EXPECT_THROW(talent(R"({"talent_id": 1, "talent_type": "Break_Ignore", "args": {}})")->displayValue(),
                 KeyNotFoundException);
}

TEST_F(HeroModelsTest, TalentOfAHeroLeavesTheHeroBlockEntries) {
    Value block = ownHero(1);
    // The key "2" is text in the block and becomes the integer key 2 of talentDict.
    block["talent"] = Value{{"2", Value{{"talent_id", 3}, {"talent_type", "Break_Ignore"}, {"args", {{"chance", 0.3}}}}}};
    auto h = parse(block);
    ASSERT_EQ(h->talentDict.count(2), 1u);
    EXPECT_FALSE(h->talentDict[2]->dataDict);
    Value badTalent = ownHero(1);
    // Here the talent block is JSON text held in a string, not a nested object as above.
    badTalent["talent"] = R"({"1":{"talent_id":3,"talent_type":"Nope","args":{}}})";
    EXPECT_ANY_THROW(parse(badTalent));  // passed on to the hero's parse
}

class TeamTest : public HeroModelsTest {
protected:
    // Positions are joined with the stored heroes during init, so a test has to call storeHeroes
    // before this helper if it wants them filled.
    std::shared_ptr<UserHeroTeam> team(const char* json) {
        auto t = std::make_shared<UserHeroTeam>();
        t->teamDict = dict(json);
        t->init(true);
        return t;
    }
};

TEST_F(TeamTest, ParsesPositionsAsOwnCopies) {
    auto heroes = storeHeroes({ownHero(101), ownHero(102), ownHero(103)});
    // An id may be a number or text, as "103" shows. Null positions get no entry and the unknown
    // key "other" is ignored, so two of the seven keys end up in teamHeroDict.
    auto t = team(R"({"user_hero_team_id": 7, "leader": 101, "member_1": null, "member_2": "103",
                      "member_3": null, "friend": null, "other": 5})");
    EXPECT_EQ(t->team_id, 7);
    ASSERT_EQ(t->teamHeroDict.size(), 2u);
    auto leader = t->teamHeroDict.at(UserHeroTeam::JobRoll::Leader);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->userHeroId, 101);
    // The position holds its own hero object, not the one in the stored list.
    EXPECT_NE(leader.get(), (*heroes)[0].get());
    EXPECT_EQ(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2)->userHeroId, 103);
    EXPECT_FALSE(t->teamDict);
    // Changing the team's copy leaves the stored hero alone.
    leader->level = 49;
    EXPECT_EQ((*heroes)[0]->level, 10);

    // An id that matches no stored hero still gets its entry, with an empty pointer. Code that
    // walks teamHeroDict must therefore check the pointer as well as the key.
    auto notOwned = team(R"({"user_hero_team_id": 8, "leader": 999})");
    ASSERT_EQ(notOwned->teamHeroDict.count(UserHeroTeam::JobRoll::Leader), 1u);
    EXPECT_FALSE(notOwned->teamHeroDict.at(UserHeroTeam::JobRoll::Leader));
    // A missing team id and an unreadable hero id fail with different exception types.
    EXPECT_THROW(team(R"({"leader": 101})"), KeyNotFoundException);
    EXPECT_THROW(team(R"({"user_hero_team_id": 9, "leader": "abc"})"), InvalidOperationException);
}

// A missing hero list does not make init throw: the error is logged and the position is kept with
// an empty pointer, just as for a hero that is not owned.
TEST_F(TeamTest, WithoutStoredHeroesTheErrorIsLogged) {
    auto t = team(R"({"user_hero_team_id": 7, "leader": 101})");
    EXPECT_TRUE(logs.contains("init user hero team fail. Cannot init without setInfo of UserHeroList", engine::LogLevel::Error));
    EXPECT_FALSE(t->teamHeroDict.at(UserHeroTeam::JobRoll::Leader));
}

TEST_F(TeamTest, RefreshFollowsTheStoredHeroes) {
    auto heroes = storeHeroes({ownHero(101), ownHero(103)});
    auto t = team(R"({"user_hero_team_id": 7, "leader": 101, "member_2": 103, "member_3": 555, "friend": 101})");
    EXPECT_EQ(t->teamHeroDict.size(), 4u);
    // Holding this pointer keeps the old copy alive, so the comparisons below cannot be fooled by
    // a new object at the same address.
    auto before = t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2);
    (*heroes)[1]->locked = true;
    // 999 is not in this team, so nothing is joined again and the team still shows the hero as it
    // was before the lock changed.
    t->updateTeamMemberIfNeeded({999});
    EXPECT_EQ(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2), before);  // nothing changed
    EXPECT_EQ(t->teamHeroDict.count(UserHeroTeam::JobRoll::Friend), 1u);
    // One matching id is enough to rebuild the positions from the stored list, which brings in the
    // new lock state as a new copy.
    t->updateTeamMemberIfNeeded({103});
    EXPECT_TRUE(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2)->locked);
    EXPECT_NE(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2), before);
    // The refresh dropped the friend and kept the empty position empty, without failing.
    EXPECT_EQ(t->teamHeroDict.count(UserHeroTeam::JobRoll::Friend), 0u);
    ASSERT_EQ(t->teamHeroDict.count(UserHeroTeam::JobRoll::Member_3), 1u);
    EXPECT_FALSE(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_3));
    // A given list is used instead of the stored one; a hero missing from it leaves the position empty.
    auto other = std::make_shared<UserHeroList>();
    // Hero 101 comes with level 30 here, while the stored one has level 10, so the level tells
    // which list was used.
    other->push_back(parse(ownHero(101, 1002, 30)));
    t->updateTeamMember(other);
    EXPECT_EQ(t->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level, 30);
    EXPECT_FALSE(t->teamHeroDict.at(UserHeroTeam::JobRoll::Member_2));
}

TEST_F(TeamTest, MemberIdsAndTheDefaultTeam) {
    storeHeroes({ownHero(101), ownHero(102), ownHero(103)});
    auto teams = std::make_shared<UserHeroTeamList>();
    // The ids expected below follow the positions, leader first, and not the order in this text.
    // The friend is not counted as a member.
    teams->push_back(team(R"({"user_hero_team_id": 1, "member_1": 102, "leader": 101, "friend": 103})"));
    teams->push_back(team(R"({"user_hero_team_id": 2, "leader": 103, "member_3": 101})"));
    EXPECT_TRUE(UserHeroTeam::GetUserHeroIdsFromTeam().empty());  // no teams stored yet
    // Storing runs init(true) on each team again, although its source was released by the first
    // init. The positions parsed earlier survive that.
    InfoController::GetInstance()->setInstanceInfo(teams);
    // Team 1 gives 101 and 102, then team 2 adds 103. Its second member, 101, is already in the
    // list and is not repeated.
    EXPECT_EQ(UserHeroTeam::GetUserHeroIdsFromTeam(), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(UserHeroTeam::GetUserHeroIdsFromTeam(*(*teams)[0]), (std::vector<int32_t>{101, 102}));

    User user;
    // A user whose default team id was not set gets no team, the same as one whose id matches no
    // stored team.
    EXPECT_FALSE(user.getDefaultUserHeroTeam());
    user.defaultHeroTeamId = 2;
    auto def = user.getDefaultUserHeroTeam();
    ASSERT_TRUE(def);
    EXPECT_EQ(def->team_id, 2);
    EXPECT_NE(def.get(), (*teams)[1].get());
    // The copy reaches down to the heroes in the positions, so changing one leaves the stored team
    // at level 10.
    def->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level = 1;
    EXPECT_EQ((*teams)[1]->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level, 10);
    user.defaultHeroTeamId = 3;
    EXPECT_FALSE(user.getDefaultUserHeroTeam());
}

TEST_F(HeroModelsTest, FriendEntries) {
    // A friend's leader block has to parse without these four keys, so they are removed from an
    // otherwise full hero block.
    Value leader = ownHero(0);
    for (const char* k : {"user_hero_id", "exp", "active_skill_exp", "lock"}) leader.erase(k);
    // The timestamp 4102444800 is above 2147483647, the largest 32-bit signed value, so it checks
    // that the field is read at 64 bits.
    Value entry{{"account_id", 9}, {"last_active_ts", 4102444800LL}, {"name", "Vega"}, {"level", 30},
                {"leader", leader}, {"friend_status", 3}};
    UserFriend f;
    f.userFriendDataDict = std::make_shared<Value>(entry);
    f.init(true);
    EXPECT_EQ(f.accountId, 9);
    EXPECT_EQ(f.lastActiveTs, 4102444800LL);
    EXPECT_EQ(f.friendStatus, UserFriend::FriendStatus::Being_invited);
    ASSERT_TRUE(f.userHero);
    EXPECT_TRUE(f.userHero->isFriendUserHero);
    EXPECT_TRUE(f.userHero->isActiveSkillAvailible());
    ASSERT_TRUE(f.userFriendDataDict);  // kept
    EXPECT_FALSE(f.userFriendDataDict->empty());

    // Only the status differs from the entry above, so it alone decides whether the hero's active
    // skill is available.
    entry["friend_status"] = 0;
    UserFriend stranger;
    stranger.userFriendDataDict = std::make_shared<Value>(entry);
    stranger.init(true);
    EXPECT_FALSE(stranger.userHero->isActiveSkillAvailible());
    auto kept = stranger.userHero;
    // An id of -1 leaves the current hero object in place, while 1001 below replaces it with a
    // dummy that is also marked as a friend's hero.
    stranger.setFriendDummyHero(-1, 30);
    EXPECT_EQ(stranger.userHero, kept);
    stranger.setFriendDummyHero(1001, 30);
    ASSERT_TRUE(stranger.userHero);
    EXPECT_TRUE(stranger.userHero->isDummyUserHero);
    EXPECT_TRUE(stranger.userHero->isFriendUserHero);
    EXPECT_EQ(stranger.userHero->level, 30);
    stranger.setFriendDummyHero(4242, 30);  // no row: logged, hero kept
    EXPECT_EQ(stranger.userHero->level, 30);

    // A null leader is valid and gives a friend without a hero. The key itself is required, as the
    // loop below shows.
    entry["leader"] = nullptr;
    UserFriend noHero;
    noHero.userFriendDataDict = std::make_shared<Value>(entry);
    noHero.init(true);
    EXPECT_FALSE(noHero.userHero);

    // The same entry parsed without error just above, so each failure comes from the one key
    // changed here. The name is set to null, the others are removed.
    for (const char* key : {"name", "friend_status", "leader", "last_active_ts"}) {
        Value bad = entry;
        if (std::string(key) == "name") bad[key] = nullptr;
        else bad.erase(key);
        UserFriend b;
        b.userFriendDataDict = std::make_shared<Value>(bad);
        EXPECT_ANY_THROW(b.init(true)) << key;
    }
    // The member-table clone copies the nested hero too, so the change of level stays in the copy.
    auto copy = UserFriend::members().cloneShared(f);
    copy->userHero->level = 1;
    EXPECT_EQ(f.userHero->level, 10);
}

TEST_F(HeroModelsTest, ItemStacks) {
    auto items = std::make_shared<UserItemList>();
    // A null "extra" becomes an empty text and a quantity given as text is parsed. The second
    // stack ends up with no joined item, and init accepts that.
    for (const char* json : {R"({"user_item_id": 1, "item_id": 5, "item_type": 1, "qty": 3, "extra": null})",
                             R"({"user_item_id": 2, "item_id": 77, "item_type": 2, "qty": "4", "extra": "x"})"}) {
        auto it = std::make_shared<UserItem>();
        it->userItemDict = dict(json);
        it->init(true);
        items->push_back(it);
    }
    EXPECT_EQ((*items)[0]->extra, "");
    ASSERT_TRUE((*items)[0]->item);
    EXPECT_EQ((*items)[0]->item->itemDisplay(), Item::ItemDisplay::Silver);
    EXPECT_EQ((*items)[1]->qty, 4);
    EXPECT_FALSE((*items)[1]->item);
    EXPECT_FALSE((*items)[1]->userItemDict);
    UserItem bad;
    // "extra" may be null, but leaving the key out is an error.
    bad.userItemDict = dict(R"({"user_item_id": 1, "item_id": 5, "item_type": 1, "qty": 3})");
    EXPECT_THROW(bad.init(true), KeyNotFoundException);
    // The joined item is cloned along with its stack, so the new subtype does not reach the
    // original.
    auto copy = UserItem::members().cloneShared(*(*items)[0]);
    copy->item->subtype = 9;
    EXPECT_EQ((*items)[0]->item->subtype, 3);
}

}  // namespace

namespace {

TEST_F(TeamTest, CopiesFromTheStoreAreIndependent) {
    auto heroes = storeHeroes({ownHero(101), ownHero(102)});
    auto teams = std::make_shared<UserHeroTeamList>();
    teams->push_back(team(R"({"user_hero_team_id": 1, "leader": 101})"));
    InfoController::GetInstance()->setInstanceInfo(teams);
    auto* store = InfoController::GetInstance();

    // Asking for a copy gives a new list with new heroes, so both changing an element and removing
    // one leave the stored list alone.
    auto heroCopy = store->getInstanceInfo<UserHeroList>(true);
    ASSERT_TRUE(heroCopy);
    ASSERT_EQ(heroCopy->size(), 2u);
    EXPECT_NE((*heroCopy)[0].get(), (*heroes)[0].get());
    (*heroCopy)[0]->locked = true;
    heroCopy->pop_back();
    EXPECT_FALSE((*heroes)[0]->locked);
    EXPECT_EQ(store->getInstanceInfo<UserHeroList>()->size(), 2u);

    auto teamCopy = store->getInstanceInfo<UserHeroTeamList>(true);
    teamCopy->at(0)->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level = 2;
    // teams is the very object in the store, so this reads the stored state directly.
    EXPECT_EQ(teams->at(0)->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level, 10);
    // Storing the changed copy makes it the stored list.
    store->setInstanceInfo(teamCopy);
    // Storing ran init(true) on the copy. Level 2 is still there, so that init did not join the
    // leader again from the stored heroes, which would have given 10.
    EXPECT_EQ(store->getInstanceInfo<UserHeroTeamList>()->at(0)->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level, 2);
}

}  // namespace

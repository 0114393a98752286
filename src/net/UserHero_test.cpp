/*
 * Checks UserHero from server block to derived values: parsing, the cached feeding bonus, cloning,
 * active skill levelling and preview heroes. Most tests start from an ownHero block, alter a few
 * keys and pass it to parse, so each case shows the effect of those keys alone. Expected numbers
 * depend on the fixture's content rows, so changing a row can break several tests. The captured
 * logs are part of the contract too, since bad content is often reported there and not thrown.
 */
#include "net/UserHero.h"

#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/Exceptions.h"

namespace {

// Sets the optional keys in mixed forms: plain numbers, a number in a string ("0.5") and JSON held
// in strings ("[1,2]" and the talent). The pointer named source is kept so that the end of the
// test can see what init did to the shared block.
TEST_F(HeroModelsTest, ParsesAnOwnedHeroBlock) {
    Value block = ownHero(101);
    block["swallow_count"] = 3;
    block["damage_rate"] = "0.5";
    block["new"] = 1;
    block["team"] = "[1,2]";
    // The third leader definition has an array as its filter list and is dropped; the others stay.
    block["leader_skill"] = Value{
        {"extra",
         R"([{"skill_id":7,"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}},)"
         R"({"skill_id":8,"id":2,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}},)"
         R"({"skill_id":9,"id":3,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"targetFilterList":[]}])"}};
    block["active_skill"] =
        Value{{"name", "Blaze"}, {"description", "Burns"}, {"extra", R"([{"target":"EnemyTeam","effect":{"MakeDamage":{}}}])"}};
    block["slot"] = 2;
    block["talent"] = R"({"1":{"talent_id":3,"talent_type":"Break_Ignore","args":{"chance":0.3}}})";
    auto source = std::make_shared<Value>(block);
    UserHero h;
    h.userHeroDict = source;
    h.init(true);
    EXPECT_EQ(h.userHeroId, 101);
    EXPECT_EQ(h.exp, 5);
    EXPECT_EQ(h.activeSkillExp, 7);
    EXPECT_FALSE(h.locked);
    EXPECT_EQ(h.swallowCount, 3);
    EXPECT_FLOAT_EQ(h.damageRate, 0.5f);
    EXPECT_EQ(h.defenseRate, 0.0f);
    EXPECT_TRUE(h.isNew);
    EXPECT_EQ(h.teamList, (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(h.heroData);
    EXPECT_EQ(h.heroData->hero_id, 1001);
    EXPECT_EQ(h.nextLevelExp, 100);
    ASSERT_TRUE(h.leaderSkillDataList);
    ASSERT_EQ(h.leaderSkillDataList->size(), 2u);
    // Index 1 holding skill 8 shows that the kept definitions stay in their order.
    EXPECT_EQ((*h.leaderSkillDataList)[1]->ownner_id, 101);
    EXPECT_EQ((*(*h.leaderSkillDataList)[1]->dataDict)["skill_id"], 8);
    // The signature joins the owner's id, 101, with the definition's own "id", 2, and not with its
    // "skill_id", 8.
    EXPECT_EQ((*h.leaderSkillDataList)[1]->skillSignature(), "u:101_id:2");
    EXPECT_TRUE(logs.contains("Leader skill 3 of user hero 101 is dropped", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(h.activeSkillName, "Blaze");
    ASSERT_TRUE(h.activeSkillDataList);
    EXPECT_EQ(h.activeSkillDataList->size(), 1u);
    EXPECT_EQ(h.talentSlot, 2);
    ASSERT_EQ(h.talentDict.count(1), 1u);
    // The chance 0.3 times 100 is shown as "30".
    EXPECT_EQ(h.talentDict[1]->displayValue(), "30");
    EXPECT_TRUE(h.isActiveSkillAvailible());
    EXPECT_FALSE(h.userHeroDict);
    // The hero lets go of its pointer and the shared block itself is emptied, so another holder of
    // the same block finds nothing left in it.
    EXPECT_TRUE(source->empty());
}

// Separates absent parts from malformed ones, which differ by key. A missing "team" gives an empty
// list and a malformed one gives no list, while for the skills it is the other way round: missing
// gives null, malformed gives an empty list.
TEST_F(HeroModelsTest, OptionalPartsAndOddValues) {
    auto plain = parse(ownHero(1));
    EXPECT_EQ(plain->teamList, std::vector<int32_t>{});
    EXPECT_FALSE(plain->leaderSkillDataList);
    EXPECT_FALSE(plain->activeSkillDataList);
    EXPECT_TRUE(plain->talentDict.empty());
    EXPECT_FALSE(plain->isNew);

    Value odd = ownHero(2);
    odd["team"] = "{\"a\":1}";
    odd["leader_skill"] = Value{{"extra", "not json"}};
    odd["active_skill"] = "text";
    odd["talent"] = "[1]";
    auto h = parse(odd);
    EXPECT_FALSE(h->teamList);
    ASSERT_TRUE(h->leaderSkillDataList);
    EXPECT_TRUE(h->leaderSkillDataList->empty());
    ASSERT_TRUE(h->activeSkillDataList);
    EXPECT_TRUE(h->activeSkillDataList->empty());
    EXPECT_TRUE(h->talentDict.empty());
    // An "extra" text that holds an object gives no skills; each kind is a logged content error.
    Value objectExtra = ownHero(3);
    objectExtra["leader_skill"] = Value{{"extra", R"({"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}})"}};
    objectExtra["active_skill"] = Value{{"name", "n"}, {"description", "d"}, {"extra", R"({"target":"HeroTeam","effect":{}})"}};
    // Cleared so that the count of exactly two errors below covers this one parse, one error for
    // each skill kind.
    logs.clear();
    auto oe = parse(objectExtra);
    ASSERT_TRUE(oe->leaderSkillDataList);
    EXPECT_TRUE(oe->leaderSkillDataList->empty());
    ASSERT_TRUE(oe->activeSkillDataList);
    EXPECT_TRUE(oe->activeSkillDataList->empty());
    EXPECT_TRUE(logs.contains("The leader skill \"extra\" of user hero 3 is not a list", engine::LogLevel::Error))
        << logs.dump();
    EXPECT_TRUE(logs.contains("The active skill \"extra\" of user hero 3 is not a list", engine::LogLevel::Error))
        << logs.dump();
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 2) << logs.dump();

    // A hero at the maximum level has no next step and logs nothing; a missing step is logged.
    logs.clear();
    // The arguments are user hero id, kind and level; level 50 is the maximum of kind 1001, while
    // level 11 below lies under it but has no step row.
    auto top = parse(ownHero(3, 1001, 50));
    EXPECT_EQ(top->nextLevelExp, 0);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
    auto gap = parse(ownHero(4, 1001, 11));
    EXPECT_EQ(gap->nextLevelExp, 0);
    EXPECT_TRUE(logs.contains("HeroLevelData not find during UserHero initialization: userHeroId => 4, level => 11, exp_type => 1"));
    // A kind without a row.
    auto unknown = parse(ownHero(5, 4242));
    // An unknown kind still parses: the hero has no content row, its active skill is unavailable
    // and its feeding bonus is zero.
    EXPECT_FALSE(unknown->heroData);
    EXPECT_FALSE(unknown->isActiveSkillAvailible());
    EXPECT_EQ(unknown->exAttack(), 0.0f);
}

TEST_F(HeroModelsTest, FriendLeaderHeroSkipsOwnKeys) {
    Value block = ownHero(0);
    // These four keys are required for an owned hero but not for a friend's. The second argument
    // of parse makes the difference: the same block passes with true and throws with false at the
    // end.
    for (const char* k : {"user_hero_id", "exp", "active_skill_exp", "lock"}) block.erase(k);
    auto h = parse(block, true);
    EXPECT_EQ(h->userHeroId, 0);
    EXPECT_FALSE(h->locked);
    EXPECT_EQ(h->nextLevelExp, 0);  // not computed for another player's hero
    EXPECT_FALSE(h->isActiveSkillAvailible());  // NotFriend
    h->friendStatus = UserFriend::FriendStatus::Being_invited;
    EXPECT_TRUE(h->isActiveSkillAvailible());
    EXPECT_THROW(parse(block, false), KeyNotFoundException);
}

// Each key is removed from a fresh block, so every throw is due to that key alone. The failed
// parses must also leave the stored list in place, checked by comparing the pointers and then the
// size.
TEST_F(HeroModelsTest, RequiredKeysAndTheStoreKeepsItsList) {
    auto stored = storeHeroes({ownHero(1), ownHero(2)});
    for (const char* key : {"hero_id", "level", "attack", "critical_chance", "active_skill_countdown", "lock"}) {
        Value bad = ownHero(3);
        bad.erase(key);
        EXPECT_THROW(parse(bad), KeyNotFoundException) << key;
    }
    Value noName = ownHero(3);
    // The key is present but null, which raises a different exception from a missing key.
    noName["active_skill"] = Value{{"name", nullptr}, {"description", "d"}, {"extra", "[]"}};
    EXPECT_THROW(parse(noName), NullReferenceException);
    Value badNumber = ownHero(3);
    badNumber["attack"] = "strong";
    EXPECT_THROW(parse(badNumber), InvalidOperationException);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserHeroList>(), stored);
    EXPECT_EQ(stored->size(), 2u);
}

// With three feedings the attack rate is 0.1, so 1000 attack gains 100 and totals 1100. The
// computed bonus is cached: after attack becomes 2000 it still reads 100, and only markAsChanged
// brings it to 200. Code that changes a base value has to make that call.
TEST_F(HeroModelsTest, FeedingBonusIsCachedAndRecomputedByCopies) {
    Value block = ownHero(1);
    block["swallow_count"] = 3;
    auto h = parse(block);
    EXPECT_FLOAT_EQ(h->exAttack(), 100.0f);
    EXPECT_FLOAT_EQ(h->realAtk(), 1100.0f);
    EXPECT_FLOAT_EQ(h->exHp(), 100.0f);
    EXPECT_FLOAT_EQ(h->realCritical(), 60.0f);
    EXPECT_FLOAT_EQ(h->exAttackRate(), 0.1f);
    EXPECT_FLOAT_EQ(h->realCriticalChance(), 0.53f);
    auto copy = UserHero::members().cloneShared(*h);
    EXPECT_FLOAT_EQ(copy->exAttack(), 100.0f);
    EXPECT_FLOAT_EQ(copy->realAtk(), 1100.0f);
    // Setters do not refresh the cache; markAsChanged does.
    h->attack = 2000;
    EXPECT_FLOAT_EQ(h->exAttack(), 100.0f);
    h->markAsChanged();
    EXPECT_FLOAT_EQ(h->exAttack(), 200.0f);
    // Without a matching row the rates stay as they were (zero for a fresh hero).
    auto fresh = parse(ownHero(2));
    EXPECT_EQ(fresh->exAttack(), 0.0f);
    EXPECT_FLOAT_EQ(fresh->realAtk(), 1000.0f);
}

// A clone must also copy what its shared pointers lead to. The two heroes are compared as values
// first; then the content row, the talent arguments and a leader skill's block are changed in the
// copy, and the source must keep its own values.
TEST_F(HeroModelsTest, CopiesAreIndependent) {
    Value block = ownHero(1);
    block["talent"] = R"({"1":{"talent_id":3,"talent_type":"Break_Ignore","args":{"chance":0.3}}})";
    block["leader_skill"] =
        Value{{"extra", R"([{"skill_id":7,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}}])"}};
    auto h = parse(block);
    auto copy = UserHero::members().cloneShared(*h);
    EXPECT_EQ(UserHero::members().toValue(*copy), UserHero::members().toValue(*h));
    copy->level = 40;
    copy->heroData->max_level = 99;
    (*copy->talentDict[1]->argsDict)["chance"] = 0.9;
    (*(*copy->leaderSkillDataList)[0]->dataDict)["skill_id"] = 1;
    EXPECT_EQ(h->level, 10);
    EXPECT_EQ(h->heroData->max_level, 50);
    EXPECT_EQ(h->talentDict[1]->displayValue(), "30");
    EXPECT_EQ((*(*h->leaderSkillDataList)[0]->dataDict)["skill_id"], 7);
}

// The fraction is cut off, not rounded: 0.999 gives "99%". The 0.29 case guards that cut, because
// the float lies just under 0.29 and a product taken in double precision would be cut to 28.
TEST_F(HeroModelsTest, CriticalChanceText) {
    struct Case {
        float chance;
        const char* text;
    } cases[] = {{0.53f, "53%"}, {0.25f, "25%"}, {0.0f, "0%"}, {0.999f, "99%"}, {1.0f, "100%"}, {0.29f, "29%"}};
    for (const auto& c : cases) {
        UserHero h;
        h.criticalChance = c.chance;
        EXPECT_EQ(h.CriticalChancePercentage(), c.text) << c.chance;
    }
}

// Experience is spent step by step from the given level, and the rest is returned. From level 1
// with 500, the first step takes 200 and the remaining 300 do not cover 400, so the result is
// level 2 with 300 left. The countdown drops by one for each level gained in the call, not for the
// level itself: starting at 3 or 5 without a gain still gives the full 10.
TEST_F(HeroModelsTest, ActiveSkillLevels) {
    auto skill = std::make_shared<SkillData>();
    skill->hero_skill_id = 501;
    skill->max_level = 5;
    skill->max_level_exp = 2000;
    skill->min_countdown = 5;
    skill->max_countdown = 10;
    struct Case {
        int level, exp;
        int newLevel, remain, cd;
    } cases[] = {
        {1, 0, 1, 0, 10},      // no experience: level kept, full countdown
        {1, 500, 2, 300, 9},   // 200 to level 2, 300 short of the next 400
        {1, 600, 3, 0, 8},     // exactly two steps
        {1, 99999, 5, 97999, 6},
        {5, 1000, 5, 1000, 10},  // already at the top
        {3, -5, 3, 0, 10},
    };
    for (const auto& c : cases) {
        // Started at -1, which no case expects, so an output left unwritten would fail the check.
        int32_t lv = -1, remain = -1, cd = -1;
        UserHero::calculateActiveSkillProperties(*skill, c.level, c.exp, lv, remain, cd);
        EXPECT_EQ(lv, c.newLevel) << c.level << "/" << c.exp;
        EXPECT_EQ(remain, c.remain) << c.level << "/" << c.exp;
        EXPECT_EQ(cd, c.cd) << c.level << "/" << c.exp;
    }
    // A skill whose level steps are missing stops at the gap and says so.
    skill->max_level_exp = 3000;
    // The maximum experience selects the set of steps. Under 3000 the first step costs 10, so 500
    // leaves 490 at level 2, where the next step is missing.
    int32_t lv = 0, remain = 0, cd = 0;
    UserHero::calculateActiveSkillProperties(*skill, 1, 500, lv, remain, cd);
    EXPECT_EQ(lv, 2);
    EXPECT_EQ(remain, 490);
    EXPECT_TRUE(logs.contains("HeroSkillLevel not found: skill 501, level 2"));
}

// The arguments are kind, level and number of feedings. Such a hero belongs to nobody: its id
// stays 0 and isDummyUserHero is set.
TEST_F(HeroModelsTest, PreviewOfAKindAtALevel) {
    auto h = UserHero::CreateDummyHero(1001, 25, 5);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->isDummyUserHero);
    EXPECT_EQ(h->userHeroId, 0);
    EXPECT_EQ(h->attack, 316);  // curve value 1
    EXPECT_EQ(h->hp, 316);
    EXPECT_EQ(h->critical, 32);
    EXPECT_EQ(h->nextLevelExp, 250);
    EXPECT_FLOAT_EQ(h->criticalChance, 0.1f);
    // 5 feedings of a skill with 2000 maximum experience: 5 x 100 = 500 from level 1.
    EXPECT_EQ(h->activeSkillLevel, 2);
    // The first step takes 200 of the 500 experience, leaving 300 at level 2.
    EXPECT_EQ(h->activeSkillExp, 300);
    EXPECT_EQ(h->activeSkillCountdown, 9);
    EXPECT_FLOAT_EQ(UserHero::CreateDummyHero(1001, 25, 10)->criticalChance, 0.15f);
    EXPECT_FLOAT_EQ(UserHero::CreateDummyHero(1001, 25, 30)->criticalChance, 0.25f);
    auto curve067 = UserHero::CreateDummyHero(1002, 25, 0);
    EXPECT_EQ(curve067->attack, 216);
    EXPECT_EQ(curve067->activeSkillLevel, 1);
    EXPECT_EQ(curve067->activeSkillCountdown, 8);
    // A kind without an active skill reports level 0 and countdown 0, whereas a kind with one
    // starts at level 1 even without feedings.
    auto noSkill = UserHero::CreateDummyHero(1003, 1, 0);
    EXPECT_EQ(noSkill->attack, 107);  // curve value 1.5
    EXPECT_EQ(noSkill->activeSkillLevel, 0);
    EXPECT_EQ(noSkill->activeSkillCountdown, 0);
    // An unknown kind gives null and does not throw, so callers must check the result.
    EXPECT_EQ(UserHero::CreateDummyHero(4242, 1, 0), nullptr);
}

// Here the preview starts from an existing hero, with the new level and feeding count as the last
// arguments. Keeping the kind copies the skill values; changing it converts the experience
// invested in the old skill into levels of the new one.
TEST_F(HeroModelsTest, PreviewOfAChangedHero) {
    Value block = ownHero(1);
    block["swallow_count"] = 10;
    block["critical_chance"] = 0.15;
    auto source = parse(block);
    // Same kind with more feedings: skill values are copied, the feeding share moves.
    auto fed = UserHero::CreateDummyHero(1001, source, 10, 20);
    EXPECT_EQ(fed->activeSkillLevel, 2);
    EXPECT_EQ(fed->activeSkillExp, 7);
    EXPECT_EQ(fed->activeSkillCountdown, 9);
    EXPECT_FLOAT_EQ(fed->criticalChance, 0.25f);  // 0.15 - 0.125 + 0.25, clamped
    EXPECT_EQ(fed->swallowCount, 20);
    // Into another kind: invested 200 (level 1 step) + 7 - 1000 + 0, below 1: stays at level 1.
    auto evolved = UserHero::CreateDummyHero(1002, source, 1, 0);
    EXPECT_EQ(evolved->activeSkillLevel, 1);
    EXPECT_EQ(evolved->activeSkillExp, 0);
    EXPECT_EQ(evolved->activeSkillCountdown, 8);
    // Without feedings the 1000 experience they stand for is no longer subtracted, so the invested
    // amount becomes 200 + 400 + 7 = 607.
    source->swallowCount = 0;
    source->activeSkillLevel = 3;  // invested 200 + 400
    auto evolved2 = UserHero::CreateDummyHero(1002, source, 1, 0);
    // 607 experience on the new skill: 100 (L2), 200 (L3), 300 (L4), 7 left; countdown 8 - 6.
    EXPECT_EQ(evolved2->activeSkillLevel, 4);
    EXPECT_EQ(evolved2->activeSkillExp, 7);
    EXPECT_EQ(evolved2->activeSkillCountdown, 3);
    // A null source hero throws, unlike an unknown kind, which gives null.
    EXPECT_THROW(UserHero::CreateDummyHero(1001, nullptr, 1, 0), ArgumentNullException);
}

}  // namespace

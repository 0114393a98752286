#include "net/Reward.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "foundation/SerializationHelper.h"

namespace {

std::shared_ptr<Reward> bundle(const char* json) { return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json))); }

TEST(Reward, TypedReadsNeverAddTheKey) {
    auto r = bundle(R"({"credit":"12","coin":3.0,"exp":5,"energy":1,"power":2,"friend_limit":4,"hero_limit":6})");
    int32_t v = -1;
    struct Case {
        bool (Reward::*get)(int32_t&) const;
        int32_t expected;
    } cases[] = {{&Reward::TryGetCredit, 12}, {&Reward::TryGetCoin, 3},  {&Reward::TryGetExp, 5},
                 {&Reward::TryGetEnergy, 1},  {&Reward::TryGetPower, 2}, {&Reward::TryGetFriendLimit, 4},
                 {&Reward::TryGetHeroLimit, 6}};
    for (const auto& c : cases) {
        EXPECT_TRUE(((*r).*c.get)(v));
        EXPECT_EQ(v, c.expected);
    }
    Reward empty;
    EXPECT_FALSE(empty.TryGetCoin(v));
    EXPECT_EQ(v, 0);
    std::optional<Value> merge;
    EXPECT_FALSE(empty.TryGetMergeHero(merge));
    std::optional<std::map<int32_t, int32_t>> exp;
    EXPECT_FALSE(empty.TryGetHeroActiveSkill(exp));
    EXPECT_FALSE(exp);
    EXPECT_EQ(empty.rewardDict->dump(), "{}");
    // A value whose text is no integer raises the conversion error.
    EXPECT_THROW(bundle(R"({"coin":1.5})")->TryGetCoin(v), InvalidOperationException);
}

TEST(Reward, MergeAndSkillExperienceReads) {
    auto r = bundle(R"({"merge_hero":[{"merge_hero_id":"zodiac"}],"hero_active_skill_exp":{"1001":"20","1002":5}})");
    std::optional<Value> merge;
    EXPECT_TRUE(r->TryGetMergeHero(merge));
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->size(), 1u);
    std::optional<std::map<int32_t, int32_t>> exp;
    EXPECT_TRUE(r->TryGetHeroActiveSkill(exp));
    EXPECT_EQ(*exp, (std::map<int32_t, int32_t>{{1001, 20}, {1002, 5}}));
    EXPECT_TRUE(bundle(R"({"merge_hero":"x"})")->TryGetMergeHero(merge));
    EXPECT_FALSE(merge);
    EXPECT_THROW(bundle(R"({"hero_active_skill_exp":[1]})")->TryGetHeroActiveSkill(exp), InvalidOperationException);
}

TEST(Reward, AddRewardSumsAmountsAndEntries) {
    auto mine = bundle(R"({"coin":50,"item":{"5":1,"7":3},"hero":[{"hero_id":8}]})");
    auto other = bundle(R"({"coin":100,"item":{"5":2},"user_info":{"coin":1}})");
    mine->addReward(other);
    EXPECT_EQ(mine->rewardDict->dump(), R"({"coin":150,"item":{"5":3,"7":3},"hero":[{"hero_id":8}]})");
    mine->addReward(bundle(R"({"hero":[{"hero_id":8}],"credit":"2"})"));
    EXPECT_EQ(mine->rewardDict->dump(), R"({"coin":150,"item":{"5":3,"7":3},"hero":[{"hero_id":8},{"hero_id":8}],"credit":"2"})");
    // Nothing is shared afterwards.
    (*other->rewardDict)["item"]["5"] = 99;
    EXPECT_EQ((*mine->rewardDict)["item"]["5"], 3);
    mine->addReward(std::shared_ptr<Reward>());
    mine->addReward(Reward(nullptr));
    EXPECT_EQ((*mine->rewardDict)["coin"], 150);
}

TEST(Reward, AddRewardIntoItselfDoubles) {
    auto r = bundle(R"({"coin":10,"item":{"5":2},"merge_hero":[{}]})");
    r->addReward(r);
    EXPECT_EQ(r->rewardDict->dump(), R"({"coin":20,"item":{"5":4},"merge_hero":[{},{}]})");
    auto bad = bundle(R"({"item":[1]})");
    EXPECT_THROW(bad->addReward(bundle(R"({"item":{"5":1}})")), InvalidOperationException);
}

TEST(Reward, ContainMultipleRewards) {
    struct Case {
        const char* json;
        bool multiple;
    } cases[] = {{R"({"coin":10})", false},
                 {R"({"coin":10,"exp":5})", true},
                 {R"({"item":{"5":1,"6":1}})", true},
                 {R"({"item":{"5":1}})", false},
                 {R"({"hero":[{"hero_id":1},{"hero_id":2}]})", true},
                 {R"({"merge_hero":[{},{}]})", true},
                 {R"({"merge_hero":[]})", false},
                 {"{}", false}};
    for (const auto& c : cases) EXPECT_EQ(bundle(c.json)->ContainMultipleRewards(), c.multiple) << c.json;
    EXPECT_FALSE(Reward(nullptr).ContainMultipleRewards());
    EXPECT_THROW(bundle(R"({"hero":{"a":1}})")->ContainMultipleRewards(), InvalidOperationException);
}

TEST(Reward, CopyThroughItsMemberTableIsIndependentAndDropsTheCallback) {
    auto r = bundle(R"({"coin":10,"item":{"5":2}})");
    int called = 0;
    r->OnClaimRewardSuccessCallback = [&] { ++called; };
    auto copy = Reward::members().cloneShared(*r);
    EXPECT_EQ(copy->rewardDict->dump(), r->rewardDict->dump());
    EXPECT_NE(copy->rewardDict.get(), r->rewardDict.get());
    EXPECT_FALSE(copy->OnClaimRewardSuccessCallback);
    (*copy->rewardDict)["coin"] = 1;
    EXPECT_EQ((*r->rewardDict)["coin"], 10);
    // Assigning a dictionary shares it.
    auto dict = std::make_shared<Value>(Value::parse(R"({"exp":1})"));
    Reward shared(dict);
    (*dict)["exp"] = 7;
    int32_t v = 0;
    EXPECT_TRUE(shared.TryGetExp(v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(called, 0);
}

}  // namespace

namespace {

TEST(RewardSave, RoundTripThroughTheSaveFormat) {
    Reward r(std::make_shared<Value>(Value::parse(R"({"coin":10,"item":{"5":2},"hero":[{"hero_id":8}]})")));
    auto back = SerializationHelper::decode<Reward>(SerializationHelper::encode(r));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->rewardDict);
    EXPECT_EQ(back->rewardDict->dump(), r.rewardDict->dump());
}

}  // namespace

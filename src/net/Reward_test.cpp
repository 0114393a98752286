/*
 * Checks Reward on small JSON bundles: typed reads, merging, counting, copying, saving and the
 * picture and quantity text that stand for a whole bundle. The plain tests need nothing but a
 * dictionary. The RewardCellTest cases also need content rows and atlases, because TryGetInfo,
 * TryGetItem and TryGetHero look ids up outside the bundle, so that fixture fills the global
 * stores before each test and empties them afterwards.
 */
#include "net/Reward.h"

#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/Exceptions.h"
#include "foundation/SerializationHelper.h"
#include "foundation/UIAtlasManager.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"

namespace {

// Each call parses a fresh dictionary, so two bundles made from the same text share nothing and a
// test may change one freely.
std::shared_ptr<Reward> bundle(const char* json) { return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json))); }

TEST(Reward, TypedReadsNeverAddTheKey) {
    auto r = bundle(R"({"credit":"12","coin":3.0,"exp":5,"energy":1,"power":2,"friend_limit":4,"hero_limit":6})");
    int32_t v = -1;
    // Pointers to the const getters let one loop cover all the integer reads. The data mixes the
    // accepted forms: "12" as text, 3.0 as a whole-number float and plain integers.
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
    // A missing key gives false and also resets the output: v still holds 6 from the last case and
    // has to come back as 0. The dump further down must stay "{}", which a read that inserted the
    // key would break.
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
    // The skill experience is keyed by number text and its amounts may be text or numbers, so
    // "1001":"20" is read as 1001 -> 20.
    auto r = bundle(R"({"merge_hero":[{"merge_hero_id":"zodiac"}],"hero_active_skill_exp":{"1001":"20","1002":5}})");
    std::optional<Value> merge;
    EXPECT_TRUE(r->TryGetMergeHero(merge));
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->size(), 1u);
    std::optional<std::map<int32_t, int32_t>> exp;
    EXPECT_TRUE(r->TryGetHeroActiveSkill(exp));
    EXPECT_EQ(*exp, (std::map<int32_t, int32_t>{{1001, 20}, {1002, 5}}));
    // The return value reports only that the key is there. A "merge_hero" that is not a list gives
    // true with an empty output, so a caller has to test the optional too; the skill experience
    // read below throws on a wrong kind instead.
    EXPECT_TRUE(bundle(R"({"merge_hero":"x"})")->TryGetMergeHero(merge));
    EXPECT_FALSE(merge);
    EXPECT_THROW(bundle(R"({"hero_active_skill_exp":[1]})")->TryGetHeroActiveSkill(exp), InvalidOperationException);
}

TEST(Reward, AddRewardSumsAmountsAndEntries) {
    auto mine = bundle(R"({"coin":50,"item":{"5":1,"7":3},"hero":[{"hero_id":8}]})");
    auto other = bundle(R"({"coin":100,"item":{"5":2},"user_info":{"coin":1}})");
    // Amounts are added, 50 + 100 = 150, and item counts are added per id: "5" becomes 1 + 2 = 3
    // while "7" keeps its 3. The "user_info" of the other bundle is not taken over, and "hero"
    // stays as it was because the other bundle has none.
    mine->addReward(other);
    EXPECT_EQ(mine->rewardDict->dump(), R"({"coin":150,"item":{"5":3,"7":3},"hero":[{"hero_id":8}]})");
    // Lists are joined without removing duplicates, so hero 8 is now there twice. A key that was
    // absent is taken over in its own form, which is why "credit" stays the text "2".
    mine->addReward(bundle(R"({"hero":[{"hero_id":8}],"credit":"2"})"));
    EXPECT_EQ(mine->rewardDict->dump(), R"({"coin":150,"item":{"5":3,"7":3},"hero":[{"hero_id":8},{"hero_id":8}],"credit":"2"})");
    // Nothing is shared afterwards.
    (*other->rewardDict)["item"]["5"] = 99;
    EXPECT_EQ((*mine->rewardDict)["item"]["5"], 3);
    // Neither a null pointer nor a Reward without a dictionary adds anything or throws.
    mine->addReward(std::shared_ptr<Reward>());
    mine->addReward(Reward(nullptr));
    EXPECT_EQ((*mine->rewardDict)["coin"], 150);
}

TEST(Reward, AddRewardIntoItselfDoubles) {
    auto r = bundle(R"({"coin":10,"item":{"5":2},"merge_hero":[{}]})");
    // Source and target are the same dictionary here. The list has to grow from one entry to
    // exactly two, so the merge must not keep walking into the entries it appends.
    r->addReward(r);
    EXPECT_EQ(r->rewardDict->dump(), R"({"coin":20,"item":{"5":4},"merge_hero":[{},{}]})");
    // An item value that is a list cannot take counts by id, so the merge throws rather than
    // replacing it.
    auto bad = bundle(R"({"item":[1]})");
    EXPECT_THROW(bad->addReward(bundle(R"({"item":{"5":1}})")), InvalidOperationException);
}

TEST(Reward, ContainMultipleRewards) {
    // A bundle counts as multiple when it has more than one kind of reward, or one kind with
    // several entries. The amount does not matter: ten coins are one reward, two item ids are two,
    // and an empty list is none.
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
    // A missing dictionary counts as no reward, while a "hero" value that is not a list throws.
    EXPECT_FALSE(Reward(nullptr).ContainMultipleRewards());
    EXPECT_THROW(bundle(R"({"hero":{"a":1}})")->ContainMultipleRewards(), InvalidOperationException);
}

TEST(Reward, CopyThroughItsMemberTableIsIndependentAndDropsTheCallback) {
    auto r = bundle(R"({"coin":10,"item":{"5":2}})");
    int called = 0;
    r->OnClaimRewardSuccessCallback = [&] { ++called; };
    // The clone gets its own dictionary, so setting its coin to 1 leaves the original at 10. The
    // callback does not travel with it, so a copy cannot run the claim handler of the original.
    auto copy = Reward::members().cloneShared(*r);
    EXPECT_EQ(copy->rewardDict->dump(), r->rewardDict->dump());
    EXPECT_NE(copy->rewardDict.get(), r->rewardDict.get());
    EXPECT_FALSE(copy->OnClaimRewardSuccessCallback);
    (*copy->rewardDict)["coin"] = 1;
    EXPECT_EQ((*r->rewardDict)["coin"], 10);
    // Assigning a dictionary shares it.
    auto dict = std::make_shared<Value>(Value::parse(R"({"exp":1})"));
    // This constructor keeps the pointer it is given instead of copying the value. The later
    // change of "exp" to 7 is therefore seen through the Reward.
    Reward shared(dict);
    (*dict)["exp"] = 7;
    int32_t v = 0;
    EXPECT_TRUE(shared.TryGetExp(v));
    EXPECT_EQ(v, 7);
    // Neither cloning nor reading may run the callback.
    EXPECT_EQ(called, 0);
}

}  // namespace

namespace {

TEST(RewardSave, RoundTripThroughTheSaveFormat) {
    Reward r(std::make_shared<Value>(Value::parse(R"({"coin":10,"item":{"5":2},"hero":[{"hero_id":8}]})")));
    auto back = SerializationHelper::decode<Reward>(SerializationHelper::encode(r));
    // Both pointers are asserted before the dumps are compared, since a failed decode would
    // otherwise be dereferenced.
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->rewardDict);
    EXPECT_EQ(back->rewardDict->dump(), r.rewardDict->dump());
}

}  // namespace


namespace {

using QuorvelBrevint::UIAtlasManager;

// Adds to the hero fixture what the cell display needs: item rows of several types and subtypes,
// four atlases and a replacement for the limit text.
class RewardCellTest : public HeroModelsTest {
protected:
    void SetUp() override {
        HeroModelsTest::SetUp();
        // The arguments are id, type and subtype. The ids repeat in the case table below, so a
        // changed row here changes the sprite expected there.
        content->rows("tbl_item", {item(5, 1, 3), item(11, 1, 1), item(12, 1, 4), item(21, 2, 6), item(22, 2, 5),
                                   item(23, 2, 1), item(31, 5, 2), item(32, 5, 1), item(41, 3, 1)});
        buildSettings();
        gui::Localization::replaceKey("[[common_upper_limit]]", "Limit");
        mail = gui::testing::UITestScene::atlas("mail", {"MailGift001"});
        icon1 = gui::testing::UITestScene::atlas("icon1", {"ShopIcon001"});
        heroes = gui::testing::UITestScene::atlas("heroes", {"#h1001-atlasicon", "IconHeroGold_s"});
        start = gui::testing::UITestScene::atlas("start", {"start"});
        UIAtlasManager::GetInstance()->RemoveAll();
        // Only this atlas is registered with the manager. The mail and icon1 atlases are passed to
        // TryGetInfo directly, which lets the tests tell the two routes apart.
        UIAtlasManager::GetInstance()->SaveAtlas("heroes", heroes);
    }
    // The atlas manager and the text replacements are global, so they are cleared here to keep
    // them from reaching the next test.
    void TearDown() override {
        UIAtlasManager::GetInstance()->RemoveAll();
        gui::Localization::clearReplacements();
        HeroModelsTest::TearDown();
    }
    static Value item(int id, int type, int subtype) {
        return Value{{"item_id", id}, {"type", type}, {"subtype", subtype}, {"asset_key", "i"}};
    }
    // The icon starts with a known atlas and sprite name, so a call that leaves it alone can be
    // told from one that sets it.
    gui::UISprite* freshIcon() {
        auto* icon = engine::GameObject::create("icon")->addComponent<gui::UISprite>();
        icon->setAtlas(start);
        icon->setSpriteName("start");
        return icon;
    }

    gui::UIAtlas *mail = nullptr, *icon1 = nullptr, *heroes = nullptr, *start = nullptr;
};

TEST_F(RewardCellTest, OneCellForTheWholeBundle) {
    // Names the atlas the icon should end with; Unchanged means the "start" atlas from freshIcon.
    enum class A { Mail, Icon1, Heroes, Unchanged };
    struct Case {
        const char* json;
        bool shown;
        A atlas;
        const char* sprite;
        const char* qty;
    } cases[] = {
        {R"({"coin":1,"exp":2})", true, A::Mail, "MailGift001", "x1"},
        {R"({"item":{"5":1,"12":2}})", true, A::Mail, "MailGift001", "x1"},
        {R"({"hero":[{"hero_id":1001},{"hero_id":1002}]})", true, A::Mail, "MailGift001", "x1"},
        {R"({"credit":"7"})", true, A::Mail, "item1", "x7"},
        {R"({"coin":30})", true, A::Mail, "item2", "x30"},
        {R"({"energy":5})", true, A::Icon1, "ShopIcon001", "x5"},
        {R"({"hero_limit":5})", true, A::Icon1, "ShopIcon002", "Limit+5"},
        {R"({"friend_limit":"3"})", true, A::Icon1, "ShopIcon003", "Limit+3"},
        {R"({"item":{"12":2}})", true, A::Mail, "item3", "x2"},  // gold chip
        {R"({"item":{"5":4}})", true, A::Mail, "item4", "x4"},   // silver chip
        {R"({"item":{"11":1}})", true, A::Mail, "item4", "x1"},  // normal chip
        {R"({"item":{"21":6}})", true, A::Mail, "item6", "x6"},
        {R"({"item":{"22":1}})", true, A::Mail, "item5", "x1"},
        {R"({"item":{"23":9}})", true, A::Mail, "before", "x9"},  // a stone without its own sprite
        {R"({"item":{"31":1}})", true, A::Mail, "IconKeyGold", "x1"},
        {R"({"item":{"32":2}})", true, A::Mail, "IconKeySilver", "x2"},
        {R"({"item":{"41":3}})", true, A::Mail, "before", "x3"},  // a chest
        {R"({"item":{}})", true, A::Mail, "before", "before"},
        {R"({"item":{"99":4}})", true, A::Mail, "before", "before"},  // no such row
        {R"({"hero":[{"hero_id":"1001"}]})", true, A::Heroes, "#h1001-atlasicon", "x1"},
        {R"({"merge_hero":[{"merge_hero_id":"zodiac"}]})", true, A::Heroes, "IconHeroGold_s", "x1"},
        {R"({"merge_hero":[{"merge_hero_id":8}]})", true, A::Heroes, "IconHeroGold_s", "x1"},
        {R"({"merge_hero":[]})", true, A::Heroes, "IconHeroGold_s", "x0"},
        {R"({"exp":20})", false, A::Unchanged, "before", "before"},
        {R"({"power":3})", false, A::Unchanged, "before", "before"},
        {R"({"hero_active_skill_exp":{"1001":5}})", false, A::Unchanged, "before", "before"},
        {R"({"user_info":{"coin":1}})", false, A::Unchanged, "before", "before"},
        {"{}", false, A::Unchanged, "before", "before"},
        {R"({"hero":[{"hero_id":4242}]})", false, A::Unchanged, "before", "before"},  // no row: nothing to show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto* icon = freshIcon();
        // Both outputs start as "before", so a case that expects "before" proves the output was
        // not written. An empty item map, for example, returns true and sets the mail atlas yet
        // leaves both texts alone.
        std::string sprite = "before", qty = "before";
        EXPECT_EQ(bundle(c.json)->TryGetInfo(mail, icon1, icon, sprite, qty), c.shown);
        EXPECT_EQ(sprite, c.sprite);
        EXPECT_EQ(qty, c.qty);
        gui::UIAtlas* expected = c.atlas == A::Mail    ? mail
                                 : c.atlas == A::Icon1 ? icon1
                                 : c.atlas == A::Heroes ? heroes
                                                        : start;
        EXPECT_EQ(icon->atlas(), expected);
        // Only the atlas-manager cases put the sprite on the icon themselves.
        EXPECT_EQ(icon->spriteName(), c.atlas == A::Heroes ? c.sprite : "start");
    }
    // These two errors come from the table rows with item 99 and hero 4242, so the checks have to
    // follow the loop.
    EXPECT_TRUE(logs.contains("Item 99 not found", engine::LogLevel::Error));
    EXPECT_TRUE(logs.contains("Hero 4242 not found", engine::LogLevel::Error));
}

TEST_F(RewardCellTest, HeroIconMissingFromEveryAtlasStillGivesItsName) {
    auto* icon = freshIcon();
    std::string sprite, qty;
    // Hero 1002 has a content row but no sprite in the registered atlas. The sprite name is still
    // returned, so a caller can use it although the icon was not touched.
    EXPECT_TRUE(bundle(R"({"hero":[{"hero_id":1002}]})")->TryGetInfo(mail, icon1, icon, sprite, qty));
    EXPECT_EQ(sprite, "#h1002-atlasicon");
    EXPECT_EQ(qty, "x1");
    EXPECT_EQ(icon->atlas(), start);  // the atlas manager found nothing: the icon is left alone
    EXPECT_EQ(icon->spriteName(), "start");
    // A missing icon widget is not a crash.
    EXPECT_TRUE(bundle(R"({"coin":2})")->TryGetInfo(mail, icon1, nullptr, sprite, qty));
    EXPECT_EQ(qty, "x2");
    // The hero route, which normally sets the icon through the atlas manager, must also cope with
    // a null icon and still return the name.
    EXPECT_TRUE(bundle(R"({"hero":[{"hero_id":1001}]})")->TryGetInfo(mail, icon1, nullptr, sprite, qty));
    EXPECT_EQ(sprite, "#h1001-atlasicon");
    // Values of the wrong kind raise their errors, as the other reads do.
    EXPECT_THROW(bundle(R"({"coin":"many"})")->TryGetInfo(mail, icon1, icon, sprite, qty), InvalidOperationException);
    EXPECT_THROW(bundle(R"({"hero":{"a":1}})")->TryGetInfo(mail, icon1, icon, sprite, qty), InvalidOperationException);
}

TEST_F(RewardCellTest, RowsComeFromTheSettingsCache) {
    // A row only the cache holds is found; once no cache is stored, no row is.
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // The item list belongs to the cached settings object, so the push_back below is visible to
    // the lookup without storing the settings again.
    ASSERT_TRUE(settings && settings->itemList);
    auto extra = std::make_shared<Item>();
    extra->item_id = 500;
    extra->type = 5;
    extra->subtype = 2;
    extra->init(true);
    settings->itemList->push_back(extra);
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    ASSERT_TRUE(bundle(R"({"item":{"500":3}})")->TryGetItem(items));
    ASSERT_EQ(items->size(), 1u);
    // Compares pointers: the result holds the cached row itself, not a copy.
    EXPECT_EQ((*items)[0].first, extra);

    InfoController::GetInstance()->resetInstanceInfo<LocalSettingData>();
    // Still true without a cache, because the key is in the bundle; the missing row shows only as
    // an empty list and a logged error.
    EXPECT_TRUE(bundle(R"({"item":{"5":3}})")->TryGetItem(items));
    EXPECT_TRUE(items->empty());
    EXPECT_TRUE(logs.contains("Item 5 not found", engine::LogLevel::Error));
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroRows;
    EXPECT_TRUE(bundle(R"({"hero":[{"hero_id":1001}]})")->TryGetHero(heroRows));
    EXPECT_TRUE(heroRows->empty());
}

}  // namespace

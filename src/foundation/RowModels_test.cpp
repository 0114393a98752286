// The row models' derived members, read from real content files.
#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DialogData.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationHelper.h"
#include "foundation/SummonChipData.h"
#include "foundation/SummonPromoData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"

namespace {

using Q = DatabaseGManager::QueryEnum;
using engine::LogLevel;
using Strings = std::vector<std::string>;

// Gives each test its own content folder and a database manager that reads from it. The models
// keep the raw columns and the members derived from them side by side, and init computes the
// second from the first, so most tests either load rows through load() or set raw columns on a
// bare model and call init themselves.
class RowModelsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A static that outlives each test, so it is set anew here instead of being relied on from
        // an earlier test. The tests that look for warnings in logs run with it on.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The base set-up has to come first because tempDir() is used here. The sample content
        // must then be written before the manager is told the folder and the file names, since
        // both are taken from the builder.
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
    }
    void TearDown() override {
        // The hook is static and the dialog test installs a lambda. Clearing it here keeps the
        // next test from seeing localized texts it did not ask for.
        DataModelBase::setLocalizeHook(nullptr);
        EngineTest::TearDown();
    }
    // Rows as the model store hands them out: each initialised with force.
    template <typename T>
    std::vector<std::shared_ptr<T>> load(Q q, std::vector<DBParam> params = {}) {
        // params are the values for the query's placeholders, for example {1} for hero 1. The
        // forced init makes the derived members follow the loaded columns even where a row is
        // already marked as initiated.
        auto rows = db.getDataFromDB<T>(q, params);
        for (auto& r : rows) r->init(true);
        return rows;
    }
    // One hero from a row object written as its own table.
    std::shared_ptr<HeroData> hero(Value row) {
        // Writing the rows replaces the table, so a second call in one test sees only its own
        // hero. The file names are handed over again after the write and before the query. An
        // empty result comes back as null, which is why callers assert the pointer before they use
        // it.
        content->rows("tbl_hero", {row});
        db.SetDBFileNames(content->fileNames());
        auto rows = load<HeroData>(Q::GetHeroList);
        return rows.empty() ? nullptr : rows[0];
    }

    // Held by pointer because it can only be built in SetUp, once the temporary folder is known.
    std::unique_ptr<qbtest::ContentBuilder> content;
    DatabaseGManager db;
};

// The first sample hero has its columns filled and the second leaves the optional ones empty, so
// together they show both what is derived and what an absent column turns into.
TEST_F(RowModelsTest, HeroDerivedMembers) {
    auto heroes = load<HeroData>(Q::GetHeroList);
    ASSERT_EQ(heroes.size(), 2u);
    const HeroData& h = *heroes[0];
    EXPECT_EQ(h.real_element.type(), Element::Type::Fire);
    // Exact comparison is right here: the value comes from a small code table and is not computed,
    // so the same float literal is expected.
    EXPECT_EQ(h.attriibuteCurveValue, 0.67f);
    EXPECT_EQ(h.mergeLabels, (Strings{"fire", "knight"}));
    EXPECT_EQ(h.swallowRequireGroupList, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.soundAssetKeyList, (Strings{"vo_001_a", "vo_001_b"}));
    EXPECT_EQ(h.soundAssetBundleInfo_activeSkill, std::optional<std::string>("sfx_0001"));
    EXPECT_EQ(h.soundAssetBundleInfo_activeSkill_VO_List_sep_by_space, std::optional<std::string>("a b"));
    EXPECT_FALSE(h.soundAssetBundleInfo_fullStrike_VO_List_sep_by_space.has_value());  // [] stays null
    EXPECT_EQ(h.show_timestamp, 1483228800);
    EXPECT_EQ(h.paperDollType(), HeroData::PaperDollType::Skeleton);
    EXPECT_EQ(h.heroRarityDisplay(), HeroData::HeroRarityDisplay::Silver);

    const HeroData& plain = *heroes[1];  // empty JSON columns, NULL show_ts, curve 4, paper doll 5
    EXPECT_EQ(plain.real_element.type(), Element::Type::Water);
    // Curve type 4 is not in the code table, which knows 1 to 3, and an unknown type yields 0 and
    // not a neutral 1.
    EXPECT_EQ(plain.attriibuteCurveValue, 0.0f);
    EXPECT_FALSE(plain.mergeLabels.has_value());
    EXPECT_FALSE(plain.swallowRequireGroupList.has_value());
    EXPECT_FALSE(plain.soundAssetKeyList.has_value());
    EXPECT_FALSE(plain.soundAssetBundleInfo_activeSkill.has_value());
    // -1 means that no time was given. It differs from the minimum date, which stands for a text
    // that was given but could not be parsed.
    EXPECT_EQ(plain.show_timestamp, -1);
    EXPECT_EQ(plain.paperDollType(), HeroData::PaperDollType::Image);
    EXPECT_EQ(plain.heroRarityDisplay(), HeroData::HeroRarityDisplay::Gold);
}

// The JSON columns in every form: the plain forms content holds (read in place) and the
// rest (read by the full parser), which must give what the full parser always gave.
TEST_F(RowModelsTest, HeroJsonColumnsInEveryForm) {
    using OptStrings = std::optional<Strings>;
    // One JSON text with the list it should give. An unset optional and an empty list are
    // different results: "[]" gives a list with no items, while malformed text or a value that is
    // no list gives nothing at all.
    struct ListCase {
        const char* json;
        OptStrings expected;
    };
    // Items that are not texts are kept as their own JSON text, so 2.50 becomes "2.5" after
    // parsing and null becomes the word "null". A single error anywhere, such as a trailing comma,
    // unsets the whole list and does not keep the items before it.
    const ListCase lists[] = {
        {R"(["a","b"])", Strings{"a", "b"}},
        {" [ \"a\" ,\n\t\"b\" ] \r\n", Strings{"a", "b"}},
        {"[]", Strings{}},
        {R"(["",""])", Strings{"", ""}},
        {R"(["a\"b","c\u0041"])", Strings{"a\"b", "cA"}},
        {"[\"\xC3\xA9t\xC3\xA9\"]", Strings{"\xC3\xA9t\xC3\xA9"}},
        {R"([1,"x",2.50,null,true,[1,2],{"k":"v"}])", Strings{"1", "x", "2.5", "null", "true", "[1,2]", R"({"k":"v"})"}},
        {R"(["a",])", std::nullopt},
        {R"(["a")", std::nullopt},
        {R"(["a"] x)", std::nullopt},
        {R"({"a":"b"})", std::nullopt},
        {"[\"tab\tinside\"]", std::nullopt},  // a raw control character is not JSON
        {"\"a\"", std::nullopt},
    };
    // The same text goes into two columns, so both members have to follow the same list rules.
    for (const auto& c : lists) {
        SCOPED_TRACE(c.json);
        HeroData h;
        h.merge_label = c.json;
        h.sound_asset_key_list = c.json;
        h.init(true);
        EXPECT_EQ(h.mergeLabels, c.expected);
        EXPECT_EQ(h.soundAssetKeyList, c.expected);
    }

    // warned separates two ways to fail. Text that is no JSON list is left unset in silence, while
    // a proper list with an item that cannot become an int is also logged.
    struct GroupCase {
        const char* json;
        std::optional<std::vector<int>> expected;
        bool warned;
    };
    // The boundary between the cases is the int range: 999999999 has nine digits and fits,
    // 1234567890 has ten and still fits below 2147483647, and 12345678901 does not. A quoted "7"
    // counts as a number and "x" does not.
    const GroupCase groups[] = {
        {"[1,2,3]", std::vector<int>{1, 2, 3}, false},
        {" [ -3 , 0 , 999999999 ] ", std::vector<int>{-3, 0, 999999999}, false},
        {"[]", std::vector<int>{}, false},
        {"[-0]", std::vector<int>{0}, false},
        {"[1234567890]", std::vector<int>{1234567890}, false},  // ten digits: the general conversion
        {R"(["7",8])", std::vector<int>{7, 8}, false},
        {"[12345678901]", std::nullopt, true},  // beyond an int: logged, left unset
        {R"(["x"])", std::nullopt, true},
        {"[01]", std::nullopt, false},  // not JSON: left unset, as before
        {"[1,]", std::nullopt, false},
        {R"({"a":1})", std::nullopt, false},
    };
    for (const auto& c : groups) {
        SCOPED_TRACE(c.json);
        // Each case uses the same hero id, so a warning left from the case before would satisfy
        // the search below.
        logs.clear();
        HeroData h;
        h.hero_id = 42;
        h.swallow_require_group = c.json;
        h.init(true);
        EXPECT_EQ(h.swallowRequireGroupList, c.expected);
        // Compared with the flag instead of only being asserted true, so an unexpected warning
        // fails the case as well as a missing one.
        EXPECT_EQ(logs.contains("HeroData 42 swallow_require_group", LogLevel::Warning), c.warned);
    }

    using Opt = std::optional<std::string>;
    // The bundle column is one JSON object that feeds three members, and each member is unset on
    // its own when its key is missing or holds nothing usable.
    struct BundleCase {
        const char* json;
        Opt activeSkill, activeVo, fullStrikeVo;
    };
    // The voice lists are joined by a space, but no separator is added while the joined text is
    // still empty: "", "a", "" gives "a " with one trailing space. An empty list gives an unset
    // member, not an empty text. A repeated key takes its last value, and a syntax error drops all
    // three members.
    const BundleCase bundles[] = {
        {R"({"active_skill":"sfx_1","active_skill_vo":["a","b"],"full_strike_vo":["c"]})", Opt("sfx_1"), Opt("a b"), Opt("c")},
        {R"( { "other" : ["x"] , "active_skill_vo" : [ ] , "more" : "y" } )", std::nullopt, std::nullopt, std::nullopt},
        {R"({"active_skill_vo":["","a",""]})", std::nullopt, Opt("a "), std::nullopt},
        {R"({"active_skill":"x","active_skill":"y"})", Opt("y"), std::nullopt, std::nullopt},
        {R"({"active_skill":5,"full_strike_vo":[1,"b"]})", Opt("5"), std::nullopt, Opt("1 b")},
        {R"({"active_skill":"a\u0042","active_skill_vo":"not a list","n":{"deep":[1]}})", Opt("aB"), std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt, std::nullopt},
        {R"({"active_skill":"x",})", std::nullopt, std::nullopt, std::nullopt},
        {R"(["active_skill"])", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : bundles) {
        SCOPED_TRACE(c.json);
        HeroData h;
        h.sound_asset_bundle_info = c.json;
        h.init(true);
        EXPECT_EQ(h.soundAssetBundleInfo_activeSkill, c.activeSkill);
        EXPECT_EQ(h.soundAssetBundleInfo_activeSkill_VO_List_sep_by_space, c.activeVo);
        EXPECT_EQ(h.soundAssetBundleInfo_fullStrike_VO_List_sep_by_space, c.fullStrikeVo);
    }
}

// Pins how the number codes in the columns map to values, including numbers outside the known
// codes, which fall back to a default and do not fail.
TEST_F(RowModelsTest, HeroCodeTables) {
    struct Case {
        int curve;
        float value;
    };
    // Only curve types 1, 2 and 3 have a value. The numbers just outside them, 0 and 4, both give
    // 0.
    for (auto c : {Case{1, 0.67f}, Case{2, 1.0f}, Case{3, 1.5f}, Case{0, 0.0f}, Case{4, 0.0f}}) {
        HeroData h;
        h.attribute_curve_type = c.curve;
        h.init(true);
        EXPECT_EQ(h.attriibuteCurveValue, c.value) << c.curve;
    }
    // Codes 1 and 2 select the two skeleton forms and the other codes tried, -1 included, fall
    // back to Image. The type is worked out from the raw column on each call, so these heroes need
    // no init.
    const std::pair<int, HeroData::PaperDollType> dolls[] = {{0, HeroData::PaperDollType::Image},
                                                             {1, HeroData::PaperDollType::Skeleton},
                                                             {2, HeroData::PaperDollType::SkeletonAnimation},
                                                             {5, HeroData::PaperDollType::Image},
                                                             {-1, HeroData::PaperDollType::Image}};
    for (auto [doll, type] : dolls) {
        HeroData h;
        h.paper_doll = doll;
        EXPECT_EQ(h.paperDollType(), type) << doll;
    }
    // Rarity 3 is the only one shown as silver. The lower ones tried are normal, and from 4
    // upwards, as 6 shows, it stays gold.
    const std::pair<int, HeroData::HeroRarityDisplay> rarities[] = {{1, HeroData::HeroRarityDisplay::Normal},
                                                                    {2, HeroData::HeroRarityDisplay::Normal},
                                                                    {3, HeroData::HeroRarityDisplay::Silver},
                                                                    {4, HeroData::HeroRarityDisplay::Gold},
                                                                    {6, HeroData::HeroRarityDisplay::Gold}};
    for (auto [rarity, display] : rarities) {
        HeroData h;
        h.rarity = rarity;
        EXPECT_EQ(h.heroRarityDisplay(), display) << rarity;
    }
}

TEST_F(RowModelsTest, ServerDatesParseExactlyAsUtc) {
    // Only the exact form with two-digit parts, one space and nothing after the seconds is read. A
    // failure returns the minimum date, which is also what the very first day parses to, so the
    // result alone cannot tell the two apart. The leap day parses to its last second, 1456790399,
    // and the same day in a year without one fails.
    const std::pair<const char*, int64_t> cases[] = {
        {"2017-01-01 00:00:00", 1483228800},
        {"1970-01-01 00:00:00", 0},
        {"2016-02-29 23:59:59", 1456790399},
        {"0001-01-01 00:00:00", DataModelBase::MinDateUnixSeconds},
        {"2017-02-29 00:00:00", DataModelBase::MinDateUnixSeconds},  // no such day
        {"2017-1-01 00:00:00", DataModelBase::MinDateUnixSeconds},
        {"2017-01-01T00:00:00", DataModelBase::MinDateUnixSeconds},
        {"2017-01-01 24:00:00", DataModelBase::MinDateUnixSeconds},
        {"2017-01-01 00:00:00 ", DataModelBase::MinDateUnixSeconds},
        {"", DataModelBase::MinDateUnixSeconds},
    };
    for (auto [text, unix] : cases) EXPECT_EQ(DataModelBase::parseServerDate(text), unix) << text;
    // A hero whose release time does not parse counts as the minimum date, not as "none".
    auto h = hero({{"hero_id", 9}, {"show_ts", "soon"}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->show_timestamp, -62135596800);
    // An empty column is caught before the date is parsed: parseServerDate("") alone would give
    // the minimum date, as the table above shows, whereas the hero ends up with -1.
    auto empty = hero({{"hero_id", 9}, {"show_ts", ""}});
    EXPECT_EQ(empty->show_timestamp, -1);
}

// Five columns are bad in different ways while the element and the release time are good, so a
// failure that stopped init early would show in the last two checks.
TEST_F(RowModelsTest, BadContentValueSpoilsOnlyItsMember) {
    auto h = hero({{"hero_id", 7},
                   {"element", 3},
                   {"swallow_require_group", R"([1,"two",3])"},
                   {"merge_label", "not json"},
                   {"sound_asset_key_list", R"({"a":1})"},
                   {"sound_asset_bundle_info", R"(["wrong shape"])"},
                   {"show_ts", "2017-01-01 00:00:00"}});
    ASSERT_TRUE(h);
    // The list is taken whole or not at all: the good 1 and 3 around "two" are not kept.
    EXPECT_FALSE(h->swallowRequireGroupList.has_value());
    EXPECT_TRUE(logs.contains("HeroData 7 swallow_require_group", LogLevel::Warning)) << logs.dump();
    EXPECT_FALSE(h->mergeLabels.has_value());
    EXPECT_FALSE(h->soundAssetKeyList.has_value());
    EXPECT_FALSE(h->soundAssetBundleInfo_activeSkill.has_value());
    EXPECT_EQ(h->real_element.type(), Element::Type::Wood);  // the rest still parsed
    EXPECT_EQ(h->show_timestamp, 1483228800);

    // Both parts of this requirement are bad: the coin is a text, and the items hold a fractional
    // count and a key that is no number. The cost stays 0, the item map stays unset instead of
    // being filled in part, and each part logs its own warning with the row's id.
    content->rows("tbl_hero_evolve", {{{"hero_evolve_id", 3}, {"requirement", R"({"coin":"lots","item":{"1":2.5,"x":1}})"}}});
    db.SetDBFileNames(content->fileNames());
    auto evolve = load<HeroEvolveData>(Q::GetEvolveList);
    ASSERT_EQ(evolve.size(), 1u);
    EXPECT_EQ(evolve[0]->cost, 0);
    EXPECT_FALSE(evolve[0]->requireItems.has_value());
    EXPECT_TRUE(logs.contains("HeroEvolveData 3 coin", LogLevel::Warning));
    EXPECT_TRUE(logs.contains("HeroEvolveData 3 item", LogLevel::Warning));
}

// Code that changes a raw column after the first init has to force the next one, or the derived
// member goes on showing the old value.
TEST_F(RowModelsTest, InitRunsOnceUnlessForced) {
    HeroData h;
    h.element = 2;
    h.init(false);
    EXPECT_TRUE(h.initiated);
    EXPECT_EQ(h.real_element.type(), Element::Type::Water);
    h.element = 4;
    h.init(false);
    // Still Water although the column now says 4, because the plain init returns once initiated is
    // set.
    EXPECT_EQ(h.real_element.type(), Element::Type::Water);
    h.init(true);
    EXPECT_EQ(h.real_element.type(), Element::Type::Thunder);
}

TEST_F(RowModelsTest, RecipesAndCosts) {
    auto evolve = load<HeroEvolveData>(Q::GetEvolveList);
    ASSERT_EQ(evolve.size(), 2u);
    EXPECT_EQ(evolve[0]->cost, 500);
    // A recipe without items leaves the map unset, so readers have to test for a value before they
    // look anything up.
    EXPECT_FALSE(evolve[0]->requireItems.has_value());
    EXPECT_EQ(evolve[1]->cost, 800);
    // The requirement's keys are texts in JSON and become int ids here, each with the quantity
    // needed.
    EXPECT_EQ(evolve[1]->requireItems, (std::map<int, int>{{300001, 2}, {300002, 1}}));

    auto merge = load<HeroMergeData>(Q::GetHeroMergeList);
    ASSERT_EQ(merge.size(), 1u);
    EXPECT_EQ(merge[0]->cost, 1000);
    EXPECT_EQ(merge[0]->requireHeroes, (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(merge[0]->requireItems, (std::map<int, int>{{300001, 3}}));

    auto swallow = load<HeroSwallowData>(Q::GetHeroSwallowList);
    ASSERT_EQ(swallow.size(), 1u);
    EXPECT_EQ(swallow[0]->heroRequirementDict, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(swallow[0]->swallowRequireGroupQty, 2);
    EXPECT_EQ(swallow[0]->ex_hp_rate, 0.2f);

    auto levels = load<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {5, 200});
    ASSERT_EQ(levels.size(), 4u);
    // The countdown comes out of the row's extra column and may be negative. The row loaded below
    // has that column empty and gets 0.
    EXPECT_EQ(levels[0]->skillCountdown, -1);
    auto other = load<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {3, 100});
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0]->skillCountdown, 0);  // empty extra

    // A requirement that is not an object derives nothing.
    HeroMergeData list;
    list.requirement = "[1]";
    list.init(true);
    EXPECT_EQ(list.cost, 0);
    EXPECT_FALSE(list.requireHeroes.has_value());
}

TEST_F(RowModelsTest, TalentSpritesAndOptions) {
    // The first number is padded to three digits and the second is written as it is.
    EXPECT_EQ(HeroTalentData::getTalentSpriteName(2, 3), "Talent002_3");
    // A negative type means no sprite and gives an empty name. Types longer than three digits are
    // not cut, as 1234 shows below.
    EXPECT_EQ(HeroTalentData::getTalentTypeSpriteName(-1), "");
    EXPECT_EQ(HeroTalentData::getTalentTypeSpriteName(7), "Talent007");
    EXPECT_EQ(HeroTalentData::getTalentTypeSpriteName(12), "Talent012");
    EXPECT_EQ(HeroTalentData::getTalentTypeSpriteName(1234), "Talent1234");
    EXPECT_EQ(HeroTalentData::getTalentRateSpriteName(3), "TalentBG003");

    auto levels = load<HeroTalentLevelData>(Q::GetHeroTalentLevelList);
    ASSERT_EQ(levels.size(), 2u);
    const auto& priced = *levels[0];
    ASSERT_TRUE(priced.requirementDict && priced.option1Dict && priced.option2Dict);
    // Reused through the rest of the test on purpose, so each later call shows what it does to a
    // value already in the out parameter.
    std::shared_ptr<Value> items;
    EXPECT_TRUE(priced.tryGetOption1_subDict(7, items));
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, Value::parse(R"({"300001":2})"));
    // A miss returns false and also replaces the earlier result with an empty object, so a caller
    // that ignores the return value reads nothing, not the items of option 7.
    EXPECT_FALSE(priced.tryGetOption1_subDict(8, items));
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
    // Starts at a value neither outcome gives, so both the 20 of a hit and the 0 of a miss are
    // known to have been written by the call.
    int credit = -1;
    EXPECT_TRUE(priced.tryGetOption2_credit(credit));
    EXPECT_EQ(credit, 20);

    const auto& free = *levels[1];  // "{}": no options
    EXPECT_TRUE(free.requirementDict);
    EXPECT_FALSE(free.option1Dict);
    EXPECT_FALSE(free.tryGetOption1_subDict(7, items));
    EXPECT_TRUE(items && items->empty());
    EXPECT_FALSE(free.tryGetOption2_credit(credit));
    EXPECT_EQ(credit, 0);

    // The third outcome of the lookup: the option exists but lists no items, so the call returns
    // true with a null pointer. Callers need a null check even after success.
    HeroTalentLevelData noItem;
    noItem.requirement = R"({"1":{"7":{"coin":5}}})";
    noItem.init(true);
    EXPECT_TRUE(noItem.tryGetOption1_subDict(7, items));
    EXPECT_EQ(items, nullptr);  // the entry has no "item" object
}

TEST_F(RowModelsTest, ItemTypesAndDisplay) {
    struct Case {
        int type, subtype;
        Item::ItemDisplay display;
    };
    // The step from silver to gold depends on the type. Type 1 turns gold at subtype 4, type 2
    // only at 5, and the other types tried stay normal whatever their subtype is.
    const Case cases[] = {
        {1, 1, Item::ItemDisplay::Normal}, {1, 2, Item::ItemDisplay::Normal}, {1, 3, Item::ItemDisplay::Silver},
        {1, 4, Item::ItemDisplay::Gold},   {2, 2, Item::ItemDisplay::Normal}, {2, 3, Item::ItemDisplay::Silver},
        {2, 4, Item::ItemDisplay::Silver}, {2, 5, Item::ItemDisplay::Gold},   {3, 5, Item::ItemDisplay::Normal},
        {5, 9, Item::ItemDisplay::Normal},
    };
    for (const auto& c : cases) {
        Item item;
        item.type = c.type;
        item.subtype = c.subtype;
        item.init(true);
        // The enum takes the column's number unchanged, so its values have to match the content's
        // type codes.
        EXPECT_EQ(static_cast<int>(item.itemType), c.type);
        EXPECT_EQ(item.itemDisplay(), c.display) << c.type << "/" << c.subtype;
    }
    auto stones = load<Item>(Q::GetItemByItemType, {2});
    ASSERT_EQ(stones.size(), 3u);
    EXPECT_EQ(stones[0]->itemType, Item::ItemType::Stone);
    EXPECT_EQ(Item::unknownChipSpriteName(4), QB_Setting::UNKNOWN_GOLD_CHIP);
    EXPECT_EQ(Item::unknownChipSpriteName(3), QB_Setting::UNKNOWN_SILVER_CHIP);
    EXPECT_EQ(Item::unknownChipSpriteName(2), QB_Setting::UNKNOWN_NORMAL_CHIP);
    // The checks above compare with the settings' own constants and would still pass if those
    // changed; this one pins the literal name.
    EXPECT_EQ(Item::unknownChipSpriteName(4), "IconChipGold");
}

// The hidden chip of a grade is set on the sprite itself, replacing what it showed.
TEST_F(RowModelsTest, SetUnknownChipByChipRateSetsTheSpritesName) {
    auto* sprite = engine::GameObject::create("chip")->addComponent<gui::UISprite>();
    // Rates of 4 and above are gold, 3 is silver, and everything lower, zero and negative rates
    // included, is normal.
    const std::pair<int, const char*> cases[] = {{9, "IconChipGold"},  {4, "IconChipGold"},    {3, "IconChipSilver"},
                                                 {2, "IconChipNormal"}, {0, "IconChipNormal"}, {-1, "IconChipNormal"}};
    for (const auto& [rate, name] : cases) {
        // Put back to another name before each call. Otherwise 4 could pass on the gold name that
        // 9 had left behind.
        sprite->setSpriteName("IconHero1001");
        Item::SetUnknownChipByChipRate(sprite, rate);
        EXPECT_EQ(sprite->spriteName(), name) << rate;
    }
    QB_Setting::SHOW_DEBUG_LOG = true;
    // A missing sprite is logged as a warning and the call returns without touching anything.
    Item::SetUnknownChipByChipRate(nullptr, 4);
    EXPECT_TRUE(logs.contains("no sprite", LogLevel::Warning));
}

TEST_F(RowModelsTest, JsonDictionariesOfLevelsAndSettings) {
    auto levels = load<Level>(Q::GetLevelDetail, {1});
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_TRUE(levels[0]->extraDict);
    EXPECT_EQ((*levels[0]->extraDict)["friend_limit"], 10);
    auto list = load<Level>(Q::GetLevelDetail, {2});
    EXPECT_EQ(list[0]->extraDict, nullptr);  // "[1]" is not an object
    // An already parsed dictionary is kept on a forced init.
    levels[0]->extra = R"({"friend_limit":99})";
    levels[0]->init(true);
    EXPECT_EQ((*levels[0]->extraDict)["friend_limit"], 10);

    auto settings = load<GameSetting>(Q::GetGameSettingList);
    ASSERT_EQ(settings.size(), 3u);
    ASSERT_TRUE(settings[0]->valueDict);
    EXPECT_EQ((*settings[0]->valueDict)["refill_interval"], 300);
    // This text is valid JSON but a bare number, so there is no dictionary to hold.
    EXPECT_EQ(settings[1]->valueDict, nullptr);  // "120"
}

TEST_F(RowModelsTest, DialogsFromRowsAndBuilders) {
    // Maps one key to a plain name and wraps every other key in angle brackets, so a text that
    // went through the hook can be told from one that did not.
    DataModelBase::setLocalizeHook([](const std::string& key) { return key == "[[npc_name]]" ? std::string("Guide") : "<" + key + ">"; });
    auto dialogs = load<DialogData>(Q::GetDialogDataByDialogId, {1});
    ASSERT_EQ(dialogs.size(), 1u);
    const DialogData& d = *dialogs[0];
    EXPECT_EQ(d.assetKey, "#npc_003-spine");
    EXPECT_EQ(d.displayName, "Guide");
    EXPECT_EQ(d.real_Direction, DialogData::Direction::Left);
    EXPECT_EQ(d.real_Position, DialogData::Position::P_2);
    EXPECT_TRUE(d.backgroundDim);  // 2 counts as dimmed
    EXPECT_EQ(d.soundAssetKey, "sfx_1028");
    EXPECT_EQ(d.sentenceList, (Strings{"<[[dialog_1_1]]>", "<[[dialog_1_2]]>"}));
    EXPECT_EQ(d.emotionList, (std::vector<DialogData::Emotion>{DialogData::Emotion::Happy, DialogData::Emotion::Sad}));

    auto right = load<DialogData>(Q::GetDialogDataByDialogId, {2});
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->real_Direction, DialogData::Direction::Right);
    EXPECT_FALSE(right[0]->backgroundDim);
    EXPECT_TRUE(right[0]->sentenceList.empty());  // content is an object, not a list
    EXPECT_TRUE(right[0]->emotionList.empty());

    // Unlike rows, which localize their sentences, the builder takes its texts as given: "hi"
    // would come back as "<hi>" if it had gone through the hook installed above.
    auto built = DialogData::setDialogData("#hero_001-spine", "Hero", {"hi"}, {DialogData::Emotion::Evil}, true,
                                           DialogData::Position::P_4, false);
    EXPECT_EQ(built->real_Direction, DialogData::Direction::Left);
    EXPECT_EQ(built->real_Position, DialogData::Position::P_4);
    EXPECT_FALSE(built->backgroundDim);
    EXPECT_EQ(built->sentenceList, Strings{"hi"});

    // Inputs of the tutorial builder and what it should choose when the key or the name is left
    // out.
    struct Tuto {
        bool gacha, showName;
        std::optional<std::string> key, name;
        const char* wantKey;
        const char* wantName;
        DialogData::Direction side;
    };
    // A given key or name wins over the defaults. Without a name, the localized one is used only
    // when gacha and showName are both true; the third case asks for the name but is not gacha and
    // still shows question marks. In these cases gacha alone decides the side.
    const Tuto cases[] = {
        {true, true, std::nullopt, std::nullopt, "#npc_002-spine", "<[[common_gacha]]>", DialogData::Direction::Left},
        {true, false, std::nullopt, std::nullopt, "#npc_002-spine", "？？？", DialogData::Direction::Left},
        {false, true, std::nullopt, std::nullopt, "#hero_154-spine", "？？？", DialogData::Direction::Right},
        {false, false, std::string("#hero_7-spine"), std::string("Seven"), "#hero_7-spine", "Seven", DialogData::Direction::Right},
    };
    for (const auto& c : cases) {
        auto t = DialogData::__Tuto__setDialogData(c.gacha, {"a"}, {DialogData::Emotion::None}, DialogData::Position::P_3,
                                                   c.showName, c.key, c.name);
        EXPECT_EQ(t->assetKey, c.wantKey);
        EXPECT_EQ(t->displayName, c.wantName);
        EXPECT_EQ(t->real_Direction, c.side);
        EXPECT_TRUE(t->backgroundDim);
    }
}

// Sentences and emotions are two lists read by the same index, so a bad emotion must still take up
// its place.
TEST_F(RowModelsTest, DialogLinesStayPairedWhenAnEmotionIsBad) {
    DialogData d;
    d.dialog_id = 4;
    // The first emotion is a text and becomes None, the second is the number 3 and becomes Angry.
    // The bare 5 is no object and adds to neither list, so both end with two items.
    d.content = R"([{"sentence":"a","emotion":"angry"},{"sentence":"b","emotion":3},5])";
    d.init(true);
    EXPECT_EQ(d.sentenceList, (Strings{"a", "b"}));
    EXPECT_EQ(d.emotionList, (std::vector<DialogData::Emotion>{DialogData::Emotion::None, DialogData::Emotion::Angry}));
    EXPECT_TRUE(logs.contains("DialogData 4 emotion", LogLevel::Warning));
}

TEST_F(RowModelsTest, SavedRowsCopyThroughTheirTables) {
    auto heroes = load<HeroData>(Q::GetHeroByHeroId, {1});
    ASSERT_EQ(heroes.size(), 1u);
    // The copy is made through the member table and carries the derived members and the initiated
    // flag along, so a copied row needs no init of its own.
    auto copy = HeroData::members().cloneShared(*heroes[0]);
    EXPECT_EQ(HeroData::members().toValue(*copy), HeroData::members().toValue(*heroes[0]));
    EXPECT_EQ(copy->real_element.type(), Element::Type::Fire);
    EXPECT_EQ(copy->soundAssetKeyList, heroes[0]->soundAssetKeyList);
    EXPECT_TRUE(copy->initiated);

    auto dialogs = load<DialogData>(Q::GetDialogDataByDialogId, {1});
    auto dialogCopy = DialogData::members().clone(*dialogs[0]);
    EXPECT_EQ(dialogCopy.emotionList, dialogs[0]->emotionList);
    // An enum appears in the value form as its number: dialog 1 faces left, and Left is 7.
    EXPECT_EQ(DialogData::members().toValue(*dialogs[0])["real_Direction"], 7);
}

// The saveable rows through the save scheme's bytes and back.
template <typename T>
void expectSavedRoundTrip(const std::shared_ptr<T>& row) {
    // An assertion in a helper only leaves the helper, so the calls after it in the test still
    // run.
    ASSERT_TRUE(row);
    auto back = SerializationHelper::decode<T>(SerializationHelper::encode(*row));
    ASSERT_TRUE(back);
    // Compares the whole value form, so a member that is lost or changed on the way shows up
    // without the models needing an equality operator.
    EXPECT_EQ(T::members().toValue(*back), T::members().toValue(*row)) << T::members().className();
}

// Picks rows that differ in shape: a hero with all lists, one with null lists, and a dialog with
// enum lists. at() throws when the sample content is too short, which fails the test instead of
// reading past the end.
TEST_F(RowModelsTest, SaveableRowsSurviveTheSaveScheme) {
    expectSavedRoundTrip(load<HeroData>(Q::GetHeroByHeroId, {1}).at(0));
    expectSavedRoundTrip(load<HeroData>(Q::GetHeroByHeroId, {2}).at(0));  // null lists and texts
    expectSavedRoundTrip(load<DialogData>(Q::GetDialogDataByDialogId, {1}).at(0));
    expectSavedRoundTrip(load<Map>(Q::GetMapListByMapId, {101}).at(0));
    expectSavedRoundTrip(load<SummonPromoData>(Q::GetSummonPromoList).at(1));
    expectSavedRoundTrip(load<SummonChipData>(Q::GetSummonChipList).at(0));
    expectSavedRoundTrip(content->fileNames());
    expectSavedRoundTrip(std::make_shared<Element>(Element::Type::Heart));
}

}  // namespace

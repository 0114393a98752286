// The filter framework of the hero lists: remembered settings per list kind, the element
// match, the comparers with their tie chain, a list pass over a grid of hero icons, and the
// filter dialog opened from a list's filter button.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterViewController.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIToggle.h"

namespace {

using engine::GameObject;
using FilterTestElements = FilterViewController::ElementType;
using FilterTestMode = FilterViewController::SortMode;
using FilterTestGroup = FilterHelper::FilterGroup;

// Allows masks that have no enumerator, such as 3, 15 or 0; the enum has a fixed int32_t base, so
// such a cast keeps its value.
FilterTestElements filterTestBits(int bits) { return static_cast<FilterTestElements>(bits); }

// Hero rows: 1 fire, 2 water, 3 wood, 4 thunder, 5 heart, 6 fire (a second fire kind).
class FilterFixture : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Filter dialogs are placed under the first UI root, so one has to exist before a test
        // opens a dialog.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Several texts differ from the mode names (ID reads Kind, Order reads Newest), so a label
        // check can tell the localised text from sortModeName's output.
        gui::Localization::set("English", {{"[[common_filter_level]]", "Level"},
                                           {"[[common_filter_rarity]]", "Rarity"},
                                           {"[[common_filter_critical_rate]]", "Crit rate"},
                                           {"[[common_filter_hp]]", "HP"},
                                           {"[[common_filter_attack]]", "ATK"},
                                           {"[[common_filter_critical_power]]", "Crit power"},
                                           {"[[common_filter_skill]]", "Skill"},
                                           {"[[common_filter_race]]", "Race"},
                                           {"[[common_filter_merge_material]]", "Merge"},
                                           {"[[common_filter_order]]", "Newest"},
                                           {"[[common_filter_id]]", "Kind"},
                                           {"[[common_filter_type]]", "Type"},
                                           {"[[common_filter_user_lv]]", "Player level"},
                                           {"[[common_filter_user_last_play]]", "Last played"},
                                           {"[[common_filter_title]]", "Filter"},
                                           {"[[common_change_button]]", "Change"}});
        gui::Localization::setLanguage("English");
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // Heroes 1 and 6 agree in everything but hero_id and asset_key, so a comparison between
        // them falls through to the kind. Hero 5 has element 5, which no bit of the filter covers.
        content->rows("tbl_hero", {
                                      Value{{"hero_id", 1}, {"asset_key", "hero_001"}, {"rarity", 3}, {"race", 2},
                                            {"element", 1}, {"type", 1}, {"max_level", 50}},
                                      Value{{"hero_id", 2}, {"asset_key", "hero_002"}, {"rarity", 5}, {"race", 1},
                                            {"element", 2}, {"type", 2}, {"max_level", 50}},
                                      Value{{"hero_id", 3}, {"asset_key", "hero_003"}, {"rarity", 4}, {"race", 3},
                                            {"element", 3}, {"type", 3}, {"max_level", 50}},
                                      Value{{"hero_id", 4}, {"asset_key", "hero_004"}, {"rarity", 2}, {"race", 4},
                                            {"element", 4}, {"type", 4}, {"max_level", 50}},
                                      Value{{"hero_id", 5}, {"asset_key", "hero_005"}, {"rarity", 1}, {"race", 1},
                                            {"element", 5}, {"type", 1}, {"max_level", 50}},
                                      Value{{"hero_id", 6}, {"asset_key", "hero_006"}, {"rarity", 3}, {"race", 2},
                                            {"element", 1}, {"type", 1}, {"max_level", 50}},
                                  });
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        ASSERT_TRUE(list);
        for (const auto& row : *list) rows[row->hero_id] = row;
        ASSERT_EQ(rows.size(), 6u);
    }
    // Builds an owned hero; an unknown heroId gives one without a content row. Heroes of one kind
    // share the same HeroData object, so a test that changes row fields has to copy the row first.
    std::shared_ptr<UserHero> hero(int userHeroId, int heroId, int level = 1) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        h->level = level;
        // count is asked first because operator[] would insert an empty entry for a missing kind.
        h->heroData = rows.count(heroId) ? rows[heroId] : nullptr;
        return h;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    std::map<int, std::shared_ptr<HeroData>> rows;
};

// --- FilterHelper ---------------------------------------------------------------------------

class FilterHelperTest : public FilterFixture {};

// The two fetches use different defaults, so the second could only return 3 and ID if the first
// one's defaults had been stored.
TEST_F(FilterHelperTest, DefaultsAreStoredOnTheFirstFetchAndIgnoredLater) {
    auto first = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroUpgrade, filterTestBits(3), FilterTestMode::ID);
    auto again = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroUpgrade, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->elementType, filterTestBits(3));
    EXPECT_EQ(again->sortMode, FilterTestMode::ID);
    // The setting handed out is the stored one.
    again->sortMode = FilterTestMode::HP;
    EXPECT_EQ(FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroUpgrade, filterTestBits(15), FilterTestMode::Order)->sortMode,
              FilterTestMode::HP);
    // Set creates a missing group and overwrites a stored one.
    FilterHelper::SetFilterSettingByGroupId(FilterTestGroup::HeroMergeTo, filterTestBits(15), FilterTestMode::ID);
    FilterHelper::SetFilterSettingByGroupId(FilterTestGroup::HeroMergeTo, filterTestBits(2), FilterTestMode::Level);
    auto mergeTo = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroMergeTo, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(mergeTo->elementType, filterTestBits(2));
    EXPECT_EQ(mergeTo->sortMode, FilterTestMode::Level);
}

// The controller writes through to the store on its own: 5 is Fire and Wood, and the fetch offers
// 15 and Order, so getting 5 and Rarity back proves a stored value.
TEST_F(FilterHelperTest, AFilterOfAHeroEditListIsRememberedUntilTheGroupIsReset) {
    auto* filter = GameObject::create("Filter")->addComponent<FilterBaseController>();
    filter->filterGroup = FilterTestGroup::HeroEdit;
    filter->Filter(filterTestBits(5), FilterTestMode::Rarity);
    auto kept = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroEdit, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(kept->elementType, filterTestBits(5));
    EXPECT_EQ(kept->sortMode, FilterTestMode::Rarity);
    FilterHelper::ResetFilter(FilterTestGroup::HeroEdit);
    FilterHelper::ResetFilter(FilterTestGroup::HeroEdit);  // nothing stored: nothing happens
    auto fresh = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroEdit, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(fresh->elementType, filterTestBits(15));
    EXPECT_EQ(fresh->sortMode, FilterTestMode::Order);
}

// HeroEdit is filled first as a witness that the controller leaves that group alone.
TEST_F(FilterHelperTest, AControllerOfGroupNoneRemembersNothing) {
    FilterHelper::SetFilterSettingByGroupId(FilterTestGroup::HeroEdit, filterTestBits(1), FilterTestMode::Level);
    auto* filter = GameObject::create("Filter")->addComponent<FilterBaseController>();
    filter->Filter(filterTestBits(8), FilterTestMode::Attack);
    EXPECT_EQ(filter->currentElements, filterTestBits(8));
    EXPECT_EQ(filter->currentSortMode, FilterTestMode::Attack);
    auto edit = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::HeroEdit, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(edit->elementType, filterTestBits(1));
    EXPECT_EQ(edit->sortMode, FilterTestMode::Level);
    // This fetch stores its own defaults when the group is empty. Had Filter written group None, 8
    // and Attack would come back instead of 2 and ID.
    auto none = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::None, filterTestBits(2), FilterTestMode::ID);
    EXPECT_EQ(none->elementType, filterTestBits(2)) << "group None was never written";
    EXPECT_EQ(none->sortMode, FilterTestMode::ID);
}

TEST_F(FilterHelperTest, TheStoreLivesInProcessMemoryAndATestResetClearsIt) {
    FilterHelper::SetFilterSettingByGroupId(FilterTestGroup::FriendList, filterTestBits(4), FilterTestMode::User_LastPlay);
    // Runs the reset hook that the store registered on its first use, so the next fetch starts
    // from its own defaults.
    engine::Engine::resetForTests();
    auto after = FilterHelper::GetFilterSettingByGroupId(FilterTestGroup::FriendList, filterTestBits(15), FilterTestMode::Order);
    EXPECT_EQ(after->sortMode, FilterTestMode::Order);
    EXPECT_EQ(after->elementType, filterTestBits(15));
}

// --- FilterBaseController ------------------------------------------------------------------

class FilterBaseControllerTest : public FilterFixture {};

TEST_F(FilterBaseControllerTest, MatchElementTestsTheBitOfEachElement) {
    auto* filter = GameObject::create("Filter")->addComponent<FilterBaseController>();
    using T = Element::Type;
    struct Case {
        int bits;
        T type;
        bool match;
    };
    // The masks 14, 13, 11 and 7 leave out just the tested element: 14 is 15 without Fire's 1, and
    // 7 is 15 without Thunder's 8. Heart, Chest and Other have no bit, so even 15 rejects them.
    const Case cases[] = {
        {1, T::Fire, true},     {2, T::Water, true},    {4, T::Wood, true},      {8, T::Thunder, true},
        {14, T::Fire, false},   {13, T::Water, false},  {11, T::Wood, false},    {7, T::Thunder, false},
        {2, T::Fire, false},    {1, T::Water, false},   {15, T::Heart, false},   {15, T::Chest, false},
        {15, T::Other, false},  {0, T::Fire, false},    {0, T::Water, false},    {0, T::Wood, false},
        {0, T::Thunder, false}, {0, T::Heart, false},   {15, T::Thunder, true},  {5, T::Wood, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter->MatchElement(filterTestBits(c.bits), c.type), c.match)
            << "bits " << c.bits << " type " << static_cast<int>(c.type);
}

// Runs one scenario over the comparers in the table; set writes the key into the hero or into its
// row, whichever the comparer reads.
TEST_F(FilterBaseControllerTest, EachComparerOrdersByItsKeyAndBreaksTiesByElement) {
    using F = FilterBaseController;
    struct Case {
        const char* name;
        F::HeroComparer cmp;
        // True when the larger key comes first, as for level and the stats; race and type put the
        // smaller code first.
        bool higherFirst;
        std::function<void(UserHero&, HeroData&, double)> set;
    };
    // The critical rate is scaled to a fraction, so 7 and 3 become 0.07 and 0.03: a comparer that
    // cut the difference to an int would see 0 and call them equal.
    const std::vector<Case> cases = {
        {"SortByLV", &F::SortByLV, true, [](UserHero& h, HeroData&, double v) { h.level = static_cast<int>(v); }},
        {"SortByRarity", &F::SortByRarity, true, [](UserHero&, HeroData& d, double v) { d.rarity = static_cast<int>(v); }},
        {"SortByCriticalRate", &F::SortByCriticalRate, true,
         [](UserHero& h, HeroData&, double v) { h.criticalChance = static_cast<float>(v) / 100.0f; }},
        {"SortByHp", &F::SortByHp, true, [](UserHero& h, HeroData&, double v) { h.hp = static_cast<int>(v); }},
        {"SortByAtk", &F::SortByAtk, true, [](UserHero& h, HeroData&, double v) { h.attack = static_cast<int>(v); }},
        {"SortByCritical", &F::SortByCritical, true,
         [](UserHero& h, HeroData&, double v) { h.critical = static_cast<int>(v); }},
        {"SortBySkill", &F::SortBySkill, true,
         [](UserHero& h, HeroData&, double v) { h.activeSkillLevel = static_cast<int>(v); }},
        {"SortByRace", &F::SortByRace, false, [](UserHero&, HeroData& d, double v) { d.race = static_cast<int>(v); }},
        {"SortByType", &F::SortByType, false, [](UserHero&, HeroData& d, double v) { d.type = static_cast<int>(v); }},
    };
    for (const Case& c : cases) {
        // a: a water hero, b: a fire hero, each with its own copy of its row.
        auto a = hero(10, 2), b = hero(11, 1);
        // set may write into the row, so each hero gets a copy; the fixture's shared rows keep
        // their values for the next case.
        a->heroData = std::make_shared<HeroData>(*rows[2]);
        b->heroData = std::make_shared<HeroData>(*rows[1]);
        // The water hero gets the larger key. In the higher-first comparers the element alone
        // would put the fire hero first, so -1 shows that the key is looked at before the element.
        c.set(*a, *a->heroData, 7);
        c.set(*b, *b->heroData, 3);
        const int expected = c.higherFirst ? -1 : 1;
        EXPECT_EQ(c.cmp(a.get(), b.get()), expected) << c.name << ": key 7 against 3";
        // Swapping the arguments must flip the sign, or a sort using the comparer would have no
        // consistent order.
        EXPECT_EQ(c.cmp(b.get(), a.get()), -expected) << c.name << ": key 3 against 7";
        // Far apart keys still give exactly -1 or 1.
        c.set(*a, *a->heroData, 900);
        EXPECT_EQ(c.cmp(a.get(), b.get()), expected) << c.name;
        // Equal keys: the fire hero (code 1) before the water hero (code 2).
        c.set(*a, *a->heroData, 3);
        EXPECT_EQ(c.cmp(a.get(), b.get()), 1) << c.name << ": tie goes to the element";
        EXPECT_EQ(c.cmp(b.get(), a.get()), -1) << c.name << ": tie goes to the element";
    }
}

// Each pair is equal up to the link under test. Water and fire tie at level 30, the two copies of
// kind 3 tie on level, element and kind so that owned id 250 beats 100, and kinds 1 and 6 tie on
// rarity and element.
TEST_F(FilterBaseControllerTest, TheTieChainEndsWithElementThenKindThenNewestOwnedHero) {
    using F = FilterBaseController;
    // Two level-30 heroes: fire before water.
    auto fire = hero(1, 1, 30), water = hero(2, 2, 30);
    EXPECT_EQ(F::SortByLV(fire.get(), water.get()), -1);
    EXPECT_EQ(F::SortByLV(water.get(), fire.get()), 1);
    // Two copies of one kind at one level: the higher owned-hero id first.
    auto older = hero(100, 3, 20), newer = hero(250, 3, 20);
    EXPECT_EQ(F::SortByLV(newer.get(), older.get()), -1);
    EXPECT_EQ(F::SortByLV(older.get(), newer.get()), 1);
    // Same element, other kinds: the lower kind first, whatever the owned ids say.
    auto kind1 = hero(5, 1), kind6 = hero(900, 6);
    EXPECT_EQ(F::SortByElement(kind1.get(), kind6.get()), -1);
    EXPECT_EQ(F::SortById(kind6.get(), kind1.get()), 1);
    EXPECT_EQ(F::SortByRarity(kind1.get(), kind6.get()), -1) << "equal rarity 3, equal fire: kind decides";
    EXPECT_EQ(F::SortByOrder(kind1.get(), kind6.get()), 1) << "the newest owned hero first";
    EXPECT_EQ(F::SortByOrder(fire.get(), fire.get()), 0);
    EXPECT_EQ(F::SortByLV(fire.get(), fire.get()), 0);
}

TEST_F(FilterBaseControllerTest, AnItemWithoutAHeroOrWithoutItsRowGoesFirst) {
    using F = FilterBaseController;
    auto real = hero(1, 1, 10);
    auto rowless = hero(2, 77, 99);  // no content row for kind 77
    ASSERT_FALSE(rowless->heroData);
    // The rule holds for each of the twelve comparers, whatever its key. Both argument orders are
    // checked because a sort may ask either way round.
    for (F::HeroComparer cmp : {&F::SortByLV, &F::SortByRarity, &F::SortByCriticalRate, &F::SortByHp, &F::SortByAtk,
                                &F::SortByCritical, &F::SortBySkill, &F::SortByRace, &F::SortByType, &F::SortByElement,
                                &F::SortById, &F::SortByOrder}) {
        EXPECT_EQ(cmp(nullptr, real.get()), -1);
        EXPECT_EQ(cmp(real.get(), nullptr), 1);
        EXPECT_EQ(cmp(nullptr, nullptr), 0);
        EXPECT_EQ(cmp(rowless.get(), real.get()), -1);
        EXPECT_EQ(cmp(real.get(), rowless.get()), 1);
        // A hero without its row and no hero at all count as the same thing, so they tie.
        EXPECT_EQ(cmp(rowless.get(), nullptr), 0);
    }
}

TEST_F(FilterBaseControllerTest, GetFilterTextGivesTheModeLabelAndNothingOutsideTheModes) {
    using M = FilterTestMode;
    // 15 and -1 lie just outside the table of modes, one past its end and one before its start;
    // None is inside it but has no label.
    const std::vector<std::pair<M, std::string>> cases = {
        {M::None, ""},
        {M::Level, "Level"},
        {M::Rarity, "Rarity"},
        {M::CriticalRate, "Crit rate"},
        {M::HP, "HP"},
        {M::Attack, "ATK"},
        {M::CriticalPower, "Crit power"},
        {M::Skill, "Skill"},
        {M::Race, "Race"},
        {M::MergeMaterial, "Merge"},
        {M::Order, "Newest"},
        {M::ID, "Kind"},
        {M::Type, "Type"},
        {M::User_Level, "Player level"},
        {M::User_LastPlay, "Last played"},
        {static_cast<M>(15), ""},
        {static_cast<M>(-1), ""},
    };
    for (const auto& [mode, text] : cases)
        EXPECT_EQ(FilterViewController::GetFilterText(mode), text) << static_cast<int>(mode);
}

TEST_F(FilterBaseControllerTest, FilterShowsTheModeOnTheLabelAndFilterAllWithModeGoesThroughTheVirtualSlot) {
    // Records each call that arrives through the virtual Filter, then lets the base do its work so
    // that the label still changes.
    struct Counting : FilterBaseController {
        std::vector<std::pair<int, FilterTestMode>> calls;
        void Filter(ElementType e, SortMode m) override {
            calls.emplace_back(static_cast<int>(e), m);
            FilterBaseController::Filter(e, m);
        }
    };
    auto* filter = GameObject::create("Filter")->addComponent<Counting>();
    filter->filterLabel = engine::Ref<gui::UILabel>(GameObject::create("Label")->addComponent<gui::UILabel>());
    // Expects one call with mask 15, every element. A base that called its own Filter directly
    // would leave calls empty.
    filter->FilterAllWithMode(FilterTestMode::ID);
    ASSERT_EQ(filter->calls.size(), 1u);
    EXPECT_EQ(filter->calls[0], std::make_pair(15, FilterTestMode::ID));
    EXPECT_EQ(filter->filterLabel->text(), "Kind");
    filter->Filter(filterTestBits(2), FilterTestMode::None);
    EXPECT_EQ(filter->filterLabel->text(), "");
}

// A hero icon of the test grid.
class FilterTestIcon : public engine::MonoBehaviour {
public:
    // Owns the hero while the pass works with the bare pointer from heroOf; null stands for an
    // empty slot.
    std::shared_ptr<UserHero> userHero;
};

// A list pass over one grid of icons, counting its completions.
class FilterTestGridFilter : public FilterBaseController {
public:
    engine::Ref<gui::UIGrid> grid;
    int completions = 0;
    bool inFilter = false;
    // One entry per completion: whether Filter was still on the call stack when OnComplete ran.
    std::vector<bool> completedInsideFilter;
    // Doesn't call the base Filter itself, as runListPass runs it. inFilter brackets the pass, so
    // a completion that came later would record false.
    void Filter(ElementType elements, SortMode sortMode) override {
        inFilter = true;
        // comparerOf gives none for a mode such as MergeMaterial, which leaves the installed
        // comparer in place; there's no scroll view to reset.
        runListPass(elements, sortMode, ListGrid::of(grid.get(), nullptr), &FilterTestGridFilter::heroOf,
                    comparerOf(sortMode));
        inFilter = false;
    }
    // The two empty answers differ: nullopt means the object isn't an icon and the pass leaves it
    // alone, while a null hero is an empty slot that stays in the list.
    static std::optional<const UserHero*> heroOf(engine::Transform* t) {
        auto* icon = t->gameObject()->getComponent<FilterTestIcon>();
        if (!icon) return std::nullopt;
        return icon->userHero.get();
    }
};

class FilterPassTest : public FilterFixture {
protected:
    void SetUp() override {
        FilterFixture::SetUp();
        GameObject* list = GameObject::create("List");
        grid = GameObject::create("Grid", list->transform())->addComponent<gui::UIGrid>();
        // A sibling of the grid, so parked icons are not among the grid's children.
        holder = GameObject::create("Filtered", list->transform());
        filter = list->addComponent<FilterTestGridFilter>();
        filter->grid = engine::Ref<gui::UIGrid>(grid);
        filter->filteredObjectsContainer = engine::Ref<GameObject>(holder);
        filter->OnComplete = [this] {
            ++filter->completions;
            filter->completedInsideFilter.push_back(filter->inFilter);
        };
        // Icons: fire lv 10, water lv 40, wood lv 20, thunder lv 30, heart lv 50, fire lv 5
        // and one empty slot without a hero.
        const int kinds[] = {1, 2, 3, 4, 5, 6};
        // By position, owned ids run from 100 to 105, levels are 10, 40, 20, 30, 50, 5, and kinds
        // rise from 1 to 6, so sorting by level, by newest and by kind gives three different
        // orders.
        const int levels[] = {10, 40, 20, 30, 50, 5};
        for (int i = 0; i < 6; ++i) addIcon("hero" + std::to_string(kinds[i]), hero(100 + i, kinds[i], levels[i]));
        addIcon("empty", nullptr);
    }
    void addIcon(const std::string& name, std::shared_ptr<UserHero> h) {
        GameObject* icon = GameObject::create(name);
        icon->addComponent<FilterTestIcon>()->userHero = std::move(h);
        grid->addChild(icon->transform());
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (engine::Transform* t : grid->getChildList()) out.push_back(t->gameObject()->name());
        return out;
    }
    std::vector<std::string> parked() const {
        std::vector<std::string> out;
        for (engine::Transform* t : holder->transform()->children()) out.push_back(t->gameObject()->name());
        return out;
    }
    gui::UIGrid* grid = nullptr;
    GameObject* holder = nullptr;
    FilterTestGridFilter* filter = nullptr;
};

// Narrows, widens and then empties one list, so each pass starts from the state the last one left.
TEST_F(FilterPassTest, FailingItemsAreParkedUnderTheHolderAndComeBackWhenTheFilterWidens) {
    step();
    EXPECT_FALSE(holder->activeSelf()) << "the holder is made inactive when the controller starts";
    // 1 | 4 is 5. Heroes 3, 1 and 6 pass with levels 20, 10 and 5; water, thunder and heart are
    // parked, and the slot without a hero leads because a missing hero sorts first.
    filter->Filter(filterTestBits(1 | 4), FilterTestMode::Level);
    EXPECT_EQ(shown(), (std::vector<std::string>{"empty", "hero3", "hero1", "hero6"}))
        << "fire and wood by level, the empty slot first";
    EXPECT_EQ(parked(), (std::vector<std::string>{"hero2", "hero4", "hero5"}));
    // Checks each icon's own flag; being under an inactive holder wouldn't change activeSelf.
    for (engine::Transform* t : holder->transform()->children()) EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(filter->completions, 1);

    // Heroes 2 and 4 return with levels 40 and 30 and are sorted in, not appended. Hero 5 would
    // lead the heroes with level 50 but has no bit to match.
    filter->Filter(filterTestBits(15), FilterTestMode::Level);
    EXPECT_EQ(shown(), (std::vector<std::string>{"empty", "hero2", "hero4", "hero3", "hero1", "hero6"}));
    EXPECT_EQ(parked(), (std::vector<std::string>{"hero5"})) << "a heart hero never matches an element bit";
    for (engine::Transform* t : grid->getChildList()) EXPECT_TRUE(t->gameObject()->activeSelf());

    filter->Filter(filterTestBits(0), FilterTestMode::Level);
    EXPECT_EQ(shown(), (std::vector<std::string>{"empty"})) << "an item without a hero is never filtered";
    EXPECT_EQ(filter->completions, 3);
    EXPECT_EQ(filter->completedInsideFilter, (std::vector<bool>{true, true, true}))
        << "OnComplete runs before Filter returns";
}

TEST_F(FilterPassTest, AModeWithoutAComparerKeepsThePreviousOne) {
    // Newest first means descending owned ids: 105 (hero6) down to 100 (hero1), with hero5 (104)
    // parked as a heart hero.
    filter->Filter(filterTestBits(15), FilterTestMode::Order);
    const std::vector<std::string> newestFirst{"empty", "hero6", "hero4", "hero3", "hero2", "hero1"};
    EXPECT_EQ(shown(), newestFirst);
    // This pass parks all heroes but the water one, and the next brings them back. Their return to
    // newest-first order must therefore come from the kept comparer, not from positions that were
    // never disturbed.
    filter->Filter(filterTestBits(2), FilterTestMode::MergeMaterial);
    filter->Filter(filterTestBits(15), FilterTestMode::MergeMaterial);
    EXPECT_EQ(shown(), newestFirst) << "the order comparer stays installed";
    filter->Filter(filterTestBits(15), FilterTestMode::ID);
    EXPECT_EQ(shown(), (std::vector<std::string>{"empty", "hero1", "hero2", "hero3", "hero4", "hero6"}));
}

TEST_F(FilterPassTest, AHeroWithoutItsRowStaysInTheListAndIsLoggedOncePerPass) {
    addIcon("rowless-a", hero(300, 77, 1));
    addIcon("rowless-b", hero(301, 78, 1));
    filter->Filter(filterTestBits(1), FilterTestMode::Level);
    // Only membership is checked here, as the two rowless heroes and the empty slot tie in the
    // order.
    const std::vector<std::string> list = shown();
    EXPECT_NE(std::find(list.begin(), list.end(), "rowless-a"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "rowless-b"), list.end());
    // Two rowless heroes in one pass give one warning; the count runs on over the test, so the
    // second pass makes it 2.
    EXPECT_EQ(logs.count("has no content row", engine::LogLevel::Warning), 1) << logs.dump();
    filter->Filter(filterTestBits(2), FilterTestMode::Level);
    EXPECT_EQ(logs.count("has no content row", engine::LogLevel::Warning), 2);
}

// --- FilterViewController -------------------------------------------------------------------

class FilterViewControllerTest : public FilterFixture {
protected:
    // Notes what the dialog answers with, then runs the base Filter, which remembers the choice
    // and puts the dialog away.
    struct Counting : FilterBaseController {
        std::vector<std::pair<int, FilterTestMode>> calls;
        void Filter(ElementType e, SortMode m) override {
            calls.emplace_back(static_cast<int>(e), m);
            FilterBaseController::Filter(e, m);
        }
    };
    void SetUp() override {
        FilterFixture::SetUp();
        filter = GameObject::create("Filter")->addComponent<Counting>();
        filter->filterViewTemplate = FilterViewController::heroTemplate();
    }
    FilterViewController* open() {
        filter->OnFilterClick();
        return filter->filterViewController.get();
    }
    static gui::UIToggle* box(FilterViewController* d, FilterTestElements e) {
        for (auto& b : d->elementCheckBoxes)
            if (b.elementType == e) return b.uiToggle.get();
        return nullptr;
    }
    static gui::UIToggle* option(FilterViewController* d, FilterTestMode m) {
        for (auto& o : d->sortOptions)
            if (o.sortMode == m) return o.uiToggle.get();
        return nullptr;
    }
    // Lists the lit options in dialog order. In a radio group this holds one mode at most, so an
    // exact comparison also rules out a second lit option.
    static std::vector<FilterTestMode> optionsOn(FilterViewController* d) {
        std::vector<FilterTestMode> on;
        for (auto& o : d->sortOptions)
            if (o.uiToggle->value()) on.push_back(o.sortMode);
        return on;
    }
    // Presses the real button and waits: 15 steps of 0.02 s make 0.3 s, past the 0.2 s fade, so
    // Filter has been called on return.
    void confirm(FilterViewController* d) {
        gui::UICamera::click(d->gameObject()->transform()->find("ConfirmButton")->gameObject());
        step(15, 0.02f);  // the 0.2 s fade
    }
    Counting* filter = nullptr;
};

TEST_F(FilterViewControllerTest, TheDialogIsPresetFromTheListsChoice) {
    // Fire | Wood is 5, so two boxes must be lit and two dark; a fresh dialog has all four lit, so
    // Water and Thunder show that init switched them.
    filter->currentElements = FilterTestElements::Fire | FilterTestElements::Wood;
    filter->currentSortMode = FilterTestMode::HP;
    FilterViewController* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject()->transform()->parent(), gui::UIRoot::first()->transform()) << "under the first UI root";
    EXPECT_TRUE(box(d, FilterTestElements::Fire)->value());
    EXPECT_FALSE(box(d, FilterTestElements::Water)->value());
    EXPECT_TRUE(box(d, FilterTestElements::Wood)->value());
    EXPECT_FALSE(box(d, FilterTestElements::Thunder)->value());
    EXPECT_EQ(optionsOn(d), (std::vector<FilterTestMode>{FilterTestMode::HP}));
    EXPECT_EQ(d->popupTitle->text(), "Filter");
    EXPECT_EQ(d->confirmLabel->text(), "Change");
    EXPECT_EQ(d->hpLabel->text(), "HP");
    EXPECT_EQ(d->orderLabel->text(), "Newest");
    EXPECT_FALSE(d->userLevelLabel) << "the hero dialog has no friend options";
    EXPECT_FLOAT_EQ(d->popupPanel->alpha(), 0.0f);
    step(15, 0.02f);
    EXPECT_FLOAT_EQ(d->popupPanel->alpha(), 1.0f) << "faded in over 0.2 s";
}

TEST_F(FilterViewControllerTest, TheLastChosenElementCannotBeSwitchedOff) {
    filter->currentElements = FilterTestElements::Fire;
    FilterViewController* d = open();
    // The mask is 1 and the click would make it 0, so OnElementPressed turns the box on again.
    gui::UICamera::click(box(d, FilterTestElements::Fire)->gameObject());
    EXPECT_TRUE(box(d, FilterTestElements::Fire)->value()) << "switched straight back on";
    EXPECT_EQ(d->includedElements, FilterTestElements::Fire);
    // Thunder makes the mask 1 | 8 = 9; Fire can then go, as 9 & ~1 = 8 isn't empty. The 8 is what
    // the confirm delivers.
    gui::UICamera::click(box(d, FilterTestElements::Thunder)->gameObject());
    gui::UICamera::click(box(d, FilterTestElements::Fire)->gameObject());
    EXPECT_EQ(d->includedElements, FilterTestElements::Thunder) << "with another one on, fire can go";
    confirm(d);
    ASSERT_EQ(filter->calls.size(), 1u);
    EXPECT_EQ(filter->calls[0].first, 8);
}

TEST_F(FilterViewControllerTest, AListWithoutASortModeShowsNoOptionAndConfirmsNone) {
    // The first opening leaves the Level option lit in the dialog that is reused, so the second
    // one has to switch it off through the optionCanBeNone detour in init.
    filter->currentSortMode = FilterTestMode::Level;
    FilterViewController* d = open();
    confirm(d);
    filter->currentSortMode = FilterTestMode::None;
    d = open();
    EXPECT_TRUE(optionsOn(d).empty());
    confirm(d);
    ASSERT_EQ(filter->calls.size(), 2u);
    EXPECT_EQ(filter->calls[1], std::make_pair(15, FilterTestMode::None));
}

TEST_F(FilterViewControllerTest, TheLastChosenModeIsConfirmedOnceAndShownAtTheNextOpening) {
    FilterViewController* d = open();
    gui::UICamera::click(option(d, FilterTestMode::Level)->gameObject());
    gui::UICamera::click(option(d, FilterTestMode::HP)->gameObject());
    EXPECT_EQ(optionsOn(d), (std::vector<FilterTestMode>{FilterTestMode::HP})) << "one radio group";
    gui::UICamera::click(box(d, FilterTestElements::Water)->gameObject());
    confirm(d);
    ASSERT_EQ(filter->calls.size(), 1u) << "one Filter per confirm";
    EXPECT_EQ(filter->calls[0], std::make_pair(13, FilterTestMode::HP));
    EXPECT_FALSE(d->gameObject()->activeSelf()) << "the controller's Filter puts the dialog away";
    // Another 0.6 s passes to show that no second answer arrives late.
    step(30, 0.02f);
    EXPECT_EQ(filter->calls.size(), 1u);

    // init now reads the choice that Filter stored in the controller: HP, with Water off.
    FilterViewController* again = open();
    EXPECT_EQ(again, d) << "the same dialog is reused";
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(optionsOn(again), (std::vector<FilterTestMode>{FilterTestMode::HP}));
    EXPECT_FALSE(box(again, FilterTestElements::Water)->value());
    EXPECT_TRUE(box(again, FilterTestElements::Thunder)->value());
    // Confirming without a change runs a full pass again.
    confirm(again);
    EXPECT_EQ(filter->calls.size(), 2u);
}

TEST_F(FilterViewControllerTest, AToggleInNeitherListIsIgnored) {
    FilterViewController* d = open();
    gui::UICamera::click(option(d, FilterTestMode::Rarity)->gameObject());
    GameObject* stray = GameObject::create("Stray", d->transform());
    auto* t = stray->addComponent<gui::UIToggle>();
    engine::Ref<FilterViewController> dialog(d);
    // Calls both handlers from the event of a toggle that the dialog has in neither list; the
    // search by pointer finds no row and both return with nothing changed.
    gui::EventDelegate::add(t->onChange, gui::EventDelegate([dialog] {
                                dialog->OnElementPressed();
                                dialog->OnFilterChange();
                            }));
    // Two clicks send the event with the toggle both on and off, so the off test in OnFilterChange
    // can't be the sole reason nothing changes.
    gui::UICamera::click(stray);
    gui::UICamera::click(stray);
    EXPECT_EQ(d->includedElements, filterTestBits(15));
    EXPECT_EQ(d->sortMode, FilterTestMode::Rarity);
}

TEST_F(FilterViewControllerTest, ResettingTheControllerReturnsItsDialogToThePoolInItsBlankState) {
    FilterViewController* d = open();
    gui::UICamera::click(option(d, FilterTestMode::Attack)->gameObject());
    gui::UICamera::click(box(d, FilterTestElements::Wood)->gameObject());
    filter->reset();
    EXPECT_FALSE(filter->filterViewController);
    // The pool keeps the object alive after the despawn, so d can still be inspected.
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(d->transform()));
    EXPECT_TRUE(optionsOn(d).empty());
    EXPECT_TRUE(box(d, FilterTestElements::Wood)->value());
    EXPECT_TRUE(logs.contains("OnDespawned:")) << logs.dump();
    // Giving the dialog back is no confirm: the choices made in it are dropped without a call to
    // Filter.
    EXPECT_EQ(filter->calls.size(), 0u);
}

TEST_F(FilterViewControllerTest, ADialogThatRemovesItselfOnCloseIsNeverReused) {
    // The last argument sets removeOnClose, so the dialog goes back to the pool by itself after
    // its answer.
    engine::Templates::registerTemplate("FilterViewOnce", [](GameObject* root) {
        FilterViewController::buildTemplate(root, {FilterTestMode::Level, FilterTestMode::ID}, true);
    });
    filter->filterViewTemplate = engine::PoolTemplate::registered("FilterViewOnce");
    FilterViewController* d = open();
    confirm(d);
    ASSERT_EQ(filter->calls.size(), 1u);
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(d->transform()));
    // Another list takes the returned instance from the pool meanwhile.
    auto* other = GameObject::create("Other")->addComponent<Counting>();
    // Using the same pool template makes both lists draw from one pool, so the instance that the
    // first list gave back can be handed out here.
    other->filterViewTemplate = filter->filterViewTemplate;
    other->OnFilterClick();
    FilterViewController* theirs = other->filterViewController.get();
    ASSERT_NE(theirs, nullptr);
    // The first controller's former dialog now serves the other list. Despawning it here would
    // close that list's dialog, so reset has to check whose dialog it is.
    filter->reset();
    EXPECT_TRUE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(theirs->transform()))
        << "resetting the first list leaves the other list's dialog alone";
    FilterViewController* mine = open();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, theirs);
    // Each dialog must answer the list that opened it, or a confirm would filter the other one.
    EXPECT_EQ(mine->filterDelegate(), static_cast<IFilterDelegate*>(filter));
    EXPECT_EQ(theirs->filterDelegate(), static_cast<IFilterDelegate*>(other));
}

}  // namespace

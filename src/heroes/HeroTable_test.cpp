// The hero icon's marks, the sectioned hero table, its cells and its filter pass, over hero
// rows written to a real content database.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/HeroListWorld_test.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_HeroSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPlayAnimation.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "platform/tween/Tweens.h"
#include "ui/UIBetterGrid.h"

namespace {

using engine::GameObject;
using HeroTableMode = FilterViewController::SortMode;
using HeroTableElements = FilterViewController::ElementType;
using herolisttest::HeroTableFixture;

// Lets a test write a combination of element bits as a plain number; the pass table further down
// uses 5 (1 + 4), 10 (2 + 8) and 12 (4 + 8).
HeroTableElements heroTableBits(int bits) { return static_cast<HeroTableElements>(bits); }
// The low four bits together, 1 + 2 + 4 + 8, so a pass with this value brings every hero that has
// a content row back from the holder.
constexpr int kHeroTableAll = 15;
constexpr int kHeroTableWater = 2;

// --- the icon --------------------------------------------------------------------------------

class UI_HeroIconNodeTest : public HeroTableFixture {};

// Calls the static markStateOf directly and spawns no icon, so the priority between the marks is
// checked apart from the drawing of them. The tests below then check that a real icon follows the
// same rules.
TEST_F(UI_HeroIconNodeTest, MarkTableFollowsThePriorityRules) {
    // One row of the table: the first five fields are passed to markStateOf in this order, the
    // rest are what it must return. A null sprite means that no preserved mark is expected.
    struct Case {
        bool selected;
        int count;
        bool isNew, locked, inUse;
        bool badge, feeding, preserved;
        const char* sprite;
        bool blinks, dimmed;
    };
    // The badge and the feeding count take turns: selected with count 0 still shows the feeding
    // count, and selected with count 2 shows the badge in its place. Dimming comes from selection,
    // lock or use, while the new mark alone does not dim.
    const Case cases[] = {
        {false, 0, false, false, false, false, true, false, nullptr, false, false},
        {true, 0, false, false, false, false, true, false, nullptr, false, true},
        {true, 2, false, false, false, true, false, false, nullptr, false, true},
        {false, 0, false, true, false, false, true, true, "InfoLock001", false, true},
        {false, 0, false, false, true, false, true, true, "Uesd001", true, true},
        {false, 0, false, true, true, false, true, true, "InfoLock001", false, true},  // the lock wins, steady
        {false, 0, true, false, false, false, true, false, nullptr, false, false},
    };
    for (const Case& c : cases) {
        auto m = UI_HeroIconNode::markStateOf(c.selected, c.count, c.isNew, c.locked, c.inUse);
        SCOPED_TRACE(testing::Message() << c.selected << c.count << c.isNew << c.locked << c.inUse);
        EXPECT_EQ(m.selectedFrame, c.selected);
        EXPECT_EQ(m.counterBadge, c.badge);
        EXPECT_EQ(m.swallowCount, c.feeding);
        EXPECT_EQ(m.newMark, c.isNew);
        EXPECT_EQ(m.newBlinks, c.isNew);
        EXPECT_EQ(m.preserved, c.preserved);
        // Null and an empty string are made equal on both sides first, because EXPECT_STREQ treats
        // a null pointer and "" as different.
        EXPECT_STREQ(m.preservedSprite ? m.preservedSprite : "", c.sprite ? c.sprite : "");
        EXPECT_EQ(m.preservedBlinks, c.blinks);
        EXPECT_EQ(m.dimmed, c.dimmed);
    }
    // The sixth argument dims an icon that has no other reason to be dimmed; the rows above leave
    // it out and so show the unforced result.
    EXPECT_TRUE(UI_HeroIconNode::markStateOf(false, 0, false, false, false, true).dimmed) << "forced";
}

// Walks init through a feeding count of 0, a count of 3, a hero whose sprite is in no atlas and a
// hero without a content row. The first three share one icon, so each step also shows what init
// replaces and what it leaves from the hero before.
TEST_F(UI_HeroIconNodeTest, InitShowsTheHeroSpriteAndTheFeedingCountOnlyAboveZero) {
    UI_HeroIconNode* icon = spawnIcon();
    ASSERT_NE(icon, nullptr);
    auto h = hero(1, 1);
    icon->init(h, true);
    EXPECT_EQ(icon->UserHero(), h);
    EXPECT_EQ(icon->iconSprite->spriteName(), "#hero_001-atlasicon");
    EXPECT_TRUE(shown(icon->iconSprite));
    EXPECT_FALSE(shown(icon->emptySprite));
    EXPECT_EQ(icon->swallowCountLabel->text(), "") << "feeding count 0";
    auto fed = hero(2, 2);
    fed->swallowCount = 3;
    icon->init(fed, true);
    EXPECT_EQ(icon->swallowCountLabel->text(), "+ 3");
    EXPECT_TRUE(shown(icon->swallowCountLabel));
    // No atlas holds kind 3: the sprite stays as it was.
    icon->init(hero(3, 3), true);
    // The name is still that of hero 2 from the init before, since the same icon is reused for the
    // hero whose sprite was not found.
    EXPECT_EQ(icon->iconSprite->spriteName(), "#hero_002-atlasicon");
    // A hero without its content row: a blank icon, nothing thrown.
    UI_HeroIconNode* blank = spawnIcon();
    blank->init(hero(4, 4242), true);
    EXPECT_EQ(blank->iconSprite->spriteName(), "");
    // A hero without its row still counts as a hero, so the empty slot stays hidden; that picture
    // belongs to init(nullptr).
    EXPECT_FALSE(shown(blank->emptySprite));
}

// The badge and the feeding count share the icon, so one must go when the other comes. Here the
// feeding count is 2 and the selection count is 2 as well; the texts "2" and "+ 2" tell the two
// labels apart.
TEST_F(UI_HeroIconNodeTest, DeselectingHidesTheBadgeClearsTheCountAndShowsTheFeedingCount) {
    UI_HeroIconNode* icon = spawnIcon();
    auto h = hero(1, 1);
    h->swallowCount = 2;
    icon->init(h, true);
    icon->IsSelected = true;
    // The count is set after the selection: selecting by itself leaves the badge hidden, and a
    // count above zero is what brings it up and hides the feeding count.
    icon->CountValue = 2;
    EXPECT_TRUE(shown(icon->counterSprite));
    EXPECT_EQ(icon->counterLabel->text(), "2");
    EXPECT_FALSE(shown(icon->swallowCountLabel));
    EXPECT_TRUE(shown(icon->selectedFrame));
    EXPECT_EQ(icon->iconSprite->color(), icon->dimColor);
    // Clearing the selection also sets CountValue back to 0, so a later selection does not start
    // with the old count on its badge.
    icon->IsSelected = false;
    EXPECT_FALSE(shown(icon->counterSprite));
    EXPECT_EQ(icon->CountValue, 0);
    EXPECT_TRUE(shown(icon->swallowCountLabel));
    EXPECT_EQ(icon->swallowCountLabel->text(), "+ 2");
    EXPECT_FALSE(shown(icon->selectedFrame));
    EXPECT_EQ(icon->iconSprite->color(), icon->normalColor);
}

TEST_F(UI_HeroIconNodeTest, ALockedHeroInUseShowsTheSteadyLockAndIsDimmed) {
    UI_HeroIconNode* icon = spawnIcon();
    icon->init(hero(1, 1), true);
    // In use is set before the lock so that the blink is already running when the lock takes over.
    // The lock then has to change the sprite, stop the tween and bring the alpha back to full,
    // wherever the blink had left it.
    icon->IsInUse = true;
    EXPECT_EQ(icon->preservedSprite->spriteName(), "Uesd001");
    // The tween is looked up by the sprite's UIWidget base pointer, hence the cast. Finding it
    // here also gives the later check its meaning: the same id must then report that nothing is
    // running.
    EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(static_cast<gui::UIWidget*>(icon->preservedSprite.get()))))
        << "in use blinks";
    icon->IsLock = true;
    EXPECT_TRUE(shown(icon->preservedSprite));
    EXPECT_EQ(icon->preservedSprite->spriteName(), "InfoLock001");
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(static_cast<gui::UIWidget*>(icon->preservedSprite.get()))));
    EXPECT_FLOAT_EQ(icon->preservedSprite->alpha(), 1.0f);
    EXPECT_EQ(icon->iconSprite->color(), icon->dimColor);
    // Lets 80 frames pass, since a blink that was still alive would show as a changed alpha only
    // after some time.
    step(80);
    EXPECT_FLOAT_EQ(icon->preservedSprite->alpha(), 1.0f) << "steady";
}

TEST_F(UI_HeroIconNodeTest, SettingAFlagToItsValueRedrawsNothing) {
    UI_HeroIconNode* icon = spawnIcon();
    icon->init(hero(1, 1), true);
    icon->IsLock = true;
    // Change the mark behind the icon's back: a setter that redrew would put it back.
    icon->preservedSprite->setSpriteName("Other");
    icon->IsLock = true;
    EXPECT_EQ(icon->preservedSprite->spriteName(), "Other");
    // A real change of the flag still redraws, so the mark is hidden even though its sprite name
    // was replaced by hand.
    icon->IsLock = false;
    EXPECT_FALSE(shown(icon->preservedSprite));
}

TEST_F(UI_HeroIconNodeTest, InitTwiceWithTwoCopiesOfOneOwnedHeroKeepsTheFirst) {
    UI_HeroIconNode* icon = spawnIcon();
    auto first = hero(7, 1);
    auto copy = hero(7, 1);
    // The two copies share the owned id 7 and differ in isNew, so the icon's IsNew reveals which
    // copy it reads.
    copy->isNew = true;
    icon->init(first, true);
    icon->init(copy, true);
    EXPECT_EQ(icon->UserHero(), first);
    EXPECT_FALSE(icon->IsNew) << "read from the kept copy";
}

// An empty info text hides the label instead of showing a blank one. The second half turns on
// several marks at once, so that reset() has something to clear in each of them.
TEST_F(UI_HeroIconNodeTest, ShowInfoHidesTheLabelForAnEmptyTextAndResetLeavesABlankIcon) {
    UI_HeroIconNode* icon = spawnIcon();
    auto h = hero(1, 1);
    h->isNew = true;
    icon->init(h, true);
    icon->ShowInfo("Lv5");
    EXPECT_TRUE(shown(icon->infoLabel));
    EXPECT_EQ(icon->infoLabel->text(), "Lv5");
    icon->ShowInfo("");
    EXPECT_FALSE(shown(icon->infoLabel));
    icon->IsSelected = true;
    icon->CountValue = 1;
    icon->IsLock = true;
    EXPECT_TRUE(shown(icon->newSprite));
    icon->reset();
    EXPECT_EQ(icon->UserHero(), nullptr);
    // The name is streamed only when a check fails, so the loop does not touch the game object of
    // a mark in the normal case.
    for (gui::UISprite* s : {icon->selectedFrame.get(), icon->newSprite.get(), icon->counterSprite.get(), icon->preservedSprite.get(),
                             icon->emptySprite.get()})
        EXPECT_FALSE(shown(s)) << s->gameObject()->name();
    EXPECT_FALSE(shown(icon->infoLabel));
    EXPECT_EQ(icon->iconSprite->spriteName(), "");
    EXPECT_EQ(icon->iconSprite->atlas(), nullptr);
    EXPECT_EQ(icon->iconSprite->color(), icon->normalColor);
    EXPECT_FALSE(icon->IsSelected || icon->IsLock || icon->IsNew);
}

// With no hero the picture and the empty slot swap places, and the slot can still be tapped: the
// event hands over the icon itself, so a listener must expect an icon whose hero is null.
TEST_F(UI_HeroIconNodeTest, AnIconWithoutAHeroShowsTheEmptySlotAndATapRaisesTheEvent) {
    UI_HeroIconNode* icon = spawnIcon();
    step();
    icon->init(nullptr, true);
    EXPECT_TRUE(shown(icon->emptySprite));
    EXPECT_FALSE(shown(icon->iconSprite));
    EXPECT_EQ(icon->emptyLabel->text(), "Empty");
    std::vector<UI_HeroIconNode*> heard;
    auto token = icon->heroSelectedCallback.add([&heard](UI_HeroIconNode* n) { heard.push_back(n); });
    icon->OnHeroSelected();
    EXPECT_EQ(heard, std::vector<UI_HeroIconNode*>{icon});
    // After the token is removed the second tap reaches no listener, so the list of heard icons
    // stays at one entry.
    icon->heroSelectedCallback.remove(token);
    icon->OnHeroSelected();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(logs.contains("OnHeroSelected: "));
    // The press-to-detail component sits on the icon's root object, for the tutorial.
    EXPECT_EQ(icon->gameObject()->getComponent<UI_ShowDetail>(), icon->uiShowDetail.get());
}

// An icon is made with its picture and its feeding count; each other mark is made the first
// time it is shown, hidden until then, in the template's order of the marks, and never widens
// the icon (a table measures its icons' hidden marks too).
TEST_F(UI_HeroIconNodeTest, EachMarkIsMadeWhenFirstShownInTheTemplatesOrder) {
    UI_HeroIconNode* icon = spawnIcon();
    step();
    // A list puts its icons on its own layer; the marks made later are on it too.
    icon->gameObject()->setLayer(5);
    for (engine::Transform* t : icon->transform()->children()) t->gameObject()->setLayer(5);
    // Names of the direct children in sibling order; with no argument these are the icon's own
    // marks, and with a transform the children of that one, as for the counter's label.
    auto names = [icon](engine::Transform* of = nullptr) {
        std::vector<std::string> out;
        for (engine::Transform* t : (of ? of : icon->transform())->children()) out.push_back(t->gameObject()->name());
        return out;
    };
    // The bounds of the icon's widgets as left, bottom, right, top. Without any widget the result
    // is an empty vector, which cannot equal the expected four numbers, so a missing picture fails
    // the comparison instead of crashing.
    auto box = [icon] {
        auto b = gui::UIMath::calculateRelativeWidgetBounds(icon->transform(), true);
        return b ? std::vector<float>{b->min.x, b->min.y, b->max.x, b->max.y} : std::vector<float>{};
    };
    // A square of 120 by 120 centred on the icon. The same box is expected before the marks exist
    // and after they have all been made, because a wider icon would change how a table spaces its
    // cells.
    const std::vector<float> iconBox = {-60, -60, 60, 60};
    icon->init(hero(1, 1), true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Icon", "SwallowCount"}));
    EXPECT_EQ(box(), iconBox);
    icon->ShowInfo("");
    icon->IsSelected = false;
    EXPECT_EQ(names(), (std::vector<std::string>{"Icon", "SwallowCount"})) << "hiding makes nothing";

    icon->IsLock = true;
    // Preserved is made last yet stands before SwallowCount: a late mark is inserted at its place
    // in the template's order and not appended.
    EXPECT_EQ(names(), (std::vector<std::string>{"Icon", "Preserved", "SwallowCount"}));
    EXPECT_TRUE(shown(icon->preservedSprite));
    icon->ShowInfo("Lv5");
    icon->IsSelected = true;
    icon->CountValue = 2;
    EXPECT_EQ(names(), (std::vector<std::string>{"Icon", "Selected", "Counter", "Preserved", "Info", "SwallowCount"}));
    EXPECT_EQ(names(icon->counterSprite->transform()), (std::vector<std::string>{"Count"}));
    EXPECT_EQ(icon->counterLabel->text(), "2");
    EXPECT_TRUE(shown(icon->counterSprite));
    icon->IsNew = true;
    // init(nullptr) makes the last missing mark, Empty, and clears the flags set before. The
    // objects made so far stay as hidden children, so the list of names grows and never shrinks.
    icon->init(nullptr, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Icon", "Selected", "New", "Counter", "Preserved", "Info", "SwallowCount",
                                                 "Empty"}));
    EXPECT_EQ(icon->emptyLabel->text(), "Empty");
    EXPECT_TRUE(shown(icon->emptySprite));
    EXPECT_FALSE(shown(icon->newSprite)) << "init clears the marks it made";
    EXPECT_FALSE(shown(icon->selectedFrame));
    EXPECT_EQ(box(), iconBox) << "the marks lie within the icon";
    // The layer was set while few marks existed, so a mark made later has to take it from the
    // icon; on another layer it could be missed by the camera that draws the list.
    for (engine::Transform* t : icon->transform()->children()) EXPECT_EQ(t->gameObject()->layer(), 5) << t->gameObject()->name();
}

TEST_F(UI_HeroIconNodeTest, EveryListTakesIconsFromOnePoolGroup) {
    EXPECT_EQ(UI_HeroIconNode::poolTemplate(), UI_HeroIconNode::poolTemplate());
    UI_HeroIconNode* first = spawnIcon();
    first->init(hero(1, 1), true);
    first->IsLock = true;
    engine::Transform* t = first->transform();
    // Returning the icon to the pool must blank it, because the next list to spawn one gets this
    // same object with whatever state was left on it.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    UI_HeroIconNode* again = spawnIcon();
    EXPECT_EQ(again->transform(), t) << "the returned icon is reused";
    EXPECT_EQ(again->UserHero(), nullptr) << "blank after its return";
    EXPECT_FALSE(again->IsLock);
    // Two spawns with a return between them leave one instance in the group; a second would mean
    // that the returned icon was not reused or that the lists do not share a template.
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->instanceCount(UI_HeroIconNode::kTemplateName), 1);
}

TEST_F(UI_HeroIconNodeTest, OpeningTheDetailClearsTheNewMarkOnBothCopies) {
    UI_HeroIconNode* icon = spawnIcon();
    auto h = hero(5, 1);
    h->isNew = true;
    icon->init(h, true);
    ASSERT_TRUE(icon->IsNew);
    // A second copy of the owned hero 5, as another list may hold it. The detail is opened with
    // this copy, and the new mark must go from it, from the copy the icon keeps and from the
    // icon's picture.
    auto other = hero(5, 1);
    other->isNew = true;
    icon->uiShowDetail->OnShowHeroDetail(other);
    EXPECT_FALSE(other->isNew);
    EXPECT_FALSE(h->isNew);
    EXPECT_FALSE(icon->IsNew);
    EXPECT_FALSE(shown(icon->newSprite));
}

// --- the table -------------------------------------------------------------------------------

class HeroTableViewTest : public HeroTableFixture {
protected:
    // Builds the table and its filter side by side under one root. The base set-up runs first
    // because UIRoot::first() is dereferenced straight after it and so has to find a root. The
    // holder for parked icons is a child of the filter, outside the table, so parked icons do not
    // count as part of any section.
    void SetUp() override {
        HeroTableFixture::SetUp();
        GameObject* root = GameObject::create("List", gui::UIRoot::first()->transform());
        table = HeroTableViewController::build(GameObject::create("Table", root->transform()));
        GameObject* f = GameObject::create("Filter", root->transform());
        filter = f->addComponent<HeroTableViewFilterController2>();
        filter->filteredObjectsContainer = engine::Ref<GameObject>(GameObject::create("Holder", f->transform()));
        filter->tableViewController = engine::Ref<HeroTableViewController>(table);
    }
    // One icon per hero in cell 0, as a list screen fills the table.
    std::vector<UI_HeroIconNode*> fill(const std::vector<std::shared_ptr<UserHero>>& heroes) {
        // All icons start in the single cell 0; spreading them over sections is left to the filter
        // pass, which adds or removes cells as its sort mode needs.
        table->InitWithNumCells(1);
        auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
        std::vector<UI_HeroIconNode*> icons;
        for (const auto& h : heroes) {
            UI_HeroIconNode* icon = spawnIcon();
            icon->init(h, true);
            cell->AddIconNode(icon->transform());
            icons.push_back(icon);
        }
        return icons;
    }
    UI_HeroMultipleSelectorTableCell* cell(int i) const { return table->GetCell<UI_HeroMultipleSelectorTableCell>(i); }
    // Finds the section by comparing the icon's parent with each cell's grid, not with the cell
    // itself. The result is -1 when no grid holds the icon, which is the case for a parked one.
    int sectionOf(const UI_HeroIconNode* icon) const {
        for (int i = 0; i < table->cellCount(); ++i)
            if (cell(i) && icon->transform()->parent() == cell(i)->uiGrid->transform()) return i;
        return -1;
    }
    // The owned hero ids of a section in the order the grid lists them. An icon without a hero
    // gives 0, which no test hero uses as its id, so the empty slot can be told apart. The section
    // must exist, since the cell is used unchecked.
    std::vector<int> order(int section) const {
        std::vector<int> ids;
        for (engine::Transform* t : cell(section)->uiGrid->GetChildList()) {
            auto* i = t->gameObject()->getComponent<UI_HeroIconNode>();
            ids.push_back(i && i->userHero() ? i->userHero()->userHeroId : 0);
        }
        return ids;
    }
    HeroTableViewController* table = nullptr;
    HeroTableViewFilterController2* filter = nullptr;
};

TEST_F(HeroTableViewTest, SectionPlanOfEachLayout) {
    auto rarity = HeroTableSectionPlan::sections(HeroTableMode::Rarity);
    ASSERT_EQ(rarity.size(), 7u);
    // Sections run from most to fewest stars: index 0 has 7, index 6 has 1. A hero of rarity r
    // therefore belongs at index 7 - r, which the placement rows below rely on.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(rarity[static_cast<size_t>(i)].titleBar);
        EXPECT_EQ(rarity[static_cast<size_t>(i)].displayType, 7 - i);
    }
    auto type = HeroTableSectionPlan::sections(HeroTableMode::Type);
    ASSERT_EQ(type.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(type[i].titleKey, FilterViewController::typeList[i]);
        EXPECT_EQ(type[i].displayType, 0);
    }
    for (HeroTableMode m : {HeroTableMode::Level, HeroTableMode::Order, HeroTableMode::None, HeroTableMode::HP}) {
        auto one = HeroTableSectionPlan::sections(m);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_FALSE(one[0].titleBar);
    }

    struct Place {
        HeroTableMode mode;
        int heroId;
        bool matches;
        int section;
        bool parked, outOfRange;
        std::string info;
    };
    // In these rows the content id also serves as the rarity or type: content 7 under Rarity goes
    // to section 0, content 1 to section 6, and content 3 under Type to section 2, as types count
    // up from 1.
    const Place places[] = {
        {HeroTableMode::Rarity, 7, true, 0, false, false, "7"},
        {HeroTableMode::Rarity, 1, true, 6, false, false, "1"},
        {HeroTableMode::Type, 3, true, 2, false, false, ""},
        {HeroTableMode::Level, 5, true, 0, false, false, "Lv12"},
        {HeroTableMode::Level, 5, false, 0, true, false, ""},
        // A rarity or type without a section: the last one, no info, never an index error.
        {HeroTableMode::Rarity, 20, true, 6, false, true, ""},
        {HeroTableMode::Type, 20, true, 3, false, true, ""},
        // No content row: not placed (the list pass leaves it where it is, as it is).
        {HeroTableMode::Rarity, 4242, true, 0, true, false, ""},
        {HeroTableMode::ID, 4242, true, 0, true, false, ""},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(p.mode) << " hero " << p.heroId);
        auto h = hero(1, p.heroId, 12);
        auto got = HeroTableSectionPlan::place(p.mode, *h, p.matches);
        EXPECT_EQ(got.parked, p.parked);
        // A parked icon goes under the holder, so its section index carries no meaning and is not
        // compared.
        if (!p.parked) {
            EXPECT_EQ(got.section, p.section);
        }
        EXPECT_EQ(got.outOfRange, p.outOfRange);
        EXPECT_EQ(got.info, p.info);
    }

    // Owned id 3, content id 5 and level 9 differ so that a text points to its source: ID must
    // give "5", the content id, and not the owned id. Sort modes with nothing to print give an
    // empty text, which hides the label.
    auto h = hero(3, 5, 9);
    h->hp = 1200;
    h->attack = 310;
    h->critical = 45;
    h->criticalChance = 0.25f;
    const std::pair<HeroTableMode, std::string> infos[] = {
        {HeroTableMode::Level, "Lv9"},     {HeroTableMode::Rarity, "5"},      {HeroTableMode::CriticalRate, "25%"},
        {HeroTableMode::HP, "1200"},       {HeroTableMode::Attack, "310"},    {HeroTableMode::CriticalPower, "45"},
        {HeroTableMode::ID, "5"},          {HeroTableMode::Order, ""},        {HeroTableMode::Skill, ""},
        {HeroTableMode::Type, ""},
    };
    for (const auto& [mode, text] : infos) EXPECT_EQ(HeroTableSectionPlan::infoText(mode, *h), text) << static_cast<int>(mode);

    EXPECT_EQ(HeroTableSectionPlan::comparer(HeroTableMode::Type), &FilterBaseController::SortByElement);
    EXPECT_EQ(HeroTableSectionPlan::comparer(HeroTableMode::Level), &FilterBaseController::SortByLV);
    EXPECT_EQ(HeroTableSectionPlan::comparer(HeroTableMode::HP), &FilterBaseController::SortByHp);
    // No comparer is a valid answer: the section then keeps the one its grid had from the pass
    // before, so a caller must test for null before using it.
    EXPECT_EQ(HeroTableSectionPlan::comparer(HeroTableMode::None), nullptr);
    EXPECT_EQ(HeroTableSectionPlan::comparer(HeroTableMode::MergeMaterial), nullptr);
}

TEST_F(HeroTableViewTest, RaritySortGivesSevenSectionsUnderStars) {
    std::vector<std::shared_ptr<UserHero>> heroes;
    // The owned id and the content id are both k, and content k has rarity k, so icons[k - 1] is
    // the hero with k stars.
    for (int k = 1; k <= 7; ++k) heroes.push_back(hero(k, k));
    auto icons = fill(heroes);
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Rarity);
    ASSERT_EQ(table->cellCount(), 7);
    EXPECT_EQ(sectionOf(icons[6]), 0) << "rarity 7";
    EXPECT_EQ(sectionOf(icons[0]), 6) << "rarity 1";
    EXPECT_EQ(cell(0)->DisplayType, 7);
    EXPECT_EQ(cell(0)->starSpriteList.size(), 7u);
    EXPECT_EQ(cell(6)->DisplayType, 1);
    EXPECT_EQ(cell(6)->starSpriteList.size(), 1u);
    for (size_t i = 0; i < cell(0)->starSpriteList.size(); ++i) {
        gui::UISprite* s = cell(0)->starSpriteList[i].get();
        // Stars stand 30 apart and are 28 wide, which leaves a gap of 2; in the first section the
        // seventh star is at x = 180.
        EXPECT_FLOAT_EQ(s->transform()->localPosition().x, 30.0f * static_cast<float>(i));
        EXPECT_EQ(s->width(), 28);
        EXPECT_EQ(s->transform()->parent(), cell(0)->starContainer.get());
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(cell(i)->titleBar->activeSelf());
        // A rarity section has no title key, so its label must be empty and the stars alone name
        // it. A cell reused from a Type pass would otherwise still show a word such as "Wood".
        EXPECT_EQ(cell(i)->titleLabel->text(), "");
    }
    EXPECT_EQ(icons[4]->infoLabel->text(), "5");
    EXPECT_TRUE(logs.contains("[Filter]Completed In "));
    EXPECT_TRUE(logs.contains("[Filter]insert hero icon to table cells"));
}

TEST_F(HeroTableViewTest, RarityThenLevelThenRarityDropsAndAddsSixSections) {
    std::vector<std::shared_ptr<UserHero>> heroes;
    // Levels run from 11 to 17 along with the owned ids, so highest level first means ids 7 down
    // to 1.
    for (int k = 1; k <= 7; ++k) heroes.push_back(hero(k, k, 10 + k));
    auto icons = fill(heroes);
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Rarity);
    ASSERT_EQ(table->cellCount(), 7);
    std::vector<engine::Transform*> dropped;
    // The transforms are kept before the next pass because the table gives no access to a cell
    // once it has been dropped.
    for (int i = 1; i < 7; ++i) dropped.push_back(cell(i)->transform());
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Level);
    ASSERT_EQ(table->cellCount(), 1);
    EXPECT_FALSE(cell(0)->titleBar->activeSelf());
    for (engine::Transform* t : dropped) EXPECT_FALSE(spawned(t)) << "back in the pool";
    for (UI_HeroIconNode* i : icons) EXPECT_EQ(sectionOf(i), 0);
    EXPECT_EQ(order(0), (std::vector<int>{7, 6, 5, 4, 3, 2, 1})) << "highest level first";
    EXPECT_EQ(icons[0]->infoLabel->text(), "Lv11");
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Rarity);
    ASSERT_EQ(table->cellCount(), 7);
    EXPECT_EQ(sectionOf(icons[0]), 6);
    // The section was filled again from the pool, so this also checks that a reused cell shows one
    // star and none left from its earlier use.
    EXPECT_EQ(cell(6)->starSpriteList.size(), 1u);
}

TEST_F(HeroTableViewTest, TypeSortGivesFourTitledSectionsSortedByElementKindAndNewest) {
    // Type 3: kinds 3 (wood), 7 (wood), 8 (wood), 9 (water).
    auto icons = fill({hero(1, 3), hero(2, 8), hero(3, 9), hero(4, 7), hero(5, 8), hero(6, 1), hero(7, 4)});
    // The first five heroes all have type 3 and meet in section 2. Owned hero 3 leads as the water
    // one, heroes 1 and 4 follow with kinds 3 and 7, and the two of kind 8 come as 5 before 2.
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Type);
    ASSERT_EQ(table->cellCount(), 4);
    const char* titles[] = {"Fire", "Water", "Wood", "Thunder"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(cell(i)->titleBar->activeSelf());
        EXPECT_EQ(cell(i)->titleLabel->text(), titles[i]);
        EXPECT_EQ(cell(i)->DisplayType, 0);
    }
    // Water (2) before wood (3); then kind; then the newest owned hero first.
    EXPECT_EQ(order(2), (std::vector<int>{3, 1, 4, 5, 2}));
    EXPECT_EQ(order(0), (std::vector<int>{6}));
    EXPECT_EQ(order(3), (std::vector<int>{7}));
}

TEST_F(HeroTableViewTest, WaterOnlyParksTheRestAndAllElementsBringsThemBack) {
    auto icons = fill({hero(1, 1), hero(2, 2), hero(3, 3), hero(4, 6)});
    filter->Filter(heroTableBits(kHeroTableWater), HeroTableMode::Order);
    engine::Transform* holder = filter->filteredObjectsContainer->transform();
    // Kinds 2 and 6 both pass the water filter, and Order puts the later owned hero 4 before hero
    // 2.
    EXPECT_EQ(order(0), (std::vector<int>{4, 2}));
    for (UI_HeroIconNode* i : {icons[0], icons[2]}) {
        EXPECT_EQ(i->transform()->parent(), holder);
        EXPECT_FALSE(i->gameObject()->activeSelf());
    }
    // The second pass changes the elements and the sort mode together, so icons have to come out
    // of the holder and go straight into the new sections: rarity 1 to section 6, rarity 3 to
    // section 4.
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Rarity);
    for (UI_HeroIconNode* i : icons) {
        EXPECT_TRUE(i->gameObject()->activeSelf());
        EXPECT_NE(sectionOf(i), -1);
    }
    EXPECT_EQ(sectionOf(icons[0]), 6);
    EXPECT_EQ(sectionOf(icons[2]), 4);
    EXPECT_EQ(holder->childCount(), 0);
}

// A table of a few hundred icons, most of them leaving the first section: every list of icons
// ends as moving the icons one by one in the table's order leaves it, those that stayed in
// their order and those that came in the order they came.
TEST_F(HeroTableViewTest, AManyIconPassLeavesEveryListInTheOrderOfTheMoves) {
    std::vector<std::shared_ptr<UserHero>> heroes;
    // Multiplying by 3 modulo 7 visits the rarities as 1, 4, 7, 3, 6, 2, 5 and repeats, so
    // neighbours in the list part ways and each rarity gets 40 of the 280 heroes.
    for (int i = 0; i < 280; ++i) heroes.push_back(hero(i + 1, 1 + (i * 3) % 7, 1 + i % 40));
    auto icons = fill(heroes);
    engine::Transform* holder = filter->filteredObjectsContainer->transform();
    // Reads the transform's own children and not the grid's GetChildList: the sort order shows in
    // the latter, while this test is about the order in which the moves left the hierarchy.
    auto childrenOf = [](engine::Transform* list) {
        std::vector<engine::Transform*> out;
        for (engine::Transform* t : list->children()) out.push_back(t);
        return out;
    };
    // The icons under `list` now: those that were there, then those that came, each in the
    // order given.
    auto inOrder = [](const std::vector<std::pair<UI_HeroIconNode*, engine::Transform*>>& order, engine::Transform* list) {
        // Two sweeps over the snapshot build the expected list: first the icons that were under
        // this parent already, then the newcomers. For A and C that stayed and B that came, a
        // snapshot of A, B, C gives A, C, B.
        std::vector<engine::Transform*> out;
        for (bool stayed : {true, false})
            for (const auto& [i, was] : order)
                if (i->transform()->parent() == list && (was == list) == stayed) out.push_back(i->transform());
        return out;
    };
    struct Pass {
        const char* what;
        FilterViewController::ElementType elements;
        HeroTableMode mode;
        int sections;
    };
    const std::vector<Pass> passes{
        {"into rarity", heroTableBits(kHeroTableAll), HeroTableMode::Rarity, 7},
        {"into type", heroTableBits(kHeroTableAll), HeroTableMode::Type, 4},
        {"back to one section", heroTableBits(kHeroTableAll), HeroTableMode::Order, 1},
        {"water only", heroTableBits(kHeroTableWater), HeroTableMode::Order, 1},
        {"all again, by rarity", heroTableBits(kHeroTableAll), HeroTableMode::Rarity, 7},
    };
    for (const Pass& p : passes) {
        // The order the pass takes the icons in: the parked ones, then each section's.
        std::vector<std::pair<UI_HeroIconNode*, engine::Transform*>> before;
        // The snapshot is taken again before each pass, as the parents it holds are meaningful for
        // one pass only: cells go back to the pool and their grids may return as other sections.
        std::vector<engine::Transform*> lists{holder};
        for (int s = 0; s < table->cellCount(); ++s) lists.push_back(cell(s)->uiGrid->transform());
        for (engine::Transform* list : lists)
            for (engine::Transform* t : list->children())
                before.emplace_back(t->gameObject()->getComponent<UI_HeroIconNode>(), list);
        // Every icon must be in the snapshot, otherwise a lost one would be missing from the
        // expected lists too and the comparison could still succeed.
        ASSERT_EQ(before.size(), icons.size()) << p.what;
        filter->Filter(p.elements, p.mode);
        ASSERT_EQ(table->cellCount(), p.sections) << p.what;
        // Adds up the icons in the holder and in all sections; a total of 280 shows that none was
        // dropped on the way between parents.
        size_t placed = holder->childCount();
        EXPECT_EQ(childrenOf(holder), inOrder(before, holder)) << p.what << ": the holder";
        for (int s = 0; s < p.sections; ++s) {
            engine::Transform* grid = cell(s)->uiGrid->transform();
            EXPECT_EQ(childrenOf(grid), inOrder(before, grid)) << p.what << ": section " << s;
            placed += grid->children().size();
        }
        EXPECT_EQ(placed, icons.size()) << p.what;
    }
}

TEST_F(HeroTableViewTest, TheEmptySlotStaysFirstInSectionZeroUnderEverySort) {
    table->InitWithNumCells(1);
    // The slot is the first icon added and has no hero, so it has no element to filter by and no
    // value to sort by. It must stay active and in front through sectioned and flat modes alike,
    // and when a mode comes back a second time.
    UI_HeroIconNode* empty = spawnIcon();
    empty->init(nullptr, true);
    table->GetCell<UI_HeroMultipleSelectorTableCell>(0)->AddIconNode(empty->transform());
    std::vector<std::shared_ptr<UserHero>> heroes = {hero(1, 1, 30), hero(2, 7, 2), hero(3, 4, 9)};
    for (const auto& h : heroes) {
        UI_HeroIconNode* icon = spawnIcon();
        icon->init(h, true);
        cell(0)->AddIconNode(icon->transform());
    }
    for (HeroTableMode m : {HeroTableMode::Rarity, HeroTableMode::Level, HeroTableMode::Type, HeroTableMode::Order,
                            HeroTableMode::HP, HeroTableMode::ID, HeroTableMode::Level}) {
        filter->Filter(heroTableBits(kHeroTableAll), m);
        EXPECT_EQ(sectionOf(empty), 0) << static_cast<int>(m);
        // order() gives 0 for the slot. Taking front() is allowed since section 0 holds at least
        // the slot, even when no hero falls into it.
        EXPECT_EQ(order(0).front(), 0) << static_cast<int>(m);
        EXPECT_TRUE(empty->gameObject()->activeSelf());
    }
}

TEST_F(HeroTableViewTest, HpShowsTheBaseHpWhileOrderingByTheRealHp) {
    auto rate = std::make_shared<HeroSwallowData>();
    rate->rarity = 3;
    // The rate row applies to the fed hero below because both have rarity 3 and a count of 5. Its
    // extra 1.0 is added to the base, so 600 becomes 600 * (1 + 1) = 1200.
    rate->swallow_count = 5;
    rate->ex_hp_rate = 1.0f;  // doubles the hp
    auto settings = std::make_shared<LocalSettingData>();
    settings->heroSwallowDataList = std::make_shared<std::vector<std::shared_ptr<HeroSwallowData>>>(
        std::vector<std::shared_ptr<HeroSwallowData>>{rate});
    InfoController::GetInstance()->setInstanceInfo(settings);
    auto fed = hero(1, 3);
    fed->hp = 600;
    fed->swallowCount = 5;
    fed->markAsChanged();
    auto plain = hero(2, 3);
    plain->hp = 1000;
    plain->markAsChanged();
    // The plain hero comes first in the list and also has the higher base hp, so the expected
    // order of 1 before 2 can come neither from the input order nor from the number shown on the
    // icon.
    auto icons = fill({plain, fed});
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::HP);
    EXPECT_EQ(order(0), (std::vector<int>{1, 2})) << "1200 real hp before 1000";
    EXPECT_EQ(icons[1]->infoLabel->text(), "600");
    EXPECT_EQ(icons[0]->infoLabel->text(), "1000");
}

TEST_F(HeroTableViewTest, OutOfRangeRarityAndTypeStandInTheLastSectionWithOneWarningPerPass) {
    // Two heroes share the rarity without a section, which tells one warning per pass apart from
    // one per hero.
    auto icons = fill({hero(1, 20), hero(2, 20), hero(3, 2)});
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Rarity);
    EXPECT_EQ(sectionOf(icons[0]), 6);
    EXPECT_EQ(sectionOf(icons[1]), 6);
    EXPECT_EQ(icons[0]->infoLabel->text(), "");
    EXPECT_FALSE(icons[0]->infoLabel->gameObject()->activeSelf());
    EXPECT_EQ(logs.count("without a section", engine::LogLevel::Warning), 1);
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Type);
    EXPECT_EQ(sectionOf(icons[0]), 3);
    // The log is not cleared between the passes, so the count is a running total: one from Rarity
    // and one from Type.
    EXPECT_EQ(logs.count("without a section", engine::LogLevel::Warning), 2);
}

TEST_F(HeroTableViewTest, AHeroWithoutItsRowStaysInSectionZeroAndSortsAsMissing) {
    auto icons = fill({hero(1, 1, 5), hero(2, 4242, 50), hero(3, 2, 9)});
    // Without a content row there is no element to test against the filter and no rarity to place
    // by, so the icon keeps its place in section 0 although that one carries seven stars here.
    filter->Filter(heroTableBits(kHeroTableWater), HeroTableMode::Rarity);
    EXPECT_EQ(sectionOf(icons[1]), 0);
    EXPECT_TRUE(icons[1]->gameObject()->activeSelf()) << "never filtered";
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Level);
    EXPECT_EQ(order(0), (std::vector<int>{2, 3, 1})) << "the missing hero first";
    EXPECT_TRUE(logs.contains("has no content row", engine::LogLevel::Warning));
}

// The flat list pass over the same heroes, as a hero list without sections runs it: the
// order of the table's sort mode over one grid, each shown icon labelled as the table does.
class HeroTableFlatList : public FilterBaseController {
public:
    engine::Ref<UIBetterGrid> grid;
    // The base Filter runs first, then the list is described to runListPass by three functions:
    // which hero an item shows, how two items compare and how a shown one is labelled. Sharing
    // comparer and infoText with the sectioned table is what makes the two results comparable.
    void Filter(ElementType elements, SortMode sortMode) override {
        FilterBaseController::Filter(elements, sortMode);
        ListItems items;
        // Tells three cases apart: nullopt for a child that is no hero icon, a null pointer for an
        // icon without a hero, and the hero itself otherwise.
        items.heroOf = [](engine::Transform* t) -> std::optional<const UserHero*> {
            auto* icon = t->gameObject()->getComponent<UI_HeroIconNode>();
            if (!icon) return std::nullopt;
            return icon->userHero().get();
        };
        // The sections of Type stand in type order: the flat order is the type, then the element.
        const HeroComparer cmp = sortMode == SortMode::Type ? &SortByType : HeroTableSectionPlan::comparer(sortMode);
        // With no comparer the order stays unset. The lambda keeps its own copies of the comparer
        // and of heroOf, so it does not depend on where items lives.
        if (cmp)
            items.order = [cmp, heroOf = items.heroOf](engine::Transform* a, engine::Transform* b) {
                return cmp(heroOf(a).value_or(nullptr), heroOf(b).value_or(nullptr));
            };
        // Needs an icon with a hero, as both are dereferenced without a check; the pass must
        // therefore call it for such icons only.
        items.label = [sortMode](engine::Transform* t) {
            auto* icon = t->gameObject()->getComponent<UI_HeroIconNode>();
            icon->ShowInfo(HeroTableSectionPlan::infoText(sortMode, *icon->userHero()));
        };
        runListPass(elements, ListGrid::of(grid.get(), nullptr), items);
    }
};

// Every pass of the table shows, section after section, what the flat list pass shows over
// the same heroes: the same icons in the same order (a hero without its content row first, as
// a missing hero), the same ones parked, and the same info texts, the rowless hero's left as
// it was. Run as a chain of changes, so what one pass parked the next brings back.
TEST_F(HeroTableViewTest, EveryPassShowsSectionAfterSectionWhatTheFlatListPassShows) {
    // Equal levels (30 three times, 12 and 44 twice) make the comparers settle ties the same way
    // in both lists, and owned hero 8 has no content row.
    const std::vector<std::shared_ptr<UserHero>> heroes = {
        hero(1, 3, 12), hero(2, 8, 30), hero(3, 9, 30), hero(4, 7, 5),   hero(5, 8, 30), hero(6, 1, 44),
        hero(7, 4, 2),  hero(8, 4242, 50), hero(9, 2, 12), hero(10, 6, 7), hero(11, 5, 44), hero(12, 2, 1)};
    auto icons = fill(heroes);

    GameObject* flatRoot = GameObject::create("Flat", gui::UIRoot::first()->transform());
    auto* flat = flatRoot->addComponent<HeroTableFlatList>();
    flat->grid = engine::Ref<UIBetterGrid>(GameObject::create("Grid", flatRoot->transform())->addComponent<UIBetterGrid>());
    flat->filteredObjectsContainer = engine::Ref<GameObject>(GameObject::create("Holder", flatRoot->transform()));
    std::vector<UI_HeroIconNode*> flatIcons;
    // The flat list needs icons of its own because a transform has one parent, but both sets show
    // the same hero objects, so index i means the same hero in either list.
    for (const auto& h : heroes) {
        UI_HeroIconNode* icon = spawnIcon();
        icon->init(h, true);
        flat->grid->AddChild(icon->transform());
        flatIcons.push_back(icon);
    }
    auto idOf = [](engine::Transform* t) { return t->gameObject()->getComponent<UI_HeroIconNode>()->userHero()->userHeroId; };
    // Sorted by id because just the set of parked icons has to agree; the two holders may fill in
    // different orders.
    auto parkedIds = [&idOf](engine::Transform* holder) {
        std::vector<int> ids;
        for (engine::Transform* t : holder->children()) ids.push_back(idOf(t));
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    struct Pass {
        int elements;
        HeroTableMode mode;
    };
    const Pass passes[] = {{kHeroTableAll, HeroTableMode::Level}, {kHeroTableAll, HeroTableMode::Rarity},
                           {kHeroTableWater, HeroTableMode::Type}, {5, HeroTableMode::Rarity},
                           {kHeroTableAll, HeroTableMode::ID},    {10, HeroTableMode::Order},
                           {kHeroTableAll, HeroTableMode::Type},  {12, HeroTableMode::HP}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(testing::Message() << "elements " << p.elements << ", mode " << static_cast<int>(p.mode));
        filter->Filter(heroTableBits(p.elements), p.mode);
        flat->Filter(heroTableBits(p.elements), p.mode);
        // Joining the sections from first to last must give the flat order. This holds because the
        // sections themselves stand in sort order, such as 7 stars down to 1, with the rowless
        // hero kept in section 0.
        std::vector<int> sections, flatOrder;
        for (int s = 0; s < table->cellCount(); ++s)
            for (int id : order(s)) sections.push_back(id);
        for (engine::Transform* t : flat->grid->GetChildList()) flatOrder.push_back(idOf(t));
        EXPECT_EQ(sections, flatOrder);
        EXPECT_EQ(parkedIds(filter->filteredObjectsContainer->transform()),
                  parkedIds(flat->filteredObjectsContainer->transform()));
        for (size_t i = 0; i < icons.size(); ++i) {
            EXPECT_EQ(icons[i]->gameObject()->activeSelf(), flatIcons[i]->gameObject()->activeSelf()) << "hero " << i + 1;
            EXPECT_EQ(icons[i]->info(), flatIcons[i]->info()) << "hero " << i + 1;
        }
        EXPECT_EQ(icons[7]->info(), "") << "the hero without its row is not labelled";
    }
}

TEST_F(HeroTableViewTest, CellsComeFromThePoolAndGetCellChecksIndexAndType) {
    table->InitWithNumCells(3);
    ASSERT_EQ(table->cellCount(), 3);
    EXPECT_NE(table->GetCell<UI_HeroMultipleSelectorTableCell>(2), nullptr);
    EXPECT_EQ(table->GetCell<UI_HeroMultipleSelectorTableCell>(3), nullptr);
    EXPECT_EQ(table->GetCell<UI_HeroMultipleSelectorTableCell>(-1), nullptr);
    // The index is valid but the cell has another type, and the answer is null; a caller has to
    // check the result even for an index within the count.
    EXPECT_EQ(table->GetCell<UI_HeroSelectorTableCell>(0), nullptr) << "another cell type";
    EXPECT_EQ(cell(0)->tableViewController.get(), table);
    EXPECT_EQ(cell(0)->transform()->parent(), table->tableView->transform());
    engine::Transform* first = cell(0)->transform();
    // Removing cell 0 closes the gap: the former cells 1 and 2 answer to 0 and 1 afterwards, so a
    // loop that removes cells by index must allow for the shift.
    table->RemoveCell(cell(0));
    EXPECT_EQ(table->cellCount(), 2);
    EXPECT_FALSE(spawned(first));
    std::vector<engine::Transform*> rest = {cell(0)->transform(), cell(1)->transform()};
    table->reset();
    EXPECT_EQ(table->cellCount(), 0);
    for (engine::Transform* t : rest) EXPECT_FALSE(spawned(t));
}

TEST_F(HeroTableViewTest, SetStarsZeroReturnsEveryStarAndAPooledCellComesBackBlank) {
    table->InitWithNumCells(1);
    UI_HeroMultipleSelectorTableCell* c = cell(0);
    c->DisplayType = 5;
    ASSERT_EQ(c->starSpriteList.size(), 5u);
    std::vector<engine::Transform*> stars;
    for (const auto& s : c->starSpriteList) stars.push_back(s->transform());
    // Going from 5 to 3 stars takes them from the end: the first star object stays in use and the
    // fifth goes back to the pool.
    c->SetStars(3);
    EXPECT_EQ(c->starSpriteList.size(), 3u);
    EXPECT_EQ(c->starSpriteList[0]->transform(), stars[0]) << "kept";
    EXPECT_FALSE(spawned(stars[4]));
    c->SetStars(0);
    EXPECT_TRUE(c->starSpriteList.empty());
    for (engine::Transform* t : stars) EXPECT_FALSE(spawned(t));

    // From here the cell's title, expansion and sorting are moved off their defaults, so that the
    // values read after reset() show they were put back and had not simply stayed untouched. The
    // cell can still be read then because the pool keeps it.
    c->titleLabel->setText("Wood");
    c->ToggleTitleBar(false);
    EXPECT_FALSE(c->expand);
    c->uiGrid->sorting = UIBetterGrid::Sorting::Custom;
    table->reset();
    EXPECT_EQ(c->titleLabel->text(), "");
    EXPECT_TRUE(c->titleBar->activeSelf());
    EXPECT_TRUE(c->expand);
    EXPECT_EQ(c->uiGrid->sorting, UIBetterGrid::Sorting::None);
    EXPECT_EQ(c->mPanel->clipping(), gui::UIPanel::Clipping::None);
    EXPECT_FALSE(c->tableViewController);
}

TEST_F(HeroTableViewTest, ATapOnTheTitleBarAnimatesTheHeightBetweenCollapsedAndContent) {
    auto icons = fill({hero(1, 1), hero(2, 2), hero(3, 3), hero(4, 4), hero(5, 5), hero(6, 6)});
    filter->Filter(heroTableBits(kHeroTableAll), HeroTableMode::Type);
    UI_HeroMultipleSelectorTableCell* c = cell(0);
    step();  // the one-frame expand of showing the title bar
    ASSERT_TRUE(c->expand);
    const float full = c->mPanel->baseClipRegion().w;
    // Must hold for the checks below to mean anything: with a full height of 56 or less there
    // would be no distance to animate over.
    ASSERT_GT(full, UI_HeroMultipleSelectorTableCell::kCollapsedHeight);
    // The routine's first step runs at once with the last frame's time (0.05 s of 0.2 s).
    step(1, 0.05f);
    c->RepositionVariableHeight();  // collapse
    EXPECT_FALSE(c->expand);
    // A quarter of the time is gone, so three quarters of the distance remain: for a full height
    // of 256 this is 56 + 200 * 0.75 = 206.
    EXPECT_NEAR(c->mPanel->baseClipRegion().w, 56 + (full - 56) * 0.75f, 0.01f);
    // The clip region is given by its centre, so y must be minus half the height to hold the top
    // edge at 0: a height of 206 needs a centre of -103. The cell then shrinks from below and its
    // title bar stays put.
    EXPECT_NEAR(c->mPanel->baseClipRegion().y, -c->mPanel->baseClipRegion().w / 2, 0.01f);
    step(1, 0.05f);
    EXPECT_NEAR(c->mPanel->baseClipRegion().w, 56 + (full - 56) * 0.5f, 0.01f);
    // Ten steps make 0.5 s, well past the 0.2 s the animation lasts, so the height must stop at
    // its target and not run on.
    step(10, 0.05f);
    EXPECT_NEAR(c->mPanel->baseClipRegion().w, 56, 0.01f);
    c->RepositionVariableHeight();  // expand again
    EXPECT_TRUE(c->expand);
    EXPECT_NEAR(c->mPanel->baseClipRegion().w, 56 + (full - 56) * 0.25f, 0.01f);
    step(10, 0.05f);
    EXPECT_NEAR(c->mPanel->baseClipRegion().w, full, 0.01f);
}

TEST_F(HeroTableViewTest, APooledCellRewindsItsTitleBarAnimation) {
    table->InitWithNumCells(1);
    UI_HeroMultipleSelectorTableCell* c = cell(0);
    gui::UIPlayAnimation* play = c->playAnim.get();
    ASSERT_NE(play, nullptr);
    // In Toggle mode each play() turns the direction round, so the cell goes back to the pool with
    // Reverse as its last direction.
    play->play();
    EXPECT_EQ(play->lastDirection(), gui::UIPlayAnimation::Direction::Forward);
    play->play();
    EXPECT_EQ(play->lastDirection(), gui::UIPlayAnimation::Direction::Reverse);
    table->reset();
    table->InitWithNumCells(1);
    ASSERT_EQ(cell(0), c) << "the pooled cell";
    play->play();
    EXPECT_EQ(play->lastDirection(), gui::UIPlayAnimation::Direction::Forward) << "started over";
    // The rewind concerns the state of the animation; its configured mode must still be Toggle, or
    // taps on the reused title bar would no longer alternate.
    EXPECT_EQ(play->playDirection, gui::UIPlayAnimation::Direction::Toggle);
}

}  // namespace

// The chip list filter: its pure grouping step and comparers over hero rows from a real
// content table, then the widget pass over chip nodes in the sectioned hero table.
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
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "shop/summon/HeroSummonChipFilterController.h"
#include "shop/summon/UI_HeroChipNode.h"
#include "ui/UIBetterGrid.h"

namespace {

using engine::GameObject;
using ChipMode = FilterViewController::SortMode;
using ChipElements = FilterViewController::ElementType;
using ChipFilterPlan = HeroSummonChipFilterPlan;
using ChipFilter = HeroSummonChipFilterController;

// Turns a raw mask into the enum the filter takes, so that a test can name combinations such as 2
// | 8, or 0, for which the enum may have no name of its own. The tests show bit 1 letting through
// the heroes of element code 1 and bit 2 those of code 2.
ChipElements chipBits(int bits) { return static_cast<ChipElements>(bits); }
// The low four bits set. Even this mask is not a pass for all heroes: hero 6 has element code 5
// and stays hidden under it.
constexpr int kChipAll = 15;

// Builds one table, one filter and its holding object for each test, with hero rows read back
// through the content database. A test calls fill() to put nodes into cell 0, runs Filter, then
// reads the result through cellOf(), order() and nodeCount().
class HeroSummonChipFilterTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The texts must be in place before a pass by type, because the plan carries only
        // localisation keys and the type test compares the translated titles on the cells.
        gui::Localization::set("English", {{"[[common_filter_fire]]", "Fire"},
                                           {"[[common_filter_water]]", "Water"},
                                           {"[[common_filter_wood]]", "Wood"},
                                           {"[[common_filter_thunder]]", "Thunder"}});
        gui::Localization::setLanguage("English");
        // id, rarity, element code, type, hp, race
        const std::vector<std::vector<int>> spec = {
            {1, 5, 1, 1, 900, 2}, {2, 3, 2, 2, 900, 1}, {3, 5, 1, 3, 900, 1}, {4, 4, 4, 4, 1200, 3},
            {5, 1, 3, 2, 300, 2}, {6, 2, 5, 1, 999, 1}, {7, 9, 1, 1, 100, 1}, {8, 2, 2, 5, 100, 1},
            {9, 5, 2, 3, 900, 1}};
        // The rows are chosen for their ties and odd values. Heroes 1, 2, 3 and 9 share HP 900, so
        // tie-breaks decide between them; hero 6 has element 5, hero 7 rarity 9 and hero 8 type 5,
        // none of which has a place of its own in the filter.
        std::vector<Value> heroRows;
        for (const auto& s : spec)
            heroRows.push_back(Value{{"hero_id", s[0]}, {"asset_key", "hero_00" + std::to_string(s[0])},
                                     {"rarity", s[1]}, {"element", s[2]}, {"type", s[3]}, {"base_hp", s[4]},
                                     {"race", s[5]}, {"max_level", 50}});
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->rows("tbl_hero", heroRows);
        // The folder and the file names are set before the hero list is requested, since the query
        // reads its table from them.
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
        // A fatal failure in SetUp makes gtest skip the test body, so a null list is neither
        // dereferenced below nor used by a test.
        ASSERT_TRUE(list);
        for (const auto& row : *list) rows[row->hero_id] = row;
        // The map is keyed by hero id, so a dropped row or two rows with one id would both show up
        // here as a smaller size.
        ASSERT_EQ(rows.size(), spec.size());

        GameObject* root = GameObject::create("ChipList", gui::UIRoot::first()->transform());
        table = HeroTableViewController::build(GameObject::create("Table", root->transform()));
        GameObject* f = GameObject::create("Filter", root->transform());
        filter = f->addComponent<HeroSummonChipFilterController>();
        filter->filterGroup = FilterHelper::FilterGroup::HeroSummonChip;
        // The holder hangs under the filter object and not under the table. That is what lets
        // cellOf() tell a held node from one in a cell by its parent alone.
        filter->filteredObjectsContainer = engine::Ref<GameObject>(GameObject::create("Holder", f->transform()));
        filter->tableViewController = engine::Ref<HeroTableViewController>(table);
    }
    // Lends a raw pointer that lives as long as the map's shared row. An id outside the spec
    // throws from at() instead of returning null, so a test that wants a missing row passes
    // nullptr itself.
    const HeroData* row(int id) const { return rows.at(id).get(); }

    // One chip node per hero id (0: a node without a hero row) in cell 0, in that order.
    std::vector<UI_HeroChipNode*> fill(const std::vector<int>& heroIds) {
        // Each fill starts from a single cell, so all nodes begin in cell 0 and a pass by rarity
        // or type has to move them out of it.
        table->InitWithNumCells(1);
        auto* first = cell(0);
        std::vector<UI_HeroChipNode*> out;
        for (int id : heroIds) {
            GameObject* go = GameObject::create("Chip" + std::to_string(id));
            auto* node = go->addComponent<UI_HeroChipNode>();
            // The count is checked first because rows[id] would insert an empty entry for an
            // unknown id. Id 0 is not in the spec, so it produces the node without a hero row.
            node->heroData = rows.count(id) ? rows[id] : nullptr;
            first->AddIconNode(go->transform());
            out.push_back(node);
        }
        return out;
    }
    UI_HeroMultipleSelectorTableCell* cell(int i) const { return table->GetCell<UI_HeroMultipleSelectorTableCell>(i); }
    // Finds a node by its parent: the cell's index when it sits in that cell's grid, -2 when it is
    // under the holding object, -1 when it is in neither place, which after a pass means the node
    // was lost.
    int cellOf(const UI_HeroChipNode* n) const {
        for (int i = 0; i < table->cellCount(); ++i)
            if (cell(i) && n->transform()->parent() == cell(i)->uiGrid->transform()) return i;
        return n->transform()->parent() == filter->filteredObjectsContainer->transform() ? -2 : -1;
    }
    // Hero ids of a cell in the grid's sorted order (0 for a node without a row).
    std::vector<int> order(int i) const {
        std::vector<int> ids;
        for (engine::Transform* t : cell(i)->uiGrid->GetChildList()) {
            const HeroData* r = ChipFilter::heroRowOf(t);
            ids.push_back(r ? r->hero_id : 0);
        }
        return ids;
    }
    // Adds the held nodes to those in the cells' grids. The sum has to equal the number filled in,
    // so a node dropped by a pass lowers it and one listed twice raises it.
    int nodeCount() const {
        int n = static_cast<int>(filter->filteredObjectsContainer->transform()->children().size());
        for (int i = 0; i < table->cellCount(); ++i) n += static_cast<int>(cell(i)->uiGrid->GetChildList().size());
        return n;
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
    // Owns the hero rows. The raw pointers from row() and those handed to the plan and the
    // comparers stay valid because this map keeps its shared pointers until the fixture goes.
    std::map<int, std::shared_ptr<HeroData>> rows;
    HeroTableViewController* table = nullptr;
    HeroSummonChipFilterController* filter = nullptr;
};

// --- the pure step ---------------------------------------------------------------------------

TEST_F(HeroSummonChipFilterTest, PlanCellsPerMode) {
    auto rarity = ChipFilterPlan::cells(ChipMode::Rarity);
    ASSERT_EQ(rarity.size(), 7u);
    // The stars run downwards: cell 0 shows 7 and cell 6 shows 1. A hero of rarity r therefore
    // belongs in cell 7 - r, which the placement cases rely on.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(rarity[i].titleBar);
        EXPECT_EQ(rarity[i].displayType, 7 - i);
        EXPECT_EQ(rarity[i].titleKey, "");
    }
    auto type = ChipFilterPlan::cells(ChipMode::Type);
    // The order of the keys is the order of the cells, so type n takes cell n - 1: type 2, for
    // example, goes under the water title in cell 1.
    const std::vector<std::string> keys = {"[[common_filter_fire]]", "[[common_filter_water]]",
                                           "[[common_filter_wood]]", "[[common_filter_thunder]]"};
    ASSERT_EQ(type.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(type[i].titleBar);
        EXPECT_EQ(type[i].displayType, 0);
        EXPECT_EQ(type[i].titleKey, keys[i]);
    }
    for (ChipMode m : {ChipMode::None, ChipMode::HP, ChipMode::Order, ChipMode::ID}) {
        auto one = ChipFilterPlan::cells(m);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_FALSE(one[0].titleBar);
    }
}

// Runs the placement rule without widgets. Rarity 5 gives cell 7 - 5 = 2 and rarity 3 gives cell
// 4; type 4 gives cell 3. Rarity 9 and type 5 fall back to the last cell, 6 or 3, with the flag
// set.
TEST_F(HeroSummonChipFilterTest, PlanPlacesByMaskRarityAndType) {
    struct Case {
        ChipMode mode;
        int mask, heroId;
        int cell;
        bool hidden, outOfRange;
    };
    const std::vector<Case> cases = {
        {ChipMode::Order, kChipAll, 1, 0, false, false},
        {ChipMode::Order, 2, 1, 0, true, false},       // fire hero, water-only mask
        {ChipMode::Order, kChipAll, 6, 0, true, false}, // heart never passes
        {ChipMode::Rarity, kChipAll, 1, 2, false, false},
        {ChipMode::Rarity, kChipAll, 2, 4, false, false},
        {ChipMode::Rarity, kChipAll, 7, 6, false, true},  // rarity 9
        {ChipMode::Type, kChipAll, 4, 3, false, false},
        {ChipMode::Type, kChipAll, 8, 3, false, true},    // type 5
        {ChipMode::Type, 8, 8, 0, true, false},           // hidden before the type is read
    };
    for (const auto& c : cases) {
        auto p = ChipFilterPlan::place(c.mode, chipBits(c.mask), row(c.heroId));
        EXPECT_EQ(p.hidden, c.hidden) << c.heroId;
        EXPECT_EQ(p.outOfRange, c.outOfRange) << c.heroId;
        // The cell index is compared for shown nodes alone, since a hidden one goes under the
        // holding object and its index has no meaning.
        if (!c.hidden) {
            EXPECT_EQ(p.cell, c.cell) << c.heroId;
        }
    }
    // Mask 0 lets no element through, so nothing but the rule for missing rows can keep this
    // placement shown.
    auto missing = ChipFilterPlan::place(ChipMode::Rarity, chipBits(0), nullptr);
    EXPECT_TRUE(missing.missingRow);
    EXPECT_FALSE(missing.hidden) << "a node without a row is never filtered";
    EXPECT_EQ(missing.cell, 0);
}

// The pairs include each row with itself, where a sign can equal its own negation only when it is
// 0. So a comparer that put a row before itself, or one missing row before another, would fail
// here.
TEST_F(HeroSummonChipFilterTest, ComparersAreConsistentOrders) {
    // Each comparer over every pair (missing row included): antisymmetric, so std::sort and
    // the stable grid sort are both well defined.
    const std::vector<const HeroData*> all = {row(1), row(2), row(3), row(4), row(5), row(6), row(7), row(9), nullptr};
    for (ChipMode m : {ChipMode::Level, ChipMode::Rarity, ChipMode::CriticalRate, ChipMode::HP, ChipMode::Attack,
                       ChipMode::CriticalPower, ChipMode::Skill, ChipMode::Race, ChipMode::Order, ChipMode::ID}) {
        auto cmp = ChipFilterPlan::comparer(m);
        // The pointer is called right below, so a mode without a comparer has to end the test at
        // this point.
        ASSERT_NE(cmp, nullptr);
        for (const HeroData* a : all)
            for (const HeroData* b : all) {
                int ab = cmp(a, b), ba = cmp(b, a);
                // Both results are reduced to -1, 0 or 1, because a comparer may return any
                // magnitude. If cmp(a, b) were 600 and cmp(b, a) were -1, the check would still
                // hold: 1 equals -(-1).
                EXPECT_EQ((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0))) << static_cast<int>(m);
                if (a && !b) {
                    EXPECT_LT(ab, 0) << "a missing row sorts last";
                }
            }
    }
    for (ChipMode m : {ChipMode::None, ChipMode::MergeMaterial, ChipMode::User_Level, ChipMode::User_LastPlay})
        EXPECT_EQ(ChipFilterPlan::comparer(m), nullptr);
    // Within a type cell the nodes are ordered by hero id, which is why heroes 2 and 5 are
    // expected in that order in cell 1 of the type test.
    EXPECT_EQ(ChipFilterPlan::comparer(ChipMode::Type), &ChipFilter::SortById);
    // Equal HP: element code, then hero id.
    EXPECT_LT(ChipFilter::SortByHp(row(1), row(2)), 0);
    // Heroes 1 and 3 agree on HP 900 and on element 1, so the id is the last key left to part
    // them. Heroes 2 and 9 on the next line do the same for element 2.
    EXPECT_LT(ChipFilter::SortByHp(row(1), row(3)), 0);
    EXPECT_LT(ChipFilter::SortByHp(row(2), row(9)), 0);
    EXPECT_LT(ChipFilter::SortByHp(row(4), row(1)), 0) << "higher HP first";
    EXPECT_EQ(ChipFilter::SortByOrder(row(4), row(1)), 0);
    // Hero 2 has race 1 and hero 1 has race 2. By id the answer would be the opposite, so this
    // result can't come from the id tie-break.
    EXPECT_LT(ChipFilter::SortByRace(row(2), row(1)), 0) << "lower race first";
}

// --- the widget pass -------------------------------------------------------------------------

TEST_F(HeroSummonChipFilterTest, MaskHidesAndAllElementsShowAgain) {
    // One fire, one water and one heart hero, all starting in cell 0.
    auto nodes = fill({1, 2, 6});
    filter->Filter(chipBits(2), ChipMode::Order);  // water only
    EXPECT_EQ(cellOf(nodes[0]), -2);
    EXPECT_FALSE(nodes[0]->gameObject()->activeSelf());
    EXPECT_EQ(cellOf(nodes[1]), 0);
    EXPECT_EQ(cellOf(nodes[2]), -2) << "heart never passes";
    // This pass starts with nodes 1 and 6 under the holder, so it covers the way back: hero 1 must
    // leave the holder, become active again and land in cell 2, while the heart hero stays held.
    filter->Filter(chipBits(kChipAll), ChipMode::Rarity);
    EXPECT_EQ(cellOf(nodes[0]), 2);
    EXPECT_TRUE(nodes[0]->gameObject()->activeSelf());
    EXPECT_EQ(cellOf(nodes[1]), 4);
    EXPECT_EQ(cellOf(nodes[2]), -2);
    // The count is asserted before the loop because cell(i) is dereferenced there. Just two of the
    // seven cells hold a node at this point.
    ASSERT_EQ(table->cellCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<int>(cell(i)->DisplayType), 7 - i) << "empty cells keep their stars";
}

// The chosen heroes have types 1, 2, 4 and 2, so the third cell stays empty and must still carry
// its title.
TEST_F(HeroSummonChipFilterTest, TypeTitlesThenBackToOneCell) {
    auto nodes = fill({1, 2, 4, 5});
    filter->Filter(chipBits(kChipAll), ChipMode::Type);
    ASSERT_EQ(table->cellCount(), 4);
    const std::vector<std::string> titles = {"Fire", "Water", "Wood", "Thunder"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cell(i)->titleLabel->text(), titles[static_cast<size_t>(i)]);
    EXPECT_EQ(order(1), (std::vector<int>{2, 5}));
    EXPECT_EQ(cellOf(nodes[2]), 3);
    // Going from four cells to one is the risky direction: the nodes in cells 1 and 3 have to move
    // before or while their cells go. The HP order then runs 1200, 900 of element 1, 900 of
    // element 2, 300.
    filter->Filter(chipBits(kChipAll), ChipMode::HP);
    ASSERT_EQ(table->cellCount(), 1);
    EXPECT_FALSE(cell(0)->titleBar->activeSelf());
    EXPECT_EQ(order(0), (std::vector<int>{4, 1, 2, 5}));
}

TEST_F(HeroSummonChipFilterTest, DefaultModeKeepsGridOrderAndMissingRowGoesFirstCell) {
    fill({5, 0, 2, 4, 1});
    filter->Filter(chipBits(kChipAll), ChipMode::Order);
    EXPECT_EQ(order(0), (std::vector<int>{5, 2, 4, 1, 0})) << "equal nodes keep their order; no row sorts last";
    // Mask 0 holds back the four heroes with a row. The remaining node has no rarity to read, so
    // it lands in cell 0, the seven-star cell.
    filter->Filter(chipBits(0), ChipMode::Rarity);
    EXPECT_EQ(order(0), (std::vector<int>{0})) << "a node without a row is never filtered";
}

TEST_F(HeroSummonChipFilterTest, OutOfRangeGoesToLastCellWithOneError) {
    // Each hero is out of range in one mode only: hero 7 has rarity 9 but type 1, hero 8 has type
    // 5 but rarity 2. One error per hero over both passes is therefore the full count.
    auto nodes = fill({7, 8});
    filter->Filter(chipBits(kChipAll), ChipMode::Rarity);
    EXPECT_EQ(cellOf(nodes[0]), 6);
    EXPECT_EQ(logs.count("hero 7 has a rarity or type without a cell", engine::LogLevel::Error), 1);
    filter->Filter(chipBits(kChipAll), ChipMode::Type);
    EXPECT_EQ(cellOf(nodes[1]), 3);
    EXPECT_EQ(logs.count("hero 8 has a rarity or type without a cell", engine::LogLevel::Error), 1);
}

TEST_F(HeroSummonChipFilterTest, RepeatedPassesLoseNoNode) {
    // The set covers the awkward cases together: the heart hero, both out-of-range heroes and a
    // node without a row.
    auto nodes = fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 0});
    // The masks alternate between wide and narrow while the table goes through 7, 4, 1, 1, 4, 7
    // and 1 cells, so nodes are moved while the table grows, shrinks and keeps its size.
    const std::vector<std::pair<int, ChipMode>> passes = {
        {kChipAll, ChipMode::Rarity}, {3, ChipMode::Type}, {kChipAll, ChipMode::HP}, {1, ChipMode::Order},
        {kChipAll, ChipMode::Type},   {8, ChipMode::Rarity}, {kChipAll, ChipMode::ID}};
    int completed = 0;
    filter->OnComplete = [&] { ++completed; };
    for (const auto& [mask, mode] : passes) {
        filter->Filter(chipBits(mask), mode);
        EXPECT_EQ(nodeCount(), static_cast<int>(nodes.size())) << static_cast<int>(mode);
        for (auto* n : nodes) EXPECT_NE(cellOf(n), -1) << "every node is in a cell or held";
    }
    // No frame is stepped between the passes and this line, so OnComplete is expected to run once
    // for each Filter call, before that call returns.
    EXPECT_EQ(completed, static_cast<int>(passes.size()));
    EXPECT_EQ(order(0), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 0})) << "ID mode; heart held";
}

}  // namespace

namespace {

TEST_F(HeroSummonChipFilterTest, SameModeAgainMovesNodesAndKeepsCells) {
    auto nodes = fill({1, 2, 3, 4, 5});
    filter->Filter(chipBits(kChipAll), ChipMode::Rarity);
    // Keeps the cell addresses from the first pass. Comparing them later shows whether a pass in
    // an unchanged mode reused the cells, which equal counts alone would not prove.
    std::vector<UI_HeroMultipleSelectorTableCell*> before;
    for (int i = 0; i < table->cellCount(); ++i) before.push_back(cell(i));
    // Fire only: heroes 1 and 3 stay in cell 2, the other three go to the holder and cells 3, 4
    // and 6 empty out. The next pass has to refill the same cells.
    filter->Filter(chipBits(1), ChipMode::Rarity);
    filter->Filter(chipBits(kChipAll), ChipMode::Rarity);
    ASSERT_EQ(table->cellCount(), static_cast<int>(before.size()));
    for (int i = 0; i < table->cellCount(); ++i) EXPECT_EQ(cell(i), before[static_cast<size_t>(i)]) << "no cell rebuilt";
    EXPECT_EQ(order(2), (std::vector<int>{1, 3})) << "the same node objects, back in their cell";
    EXPECT_EQ(cell(2)->uiGrid->GetChildList().front(), nodes[0]->transform());
}

}  // namespace

namespace {

// The answer follows what is on screen: the filled order before a pass, then whatever the latest
// mask and mode leave first, and null once mask 0 has hidden all three nodes.
TEST_F(HeroSummonChipFilterTest, DefaultSelectionIsTheFirstShownNode) {
    auto nodes = fill({1, 2, 4});
    EXPECT_EQ(filter->firstShownNode(), nodes[0]);
    filter->Filter(chipBits(2 | 8), ChipMode::Order);  // the stored filter hides the fire hero
    EXPECT_EQ(filter->firstShownNode(), nodes[1]) << "a hidden offer is never the default";
    filter->Filter(chipBits(kChipAll), ChipMode::Rarity);
    EXPECT_EQ(filter->firstShownNode(), nodes[0]) << "rarity 5 comes before 4 and 3";
    filter->Filter(chipBits(0), ChipMode::Order);
    EXPECT_EQ(filter->firstShownNode(), nullptr);
}

}  // namespace

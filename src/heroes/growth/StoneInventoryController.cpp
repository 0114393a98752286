/*
 * Shows the stones of the game, owned or not, as a table of rows grouped by subtype with divider
 * lines between. init() gathers the stone kinds and must run before the component is enabled,
 * since enabling starts the routine that loads the owned stones and builds the widgets from those
 * groups. The owned list is filtered on a worker thread, while counting and spawning stay on the
 * main thread. reset() returns the widgets to their pools and makes a load still under way drop
 * its result.
 */
#include "heroes/growth/StoneInventoryController.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "heroes/growth/UI_StoneIconNode.h"
#include "net/InfoController.h"
#include "net/UserItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UITable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "ui/UIBetterGrid.h"

// Subtypes above kTopGroup are folded into that group. A group exists only once a stone falls into
// it, so no list in the map is empty.
std::map<int, std::vector<std::shared_ptr<Item>>> StoneInventoryController::groupStones(
    const std::vector<std::shared_ptr<Item>>& stones) {
    std::map<int, std::vector<std::shared_ptr<Item>>> groups;
    for (const auto& s : stones)
        if (s) groups[std::min(s->subtype, kTopGroup)].push_back(s);
    // The sort is stable: stones of equal priority keep the order of the settings list.
    for (auto& [group, list] : groups)
        std::stable_sort(list.begin(), list.end(), [](const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b) {
            return a->display_priority < b->display_priority;
        });
    return groups;
}

void StoneInventoryController::countOwned(std::map<int, int>& qty, const std::vector<std::shared_ptr<UserItem>>& owned) {
    // Old counts are zeroed first, so counting again does not add to the previous totals. Several
    // entries of one stone are summed (2 and 3 give 5), and an id not yet in the map is added.
    for (auto& [id, n] : qty) n = 0;
    for (const auto& item : owned)
        if (item && item->itemType == static_cast<int>(Item::ItemType::Stone)) qty[item->itemId] += item->qty;
}

std::vector<StoneInventoryController::Placement> StoneInventoryController::layoutPlan(
    const std::map<int, std::vector<std::shared_ptr<Item>>>& groups) {
    std::vector<Placement> plan;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        int g = it->first;
        const auto& stones = it->second;
        // Rounds up: if a row held 5, 6 stones would give (6 + 4) / 5 = 2 rows, the second holding
        // one stone.
        int rows = static_cast<int>((stones.size() + STONES_IN_ONE_ROW - 1) / STONES_IN_ONE_ROW);
        for (int i = 0; i < rows; ++i) {
            Placement p;
            p.group = g;
            p.row = i;
            // Each group has its own band of 100: group 3 puts its rows at 300, 301 and so on, and
            // its line at 350. Rows stay clear of the line as long as a group has fewer than 50 of
            // them.
            p.y = static_cast<float>(g * 100 + i);
            for (int j = 0; j < STONES_IN_ONE_ROW; ++j) {
                size_t k = static_cast<size_t>(i * STONES_IN_ONE_ROW + j);
                if (k < stones.size()) p.stones.push_back(stones[k]);
            }
            plan.push_back(std::move(p));
        }
        // The lowest group gets no line, so dividers stand only between groups and not at the end.
        if (g > 1) {
            Placement line;
            line.isLine = true;
            line.group = g;
            line.y = static_cast<float>(g * 100 + 50);
            plan.push_back(std::move(line));
        }
    }
    return plan;
}

// Sets the table and the three templates that build() spawns from. The table has one column
// because a stone row or a line fills its whole width; the grid inside a row takes as many cells
// as layoutPlan() puts into one row.
void StoneInventoryController::buildPanel(engine::GameObject* panel, StoneInventoryController* c) {
    engine::GameObject* table = engine::GameObject::create("StoneTable", panel->transform());
    auto* t = table->addComponent<gui::UITable>();
    t->columns = 1;
    c->stoneTableView = engine::Ref<gui::UITable>(t);
    c->rowTemplate = engine::PoolTemplate::fromFactory("StoneRow", [](engine::Transform* parent) {
        engine::GameObject* row = engine::GameObject::create("StoneRow", parent);
        auto* grid = engine::GameObject::create("Grid", row->transform())->addComponent<UIBetterGrid>();
        grid->maxPerLine = STONES_IN_ONE_ROW;
        return row;
    });
    c->cellTemplate = engine::PoolTemplate::fromFactory("StoneCell", [](engine::Transform* parent) {
        engine::GameObject* cell = engine::GameObject::create("StoneCell", parent);
        UI_StoneIconNode::buildTemplate(cell);
        return cell;
    });
    c->lineTemplate = engine::PoolTemplate::fromFactory("StoneLine", [](engine::Transform* parent) {
        return engine::GameObject::create("StoneLine", parent);
    });
}

void StoneInventoryController::init() {
    stoneItemList.clear();
    stoneQtyDict.clear();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->itemList)
        for (const auto& item : *settings->itemList)
            if (item && item->type == static_cast<int>(Item::ItemType::Stone)) {
                stoneItemList.push_back(item);
                // Starting each known stone at 0 gives the ones the player lacks a count as well.
                stoneQtyDict[item->item_id] = 0;
            }
    stoneSubTypeDict = groupStones(stoneItemList);
    is_ui_setup = false;
}

void StoneInventoryController::onEnable() {
    // Enabling again after a finished build keeps the widgets, and a load in progress is not
    // started twice.
    if (!is_ui_setup && !setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<StoneInventoryController>(this)));
}

// Static and given a weak reference, because the component may be destroyed while the routine
// waits. The pointer is therefore fetched again after the wait.
engine::Routine StoneInventoryController::setupUI(engine::Ref<StoneInventoryController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Remembered before the wait; reset() raises the counter, so a difference afterwards shows
    // that this load is outdated.
    int generation = self->generation_;
    // The stored list is copied here, on the main thread, so the worker never reads what the
    // main thread may replace meanwhile.
    auto owned = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>(true);
    auto load = rx::startOnWorker([owned] {
                    auto stones = std::make_shared<std::vector<std::shared_ptr<UserItem>>>();
                    if (owned)
                        for (const auto& item : *owned)
                            if (item && item->itemType == static_cast<int>(Item::ItemType::Stone)) stones->push_back(item);
                    return stones;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    StoneInventoryController* c = self.get();
    if (!c) co_return;
    // Cleared before the early exits below, so a dropped or failed load does not block the next
    // start.
    c->setupRunning_ = false;
    if (generation != c->generation_) co_return;  // reset while loading
    // On failure is_ui_setup stays false, so the next enable tries again.
    if (load->hasError() || !load->hasResult()) {
        DebugHelper::LogError("StoneInventoryController: the owned stones could not be read: " +
                              (load->hasError() ? rx::describe(load->error()) : std::string("no result")));
        co_return;
    }
    c->build(*load->result());
}

void StoneInventoryController::build(const std::vector<std::shared_ptr<UserItem>>& ownedStones) {
    countOwned(stoneQtyDict, ownedStones);
    gui::UITable* table = stoneTableView.get();
    // Without a table the rows hang directly under this component.
    engine::Transform* parent = table ? table->transform() : transform();
    for (const Placement& p : layoutPlan(stoneSubTypeDict)) {
        const auto& tpl = p.isLine ? lineTemplate : rowTemplate;
        engine::Transform* t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, parent) : nullptr;
        // A piece that cannot be spawned is left out and the rest of the plan goes on.
        if (!t) continue;
        t->setLocalPosition({0, p.y, 0});
        // Rows and lines are recorded here, cells in stoneIconNodes, because reset() has to return
        // both sets to the pool.
        tableChildren_.emplace_back(t->gameObject());
        if (p.isLine) continue;
        UIBetterGrid* grid = t->gameObject()->getComponentInChildren<UIBetterGrid>(true);
        if (!grid || !cellTemplate) continue;
        for (const auto& stone : p.stones) {
            engine::Transform* cell = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cellTemplate, grid->transform());
            UI_StoneIconNode* node = cell ? cell->gameObject()->getComponent<UI_StoneIconNode>() : nullptr;
            if (!node) continue;
            auto q = stoneQtyDict.find(stone->item_id);
            node->init(stone, q == stoneQtyDict.end() ? 0 : q->second);
            grid->AddChild(cell);
            stoneIconNodes.emplace_back(node);
        }
        // Each grid is arranged once its cells are in, and the table only after all rows are
        // filled.
        grid->Reposition();
    }
    if (table) table->reposition();
    is_ui_setup = true;
}

// The stone kinds and groups are kept, so the next enable can build again without another init().
void StoneInventoryController::reset() {
    is_ui_setup = false;
    ++generation_;
    // Cells go back before the rows that hold them, since they were spawned from a pool template
    // of their own. Objects already destroyed are skipped.
    for (auto& node : stoneIconNodes)
        if (UI_StoneIconNode* n = node.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->gameObject());
    stoneIconNodes.clear();
    for (auto& child : tableChildren_)
        if (engine::GameObject* go = child.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, go);
    tableChildren_.clear();
}

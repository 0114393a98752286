#include "heroes/HeroTableViewFilterController2.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "net/UserHero.h"
#include "platform/engine/ChildOrder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

namespace {

constexpr int kHeroTableRaritySections = 7;
constexpr int kHeroTableTypeSections = 4;

using HeroTableClock = std::chrono::steady_clock;

double heroTableMs(HeroTableClock::time_point from, HeroTableClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void heroTableLogStep(const char* text, HeroTableClock::time_point from, HeroTableClock::time_point to) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", heroTableMs(from, to));
    DebugHelper::Log(std::string(text) + ms + "ms");
}

UI_HeroIconNode* heroTableIconOf(engine::Transform* t) { return t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr; }

UIBetterGrid* heroTableGridOf(UI_HeroTableCell* cell) {
    auto* c = dynamic_cast<UI_HeroMultipleSelectorTableCell*>(cell);
    return c ? c->uiGrid.get() : nullptr;
}

}  // namespace

// --- the plan ------------------------------------------------------------------------------

std::vector<HeroTableSectionPlan::Section> HeroTableSectionPlan::sections(SortMode sortMode) {
    std::vector<Section> out;
    if (sortMode == SortMode::Rarity) {
        for (int i = 0; i < kHeroTableRaritySections; ++i) out.push_back({true, kHeroTableRaritySections - i, ""});
    } else if (sortMode == SortMode::Type) {
        for (int i = 0; i < kHeroTableTypeSections; ++i)
            out.push_back({true, 0, FilterViewController::typeList[static_cast<size_t>(i)]});
    } else {
        out.push_back({false, 0, ""});
    }
    return out;
}

std::string HeroTableSectionPlan::infoText(SortMode sortMode, const UserHero& hero) {
    const HeroData* row = hero.heroData.get();
    switch (sortMode) {
        case SortMode::Level: return "Lv" + std::to_string(hero.level);
        case SortMode::Rarity: return row ? std::to_string(row->rarity) : std::string();
        case SortMode::CriticalRate: return hero.CriticalChancePercentage();
        // The base values the server sent; the sections sort by the real ones.
        case SortMode::HP: return std::to_string(hero.hp);
        case SortMode::Attack: return std::to_string(hero.attack);
        case SortMode::CriticalPower: return std::to_string(hero.critical);
        case SortMode::ID: return std::to_string(hero.heroId);
        default: return std::string();
    }
}

HeroTableSectionPlan::Placement HeroTableSectionPlan::place(SortMode sortMode, const UserHero& hero, bool matches) {
    Placement p;
    const HeroData* row = hero.heroData.get();
    if (!row) {
        p.missingRow = true;
        p.section = 0;
        p.info = infoText(sortMode, hero);
        return p;
    }
    if (!matches) {
        p.parked = true;
        return p;
    }
    p.info = infoText(sortMode, hero);
    if (sortMode == SortMode::Rarity) {
        if (row->rarity < 1 || row->rarity > kHeroTableRaritySections) {
            p.outOfRange = true;
            p.section = kHeroTableRaritySections - 1;
            p.info.clear();
        } else {
            p.section = kHeroTableRaritySections - row->rarity;
        }
    } else if (sortMode == SortMode::Type) {
        if (row->type < 1 || row->type > kHeroTableTypeSections) {
            p.outOfRange = true;
            p.section = kHeroTableTypeSections - 1;
            p.info.clear();
        } else {
            p.section = row->type - 1;
        }
    }
    return p;
}

FilterBaseController::HeroComparer HeroTableSectionPlan::comparer(SortMode sortMode) {
    // The sections of Type already separate the types: inside one, the element orders.
    if (sortMode == SortMode::Type) return &FilterBaseController::SortByElement;
    return FilterBaseController::comparerOf(sortMode);
}

// --- the pass ------------------------------------------------------------------------------

void HeroTableViewFilterController2::Filter(ElementType elements, SortMode sortMode) {
    const auto passStart = HeroTableClock::now();
    FilterBaseController::Filter(elements, sortMode);
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogWarning("HeroTableViewFilterController2: no table on " + gameObject()->name());
        if (OnComplete) OnComplete();
        return;
    }
    engine::GameObject* holder = filteredObjectsContainer.get();
    if (holder && holder->activeSelf()) holder->setActive(false);

    // 1. The parked icons whose hero matches again.
    auto t0 = HeroTableClock::now();
    std::vector<engine::Transform*> items;
    size_t itemCount = holder ? holder->transform()->children().size() : 0;
    for (const auto& c : table->cells)
        if (UIBetterGrid* g = heroTableGridOf(c.get())) itemCount += g->transform()->children().size();
    items.reserve(itemCount);
    if (holder)
        for (engine::Transform* t : holder->transform()->children()) {  // each child once: no duplicates to skip
            UI_HeroIconNode* icon = heroTableIconOf(t);
            const UserHero* h = icon ? icon->userHero().get() : nullptr;
            if (h && h->heroData && MatchElement(elements, h->heroData->real_element.type())) items.push_back(t);
        }
    auto t1 = HeroTableClock::now();
    heroTableLogStep("[Filter]store filtered heroes into itemList ", t0, t1);

    // 2. Every icon of every section.
    for (const auto& c : table->cells)
        if (UIBetterGrid* g = heroTableGridOf(c.get()))
            for (engine::Transform* t : g->transform()->children()) items.push_back(t);  // in child order: no sort needed
    auto t2 = HeroTableClock::now();
    heroTableLogStep("[Filter]extract all heroiconNode from 2nd+ cells and put them to first Table Cell", t1, t2);

    // 3. The sections of the mode.
    const std::vector<HeroTableSectionPlan::Section> layout = HeroTableSectionPlan::sections(sortMode);
    const int wanted = static_cast<int>(layout.size());
    std::vector<UI_HeroTableCell*> dropped;
    for (int i = table->cellCount() - 1; i >= wanted; --i) dropped.push_back(table->cells[static_cast<size_t>(i)].get());
    while (table->cellCount() < wanted)
        if (!table->AddCell()) break;
    for (int i = 0; i < wanted && i < table->cellCount(); ++i) {
        auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(i);
        if (!cell) continue;
        const HeroTableSectionPlan::Section& s = layout[static_cast<size_t>(i)];
        // The title bar is switched in step 6, once the section holds its icons: showing it
        // measures the section for its expand, and a measure of the icons that are about
        // to leave would be thrown away.
        if (!s.titleBar) continue;
        if (gui::UILabel* l = cell->titleLabel.get())
            l->setText(s.titleKey.empty() ? std::string() : LocalizationHelper::GetLocalizedString(s.titleKey));
        cell->DisplayType = s.displayType;
    }
    auto t3 = HeroTableClock::now();
    heroTableLogStep("[Filter]handles table cells", t2, t3);

    // 4. Each icon to its section or to the holder.
    const int sectionCount = std::min(wanted, table->cellCount());
    // Each item's icon and each section's grid, looked up once for the steps below.
    std::vector<UI_HeroIconNode*> icons;
    icons.reserve(items.size());
    for (engine::Transform* t : items) icons.push_back(heroTableIconOf(t));
    std::vector<UIBetterGrid*> sectionGrids;
    for (int i = 0; i < std::max(sectionCount, 1); ++i)
        sectionGrids.push_back(heroTableGridOf(table->GetCell<UI_HeroTableCell>(i)));
    UIBetterGrid* firstGrid = sectionGrids.front();
    if (!items.empty()) {
        auto emptyIcon = std::find_if(icons.begin(), icons.end(),
                                      [](UI_HeroIconNode* icon) { return icon && !icon->userHero(); });
        if (emptyIcon != icons.end()) {
            const auto emptySlot = items.begin() + (emptyIcon - icons.begin());
            engine::Transform* t = *emptySlot;
            if (firstGrid && t->parent() != firstGrid->transform())
                WidgetHelper::AddChild(firstGrid->gameObject(), t->gameObject());
            // Far ahead of every other icon, so the grid puts it first.
            t->setLocalPosition({-10000, -10000, 0});
            if (firstGrid) firstGrid->Reposition();
            items.erase(emptySlot);
            icons.erase(emptyIcon);
        }
        // Where each icon goes, as the loop below decides it (null: it stays where it is).
        std::vector<HeroTableSectionPlan::Placement> places(items.size());
        std::vector<engine::Transform*> leavingTo(items.size(), nullptr);
        for (size_t k = 0; k < items.size(); ++k) {
            engine::Transform* t = items[k];
            const UserHero* h = icons[k] ? icons[k]->userHero().get() : nullptr;
            engine::Transform* p = t->parent();
            if (!h) {
                for (UI_HeroTableCell* d : dropped)
                    if (UIBetterGrid* g = heroTableGridOf(d); g && p == g->transform() && firstGrid)
                        leavingTo[k] = firstGrid->transform();
                continue;
            }
            const bool matches = h->heroData && MatchElement(elements, h->heroData->real_element.type());
            places[k] = HeroTableSectionPlan::place(sortMode, *h, matches);
            engine::Transform* to = nullptr;
            if (places[k].parked) {
                to = holder ? holder->transform() : nullptr;
            } else {
                const int index = std::clamp(places[k].section, 0, std::max(sectionCount - 1, 0));
                UIBetterGrid* grid = sectionGrids[static_cast<size_t>(index)];
                to = grid ? grid->transform() : nullptr;
            }
            if (to && to != p) leavingTo[k] = to;
        }
        // The icons leave their lists one by one in this order, most from near the front of a
        // list of thousands: each leaving shifts the rest of the list. Put first in the order
        // that lets each leave from the back (the ones that stay first, then the leaving ones
        // last to first); once all have left, the lists are put back as the moves one by one
        // leave them.
        struct Reordered {
            engine::Transform* list;
            std::vector<engine::Transform*> before;
        };
        std::vector<Reordered> reordered;
        {
            std::vector<std::pair<engine::Transform*, std::vector<engine::Transform*>>> leaversOf;  // a few lists
            for (size_t k = 0; k < items.size(); ++k) {
                engine::Transform* list = leavingTo[k] ? items[k]->parent() : nullptr;
                if (!list) continue;
                auto it = std::find_if(leaversOf.begin(), leaversOf.end(), [list](const auto& e) { return e.first == list; });
                if (it == leaversOf.end()) it = leaversOf.insert(leaversOf.end(), {list, {}});
                it->second.push_back(items[k]);
            }
            constexpr size_t kReorderMinLeaving = 64;  // below this the shifting costs little
            for (auto& [list, leaving] : leaversOf) {
                // The whole list leaving front to back shifts it little less: reordering pays
                // where a good part of it stays.
                if (leaving.size() < kReorderMinLeaving || leaving.size() == list->children().size()) continue;
                std::vector<engine::Transform*> before(list->children().begin(), list->children().end());
                // The items were taken in each list's order: the leaving ones are a subsequence of it.
                std::vector<engine::Transform*> order;
                order.reserve(before.size());
                size_t next = 0;
                for (engine::Transform* t : before)
                    if (next < leaving.size() && leaving[next] == t)
                        ++next;
                    else
                        order.push_back(t);
                if (next != leaving.size()) continue;
                order.insert(order.end(), leaving.rbegin(), leaving.rend());
                if (engine::setChildOrder(list, order)) reordered.push_back({list, std::move(before)});
            }
        }
        bool warnedRange = false, warnedRow = false;
        for (size_t k = 0; k < items.size(); ++k) {
            engine::Transform* t = items[k];
            UI_HeroIconNode* icon = icons[k];
            const UserHero* h = icon ? icon->userHero().get() : nullptr;
            if (!h) {
                // Not a hero icon: it must not leave with a dropped section.
                engine::Transform* p = t->parent();
                for (UI_HeroTableCell* d : dropped)
                    if (UIBetterGrid* g = heroTableGridOf(d); g && p == g->transform() && firstGrid)
                        WidgetHelper::AddChild(firstGrid->gameObject(), t->gameObject());
                continue;
            }
            const HeroTableSectionPlan::Placement& place = places[k];
            if (place.missingRow && !warnedRow) {
                DebugHelper::LogWarning("HeroTableViewFilterController2: hero " + std::to_string(h->heroId) +
                                        " has no content row; it stays in the first section");
                warnedRow = true;
            }
            if (place.outOfRange && !warnedRange) {
                DebugHelper::LogWarning("HeroTableViewFilterController2: hero " + std::to_string(h->heroId) +
                                        " has a rarity or type without a section; it stands in the last one");
                warnedRange = true;
            }
            t->gameObject()->setActive(!place.parked);
            if (place.parked) {
                if (holder && t->parent() != holder->transform()) t->setParent(holder->transform(), false);
                continue;
            }
            const int index = std::clamp(place.section, 0, std::max(sectionCount - 1, 0));
            UIBetterGrid* grid = sectionGrids[static_cast<size_t>(index)];
            // Re-parented only: every section is laid out once below.
            if (grid && t->parent() != grid->transform()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
            icon->ShowInfo(place.info);
        }
        // Each reordered list as the moves one by one leave it: the children it had that stayed,
        // in their order, then the ones that came since, in the order they came.
        for (const Reordered& r : reordered) {
            std::vector<engine::Transform*> stayed;
            for (engine::Transform* t : r.before)
                if (t->parent() == r.list) stayed.push_back(t);
            const auto now = r.list->children();
            // As planned, every leaving one has left: the list is the ones that stayed, then the
            // ones that came (children are listed once, so none of those is one that stayed).
            if (now.size() >= stayed.size() && std::equal(stayed.begin(), stayed.end(), now.begin())) continue;
            std::vector<engine::Transform*> order = stayed;
            for (engine::Transform* t : now)
                if (t->parent() == r.list && std::find(r.before.begin(), r.before.end(), t) == r.before.end())
                    order.push_back(t);
            engine::setChildOrder(r.list, order);
        }
    }
    auto t4 = HeroTableClock::now();
    heroTableLogStep("[Filter]insert hero icon to table cells", t3, t4);

    // 5 and 6. Drop the sections the mode does not use; sort and lay out the others.
    for (UI_HeroTableCell* d : dropped) table->RemoveCell(d);
    const HeroComparer cmp = HeroTableSectionPlan::comparer(sortMode);
    std::function<int(engine::Transform*, engine::Transform*)> wrapped;
    if (cmp)
        wrapped = [cmp](engine::Transform* a, engine::Transform* b) {
            UI_HeroIconNode* ia = heroTableIconOf(a);
            UI_HeroIconNode* ib = heroTableIconOf(b);
            return cmp(ia ? ia->userHero().get() : nullptr, ib ? ib->userHero().get() : nullptr);
        };
    // The sort below compares thousands of pairs, each looking up both icons' heroes; within
    // this pass each icon's hero is looked up once. The grids keep the plain comparator for
    // their later layouts, when an icon may show another hero.
    std::unordered_map<engine::Transform*, const UserHero*> heroOfIcon;
    std::function<int(engine::Transform*, engine::Transform*)> passSort;
    if (cmp) {
        heroOfIcon.reserve(items.size());
        for (size_t k = 0; k < items.size(); ++k) {
            UI_HeroIconNode* icon = icons[k];
            heroOfIcon.emplace(items[k], icon ? icon->userHero().get() : nullptr);
        }
        passSort = [cmp, &heroOfIcon](engine::Transform* a, engine::Transform* b) {
            auto heroAt = [&heroOfIcon](engine::Transform* t) -> const UserHero* {
                if (auto it = heroOfIcon.find(t); it != heroOfIcon.end()) return it->second;
                UI_HeroIconNode* icon = heroTableIconOf(t);
                return icon ? icon->userHero().get() : nullptr;
            };
            return cmp(heroAt(a), heroAt(b));
        };
    }
    // Last section first: a section whose title bar comes on lays the whole table out in its
    // expand, and then finds the sections after it laid out already (their measures are kept
    // for the table's layout below). Each section's layout depends on its own icons only.
    for (size_t i = table->cells.size(); i-- > 0;) {
        UI_HeroTableCell* cell = table->cells[i].get();
        if (!cell) continue;
        UIBetterGrid* g = heroTableGridOf(cell);
        if (g) {
            g->sorting = UIBetterGrid::Sorting::Custom;
            if (passSort) g->onCustomSort = passSort;
        }
        if (auto* sectioned = dynamic_cast<UI_HeroMultipleSelectorTableCell*>(cell); sectioned && i < layout.size()) {
            const bool titled = layout[i].titleBar;
            engine::GameObject* bar = sectioned->titleBar.get();
            if (!bar || bar->activeSelf() != titled) {
                // Its icons in their places first: the expand measures them.
                if (g) g->Reposition();
                sectioned->ToggleTitleBar(titled);
            }
        }
        cell->Reposition();
        if (g && wrapped) g->onCustomSort = wrapped;
    }
    auto t5 = HeroTableClock::now();
    heroTableLogStep("[Filter]removal extra Cells and sorting...", t4, t5);

    // 7.
    if (gui::UITable* tv = table->tableView.get()) tv->reposition();
    if (gui::UIScrollView* sv = table->scrollView.get()) sv->resetPosition();
    if (OnComplete) OnComplete();
    auto t6 = HeroTableClock::now();
    heroTableLogStep("[Filter]reposition and onComplete...", t5, t6);
    heroTableLogStep("[Filter]Completed In ", passStart, t6);
}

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
    if (!row || !matches) {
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

// Steps 1, 2 and 4 (gathering the icons, filtering them, moving them into their sections,
// the info texts) are the shared list pass; this table lays out its sections around it.
void HeroTableViewFilterController2::Filter(ElementType elements, SortMode sortMode) {
    const auto passStart = HeroTableClock::now();
    FilterBaseController::Filter(elements, sortMode);
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogWarning("HeroTableViewFilterController2: no table on " + gameObject()->name());
        if (OnComplete) OnComplete();
        return;
    }

    const std::vector<HeroTableSectionPlan::Section> layout = HeroTableSectionPlan::sections(sortMode);
    std::vector<UI_HeroTableCell*> dropped;  // the sections the mode does not use
    std::vector<UIBetterGrid*> sectionGrids;
    UIBetterGrid* firstGrid = nullptr;
    auto stepFrom = HeroTableClock::now();
    auto logStep = [&stepFrom](const char* text) {
        const auto now = HeroTableClock::now();
        heroTableLogStep(text, stepFrom, now);
        stepFrom = now;
    };

    // 3. The sections of the mode, once every icon is gathered (the dropped ones leave after
    // their icons).
    auto layOutCells = [&] {
        const int wanted = static_cast<int>(layout.size());
        for (int i = table->cellCount() - 1; i >= wanted; --i) dropped.push_back(table->cells[static_cast<size_t>(i)].get());
        while (table->cellCount() < wanted)
            if (!table->AddCell()) break;
        for (int i = 0; i < wanted && i < table->cellCount(); ++i) {
            auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(i);
            if (!cell) continue;
            const HeroTableSectionPlan::Section& s = layout[static_cast<size_t>(i)];
            // The title bar is switched once the section holds its icons: showing it measures the
            // section for its expand, and a measure of the icons that are about to leave would be
            // thrown away.
            if (!s.titleBar) continue;
            if (gui::UILabel* l = cell->titleLabel.get())
                l->setText(s.titleKey.empty() ? std::string() : LocalizationHelper::GetLocalizedString(s.titleKey));
            cell->DisplayType = s.displayType;
        }
        const int sectionCount = std::min(wanted, table->cellCount());
        for (int i = 0; i < std::max(sectionCount, 1); ++i)
            sectionGrids.push_back(heroTableGridOf(table->GetCell<UI_HeroTableCell>(i)));
        firstGrid = sectionGrids.front();
        logStep("[Filter]handles table cells");

        // 4.1. The empty slot (the first icon without a hero) stands in the first section ahead of
        // the others, far ahead of every icon for a grid that sorts by place.
        if (!firstGrid) return;
        for (const auto& c : table->cells) {
            UIBetterGrid* g = heroTableGridOf(c.get());
            if (!g) continue;
            auto children = g->transform()->children();
            auto empty = std::find_if(children.begin(), children.end(), [](engine::Transform* t) {
                UI_HeroIconNode* icon = heroTableIconOf(t);
                return icon && !icon->userHero();
            });
            if (empty == children.end()) continue;
            engine::Transform* t = *empty;
            if (t->parent() != firstGrid->transform()) WidgetHelper::AddChild(firstGrid->gameObject(), t->gameObject());
            t->setLocalPosition({-10000, -10000, 0});
            firstGrid->Reposition();
            break;
        }
    };

    ListGrid grid;
    grid.parkedFirst = true;
    grid.gathered = [&](bool parked) {
        if (parked) {
            logStep("[Filter]store filtered heroes into itemList ");
            return;
        }
        logStep("[Filter]extract all heroiconNode from 2nd+ cells and put them to first Table Cell");
        layOutCells();
    };
    grid.items = [table] {
        std::vector<engine::Transform*> all;
        size_t count = 0;
        for (const auto& c : table->cells)
            if (UIBetterGrid* g = heroTableGridOf(c.get())) count += g->transform()->children().size();
        all.reserve(count);
        // In child order: every section is sorted again below.
        for (const auto& c : table->cells)
            if (UIBetterGrid* g = heroTableGridOf(c.get()))
                all.insert(all.end(), g->transform()->children().begin(), g->transform()->children().end());
        return all;
    };
    // Re-parented only: every section is laid out once below.
    grid.adopt = [](engine::Transform* t, engine::Transform* into) {
        WidgetHelper::AddChild(into->gameObject(), t->gameObject());
    };
    bool warnedRange = false;
    grid.sectionOf = [&](engine::Transform*, const UserHero& hero) -> engine::Transform* {
        const HeroTableSectionPlan::Placement place = HeroTableSectionPlan::place(sortMode, hero, true);
        if (place.outOfRange && !warnedRange) {
            DebugHelper::LogWarning("HeroTableViewFilterController2: hero " + std::to_string(hero.heroId) +
                                    " has a rarity or type without a section; it stands in the last one");
            warnedRange = true;
        }
        if (sectionGrids.empty()) return nullptr;
        const int index = std::clamp(place.section, 0, static_cast<int>(sectionGrids.size()) - 1);
        UIBetterGrid* g = sectionGrids[static_cast<size_t>(index)];
        return g ? g->transform() : nullptr;
    };
    std::function<int(engine::Transform*, engine::Transform*)> order;
    grid.installComparer = [&order](std::function<int(engine::Transform*, engine::Transform*)> cmp) {
        order = std::move(cmp);
    };
    grid.relayout = [&] {
        logStep("[Filter]insert hero icon to table cells");
        // 5. What is left in a dropped section (nothing the pass moves) stays in the table.
        for (UI_HeroTableCell* d : dropped) {
            UIBetterGrid* g = heroTableGridOf(d);
            if (!g || !firstGrid) continue;
            const std::vector<engine::Transform*> left(g->transform()->children().begin(), g->transform()->children().end());
            for (engine::Transform* t : left) WidgetHelper::AddChild(firstGrid->gameObject(), t->gameObject());
        }
        for (UI_HeroTableCell* d : dropped) table->RemoveCell(d);
        // 6.
        layOutSections(layout, order);
        logStep("[Filter]removal extra Cells and sorting...");
        // 7.
        if (gui::UITable* tv = table->tableView.get()) tv->reposition();
    };
    grid.scrollView = table->scrollView;

    ListItems items;
    items.heroOf = [](engine::Transform* t) -> std::optional<const UserHero*> {
        UI_HeroIconNode* icon = heroTableIconOf(t);
        if (!icon) return std::nullopt;
        return icon->userHero().get();
    };
    if (const HeroComparer cmp = HeroTableSectionPlan::comparer(sortMode))
        // The sections keep this past the pass: each icon's hero is read at each use.
        items.order = [cmp](engine::Transform* a, engine::Transform* b) {
            UI_HeroIconNode* ia = heroTableIconOf(a);
            UI_HeroIconNode* ib = heroTableIconOf(b);
            return cmp(ia ? ia->userHero().get() : nullptr, ib ? ib->userHero().get() : nullptr);
        };
    items.label = [sortMode](engine::Transform* t) {
        UI_HeroIconNode* icon = heroTableIconOf(t);
        if (icon && icon->userHero()) icon->ShowInfo(HeroTableSectionPlan::place(sortMode, *icon->userHero(), true).info);
    };
    runListPass(elements, grid, items);
    logStep("[Filter]reposition and onComplete...");
    heroTableLogStep("[Filter]Completed In ", passStart, HeroTableClock::now());
}

void HeroTableViewFilterController2::layOutSections(const std::vector<HeroTableSectionPlan::Section>& layout,
                                                    const std::function<int(engine::Transform*, engine::Transform*)>& order) {
    HeroTableViewController* table = tableViewController.get();
    // The sort below compares thousands of pairs, each looking up both icons' heroes; within
    // this layout each icon's hero is looked up once. The grids keep the plain comparer for
    // their later layouts, when an icon may show another hero.
    std::unordered_map<engine::Transform*, const UserHero*> heroOfIcon;
    std::function<int(engine::Transform*, engine::Transform*)> passSort;
    const HeroComparer cmp = HeroTableSectionPlan::comparer(currentSortMode);
    if (order && cmp) {
        for (const auto& c : table->cells)
            if (UIBetterGrid* g = heroTableGridOf(c.get()))
                for (engine::Transform* t : g->transform()->children()) {
                    UI_HeroIconNode* icon = heroTableIconOf(t);
                    heroOfIcon.emplace(t, icon ? icon->userHero().get() : nullptr);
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
    // 6. Last section first: a section whose title bar comes on lays the whole table out in its
    // expand, and then finds the sections after it laid out already (their measures are kept
    // for the table's layout). Each section's layout depends on its own icons only.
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
        if (g && order) g->onCustomSort = order;
    }
}

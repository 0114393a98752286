#pragma once
// The filter of a sectioned hero table: each pass lays out the sections of the sort mode
// (seven by stars for Rarity, four by type for Type, one untitled section otherwise) and runs
// the shared list pass (FilterBaseController::runListPass) over every icon, the table's and
// the parked ones that match again: it puts each icon into its section or parks it and writes
// its info text; then every section is sorted and the table laid out.
//
// Where an icon goes, what the sections are titled and which comparer sorts them is one
// pure step (HeroTableSectionPlan), so the layouts can be checked without widgets.
#include <functional>
#include <string>
#include <vector>

#include "heroes/FilterBaseController.h"
#include "platform/engine/Object.h"

class HeroTableViewController;
class UserHero;

struct HeroTableSectionPlan {
    using SortMode = FilterViewController::SortMode;

    struct Section {
        bool titleBar = false;    // shown with the section
        int displayType = 0;      // stars on the title bar
        std::string titleKey;     // localisation key of the title, empty for none
    };
    struct Placement {
        int section = 0;          // the section's index when not parked
        bool parked = false;      // filtered out: under the holder, inactive
        std::string info;         // the icon's info text (empty hides it)
        bool outOfRange = false;  // a rarity or type without a section: put in the last one
    };

    static std::vector<Section> sections(SortMode sortMode);
    // Where a hero's icon goes; matches is whether it passes the element filter. A hero
    // without its content row is not placed (the list pass leaves it as it is): it counts as
    // parked here.
    static Placement place(SortMode sortMode, const UserHero& hero, bool matches);
    static std::string infoText(SortMode sortMode, const UserHero& hero);
    // The comparer every section gets; none keeps the grid's previous one.
    static FilterBaseController::HeroComparer comparer(SortMode sortMode);
};

class HeroTableViewFilterController2 : public FilterBaseController {
public:
    engine::Ref<HeroTableViewController> tableViewController;

    void Filter(ElementType elements, SortMode sortMode) override;

private:
    // Installs the pass's order on every section and lays each out, its title bar as the
    // layout says.
    void layOutSections(const std::vector<HeroTableSectionPlan::Section>& layout,
                        const std::function<int(engine::Transform*, engine::Transform*)>& order);
};

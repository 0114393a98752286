#pragma once
// The price of a talent level ("tbl_hero_talent_level"): option 1 in items, option 2 in credit.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroTalentLevelData : public DataModelBase {
public:
    int hero_talent_rate = 0;
    int hero_talent_level_id = 0;
    int level = 0;
    std::string requirement;

    // Derived by init.
    std::shared_ptr<Value> requirementDict;
    std::shared_ptr<Value> option1Dict;
    std::shared_ptr<Value> option2Dict;

    void init(bool forceInit) override;
    // itemDict is a new empty dictionary, or the "item" dictionary of option 1's entry for
    // the type (null when that entry has no "item" object). True when the entry exists.
    bool tryGetOption1_subDict(int type, std::shared_ptr<Value>& itemDict) const;
    // The "credit" of option 2, 0 when absent. True when present.
    bool tryGetOption2_credit(int& creditNeeded) const;

    static const MemberTable<HeroTalentLevelData>& members();
};

#pragma once
// One talent in one talent slot of an owned hero (an entry of the hero block's "talent"
// object), joined with the talent's content row.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/skills/InGameTalentData.h"
#include "foundation/DataModelBase.h"
#include "foundation/HeroTalentData.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class UserHeroTalentData : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source entry; dropped (not emptied) by init
    int32_t talent_lv = 1;
    int32_t talent_id = 0;
    InGameTalentData::TalentType talent_type = InGameTalentData::TalentType::State_Immune;
    std::shared_ptr<Value> argsDict;                // null when "args" is not an object
    std::shared_ptr<HeroTalentData> heroTalentData;  // null without a content row

    // Requires "talent_id", "talent_type" (a member name or its number) and "args".
    void init(bool forceInit) override;

    // The content row's group, type and rate; NullReferenceException without the row.
    int group() const;
    int type() const;
    int rate() const;
    // The talent's value as text: a chance or percentage times 100 with at most seven
    // significant digits ("15", "12.5"), or the cooldown reduction's value.
    std::string displayValue() const;

    static const MemberTable<UserHeroTalentData>& members();

private:
    const HeroTalentData& row() const;
};

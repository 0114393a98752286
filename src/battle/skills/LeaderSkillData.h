#pragma once
// One leader-skill definition of a hero, as one element of the hero block's skill list.
// A small stand-in: it keeps its source element for the skill engine, which parses the
// definition behind the same names.
#include <cstdint>
#include <memory>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class LeaderSkillData {
public:
    LeaderSkillData() = default;
    explicit LeaderSkillData(int32_t ownerUserHeroId) : userHeroId(ownerUserHeroId) {}

    std::shared_ptr<Value> dataDict;  // the source element
    int32_t userHeroId = 0;  // the owning hero
    bool initiated = false;

    // Parses dataDict once (again only with forceInit). The stand-in keeps the element as it is.
    virtual void init(bool forceInit) {
        if (initiated && !forceInit) return;
        initiated = true;
    }
    virtual ~LeaderSkillData() = default;

    static const MemberTable<LeaderSkillData>& members() {
        static const MemberTable<LeaderSkillData> table = MemberTable<LeaderSkillData>("LeaderSkillData")
                .field("initiated", &LeaderSkillData::initiated)
                .field("userHeroId", &LeaderSkillData::userHeroId)
                .field("dataDict", &LeaderSkillData::dataDict);
        return table;
    }
};

#pragma once
// One active-skill definition of a hero, as one element of the hero block's skill list.
// A small stand-in: it keeps its source element for the skill engine, which parses the
// definition behind the same names.
#include <cstdint>
#include <memory>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class ActiveSkillData {
public:
    ActiveSkillData() = default;

    std::shared_ptr<Value> dataDict;  // the source element
    bool initiated = false;

    // Parses dataDict once (again only with forceInit). The stand-in keeps the element as it is.
    virtual void init(bool forceInit) {
        if (initiated && !forceInit) return;
        initiated = true;
    }
    virtual ~ActiveSkillData() = default;

    static const MemberTable<ActiveSkillData>& members() {
        static const MemberTable<ActiveSkillData> table = MemberTable<ActiveSkillData>("ActiveSkillData")
                .field("initiated", &ActiveSkillData::initiated)
                .field("dataDict", &ActiveSkillData::dataDict);
        return table;
    }
};

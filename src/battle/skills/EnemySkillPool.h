#pragma once
// One active-skill pool of a battle enemy. A stand-in that keeps the pool's data object for
// the skill engine, which replaces it (with its selection rules) behind the same name.
#include <memory>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class EnemySkillPool {
public:
    std::shared_ptr<Value> dataDict;  // the pool object of the district's enemy entry

    static const MemberTable<EnemySkillPool>& members() {
        static const MemberTable<EnemySkillPool> table =
            MemberTable<EnemySkillPool>("EnemySkillPool").field("dataDict", &EnemySkillPool::dataDict);
        return table;
    }
};

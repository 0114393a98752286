#pragma once
// The special-mission schedule (the "ts" block). The source object is kept; mission
// selection reads the schedule from it.
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class SpecialMission : public DataModelBase {
public:
    std::shared_ptr<Value> missionDict;  // the source block; kept by init

    void init(bool forceInit) override;

    static const MemberTable<SpecialMission>& members();
};

QB_INFO_SLOT(SpecialMission, 15, "specialMission")

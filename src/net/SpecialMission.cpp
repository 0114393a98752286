#include "net/SpecialMission.h"

void SpecialMission::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<SpecialMission>& SpecialMission::members() {
    static const MemberTable<SpecialMission> table = MemberTable<SpecialMission>("SpecialMission")
                                                         .inherit(DataModelBase::members())
                                                         .field("missionDict", &SpecialMission::missionDict);
    return table;
}

/*
 * Registers the model's five fields by name on top of the base model's table; init only passes its
 * flag to isInitiated.
 */
#include "tutorial/Tuto_Data.h"

#include "net/Reward.h"

void Tuto_Data::init(bool forceInit) {
    isInitiated(forceInit);
}

const MemberTable<Tuto_Data>& Tuto_Data::members() {
    // Built on the first call, then shared by later callers.
    static const MemberTable<Tuto_Data> table =
        MemberTable<Tuto_Data>("Tuto_Data")
            .inherit(DataModelBase::members())
            .field("tutor_step", &Tuto_Data::tutor_step)
            .field("unconfirmed_step", &Tuto_Data::unconfirmed_step)
            .field("current_phase", &Tuto_Data::current_phase)
            .field("selectedNewbieHeroId", &Tuto_Data::selectedNewbieHeroId)
            .field("completeTutoReward", &Tuto_Data::completeTutoReward);
    return table;
}

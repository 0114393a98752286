#include "net/Promotion.h"

void Promotion::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<Promotion>& Promotion::members() {
    static const MemberTable<Promotion> table = MemberTable<Promotion>("Promotion")
                                                    .inherit(DataModelBase::members())
                                                    .field("promotionDataDict", &Promotion::promotionDataDict);
    return table;
}

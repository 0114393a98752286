#pragma once
// One payment bonus (an element of the "up" list); payment_bonus_id goes back as "k"
// of the bonus claim.
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class PaymentBonusData : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source object; kept by init
    int32_t payment_bonus_id = 0;
    std::string name;
    std::string description;
    bool completed = false;
    bool claimed = false;
    std::shared_ptr<Reward> reward;

    // Requires "payment_bonus_id".
    void init(bool forceInit) override;

    static const MemberTable<PaymentBonusData>& members();
};

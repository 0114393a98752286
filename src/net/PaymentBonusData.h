#pragma once
// One bonus for purchases (an element of the "up" list), listed on the daily-mission tab;
// paymentBonusID goes back as "k" of the bonus claim. Every key is required; a bonus has
// no target, progress or extra.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/Reward.h"

class PaymentBonusData : public DataModelBase {
public:
    std::shared_ptr<Value> paymentBonusDict;  // the source object, set by the request before init
    int32_t paymentBonusID = 0;
    std::string name;
    std::string description;
    bool completed = false;
    bool claimed = false;
    std::shared_ptr<Reward> reward = std::make_shared<Reward>();  // never none

    // Reads every field once (again only with forceInit); a missing key or a value that
    // does not convert raises, naming the key.
    void init(bool forceInit) override;
    bool IsCompleted() const { return completed; }
    bool IsClaimed() const { return claimed; }

    // The tab order (claimable by paymentBonusID, then open, then claimed).
    static ModelList<PaymentBonusData> ordered(const ModelList<PaymentBonusData>& list);
    static const MemberTable<PaymentBonusData>& members();
};

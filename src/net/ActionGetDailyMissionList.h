#pragma once
// Lists the daily missions and the payment bonuses shown above them.
#include <memory>
#include <vector>

#include "net/ActionBase.h"
#include "net/DailyMissionData.h"
#include "net/InfoSlot.h"
#include "net/PaymentBonusData.h"

class ActionGetDailyMissionList : public ActionBase {
public:
    ModelList<DailyMissionData> userMissionList;
    ModelList<PaymentBonusData> paymentBonusList;  // shown above the daily missions

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

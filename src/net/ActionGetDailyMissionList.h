#pragma once
// Lists the daily missions and the payment bonuses shown above them.
#include <memory>
#include <vector>

#include "net/ActionBase.h"

class ActionGetDailyMissionList : public ActionBase {
public:

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

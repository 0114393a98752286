#pragma once
// Lists the newbie missions.
#include <memory>
#include <vector>

#include "net/ActionBase.h"

class ActionGetNewbieMissionList : public ActionBase {
public:

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

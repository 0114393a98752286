#pragma once
// Lists the newbie missions.
#include <memory>
#include <vector>

#include "net/ActionBase.h"
//@@INCLUDE

class ActionGetNewbieMissionList : public ActionBase {
public:
    //@@FIELDS

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

/*
 * Needs setParams before send; the reply then replaces userMissionList as a whole, so read it
 * after parsing.
 */
#pragma once
// Lists the newbie missions.
#include <memory>
#include <vector>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/NewbieMissionData.h"

class ActionGetNewbieMissionList : public ActionBase {
public:
    ModelList<NewbieMissionData> userMissionList;

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

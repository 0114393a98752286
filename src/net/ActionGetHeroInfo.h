#pragma once
// Asks for hero blocks alone (only "i"); keeps the raw "uh" and "ut" lists.
#include "net/ActionBase.h"

class ActionGetHeroInfo : public ActionBase {
public:
    Value userHeroList;      // null until a reply carries "i"."uh"
    Value userHeroTeamList;  // null until a reply carries "i"."ut"

    void setParams(const Value& requestParams);
    void send();
    void parseResponse(Value& responseDict) override;
};

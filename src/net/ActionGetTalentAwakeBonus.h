#pragma once
// Asks for the awakening success-chance bonuses alone (only "i": {"ab":[]}).
#include "net/ActionBase.h"

class ActionGetTalentAwakeBonus : public ActionBase {
public:
    float failureBonus = 0;
    float creditBonus = 0;

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};

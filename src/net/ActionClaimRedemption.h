#pragma once
// Redeems a gift code; the granted reward block goes into the model store.
#include <string>

#include "net/ActionBase.h"

class ActionClaimRedemption : public ActionBase {
public:
    void setParams(const std::string& code);
    void send();
    void parseResponse(Value& responseDict) override;
};

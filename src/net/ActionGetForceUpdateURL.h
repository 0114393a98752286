#pragma once
// Asks for the update address ({"au": []}) when the server demands a newer application;
// the reply handling sends it by itself and its popup opens forceUpdateUrl.
#include <string>

#include "net/ActionBase.h"

class ActionGetForceUpdateURL : public ActionBase {
public:
    std::string forceUpdateUrl;

    void setParams();
    void send();
    // Keeps "i"."au"."url"; no base call (no callback, no server time).
    void parseResponse(Value& reply) override;
    std::string forceUpdateAddress() const override { return forceUpdateUrl; }
};

#pragma once
// Sends a friend's referral code ("u"/"f") and refreshes the profile.
#include <string>

#include "net/ActionBase.h"

class ActionUserReferral : public ActionBase {
public:
    void setParams(const std::string& referral_code);
    void send();
    void parseResponse(Value& reply) override;
};

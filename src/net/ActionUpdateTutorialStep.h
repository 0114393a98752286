#pragma once
// Reports a tutorial step ("u"/"c"). The bits it sends that the stored tutorial progress
// holds and the server's profile does not are kept as unconfirmed in that progress until
// the request succeeds, so a profile block arriving meanwhile does not drop them.
#include <cstdint>

#include "net/ActionBase.h"

class ActionUpdateTutorialStep : public ActionBase {
public:
    int32_t currentStep = 0;

    void setParams(int32_t currentStep);
    void send();
    void parseResponse(Value& responseDict) override;
};

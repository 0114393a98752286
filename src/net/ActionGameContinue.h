#pragma once
// Buys one more life in a lost mission game for premium currency ("g"/"r"). The reply
// names the price of the next continue (none: no further continue) and brings the
// player block with the new balance. Sent with the loading overlay. A reply without
// "continue_requirement", or with a price that is no integer, changes nothing and reaches
// the sender's failure handler.
#include <cstdint>

#include "net/ActionBase.h"

class ActionGameContinue : public ActionBase {
public:
    ActionGameContinue() = default;

    void setParams(int32_t userGameId, int32_t mapId);
    void send();
    void parseResponse(Value& responseDict) override;

    // The price of the next continue; -1 when the reply names none.
    int32_t continueReuireCredits = -1;
};

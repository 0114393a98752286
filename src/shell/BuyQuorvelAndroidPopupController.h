#pragma once
// The premium-currency popup, reduced to what the application lifecycle asks of it after
// the card-payment page: to set itself up again. Stand-in until the shop builds it;
// counts the calls.
#include "platform/engine/Component.h"

class BuyQuorvelAndroidPopupController : public engine::MonoBehaviour {
public:
    void init() { ++inits; }
    int inits = 0;
};

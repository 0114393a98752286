#pragma once
// The premium-currency screen, reduced to what the application lifecycle asks of it after
// the card-payment page: its product list again. Stand-in until the shop builds it;
// counts the calls.
#include "platform/engine/Component.h"

class BuyQuorvelAnLayer : public engine::MonoBehaviour {
public:
    void getPaymentProduct() { ++paymentProductRequests; }
    int paymentProductRequests = 0;
};

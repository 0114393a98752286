#pragma once
// The premium-currency purchase screen for Google Play.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class BuyQuorvelAnLayer : public LobbyScreenStandIn {
public:
    class BuyQuorvelAnLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
    // Asks the server for the store's products again (counted).
    void getPaymentProduct() { ++paymentProductRequests; }
    int paymentProductRequests = 0;
};

#pragma once
// Lists the player's payment bonuses of one type.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/PaymentBonusData.h"

class ActionGetUserPaymentBonusList : public ActionBase {
public:
    ModelList<PaymentBonusData> paymentBonusList;

    void setParams(int32_t bonusType);
    void send();
    void parseResponse(Value& responseDict) override;
};

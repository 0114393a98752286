#pragma once
// Told by a premium-currency purchase popup how a purchase ended: after a verified
// purchase (the player's balance is already updated) or when it failed or was cancelled.
class PaymentCallBack {
public:
    virtual ~PaymentCallBack() = default;
    virtual void paymentSuccess() = 0;
    virtual void paymentFail() = 0;
};

#pragma once
// The card-payment service's Android payment kit: two static calls, switching the kit to
// its test server and starting a payment with an authorisation code. Nothing comes back.
//
// The headless default has no kit: each call writes one log line and does nothing else
// (the authorisation code is never logged).
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceSlot.h"

namespace services {

class CardPaymentKit {
public:
    virtual ~CardPaymentKit() = default;
    // "SetIsTestServer": the text "true" switches the kit to its test server.
    virtual void setIsTestServer(const std::string& isTestServer) = 0;
    // "StartPayment": starts the payment that the authorisation code stands for.
    virtual void startPayment(const std::string& text, const std::string& authCode) = 0;

    static CardPaymentKit& get();
    // Installs the kit in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<CardPaymentKit> kit);
};

class HeadlessCardPaymentKit : public CardPaymentKit {
public:
    void setIsTestServer(const std::string& isTestServer) override;
    void startPayment(const std::string& text, const std::string& authCode) override;
};

// For tests: records every call in order ("SetIsTestServer <text>",
// "StartPayment <text> <authCode>").
class RecordingCardPaymentKit : public CardPaymentKit {
public:
    void setIsTestServer(const std::string& isTestServer) override { calls_.push_back("SetIsTestServer " + isTestServer); }
    void startPayment(const std::string& text, const std::string& authCode) override {
        calls_.push_back("StartPayment " + text + " " + authCode);
    }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
};

}  // namespace services

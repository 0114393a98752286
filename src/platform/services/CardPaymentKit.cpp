/*
 * Forwards get and install to one slot for the kit in use, and gives the fallback kit its two
 * logging calls.
 */
#include "platform/services/CardPaymentKit.h"

#include "platform/engine/Log.h"

namespace services {

using CardPaymentKitSlot = ServiceSlot<CardPaymentKit, HeadlessCardPaymentKit>;

CardPaymentKit& CardPaymentKit::get() { return CardPaymentKitSlot::get(); }
void CardPaymentKit::install(std::shared_ptr<CardPaymentKit> kit) { CardPaymentKitSlot::install(std::move(kit)); }

void HeadlessCardPaymentKit::setIsTestServer(const std::string&) {
    engine::Log::log("Card-payment kit: SetIsTestServer is not on this device");
}

// Both parameters stay unnamed, so neither the text nor the authorisation code can slip into the
// log line.
void HeadlessCardPaymentKit::startPayment(const std::string&, const std::string&) {
    engine::Log::log("Card-payment kit: StartPayment is not on this device");
}

}  // namespace services

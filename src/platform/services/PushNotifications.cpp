/*
 * Answers device registrations through a deferred callback, never inside the call itself. The
 * headless service reports failure each time, while the recording one settles its result from the
 * script when called.
 */
#include "platform/services/PushNotifications.h"

namespace services {

using PushSlot = ServiceSlot<PushNotifications, HeadlessPushNotifications>;

PushNotifications& PushNotifications::get() { return PushSlot::get(); }
void PushNotifications::install(std::shared_ptr<PushNotifications> push) { PushSlot::install(std::move(push)); }

void HeadlessPushNotifications::registerDevice(const std::string&, RegistrationHandler handler) {
    later([handler] {
        if (handler) handler(PushRegistrationResult{false, "", "push notifications are not available on this device"});
    });
}

void RecordingPushNotifications::registerDevice(const std::string& senderId, RegistrationHandler handler) {
    calls_.push_back("register " + senderId);
    PushRegistrationResult r;
    // An empty sender id is checked first, so it does not use up a scripted failure, which
    // otherwise serves one call.
    if (senderId.empty()) {
        r.error = "no push sender id";
    } else if (!failure_.empty()) {
        r.error = failure_;
        failure_.clear();
    } else {
        r.success = true;
        r.registrationId = registrationId_;
    }
    // The result is captured by value, so later script changes do not reach it.
    later([handler, r] {
        if (handler) handler(r);
    });
}

}  // namespace services

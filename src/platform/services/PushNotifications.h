#pragma once
// Push registration: the device registers with the push sender's project number and gets
// a registration id (or an error) on a later frame.
//
// The headless default has no push service: every registration fails.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceSlot.h"

namespace services {

struct PushRegistrationResult {
    bool success = false;
    std::string registrationId;
    std::string error;
};

class PushNotifications {
public:
    using RegistrationHandler = std::function<void(const PushRegistrationResult&)>;
    virtual ~PushNotifications() = default;
    virtual void registerDevice(const std::string& senderId, RegistrationHandler handler) = 0;

    static PushNotifications& get();
    // Installs the service in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<PushNotifications> push);
};

class HeadlessPushNotifications : public PushNotifications, private LaterAnswers {
public:
    void registerDevice(const std::string& senderId, RegistrationHandler handler) override;
};

// For tests: records "register <senderId>" per call; answers with the scripted id ("push-reg-1"
// by default), or with the scripted error once failNext was called; an empty sender id fails.
class RecordingPushNotifications : public PushNotifications, private LaterAnswers {
public:
    void registerDevice(const std::string& senderId, RegistrationHandler handler) override;
    void setRegistrationId(std::string id) { registrationId_ = std::move(id); }
    void failNext(std::string error) { failure_ = std::move(error); }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::string registrationId_ = "push-reg-1";
    std::string failure_;
    std::vector<std::string> calls_;
};

}  // namespace services

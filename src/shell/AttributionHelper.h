#pragma once
// Starts the install-attribution SDK once per run. A scene component that its scene
// creates; a second one (the scene loaded again) destroys its own object. The developer
// key and the push sender's project number are settings ("ATTRIBUTION_DEV_KEY",
// "PUSH_SENDER_ID"; the package id is "APP_PACKAGE_ID"): without them the SDK is not
// started. Named events reach the SDK through trackEvent once it was started.
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/Attribution.h"

class AttributionHelper : public engine::MonoBehaviour {
public:
    void awake() override;

    // Sends a named event with text values to the attribution SDK when it was started;
    // before that the event is dropped with one log line (its values are not logged).
    static void trackEvent(const std::string& name, const services::AttributionValues& values);

    // What the SDK reported of the install, once it did.
    const services::ConversionData& conversionData() const { return conversionData_; }

private:
    services::ConversionData conversionData_;
};

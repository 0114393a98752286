#pragma once
// Starts the install-attribution SDK once per run. A scene component that its scene
// creates; a second one (the scene loaded again) destroys its own object. The developer
// key and the push sender's project number are settings ("ATTRIBUTION_DEV_KEY",
// "PUSH_SENDER_ID"; the package id is "APP_PACKAGE_ID"): without them the SDK is not
// started.
#include "platform/engine/Component.h"
#include "platform/services/Attribution.h"

class AttributionHelper : public engine::MonoBehaviour {
public:
    void awake() override;

    // What the SDK reported of the install, once it did.
    const services::ConversionData& conversionData() const { return conversionData_; }

private:
    services::ConversionData conversionData_;
};

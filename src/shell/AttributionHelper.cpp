/*
 * Keeps a single attribution component alive across scene changes and has it start the SDK from
 * the settings. Events need no component: the static entry point asks the SDK itself whether it
 * runs. Install data comes back later through a callback and is stored in the surviving component.
 */
#include "shell/AttributionHelper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"

namespace {
// The helper that started the SDK; none once its object is gone (or after an engine reset).
engine::Ref<AttributionHelper> instance;
}  // namespace

void AttributionHelper::awake() {
    // Returning here keeps the newcomer from replacing the instance or calling start again.
    if (AttributionHelper* other = instance.get(); other && other != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = engine::Ref<AttributionHelper>(this);
    engine::dontDestroyOnLoad(gameObject());

    std::string devKey = engine::Settings::get("ATTRIBUTION_DEV_KEY", "");
    std::string senderId = engine::Settings::get("PUSH_SENDER_ID", "");
    if (devKey.empty() || senderId.empty()) {
        engine::Log::log("Attribution: ATTRIBUTION_DEV_KEY or PUSH_SENDER_ID is not set; the attribution SDK is not started");
        return;
    }
    // The SDK may report after the component is gone, so the callback holds a Ref and drops the
    // data then.
    engine::Ref<AttributionHelper> self(this);
    services::AttributionConfig config;
    config.devKey = devKey;
    config.appId = engine::Settings::get("APP_PACKAGE_ID", "");
    config.onConversionData = [self](const services::ConversionData& data) {
        if (auto* helper = self.get()) helper->conversionData_ = data;
    };
    config.pushSenderId = senderId;
    services::Attribution::get().start(config);
}

void AttributionHelper::trackEvent(const std::string& name, const services::AttributionValues& values) {
    services::Attribution& sdk = services::Attribution::get();
    if (!sdk.isStarted()) {
        engine::Log::log("Attribution: the SDK is not started; event " + name + " dropped");
        return;
    }
    sdk.trackEvent(name, values);
}

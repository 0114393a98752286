/*
 * Passes attribution calls to the one SDK held in a service slot, and gives the headless and
 * recording versions their behaviour. The headless one only logs, while the recording one stores
 * each start and may queue an answer to it.
 */
#include "platform/services/Attribution.h"

#include "platform/engine/Log.h"

namespace services {

using AttributionSlot = ServiceSlot<Attribution, HeadlessAttribution>;

Attribution& Attribution::get() { return AttributionSlot::get(); }
void Attribution::install(std::shared_ptr<Attribution> attribution) { AttributionSlot::install(std::move(attribution)); }

void HeadlessAttribution::start(const AttributionConfig& config) {
    started_ = true;
    engine::Log::log("No attribution SDK on this device: start for " + config.appId + " noted only");
}

void HeadlessAttribution::trackEvent(const std::string& name, const AttributionValues&) {
    engine::Log::log("No attribution SDK on this device: event " + name + " not sent");
}

void RecordingAttribution::start(const AttributionConfig& config) {
    starts_.push_back(Start{config.devKey, config.appId, config.pushSenderId, static_cast<bool>(config.onConversionData)});
    if (conversion_ && config.onConversionData) {
        // The handler and the data are copied into the queued call, because the caller's config
        // may be gone by the time it runs. Data scripted after the start does not change this
        // answer.
        auto handler = config.onConversionData;
        auto data = *conversion_;
        later([handler, data] { handler(data); });
    }
}

}  // namespace services

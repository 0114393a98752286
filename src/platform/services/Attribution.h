#pragma once
// The install-attribution SDK: started once with the developer key, the application's
// package id, a handler for the install conversion data and the push sender's project
// number. The conversion data arrives on a later frame, if ever. Named events with text
// values ("af_purchase" with its currency, revenue and quantity) are sent with trackEvent.
//
// The headless default reaches no attribution service: it notes the start, never
// answers, and logs the name of each event (never its values).
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceSlot.h"

namespace services {

using ConversionData = std::map<std::string, std::string>;
using AttributionValues = std::map<std::string, std::string>;

struct AttributionConfig {
    std::string devKey;
    std::string appId;
    std::function<void(const ConversionData&)> onConversionData;
    std::string pushSenderId;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void start(const AttributionConfig& config) = 0;
    virtual bool isStarted() const = 0;
    virtual void trackEvent(const std::string& name, const AttributionValues& values) = 0;

    static Attribution& get();
    // Installs the SDK in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<Attribution> attribution);
};

class HeadlessAttribution : public Attribution {
public:
    void start(const AttributionConfig& config) override;
    bool isStarted() const override { return started_; }
    void trackEvent(const std::string& name, const AttributionValues& values) override;

private:
    bool started_ = false;
};

// For tests: records every start (the handler left out of the record) and every event,
// and answers the scripted conversion data on a later frame after a start.
class RecordingAttribution : public Attribution, private LaterAnswers {
public:
    struct Start {
        std::string devKey, appId, pushSenderId;
        bool hasHandler = false;
    };
    struct TrackedEvent {
        std::string name;
        AttributionValues values;
        bool operator==(const TrackedEvent&) const = default;
    };
    void start(const AttributionConfig& config) override;
    bool isStarted() const override { return !starts_.empty(); }
    void trackEvent(const std::string& name, const AttributionValues& values) override { events_.push_back({name, values}); }
    const std::vector<TrackedEvent>& events() const { return events_; }
    void scriptConversionData(ConversionData data) { conversion_ = std::move(data); }
    const std::vector<Start>& starts() const { return starts_; }

private:
    std::vector<Start> starts_;
    std::vector<TrackedEvent> events_;
    std::optional<ConversionData> conversion_;
};

}  // namespace services

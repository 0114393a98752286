#pragma once
// The install-attribution SDK: started once with the developer key, the application's
// package id, a handler for the install conversion data and the push sender's project
// number. The conversion data arrives on a later frame, if ever.
//
// The headless default reaches no attribution service: it notes the start and never
// answers.
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceSlot.h"

namespace services {

using ConversionData = std::map<std::string, std::string>;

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

    static Attribution& get();
    // Installs the SDK in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<Attribution> attribution);
};

class HeadlessAttribution : public Attribution {
public:
    void start(const AttributionConfig& config) override;
    bool isStarted() const override { return started_; }

private:
    bool started_ = false;
};

// For tests: records every start (the handler left out of the record) and answers the
// scripted conversion data on a later frame after a start.
class RecordingAttribution : public Attribution, private LaterAnswers {
public:
    struct Start {
        std::string devKey, appId, pushSenderId;
        bool hasHandler = false;
    };
    void start(const AttributionConfig& config) override;
    bool isStarted() const override { return !starts_.empty(); }
    void scriptConversionData(ConversionData data) { conversion_ = std::move(data); }
    const std::vector<Start>& starts() const { return starts_; }

private:
    std::vector<Start> starts_;
    std::optional<ConversionData> conversion_;
};

}  // namespace services

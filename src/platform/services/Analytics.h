#pragma once
// The analytics plugin as the game uses it: one event hit with a category, an action, a
// label and an optional whole value.
//
// The headless default reaches no analytics service: it keeps the most recent hits in
// memory (readable through sentHits), which is all a device without the plugin can do.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct AnalyticsHit {
    std::string category;
    std::string action;
    std::string label;
    std::optional<int64_t> value;  // absent: the hit carries no value
    bool operator==(const AnalyticsHit&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void send(const AnalyticsHit& hit) = 0;
    // The hits this sink has kept, oldest first.
    virtual std::vector<AnalyticsHit> sentHits() const = 0;
    virtual void clearSentHits() = 0;

    static Analytics& get();
    // Installs the sink in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<Analytics> analytics);
};

class HeadlessAnalytics : public Analytics {
public:
    static constexpr size_t kKept = 1000;
    void send(const AnalyticsHit& hit) override;
    std::vector<AnalyticsHit> sentHits() const override;
    void clearSentHits() override;

private:
    mutable std::mutex m_;
    std::deque<AnalyticsHit> hits_;
};

// For tests: keeps every hit, in order, and counts the sends.
class RecordingAnalytics : public Analytics {
public:
    void send(const AnalyticsHit& hit) override;
    std::vector<AnalyticsHit> sentHits() const override;
    void clearSentHits() override;
    int sends() const;

private:
    mutable std::mutex m_;
    std::vector<AnalyticsHit> hits_;
    int sends_ = 0;
};

}  // namespace services

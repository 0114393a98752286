/*
 * Routes callers to the installed sink through a service slot, and provides two in-memory sinks.
 * Both guard their list with a mutex and return copies, so a caller can read hits while other
 * threads send. One drops old hits past a limit, the other keeps them until cleared.
 */
#include "platform/services/Analytics.h"

#include "platform/services/ServiceSlot.h"

namespace services {

using AnalyticsSlot = ServiceSlot<Analytics, HeadlessAnalytics>;

Analytics& Analytics::get() { return AnalyticsSlot::get(); }
void Analytics::install(std::shared_ptr<Analytics> analytics) { AnalyticsSlot::install(std::move(analytics)); }

void HeadlessAnalytics::send(const AnalyticsHit& hit) {
    std::lock_guard<std::mutex> lock(m_);
    hits_.push_back(hit);
    while (hits_.size() > kKept) hits_.pop_front();
}

std::vector<AnalyticsHit> HeadlessAnalytics::sentHits() const {
    std::lock_guard<std::mutex> lock(m_);
    return {hits_.begin(), hits_.end()};
}

void HeadlessAnalytics::clearSentHits() {
    std::lock_guard<std::mutex> lock(m_);
    hits_.clear();
}

void RecordingAnalytics::send(const AnalyticsHit& hit) {
    std::lock_guard<std::mutex> lock(m_);
    hits_.push_back(hit);
    ++sends_;
}

std::vector<AnalyticsHit> RecordingAnalytics::sentHits() const {
    std::lock_guard<std::mutex> lock(m_);
    return hits_;
}

void RecordingAnalytics::clearSentHits() {
    std::lock_guard<std::mutex> lock(m_);
    // sends_ is left alone: three sends then a clear give no hits but a count of 3.
    hits_.clear();
}

int RecordingAnalytics::sends() const {
    std::lock_guard<std::mutex> lock(m_);
    return sends_;
}

}  // namespace services

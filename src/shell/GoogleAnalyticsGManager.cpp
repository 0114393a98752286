#include "shell/GoogleAnalyticsGManager.h"

void GoogleAnalyticsGManager::sendEventTracking(const std::string& action, const std::string& label,
                                                const std::string& category, int64_t value) {
    // The first event also fixes the default category, as any first use of the texts does.
    std::string fallback = GA_Contents::CATEGORY_DEFAULT();
    services::AnalyticsHit hit;
    hit.category = category.empty() ? fallback : category;
    hit.action = action;
    hit.label = label;
    if (value != 0) hit.value = value;
    services::Analytics::get().send(hit);
}

std::vector<AnalyticsEvent> GoogleAnalyticsGManager::sentEvents() { return services::Analytics::get().sentHits(); }

void GoogleAnalyticsGManager::clearSentEvents() { services::Analytics::get().clearSentHits(); }

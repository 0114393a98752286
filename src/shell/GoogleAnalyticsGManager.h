#pragma once
// Analytics events, sent through the platform's analytics service (services::Analytics).
// A scene-component singleton kept across scene loads.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/services/Analytics.h"
#include "shell/GA_Contents.h"

using AnalyticsEvent = services::AnalyticsHit;

class GoogleAnalyticsGManager : public Singleton<GoogleAnalyticsGManager> {
public:
    // One hit: an empty category becomes GA_Contents::CATEGORY_DEFAULT(); a value of 0 is
    // left out.
    void sendEventTracking(const std::string& action, const std::string& label, const std::string& category,
                           int64_t value);

    // The hits the installed analytics service kept, in order.
    static std::vector<AnalyticsEvent> sentEvents();
    static void clearSentEvents();
};

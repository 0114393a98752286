#pragma once
// Analytics events. This is a small recording stand-in: it keeps every event it was
// sent (readable by tests through sentEvents()) and delivers nothing. The application
// shell replaces it with the real sender behind the same names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"

// The fixed analytics texts used so far.
class GA_Contents {
public:
    static constexpr const char* ACTION_DEBUG_ERROR = "Debug Error";
    static constexpr const char* CATEGORY_DEBUG = "Debug";
    static constexpr const char* ACTION_SKIP = "Skip";
    static constexpr const char* LABEL_DIALOG = "Dialog Id: {0}";
    // The name of the scene loaded when the texts were first used; it stays for the run.
    static std::string CATEGORY_DEFAULT();
};

struct AnalyticsEvent {
    std::string category;
    std::string action;
    std::string label;
    std::optional<int64_t> value;  // sent only when not 0
};

class GoogleAnalyticsGManager : public Singleton<GoogleAnalyticsGManager> {
public:
    // An empty category becomes GA_Contents::CATEGORY_DEFAULT().
    void sendEventTracking(const std::string& action, const std::string& label, const std::string& category,
                           int64_t value);

    // Every event sent since the last engine reset, in order.
    static std::vector<AnalyticsEvent> sentEvents();
    static void clearSentEvents();
};
